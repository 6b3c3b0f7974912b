// What a file dialog is asked for and what it answers, whichever dialog of
// the desktop shows it (the portal's, zenity's, kdialog's).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace p905 {

struct FileFilter {
    std::string name;                   // "(*.png)"
    std::vector<std::string> patterns;  // "*.png"; "*" for every file
};

struct FileDialogRequest {
    enum class Mode { Open, Save };

    Mode mode = Mode::Open;
    std::string title;
    // The name the dialog starts with; a pattern ("*.png") only picks the filter.
    std::string initialName;
    // Added to a saved name that has no extension ("png").
    std::string defaultExtension;
    std::vector<FileFilter> filters;
    bool confirmOverwrite = true;

    // Filters from the Windows dialogs' text "name|patterns|name|patterns||"
    // (patterns separated by ';'; "*.*" means every file). Pairs without
    // a pattern are left out; spaces around names and patterns are trimmed.
    static std::vector<FileFilter> ParseFilterText(std::string_view text);
    // The initial name when it is a name, empty when it is a pattern.
    std::string InitialFileName() const;
    // The chosen path as the program uses it: a saved name without an
    // extension gets the default extension.
    std::string Complete(std::string_view chosen) const;
};

struct FileDialogAnswer {
    enum class Outcome {
        Chosen,      // `path` holds the file
        Cancelled,   // the user closed the dialog without a file
        Unavailable  // this dialog cannot be shown here; another may
    };

    Outcome outcome = Outcome::Unavailable;
    std::string path;
    std::string why;  // for Unavailable: what failed (debug output)

    static FileDialogAnswer Chosen(std::string path) { return {Outcome::Chosen, std::move(path), {}}; }
    static FileDialogAnswer Cancelled() { return {Outcome::Cancelled, {}, {}}; }
    static FileDialogAnswer Unavailable(std::string why) { return {Outcome::Unavailable, {}, std::move(why)}; }
};

}  // namespace p905
