#include "platform/Text.h"

#include <gtest/gtest.h>

namespace p905 {
namespace {

TEST(TextTest, SplitsIndexedNames) {
    struct Case {
        const char* name;
        const char* prefix;
        int number;
    } const cases[] = {
        {"DPI_slider_3", "DPI_slider_", 3},
        {"key_12", "key_", 12},
        {"key_", "key_", -1},
        {"12abc", "12abc", -1},
        {"42", "", 42},
        {"", "", -1},
        {"key_007", "key_", 7},
        {"key_99999999999", "key_99999999999", -1},  // too large for an index
    };
    for (const auto& c : cases) {
        const IndexedName split = Text::SplitIndexedName(c.name);
        EXPECT_EQ(split.prefix, c.prefix) << c.name;
        EXPECT_EQ(split.number, c.number) << c.name;
    }
}

TEST(TextTest, Utf16RoundTripsChineseThaiAndAstralText) {
    const std::string samples[] = {
        "抓取设备线程设定退出",
        "ภาษาไทย สวัสดี",
        "Profile1",
        "\xF0\x9F\x8E\xAE game",  // U+1F3AE needs a surrogate pair
    };
    for (const auto& utf8 : samples) {
        EXPECT_EQ(Text::ToUtf8(Text::ToUtf16(utf8)), utf8);
    }
    EXPECT_EQ(Text::ToUtf16("\xF0\x9F\x8E\xAE").size(), 2u);
    EXPECT_EQ(Text::ToUtf16("抓取").size(), 2u);
}

TEST(TextTest, MalformedInputBecomesReplacementCharacters) {
    EXPECT_EQ(Text::ToUtf16("a\xFF" "b"), u"a\uFFFDb");
    EXPECT_EQ(Text::ToUtf16("\xE6\x8A"), u"\uFFFD\uFFFD");          // truncated sequence
    EXPECT_EQ(Text::ToUtf16("\xC0\xAF"), u"\uFFFD\uFFFD");          // overlong '/'
    EXPECT_EQ(Text::ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");  // lone surrogate
}

TEST(TextTest, ComparesIgnoringCase) {
    EXPECT_TRUE(Text::EqualsIgnoreCase("CircleProgress", "circleprogress"));
    EXPECT_TRUE(Text::EqualsIgnoreCase("ÄRGER", "ärger"));
    EXPECT_TRUE(Text::EqualsIgnoreCase(u"ΣΊΣΥΦΟΣ", u"σίσυφοσ"));
    // Folding, not lowercasing: variant letters meet their ordinary form.
    EXPECT_TRUE(Text::EqualsIgnoreCase("ΣΊΣΥΦΟΣ", "σίσυφος"));  // final sigma
    EXPECT_TRUE(Text::EqualsIgnoreCase("µ", "Μ"));               // micro sign, Greek capital mu
    EXPECT_TRUE(Text::EqualsIgnoreCase("ſ", "S"));               // long s
    EXPECT_TRUE(Text::EqualsIgnoreCase("ẞ", "ß"));
    EXPECT_FALSE(Text::EqualsIgnoreCase("İ", "i")) << "dotted capital I has only a full folding";
    EXPECT_EQ(Text::FoldCase("Ꭰꭰᏸ"), "ᎠᎠᏰ") << "Cherokee folds to its capitals";
    EXPECT_FALSE(Text::EqualsIgnoreCase("key_1", "key_10"));
    EXPECT_FALSE(Text::EqualsIgnoreCase("key_10", "key_1"));
    EXPECT_TRUE(Text::EqualsIgnoreCase("\u212Aey", "KEY")) << "Kelvin sign against an ASCII letter";
    EXPECT_TRUE(Text::EqualsIgnoreCase("", ""));
    EXPECT_FALSE(Text::EqualsIgnoreCase("a\xFF", "a")) << "a malformed byte is a character of its own";
    EXPECT_TRUE(Text::StartsWithIgnoreCase("ÄRGER_1", "ärger"));
    EXPECT_TRUE(Text::StartsWithIgnoreCase("key", ""));
    EXPECT_TRUE(Text::StartsWithIgnoreCase("DPI_Slider_3", "dpi_slider_"));
    EXPECT_FALSE(Text::StartsWithIgnoreCase("DPI", "dpi_slider_"));
}

TEST(TextTest, FormatsLikePrintf) {
    EXPECT_EQ(Text::Format("%s%d", "key_", 12), "key_12");
    EXPECT_EQ(Text::Format("%d_%02d_%03d", 2026, 3, 7), "2026_03_007");
}

}  // namespace
}  // namespace p905
