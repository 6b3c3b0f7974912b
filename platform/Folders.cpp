/*
 * Builds the program's folders from the environment, the password database and /proc, and
 * normalizes path text. Names from the other system use backslashes, so ToLinuxSeparators runs
 * before Join and CreateFolderChain, and FileStem accepts both separators.
 */
#include "platform/Folders.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <unistd.h>

namespace p905 {
namespace {

std::string HomeFolder() {
    // An empty HOME counts as unset; with no password entry either, /tmp is used.
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return "/tmp";
}

std::string FromEnvironmentOr(const char* variable, const std::string& fallback) {
    const char* value = std::getenv(variable);
    // XDG requires absolute paths; a relative one is ignored.
    if (value && value[0] == '/') return value;
    return fallback;
}

std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

std::string Folders::ProgramFolder() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // When /proc/self/exe cannot be read, the current working folder stands in; if that fails too,
    // the result is an empty string.
    if (ec) return std::filesystem::current_path(ec).string();
    return exe.parent_path().string();
}

std::string Folders::LocalAppDataRoot() {
    return WithoutTrailingSlash(FromEnvironmentOr("XDG_DATA_HOME", HomeFolder() + "/.local/share"));
}

std::string Folders::ConfigRoot() {
    return WithoutTrailingSlash(FromEnvironmentOr("XDG_CONFIG_HOME", HomeFolder() + "/.config"));
}

std::string Folders::RuntimeRoot() {
    return WithoutTrailingSlash(FromEnvironmentOr("XDG_RUNTIME_DIR", "/tmp"));
}

bool Folders::CreateFolderChain(const std::string& path) {
    std::error_code ec;
    // Errors from create_directories are ignored; the answer comes from looking for the folder
    // afterwards, so a folder that already existed also gives true.
    std::filesystem::create_directories(ToLinuxSeparators(path), ec);
    return FolderExists(ToLinuxSeparators(path));
}

std::string Folders::FileStem(std::string_view path) {
    const size_t slash = path.find_last_of("/\\");
    std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
    const size_t dot = name.rfind('.');
    // dot > 0 keeps a leading-dot name such as ".mac" whole; "a.b.c" becomes "a.b".
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

std::string Folders::ToLinuxSeparators(std::string_view path) {
    std::string out(path);
    for (char& c : out) {
        if (c == '\\') c = '/';
    }
    return out;
}

std::string Folders::Join(std::string_view base, std::string_view relative) {
    std::string rel = ToLinuxSeparators(relative);
    size_t start = 0;
    while (start < rel.size() && rel[start] == '/') ++start;
    rel.erase(0, start);
    std::string out = ToLinuxSeparators(base);
    // With an empty base the result is the relative name without its leading separators, so it
    // stays relative.
    if (out.empty()) return rel;
    if (rel.empty()) return out;
    if (out.back() != '/') out += '/';
    return out + rel;
}

bool Folders::FileExists(const std::string& path) {
    std::error_code ec;
    // The error_code form answers false instead of throwing when the path cannot be examined.
    return std::filesystem::is_regular_file(path, ec);
}

bool Folders::FolderExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

}  // namespace p905
