// The names of a page's macros: unique within the page ignoring case, new
// macros named macro_1, macro_2, ... (the first free number), imported ones
// after their file with "(2)", "(3)", ... appended while the name is taken.
// A name is only ever shown and stored, never used as a file name.
#pragma once

#include <string>
#include <vector>

namespace p905 {

class MacroNames {
public:
    // Given to an import whose file name leaves nothing to show.
    static constexpr const char* kFallbackName = "macro";

    // True when a name equals one of names, ignoring case.
    static bool IsTaken(const std::string& name, const std::vector<std::string>& names);
    // Empty after trimming white space at both ends.
    static bool IsBlank(const std::string& name);
    // True for text that is not valid UTF-8 or holds a control character
    // (C0, DEL, C1): such a name is refused.
    static bool IsUnfit(const std::string& name);

    // The first of macro_1, macro_2, ... that no name takes.
    static std::string NewMacroName(const std::vector<std::string>& names);
    // The file name of the path without folder and extension, control
    // characters replaced by '_' and invalid UTF-8 by U+FFFD; then "(n)" with
    // n = 2, 3, ... appended to the name as it stands while it is taken
    // (rec, rec(2), rec(2)(3)).
    static std::string ImportedName(const std::string& sourcePath, const std::vector<std::string>& names);
};

}  // namespace p905
