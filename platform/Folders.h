// Folders: the program folder, the per-user data and configuration roots, a
// folder chain, and joining the design's backslash-separated relative names
// ("XML\\DeviceXml\\mousedevice.xml") onto Linux paths.
#pragma once

#include <string>
#include <string_view>

namespace p905 {

class Folders {
public:
    // Directory of the running executable, without a trailing slash.
    static std::string ProgramFolder();
    // $XDG_DATA_HOME, else ~/.local/share (the per-user local application data).
    static std::string LocalAppDataRoot();
    // $XDG_CONFIG_HOME, else ~/.config.
    static std::string ConfigRoot();
    // $XDG_RUNTIME_DIR, else /tmp.
    static std::string RuntimeRoot();

    // Creates every missing folder of the chain; true when the folder exists afterwards.
    static bool CreateFolderChain(const std::string& path);

    // Joins base and a relative name whose separators may be '\\' or '/'.
    // Leading separators of the relative name do not make it absolute.
    static std::string Join(std::string_view base, std::string_view relative);
    // The file name of a path without its folder and its extension; both '/'
    // and '\\' end a folder (names may come from the other system's paths).
    // A leading dot is part of the name: ".mac" stays ".mac".
    static std::string FileStem(std::string_view path);
    // Replaces every backslash by '/'.
    static std::string ToLinuxSeparators(std::string_view path);

    static bool FileExists(const std::string& path);
    static bool FolderExists(const std::string& path);
};

}  // namespace p905
