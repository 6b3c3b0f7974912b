/*
 * Turns the Windows dialogs' filter text into FileFilter lists and adjusts the request's names
 * around a dialog: ParseFilterText builds the filters, InitialFileName keeps a pattern out of the
 * dialog's starting name, and Complete gives a saved name the default extension.
 */
#include "platform/FileDialogRequest.h"

#include <filesystem>

#include "platform/Text.h"

namespace p905 {

namespace {

// Empty pieces are kept: "a||b" split on '|' gives "a", "", "b", and an empty text gives one empty
// piece.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

bool IsPattern(std::string_view name) { return name.find_first_of("*?[") != std::string_view::npos; }

}  // namespace

std::vector<FileFilter> FileDialogRequest::ParseFilterText(std::string_view text) {
    // "||" ends the list.
    if (const size_t end = text.find("||"); end != std::string_view::npos) text = text.substr(0, end);
    const std::vector<std::string_view> parts = Split(text, '|');
    std::vector<FileFilter> filters;
    // Names and patterns come in pairs, so a trailing name without its pattern part is dropped:
    // "Images|*.png|Odd" gives one filter.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        FileFilter filter{std::string(Text::Trim(parts[i])), {}};
        for (std::string_view pattern : Split(parts[i + 1], ';')) {
            pattern = Text::Trim(pattern);
            if (pattern.empty()) continue;
            filter.patterns.emplace_back(pattern == "*.*" ? "*" : std::string(pattern));
        }
        if (filter.patterns.empty()) continue;
        // A filter with no name shows its first pattern instead.
        if (filter.name.empty()) filter.name = filter.patterns.front();
        filters.push_back(std::move(filter));
    }
    return filters;
}

std::string FileDialogRequest::InitialFileName() const {
    return IsPattern(initialName) ? std::string() : initialName;
}

std::string FileDialogRequest::Complete(std::string_view chosen) const {
    std::string path(chosen);
    if (mode != Mode::Save || defaultExtension.empty() || path.empty()) return path;
    // "photo.jpg" comes back unchanged, while "photo" with defaultExtension "png" becomes
    // "photo.png".
    if (std::filesystem::path(path).has_extension()) return path;
    return path + "." + defaultExtension;
}

}  // namespace p905
