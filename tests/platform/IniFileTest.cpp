// Profile-string files: forgiving reading, case-insensitive names, one value
// per line, and atomic saving into a folder that may not exist yet.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/IniFile.h"
#include "support/TempFolder.h"

namespace p905 {
namespace {

// Lines before any section, lines with no '=', lines with an empty key and "[broken" add nothing,
// and "[broken" does not disturb "[other]". Keys and values are trimmed of spaces and '\r'. The
// value starts after the first '=', which is how "x=y" survives. Section and key names ignore
// case, and a section that appears again keeps adding to the first.
TEST(IniFileTest, ReadsSectionsAndKeysForgivingly) {
    const IniFile file = IniFile::Parse(
        "stray=before any section\r\n"
        "[SKINIMAGE]\r\n"
        "FLAGS=1\r\n"
        "  IMAGE = common/skin_bg_1.png  \r\n"
        "; a comment\n"
        "no equals sign\n"
        "=no key\n"
        "[broken\n"
        "[other]\n"
        "FLAGS=7\n"
        "[skinimage]\n"
        "EXTRA=x=y\n");
    struct Case {
        const char* section;
        const char* key;
        std::optional<std::string> value;
    };
    const Case cases[] = {
        {"SKINIMAGE", "FLAGS", "1"},
        {"skinimage", "image", "common/skin_bg_1.png"},
        {"SKINIMAGE", "EXTRA", "x=y"},  // a section seen again goes on
        {"other", "FLAGS", "7"},
        {"SKINIMAGE", "stray", std::nullopt},
        {"missing", "FLAGS", std::nullopt},
    };
    // Get gives nullopt for a key or section that is absent.
    for (const Case& c : cases) EXPECT_EQ(file.Get(c.section, c.key), c.value) << c.section << "/" << c.key;
}

// Setting "a"/"X" matches "[A]"/"x" ignoring case, replacing the value but keeping the file's
// spelling. The new section C goes at the end. The newline in the value becomes a space, so the
// file reads back with the same value.
TEST(IniFileTest, SetsReplaceKeepOrderAndStayOnOneLine) {
    IniFile file = IniFile::Parse("[A]\nx=1\n[B]\ny=2\n");
    file.Set("a", "X", "3");
    file.Set("C", "z", "two\nlines");
    EXPECT_EQ(file.Text(), "[A]\nx=3\n[B]\ny=2\n[C]\nz=two lines\n");
    EXPECT_EQ(IniFile::Parse(file.Text()).Get("C", "z"), "two lines");
}

// Load gives an empty file for a missing path, for bytes that are not text (a NUL and control
// bytes) and for a folder.
TEST(IniFileTest, LoadsNothingFromWhatIsNoTextFileAndSavesIntoANewFolder) {
    test::TempFolder folder;
    EXPECT_EQ(IniFile::Load(folder.Path() + "/missing.ini").Text(), "");
    const std::string binary = folder.Path() + "/binary.ini";
    // The explicit length of 11 keeps the embedded NUL and the bytes after it.
    std::ofstream(binary) << std::string("[S]\nk=v\n\0\x01\x02", 11);
    EXPECT_EQ(IniFile::Load(binary).Text(), "");
    EXPECT_EQ(IniFile::Load(folder.Path()).Text(), "");  // a folder

    IniFile file;
    file.Set("SKINIMAGE", "FLAGS", "0");
    // Save creates the missing "new/deeper" folders before writing.
    const std::string path = folder.Path() + "/new/deeper/main.ini";
    ASSERT_TRUE(file.Save(path).ok());
    EXPECT_EQ(IniFile::Load(path).Get("SKINIMAGE", "FLAGS"), "0");
}

}  // namespace
}  // namespace p905
