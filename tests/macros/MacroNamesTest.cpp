// Macro names: new names take the first free number, imported names follow
// their file and grow "(n)" while taken, and unfit text is refused or cleaned.
#include "macros/MacroNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace p905 {
namespace {

using Names = std::vector<std::string>;

// The new name is "macro_n" with the smallest n not already taken, compared without regard to
// case, so {"macro_1", "macro_3"} gives macro_2 and "MACRO_1" blocks macro_1. Names in another
// form, such as "rec", block nothing.
TEST(MacroNamesTest, NewNamesTakeTheFirstFreeNumberIgnoringCase) {
    struct Case {
        Names names;
        std::string expected;
    };
    const Case cases[] = {
        {{}, "macro_1"},
        {{"macro_1", "macro_2"}, "macro_3"},
        {{"macro_1", "macro_3"}, "macro_2"},
        {{"MACRO_1"}, "macro_2"},
        {{"macro_2", "rec"}, "macro_1"},
    };
    for (const Case& c : cases) EXPECT_EQ(MacroNames::NewMacroName(c.names), c.expected);
}

// The name is the file name without its final ".mac", and backslashes count as separators too.
// Control characters, DEL and C1 characters become '_', and an invalid byte becomes U+FFFD. A
// blank stem falls back to "macro". While the name is taken, ignoring case, "(n)" is appended to
// the name tried last, giving rec, then rec(2), then rec(2)(3); the file's own case is kept, as in
// Rec(2).
TEST(MacroNamesTest, ImportedNamesFollowTheFileAndAppendANumberWhileTaken) {
    struct Case {
        std::string path;
        Names names;
        std::string expected;
    };
    const Case cases[] = {
        {"/home/u/rec.mac", {}, "rec"},
        {"/home/u/rec.mac", {"rec"}, "rec(2)"},
        {"/home/u/rec.mac", {"rec", "rec(2)"}, "rec(2)(3)"},
        {"/home/u/Rec.mac", {"REC"}, "Rec(2)"},
        {"/home/u/rec.old.mac", {}, "rec.old"},
        {"/home/u/win\\folder\\burst.mac", {}, "burst"},
        {"/home/u/tab\there.mac", {}, "tab_here"},
        {"/home/u/line\nbreak\x7f.mac", {}, "line_break_"},
        {"/home/u/c1\xc2\x85.mac", {}, "c1_"},
        {"/home/u/bad\xff.mac", {}, "bad\xef\xbf\xbd"},
        {"/home/u/   .mac", {}, "macro"},
        {"/home/u/.mac", {}, ".mac"},
        {"/home/u/   .mac", {"macro"}, "macro(2)"},
    };
    for (const Case& c : cases) EXPECT_EQ(MacroNames::ImportedName(c.path, c.names), c.expected) << c.path;
}

// Blank means empty or whitespace only. Unfit means the name holds a control character, DEL, a C1
// character or broken UTF-8, and a name of whitespace only is unfit too. The empty name is blank
// but not unfit, while slashes and non-ASCII text are accepted.
TEST(MacroNamesTest, BlankAndUnfitNames) {
    struct Case {
        std::string name;
        bool blank;
        bool unfit;
    };
    const Case cases[] = {
        {"", true, false},           {" \t ", true, true},   {" x ", false, false},
        {"宏 1", false, false},      {"a/b\\c", false, false}, {"a\nb", false, true},
        {"bell\a", false, true},     {"del\x7f", false, true}, {"c1\xc2\x9f", false, true},
        {"broken\xc3", false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MacroNames::IsBlank(c.name), c.blank) << c.name;
        EXPECT_EQ(MacroNames::IsUnfit(c.name), c.unfit) << c.name;
    }
}

}  // namespace
}  // namespace p905
