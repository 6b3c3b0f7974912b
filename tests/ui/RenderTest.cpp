// The drawing layer checked by its pixels: controls rendered headless into
// an image surface, then sampled where a fault would show.
#include <gtest/gtest.h>

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/TempFolder.h"
#include "ui/controls/CButtonUI.h"
#include "ui/controls/CEditUI.h"
#include "ui/controls/CLabelUI.h"
#include "ui/core/CPaintManagerUI.h"
#include "ui/render/CCairoRenderContext.h"
#include "ui/render/CImageAttribute.h"
#include "ui/render/CImageCache.h"
#include "ui/render/CWindowPainter.h"
#include "ui/render/VectorImage.h"
#include "ui/render/CSkinImages.h"
#include "ui/render/PrivateFont.h"
#include "ui/testing/CHeadlessWindowUI.h"

namespace p905 {
namespace {

// The root layout's fill as Skin sets it; a pixel of this value in a test window is one that no
// control drew over.
constexpr uint32_t kBack = 0xFF101820;

// Wraps control markup in a window whose root vertical layout fills with kBack, so each test
// writes only the controls it checks.
std::string Skin(const std::string& body) {
    return "<Window><VerticalLayout name=\"root\" bkcolor=\"#FF101820\">" + body + "</VerticalLayout></Window>";
}

// The bounding box of the pixels of one colour.
CDuiRect ExtentOf(const CWindowPainter& painter, uint32_t argb) {
    // Starts inverted, with left and top huge and right and bottom at -1, so the first match sets
    // all four edges. Right and bottom are kept exclusive by adding 1: a single matching pixel at
    // (3,4) gives {3,4,4,5}.
    CDuiRect box{1 << 20, 1 << 20, -1, -1};
    for (int y = 0; y < painter.Size().cy; ++y) {
        for (int x = 0; x < painter.Size().cx; ++x) {
            if (painter.PixelAt(x, y) != argb) continue;
            box.left = std::min(box.left, x);
            box.top = std::min(box.top, y);
            box.right = std::max(box.right, x + 1);
            box.bottom = std::max(box.bottom, y + 1);
        }
    }
    // If right is still -1, no pixel matched, and the result is an empty rect rather than the
    // inverted starting box.
    return box.right < 0 ? CDuiRect{} : box;
}

// Counts pixels inside rc (right and bottom exclusive) whose values differ between two painters.
// Both painters must cover rc, because nothing here clips the loop.
int PixelsDiffering(const CWindowPainter& a, const CWindowPainter& b, const CDuiRect& rc) {
    int count = 0;
    for (int y = rc.top; y < rc.bottom; ++y) {
        for (int x = rc.left; x < rc.right; ++x) count += a.PixelAt(x, y) != b.PixelAt(x, y) ? 1 : 0;
    }
    return count;
}

// Counts pixels in rc that differ from back, which measures how much was drawn over a plain fill,
// such as the ink of text.
int PixelsNotBackground(const CWindowPainter& painter, const CDuiRect& rc, uint32_t back) {
    int count = 0;
    for (int y = rc.top; y < rc.bottom; ++y) {
        for (int x = rc.left; x < rc.right; ++x) count += painter.PixelAt(x, y) != back ? 1 : 0;
    }
    return count;
}

// The 20 px top control and the 30 px spacer place the box at {30,20,110,70}. The border colour
// spans exactly that rect and the fill stops 2 px inside it, so the border is drawn within the
// control rect.
TEST(RenderTest, BackgroundColourFillsExactlyTheControlRectangle) {
    CHeadlessWindowUI window(300, 200);
    window.Build(Skin("<Control height=\"20\"/>"
                      "<HorizontalLayout height=\"50\"><Control width=\"30\"/>"
                      "<Control name=\"box\" width=\"80\" bkcolor=\"#FFE04050\" bordersize=\"2\" bordercolor=\"#FF00FF00\"/>"
                      "</HorizontalLayout>"));
    CWindowPainter painter(window.Manager());
    // Paint returns the rect it repainted, and the first paint must cover something.
    ASSERT_FALSE(painter.Paint().IsEmpty());
    EXPECT_EQ(ExtentOf(painter, 0xFFE04050), (CDuiRect{32, 22, 108, 68}));  // inside the 2 px border
    EXPECT_EQ(ExtentOf(painter, 0xFF00FF00), (CDuiRect{30, 20, 110, 70}));
    // Each of these pixels lies one past an exclusive edge (left, right, bottom), so it must still
    // be the root fill.
    EXPECT_EQ(painter.PixelAt(29, 40), kBack);
    EXPECT_EQ(painter.PixelAt(110, 40), kBack);
    EXPECT_EQ(painter.PixelAt(60, 70), kBack);
}

TEST(RenderTest, ButtonStatesPaintDifferently) {
    CHeadlessWindowUI window(200, 100);
    window.Build(Skin("<Button name=\"b\" text=\"Apply\" height=\"40\" width=\"120\" align=\"center\" "
                      "textcolor=\"#FFFFFFFF\" disabledtextcolor=\"#FF606060\" bkcolor=\"#FF2A2F3A\" "
                      "hotbkcolor=\"#FF3D8BFF\"/>"));
    auto* button = dynamic_cast<CButtonUI*>(window.Manager().FindControl("b"));
    ASSERT_NE(button, nullptr);
    // The same rect is used for all three painters below; each state is compared within the
    // button's layout position.
    const CDuiRect rc = button->GetPos();

    // Each state gets its own painter, so that state's pixels stay available for comparison after
    // the button changes.
    CWindowPainter enabled(window.Manager());
    enabled.Paint(true);
    // More than 20 non-fill pixels inside the button show the label was drawn, so the disabled
    // paint below has text whose colour can change.
    ASSERT_GT(PixelsNotBackground(enabled, rc, 0xFF2A2F3A), 20) << "the text must be drawn";

    button->SetEnabled(false);
    CWindowPainter disabled(window.Manager());
    disabled.Paint(true);
    // The disabled text colour differs from the normal one, so the label's pixels must change.
    EXPECT_GT(PixelsDiffering(enabled, disabled, rc), 20);

    button->SetEnabled(true);
    button->SetButtonState(UISTATE_HOT);
    CWindowPainter hot(window.Manager());
    hot.Paint(true);
    // Three pixels in from the corner is away from the centred label, so the sample sees only the
    // fill: hot colour here, normal colour in the enabled paint.
    EXPECT_EQ(hot.PixelAt(rc.left + 3, rc.top + 3), 0xFF3D8BFFu);
    EXPECT_EQ(enabled.PixelAt(rc.left + 3, rc.top + 3), 0xFF2A2F3Au);
}

// Sizes in markup are scaled by dpi/96 with integer division. At 144 the left offset of 10 becomes
// 15, the width of 100 becomes 150 and the height of 40 becomes 60; at 96 they are unchanged.
TEST(RenderTest, Dpi144ScalesSizesByOneAndAHalf) {
    for (int dpi : {96, 144}) {
        CHeadlessWindowUI window(400, 300);
        window.Manager().SetDPI(dpi);
        window.Build(Skin("<HorizontalLayout height=\"40\"><Control width=\"10\"/>"
                          "<Control width=\"100\" bkcolor=\"#FF00AAFF\"/></HorizontalLayout>"));
        CWindowPainter painter(window.Manager());
        painter.Paint();
        const CDuiRect box = ExtentOf(painter, 0xFF00AAFF);
        // Tags any failure in this iteration with the DPI under test.
        SCOPED_TRACE(dpi);
        EXPECT_EQ(box.left, 10 * dpi / 96);
        EXPECT_EQ(box.GetWidth(), 100 * dpi / 96);
        EXPECT_EQ(box.GetHeight(), 40 * dpi / 96);
    }
}

// The ink of the word at 144 DPI must be about 1.5 times its size at 96. The tolerance is 12% for
// width and 20% for height, since glyph rasterisation need not scale exactly.
TEST(RenderTest, TextIsScaledWithTheDpi) {
    CDuiSize sizes[2];
    int i = 0;
    for (int dpi : {96, 144}) {
        CHeadlessWindowUI window(400, 300);
        window.Manager().SetDPI(dpi);
        // Font 0 is registered before Build, so the label's font="0" resolves to it.
        window.Manager().AddFont(0, "DejaVu Sans", 20, false, false, false, false);
        window.Build(Skin("<Label text=\"Mouse\" font=\"0\" height=\"60\" textcolor=\"#FFFFFFFF\"/>"));
        CWindowPainter painter(window.Manager());
        painter.Paint();
        // The white text is the only white in the window, so this box is the size of the text's
        // ink.
        CDuiRect box = ExtentOf(painter, 0xFFFFFFFF);
        sizes[i++] = {box.GetWidth(), box.GetHeight()};
    }
    // An empty box would give 0 and pass the ratio checks trivially, so the word must first be
    // over 20 px wide.
    ASSERT_GT(sizes[0].cx, 20);
    EXPECT_NEAR(sizes[1].cx, sizes[0].cx * 1.5, sizes[0].cx * 0.12);
    EXPECT_NEAR(sizes[1].cy, sizes[0].cy * 1.5, sizes[0].cy * 0.2);
}

// Paint repaints only what changed. A second Paint with nothing changed returns an empty rect, and
// a colour change on b returns exactly b's rect.
TEST(RenderTest, OnlyTheInvalidatedAreaRepaints) {
    CHeadlessWindowUI window(300, 200);
    window.Build(Skin("<Control name=\"a\" height=\"40\" bkcolor=\"#FF202020\"/>"
                      "<Control name=\"b\" height=\"40\" bkcolor=\"#FF303030\"/>"));
    CWindowPainter painter(window.Manager());
    painter.Paint();
    EXPECT_TRUE(painter.Paint().IsEmpty()) << "nothing changed";
    CControlUI* b = window.Manager().FindControl("b");
    b->SetBkColor(0xFFFF8000);
    // b sits below the 40 px tall a, so (5,45) lies in b and (5,5) in a, which must keep its
    // colour.
    EXPECT_EQ(painter.Paint(), b->GetPos());
    EXPECT_EQ(painter.PixelAt(5, 45), 0xFFFF8000u);
    EXPECT_EQ(painter.PixelAt(5, 5), 0xFF202020u);
}

// The painter draws into caller-owned memory whose rows can be longer than the picture, and it
// repaints in full whenever the target changes.
TEST(RenderTest, APaintTargetOfTheClientSizeIsDrawnIntoAndANewOneWhole) {
    CHeadlessWindowUI window(40, 20);
    window.Build(Skin("<Control name=\"a\" height=\"10\" bkcolor=\"#FF202020\"/>"
                      "<Control name=\"b\" height=\"10\" bkcolor=\"#FF303030\"/>"));
    // 40 pixels of 4 bytes plus 16 bytes make each row 43 uint32 slots; the last three slots of
    // every row are never part of the picture.
    constexpr int kStride = 40 * 4 + 16;  // rows wider than the picture, as a framebuffer's may be
    // Buffers start with a sentinel value, so any slot the painter did not write reads back as
    // that value.
    std::vector<uint32_t> first(kStride / 4 * 20, 0xDEADBEEF);
    std::vector<uint32_t> second(kStride / 4 * 20, 0xDEADBEEF);
    std::vector<uint32_t> tooSmall(kStride / 4 * 10, 0xDEADBEEF);
    // Indexes in uint32 units: y rows of kStride/4 slots each, then x slots along the row.
    auto pixel = [](const std::vector<uint32_t>& pixels, int x, int y) { return pixels[y * kStride / 4 + x]; };
    // Builds a Target over a buffer with the padded stride and a picture 40 wide and height tall.
    auto target = [](std::vector<uint32_t>& pixels, int height) {
        return CWindowPainter::Target{reinterpret_cast<unsigned char*>(pixels.data()), kStride, {40, height}};
    };
    CWindowPainter painter(window.Manager());

    painter.SetTarget(target(first, 20));
    // The first paint into a target covers the whole 40 x 20 client.
    EXPECT_EQ(painter.Paint(), (CDuiRect{0, 0, 40, 20}));
    EXPECT_EQ(pixel(first, 39, 5), 0xFF202020u);
    EXPECT_EQ(pixel(first, 0, 15), 0xFF303030u);
    // x = 40 is the first padding slot of row 5, which must keep the sentinel.
    EXPECT_EQ(pixel(first, 40, 5), 0xDEADBEEFu) << "the row padding is not the picture's";

    window.Manager().FindControl("b")->SetBkColor(0xFFFF8000);
    painter.SetTarget(target(second, 20));
    // Only b changed, yet switching targets repaints everything, since the new buffer holds none
    // of the previous frame.
    EXPECT_EQ(painter.Paint(), (CDuiRect{0, 0, 40, 20})) << "a new target holds nothing yet";
    EXPECT_EQ(pixel(second, 5, 5), 0xFF202020u);
    EXPECT_EQ(pixel(second, 5, 15), 0xFFFF8000u);
    EXPECT_EQ(pixel(first, 5, 15), 0xFF303030u) << "the old target is left alone";

    // A 10-row target does not match the 20-row client. The painter still paints the whole client
    // but leaves the buffer untouched, and the result is read back through PixelAt instead.
    painter.SetTarget(target(tooSmall, 10));
    EXPECT_EQ(painter.Paint(), (CDuiRect{0, 0, 40, 20}));
    EXPECT_EQ(pixel(tooSmall, 5, 5), 0xDEADBEEFu) << "a target of another size is not drawn into";
    EXPECT_EQ(painter.PixelAt(5, 15), 0xFFFF8000u);
}

// Loads the program's fonts from the build's Font folder once for the text tests.
class FontsTest : public ::testing::Test {
protected:
    // Prepares each PrivateFont with the build's font root, then loads the matching entry of
    // kProgramFonts. The fonts stay loaded for every test in the suite and for suites derived from
    // it.
    static void SetUpTestSuite() {
        for (size_t i = 0; i < PrivateFont::kProgramFonts.size(); ++i) {
            fonts[i].Prepare(P905_FONT_ROOT);
            fonts[i].Load(PrivateFont::kProgramFonts[i]);
        }
    }
    static void TearDownTestSuite() {
        // Unloads in the reverse order of loading, then clears the text language that tests set
        // through SetTextLanguage.
        for (size_t i = fonts.size(); i-- > 0;) fonts[i].Unload();
        CCairoRenderContext::SetTextLanguage({});
    }
    // One PrivateFont per program font; the array is static, so the suite hooks and every test
    // share it.
    static inline std::array<PrivateFont, PrivateFont::kProgramFonts.size()> fonts;
};

// For each language, the text must draw with no unknown glyphs and leave more than 50 non-fill
// pixels on the 60 px label.
TEST_F(FontsTest, ChineseAndThaiDrawWithoutUnknownGlyphs) {
    struct Case {
        const char* language;
        const char* text;
    } cases[] = {
        {"zh-cn", "设备配置 灯光效果 宏设置"},
        {"zh-tw", "裝置設定 燈光效果"},
        {"th", "การตั้งค่าอุปกรณ์"},
        {"en", "Profile 1 - DPI 1600"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // The language is set before the window is built, so the label's text is drawn under it.
        CCairoRenderContext::SetTextLanguage(c.language);
        CHeadlessWindowUI window(400, 100);
        window.Build(Skin(std::string("<Label text=\"") + c.text + "\" height=\"60\" textcolor=\"#FFFFFFFF\"/>"));
        CWindowPainter painter(window.Manager());
        painter.Paint();
        EXPECT_EQ(painter.LastUnknownGlyphCount(), 0);
        EXPECT_GT(PixelsNotBackground(painter, {0, 0, 400, 60}, kBack), 50);
    }
    // The count does see glyphs that no font has (a private-use character).
    CHeadlessWindowUI window(400, 100);
    // Two private-use code points written as character references. A count above zero here shows
    // that the zero results above come from a count that does register missing glyphs.
    window.Build(Skin("<Label text=\"&#xF0000;&#xF0001;\" height=\"60\"/>"));
    CWindowPainter painter(window.Manager());
    painter.Paint();
    EXPECT_GT(painter.LastUnknownGlyphCount(), 0);
}

TEST_F(FontsTest, TheBuildPlacesTheProgramFontsAndTheyLoad) {
    // Every program font must report loaded; the trace names the file of any that did not.
    for (const PrivateFont& font : fonts) {
        SCOPED_TRACE(font.Path());
        EXPECT_TRUE(font.IsLoaded());
    }
}

// Every character of a text file that is not ASCII, once each.
std::string WideCharactersOf(const std::string& path) {
    // Reads the whole file as bytes.
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::set<std::string> characters;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // Steps through UTF-8 by lead byte: below 0x80 is one byte, 0xF0 and above four, 0xE0 and
        // above three, otherwise two. A lead byte of 0xE8, for example, takes three bytes.
        const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        // Only non-ASCII characters are kept; the set drops repeats and orders them by their
        // bytes.
        if (lead >= 0x80) characters.insert(text.substr(i, length));
        i += length;
    }
    std::string joined;
    for (const std::string& character : characters) joined += character;
    return joined;
}

// Reads this process's memory map. Each mapped file's path starts at the first '/' of its line,
// and the ones ending in a font suffix show which font files the process has opened.
std::vector<std::string> MappedFontFiles() {
    std::vector<std::string> files;
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        const size_t slash = line.find('/');
        if (slash == std::string::npos) continue;
        const std::string file = line.substr(slash);
        if (file.ends_with(".ttc") || file.ends_with(".otf") || file.ends_with(".ttf")) files.push_back(file);
    }
    return files;
}

// Run in a process of its own (the test starts itself again), so that no face
// another test opened is counted.
TEST_F(FontsTest, TheWindowTextsInChineseAreDrawnFromTheSmallWindowFontAlone) {
    // Without the marker variable, this is the parent run. It starts this same executable filtered
    // to this one test, so that only the fonts this test opens appear in the child's map.
    if (std::getenv("P905_FONT_MAPS_CHILD") == nullptr) {
        // Set before the child starts so the child inherits it, then removed so later tests in the
        // parent take this branch again.
        setenv("P905_FONT_MAPS_CHILD", "1", 1);
        test::ChildProcess child({"/proc/self/exe", "--gtest_filter=" + std::string(::testing::UnitTest::GetInstance()
                                                                        ->current_test_info()->test_suite_name()) +
                                                    "." + ::testing::UnitTest::GetInstance()->current_test_info()->name()});
        unsetenv("P905_FONT_MAPS_CHILD");
        ASSERT_TRUE(child.Started());
        std::string output;
        while (auto line = child.ReadLine(60000)) output += *line + "\n";
        // An exit code of 0 means every expectation in the child passed.
        EXPECT_EQ(child.WaitExit(60000), 0) << output;
        return;
    }
    // Every distinct non-ASCII character of the Chinese language file. More than 300 bytes ensures
    // a real sample, about a hundred three-byte characters.
    const std::string texts = WideCharactersOf(std::string(P905_SKIN_ROOT) + "/lan_cn.xml");
    ASSERT_GT(texts.size(), 300u);
    CCairoRenderContext::SetTextLanguage("zh-cn");
    CHeadlessWindowUI window(900, 900);
    // Both fonts list the small window font first and the full CJK font as fallback; drawing all
    // the characters must need only the first.
    window.Build("<Window><Font id=\"0\" name=\"P905 UI Sans,Noto Sans CJK SC\" size=\"13\" default=\"true\"/>"
                 "<Font id=\"1\" name=\"P905 UI Sans,Noto Sans CJK SC\" size=\"16\" bold=\"true\"/>"
                 "<VerticalLayout bkcolor=\"#FF101820\">"
                 "<Text text=\"" + texts + " Profile 1 - DPI 1600\" font=\"0\" height=\"420\"/>"
                 "<Text text=\"" + texts + "\" font=\"1\" height=\"420\"/></VerticalLayout></Window>");
    CWindowPainter painter(window.Manager());
    painter.Paint();
    EXPECT_EQ(painter.LastUnknownGlyphCount(), 0);

    const std::vector<std::string> mapped = MappedFontFiles();
    // At least one font file must be mapped, or the loop below would pass while checking nothing.
    // None of the mapped files may be the full CJK font.
    EXPECT_FALSE(mapped.empty());
    for (const std::string& file : mapped) {
        EXPECT_EQ(file.find("NotoSansCJK"), std::string::npos) << file << " is the full font";
    }
}

bool IsApplicationFont(const std::string& path) {
    // Searches fontconfig's application set, which holds the fonts the program added rather than
    // the system's, for an entry whose file equals path exactly.
    FcFontSet* set = FcConfigGetFonts(nullptr, FcSetApplication);
    if (set == nullptr) return false;
    for (int i = 0; i < set->nfont; ++i) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) == FcResultMatch &&
            path == reinterpret_cast<const char*>(file)) {
            return true;
        }
    }
    return false;
}

TEST(PrivateFontTest, LoadsRegistersAndUnloadsAndSkipsMissingFiles) {
    test::TempFolder folder;
    std::filesystem::create_directories(folder.File("Font"));
    // A real font is copied under a program font's file name, so Load finds a valid font at that
    // path.
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", folder.File("Font/Zizazeze-Regular.otf"));

    PrivateFont present;
    present.Prepare(folder.Path());
    // The name uses a backslash separator; Path() shows it resolved against the prepared folder
    // with '/'.
    ASSERT_TRUE(present.Load("Font\\Zizazeze-Regular.otf"));
    EXPECT_EQ(present.Path(), folder.File("Font/Zizazeze-Regular.otf"));
    EXPECT_TRUE(IsApplicationFont(present.Path()));

    PrivateFont missing;
    missing.Prepare(folder.Path());
    // A file that does not exist fails to load and leaves the font unloaded.
    EXPECT_FALSE(missing.Load("Font\\Simplified_Chinese.ttf"));
    EXPECT_FALSE(missing.IsLoaded());

    // Writes plain text under a font's name: the file is present on disk but is not a font, so
    // Load must fail.
    std::FILE* junk = std::fopen(folder.File("Font/NotoSansThai-Regular.ttf").c_str(), "wb");
    std::fputs("not a font", junk);
    std::fclose(junk);
    PrivateFont broken;
    broken.Prepare(folder.Path());
    EXPECT_FALSE(broken.Load("Font\\NotoSansThai-Regular.ttf"));

    // Unloading takes the font back out of fontconfig's application set.
    present.Unload();
    EXPECT_FALSE(IsApplicationFont(folder.File("Font/Zizazeze-Regular.otf")));
}

// A 30 x 30 test image: a 10 px red frame around a green middle.
std::string WriteFrameImage(const test::TempFolder& folder) {
    // Red fill, then a green square from 10 to 20 on both axes, so pixels 0..9 and 20..29 of each
    // row and column stay red.
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 30, 30);
    cairo_t* cr = cairo_create(image);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 1, 0);
    cairo_rectangle(cr, 10, 10, 10, 10);
    cairo_fill(cr);
    cairo_destroy(cr);
    std::string path = folder.File("frame.png");
    // Saved as a PNG in the temp folder, which ImageTest makes the resource path, so the bare name
    // frame.png resolves to it.
    cairo_surface_write_to_png(image, path.c_str());
    cairo_surface_destroy(image);
    return path;
}

// The same frame as a vector image, and two that must be refused.
void WriteFrameSvgs(const test::TempFolder& folder) {
    // Writes text to a named file in the temp folder.
    auto write = [&](const char* name, const std::string& text) {
        std::FILE* file = std::fopen(folder.File(name).c_str(), "w");
        std::fputs(text.c_str(), file);
        std::fclose(file);
    };
    // Same geometry as the PNG frame: a 30 x 30 red square with a green square from 10 to 20.
    write("frame.svg",
          "<svg xmlns='http://www.w3.org/2000/svg' width='30' height='30'>"
          "<rect width='30' height='30' fill='#FF0000'/><rect x='10' y='10' width='10' height='10' fill='#00FF00'/></svg>");
    // Has no width or height, so its size comes from the viewBox: 40 x 20.
    write("viewbox.svg",
          "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 40 20'><rect width='40' height='20' fill='#00FF00'/></svg>");
    // A width of 100000 is meant to be refused as too large.
    write("huge.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='100000' height='10'><rect width='10' height='10'/></svg>");
    // An unclosed tag that cannot be parsed.
    write("broken.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='30'");
}

class ImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Points the resource path at the temp folder so bare image names resolve there. Clears
        // the shared image cache so no image from another test carries over; TearDown restores
        // both.
        oldResourcePath = CPaintManagerUI::GetResourcePath();
        CPaintManagerUI::SetResourcePath(folder.Path() + "/");
        WriteFrameImage(folder);
        WriteFrameSvgs(folder);
        CImageCache::Instance().Clear();
    }
    void TearDown() override {
        CPaintManagerUI::SetResourcePath(oldResourcePath);
        CImageCache::Instance().Clear();
    }
    // Renders a control (90 x 60 unless given) with the image attribute over a blue background.
    CWindowPainter& Render(const std::string& image, int dpi = 96, const char* size = "width=\"90\" height=\"60\"") {
        // Replacing window and painter destroys the previous ones, so a reference returned by an
        // earlier Render is invalid once Render is called again.
        window = std::make_unique<CHeadlessWindowUI>(200, 200);
        window->Manager().SetDPI(dpi);
        // The root layout has no fill, so pixels outside the control stay 0.
        window->Build(std::string("<Window><VerticalLayout><Control ") + size + " bkcolor=\"#FF0000FF\" bkimage=\"" +
                      image + "\"/></VerticalLayout></Window>");
        painter = std::make_unique<CWindowPainter>(window->Manager());
        painter->Paint();
        return *painter;
    }

    test::TempFolder folder;
    std::string oldResourcePath;
    std::unique_ptr<CHeadlessWindowUI> window;
    std::unique_ptr<CWindowPainter> painter;
};

// Opaque ARGB values as PixelAt returns them.
constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;

TEST_F(ImageTest, PlainFileStretchesOverTheControl) {
    // A 30 x 30 image stretched over 90 x 60 is scaled 3 times across and 2 times down. The green
    // middle maps to x 30..60 and y 20..40, so (45,30) is green, while (15,15) maps back to
    // (5,7.5) in the red frame.
    CWindowPainter& p = Render("frame.png");
    EXPECT_EQ(p.PixelAt(45, 30), kGreen);
    EXPECT_EQ(p.PixelAt(15, 15), kRed);  // stretched 3 x 2: still in the frame
    EXPECT_EQ(p.PixelAt(95, 30), 0u);    // outside the control
}

TEST_F(ImageTest, CornerKeepsTheEdgesAndStretchesTheMiddle) {
    // A corner of 10 keeps a 10 px red border unscaled and stretches the green middle to x 10..80
    // and y 10..50. (15,15) and (74,44) lie inside that middle; (5,30), (85,55) and (45,5) lie in
    // the border.
    CWindowPainter& p = Render("file='frame.png' corner='10,10,10,10'");
    EXPECT_EQ(p.PixelAt(15, 15), kGreen);
    EXPECT_EQ(p.PixelAt(74, 44), kGreen);
    EXPECT_EQ(p.PixelAt(5, 30), kRed);
    EXPECT_EQ(p.PixelAt(85, 55), kRed);
    EXPECT_EQ(p.PixelAt(45, 5), kRed);
}

TEST_F(ImageTest, CornerScalesWithTheDpi) {
    // At 144 DPI the 10 px corner becomes 15 px, so x 14 is still border and x 16 is the middle.
    CWindowPainter& p = Render("file='frame.png' corner='10,10,10,10'", 144);
    EXPECT_EQ(p.PixelAt(14, 30), kRed);
    EXPECT_EQ(p.PixelAt(16, 30), kGreen);
}

TEST_F(ImageTest, SourceDestHoleAndMask) {
    // source crops to the green square and stretches it over the whole control.
    EXPECT_EQ(Render("file='frame.png' source='10,10,20,20'").PixelAt(3, 3), kGreen);
    // dest draws the whole image only into {30,0,60,30}, leaving the rest blue; (45,15) maps to
    // image pixel (15,15), which is green.
    CWindowPainter& dest = Render("file='frame.png' dest='30,0,60,30'");
    EXPECT_EQ(dest.PixelAt(10, 10), kBlue);
    EXPECT_EQ(dest.PixelAt(45, 15), kGreen);
    EXPECT_EQ(dest.PixelAt(45, 45), kBlue);
    // hole leaves out the stretched middle, so the control's blue shows through.
    EXPECT_EQ(Render("file='frame.png' corner='10,10,10,10' hole='true'").PixelAt(45, 30), kBlue);
    // The mask colour is drawn as transparent, so the red frame shows blue, and fade 0 draws
    // nothing visible.
    EXPECT_EQ(Render("file='frame.png' mask='#FFFF0000'").PixelAt(5, 5), kBlue);
    EXPECT_EQ(Render("file='frame.png' fade='0'").PixelAt(45, 30), kBlue);
}

TEST_F(ImageTest, AMissingImageDrawsNothing) {
    // A missing file, named plainly or with attributes, leaves the background untouched.
    EXPECT_EQ(Render("nothing-here.png").PixelAt(45, 30), kBlue);
    EXPECT_EQ(Render("file='nothing-here.png' corner='1,1,1,1'").PixelAt(45, 30), kBlue);
}

TEST_F(ImageTest, VectorImagesAreDrawnAtTheDpiAndKeepSharpEdges) {
    // 96-DPI size from width/height or the viewBox; one surface per DPI.
    EXPECT_EQ(CImageCache::Instance().Size("frame.svg"), (std::pair<int, int>{30, 30}));
    EXPECT_EQ(CImageCache::Instance().Size("viewbox.svg"), (std::pair<int, int>{40, 20}));
    cairo_surface_t* at144 = CImageCache::Instance().Get("frame.svg", false, 0, 144);
    ASSERT_NE(at144, nullptr);
    EXPECT_EQ(cairo_image_surface_get_width(at144), 45);
    EXPECT_TRUE(CImageCache::IsVector("mouse\\Body.SVG"));
    EXPECT_FALSE(CImageCache::IsVector("body.svg.png"));

    // At its own size the frame's edge falls between two pixels at both DPIs:
    // no blend, as a stretched 30 px bitmap would give at 144 DPI.
    const char* ownSize = "width=\"30\" height=\"30\"";
    struct Case { int dpi; int lastRed; };
    // At 96 DPI the edge lies between x 9 and 10; at 144 the 10 px edge becomes 15, between x 14
    // and 15. Rows lastRed+3 (12 and 17) lie inside the green rows.
    for (Case c : {Case{96, 9}, Case{144, 14}}) {
        CWindowPainter& p = Render("frame.svg", c.dpi, ownSize);
        EXPECT_EQ(p.PixelAt(c.lastRed, c.lastRed + 3), kRed) << c.dpi;
        EXPECT_EQ(p.PixelAt(c.lastRed + 1, c.lastRed + 3), kGreen) << c.dpi;
    }
    // source and corner count 96-DPI pixels of the drawing.
    EXPECT_EQ(Render("file='frame.svg' source='10,10,20,20'", 144).PixelAt(3, 3), kGreen);
    CWindowPainter& corner = Render("file='frame.svg' corner='10,10,10,10'", 144);
    EXPECT_EQ(corner.PixelAt(14, 30), kRed);
    EXPECT_EQ(corner.PixelAt(16, 30), kGreen);
    // The mask applies to the drawn vector image as it does to a bitmap.
    EXPECT_EQ(Render("file='frame.svg' mask='#FFFF0000'", 144, ownSize).PixelAt(5, 5), kBlue);
}

TEST_F(ImageTest, BrokenOrOversizedVectorImagesDrawNothing) {
    // An unparseable file, an oversized one and an absent one must each draw nothing and report a
    // 0 x 0 size.
    for (const char* name : {"broken.svg", "huge.svg", "missing.svg"}) {
        EXPECT_EQ(Render(name, 144).PixelAt(45, 30), kBlue) << name;
        EXPECT_EQ(CImageCache::Instance().Size(name), (std::pair<int, int>{0, 0})) << name;
    }
}

TEST_F(ImageTest, APredrawnPictureStandsInForTheDrawingAtItsDpiWhileItIsCurrent) {
    // A blue 45 x 45 picture is frame.svg at 144 DPI; 96 DPI has none.
    test::TempFolder predrawn;
    // The nested case needs the SVG under sub in the resource folder and its picture under sub in
    // the predrawn tree.
    std::filesystem::create_directories(predrawn.Path() + "/sub");
    std::filesystem::create_directories(folder.Path() + "/sub");
    std::filesystem::copy_file(folder.File("frame.svg"), folder.Path() + "/sub/frame.svg");
    // Writes a solid blue 45 x 45 PNG, so blue at a sample point shows the picture was used
    // instead of drawing the green-middle frame.
    auto writePicture = [&](const std::string& name) {
        cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 45, 45);
        cairo_t* cr = cairo_create(picture);
        cairo_set_source_rgb(cr, 0, 0, 1);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_write_to_png(picture, (predrawn.Path() + "/" + name).c_str());
        cairo_surface_destroy(picture);
    };
    // A picture's name is the image's path relative to the resource folder, followed by
    // ".<dpi>.png".
    writePicture("frame.svg.144.png");
    writePicture("sub/frame.svg.144.png");
    // Maps names under the resource folder to pictures in the predrawn folder.
    CImageCache::Instance().SetPredrawnFolder(folder.Path() + "/", predrawn.Path());
    const char* ownSize = "width=\"30\" height=\"30\"";
    EXPECT_EQ(Render("frame.svg", 144, ownSize).PixelAt(20, 20), kBlue);
    // A backslash in the name resolves to the picture in the sub folder.
    EXPECT_EQ(Render("sub\\frame.svg", 144, ownSize).PixelAt(20, 20), kBlue);
    EXPECT_EQ(Render("frame.svg", 96, ownSize).PixelAt(15, 15), kGreen) << "no picture: drawn";
    // An absolute path inside the resource folder maps to the same picture as the bare name.
    EXPECT_EQ(Render(folder.File("frame.svg"), 144, ownSize).PixelAt(20, 20), kBlue) << "an absolute name";

    // A file changed after its picture was drawn is drawn again.
    const auto drawnAt = std::filesystem::last_write_time(predrawn.Path() + "/frame.svg.144.png");
    // Makes the SVG 5 s newer than its picture and clears the cache so the next Get looks again.
    // The stale picture is then skipped and the frame is drawn, giving green.
    std::filesystem::last_write_time(folder.File("frame.svg"), drawnAt + std::chrono::seconds(5));
    CImageCache::Instance().Clear();
    EXPECT_EQ(Render("frame.svg", 144, ownSize).PixelAt(20, 20), kGreen);
    // Clears the mapping so later tests draw vector images themselves.
    CImageCache::Instance().SetPredrawnFolder({}, {});
}

// The build draws the skin's vector images for 96 and 144 DPI beforehand
// (build/app/predrawn): the pictures are what the program would draw.
TEST(PredrawnImagesTest, TheBuildsPicturesAreTheDrawnOnes) {
    // Walks every vector image under the skin root and, for both DPIs, compares the build's
    // picture pixel by pixel with a fresh VectorImage::Render; any difference fails.
    int compared = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(P905_SKIN_ROOT)) {
        if (!CImageCache::IsVector(entry.path().string())) continue;
        const std::string relative = std::filesystem::relative(entry.path(), P905_SKIN_ROOT).string();
        for (int dpi : {96, 144}) {
            SCOPED_TRACE(relative + " at " + std::to_string(dpi));
            const std::string picture = std::string(P905_PREDRAWN_ROOT) + "/" + relative + "." + std::to_string(dpi) + ".png";
            cairo_surface_t* predrawn = cairo_image_surface_create_from_png(picture.c_str());
            cairo_surface_t* drawn = VectorImage::Render(entry.path().string(), dpi);
            ASSERT_EQ(cairo_surface_status(predrawn), CAIRO_STATUS_SUCCESS);
            ASSERT_NE(drawn, nullptr);
            const int w = cairo_image_surface_get_width(drawn);
            const int h = cairo_image_surface_get_height(drawn);
            ASSERT_EQ(cairo_image_surface_get_width(predrawn), w);
            ASSERT_EQ(cairo_image_surface_get_height(predrawn), h);
            cairo_surface_flush(predrawn);
            int differing = 0;
            for (int y = 0; y < h; ++y) {
                // Rows are addressed by each surface's own stride, which can exceed 4 * w.
                const auto* a = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(drawn) +
                                                                  static_cast<size_t>(y) * cairo_image_surface_get_stride(drawn));
                const auto* b = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(predrawn) +
                                                                  static_cast<size_t>(y) * cairo_image_surface_get_stride(predrawn));
                for (int x = 0; x < w; ++x) differing += a[x] != b[x] ? 1 : 0;
            }
            EXPECT_EQ(differing, 0);
            cairo_surface_destroy(drawn);
            cairo_surface_destroy(predrawn);
            ++compared;
        }
    }
    // Stops an empty skin from passing without comparing anything.
    EXPECT_GT(compared, 0) << "the skin has vector images";
}

TEST(ImageAttributeTest, ParsesPlainNamesAndImageStrings) {
    // Parse accepts a bare file name, trimming the surrounding spaces, or a list of key='value'
    // pairs.
    CImageAttribute plain = CImageAttribute::Parse("  common\\logo.png ");
    EXPECT_EQ(plain.file, "common\\logo.png");
    EXPECT_FALSE(plain.hasCorner);

    CImageAttribute full = CImageAttribute::Parse(
        "file='a.png' dest='1,2,3,4' source='5,6,7,8' corner='2,2,2,2' mask='#FF00FF00' fade='300' hole='true' "
        "xtiled='true'");
    EXPECT_EQ(full.file, "a.png");
    EXPECT_EQ(full.dest, (CDuiRect{1, 2, 3, 4}));
    EXPECT_EQ(full.source, (CDuiRect{5, 6, 7, 8}));
    EXPECT_TRUE(full.hasCorner);
    EXPECT_EQ(full.mask, 0xFF00FF00u);
    // A fade above 255 is clamped to 255; ytiled, which is absent, stays false.
    EXPECT_EQ(full.fade, 255);
    EXPECT_TRUE(full.hole);
    EXPECT_TRUE(full.xtiled);
    EXPECT_FALSE(full.ytiled);

    // res names the file. An empty string, or a list without any file, parses as empty.
    EXPECT_EQ(CImageAttribute::Parse("res='LOGO' restype='png'").file, "LOGO");
    EXPECT_TRUE(CImageAttribute::Parse("").IsEmpty());
    EXPECT_TRUE(CImageAttribute::Parse("dest='1,2,3,4'").IsEmpty());
}

TEST(RenderTest, ScreenshotHasTheWindowsLaidOutSize) {
    test::TempFolder folder;
    // At both DPIs the PNG has the window's pixel size, 1000 x 640 scaled by dpi/96.
    for (int dpi : {96, 144}) {
        CHeadlessWindowUI window(1000 * dpi / 96, 640 * dpi / 96);
        window.Manager().SetDPI(dpi);
        window.Build(Skin("<Button text=\"OK\" height=\"30\"/>"));
        std::string file = folder.File("shot" + std::to_string(dpi) + ".png");
        ASSERT_TRUE(CWindowPainter::RenderToPng(window.Manager(), file).ok());
        cairo_surface_t* png = cairo_image_surface_create_from_png(file.c_str());
        ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
        EXPECT_EQ(cairo_image_surface_get_width(png), 1000 * dpi / 96);
        EXPECT_EQ(cairo_image_surface_get_height(png), 640 * dpi / 96);
        cairo_surface_destroy(png);
    }
    CHeadlessWindowUI window(100, 100);
    window.Build(Skin(""));
    // Writing into a folder that does not exist reports failure through ok() instead of a file.
    EXPECT_FALSE(CWindowPainter::RenderToPng(window.Manager(), folder.File("no/such/folder/x.png")).ok());
}

TEST(RenderTest, LanguageNamesMapToPangoLanguages) {
    struct Case {
        const char* name;
        const char* language;
    } cases[] = {{"zh_CN", "zh-cn"}, {"Chinese (Simplified)", "zh-cn"}, {"lan_cn.xml", "zh-cn"},
                 {"zh-TW", "zh-tw"}, {"Chinese (Traditional)", "zh-tw"}, {"Thai", "th"},
                 {"th_TH", "th"},     {"English", "en"},                  {"", "en"}};
    // Locale codes, display names and a language file name all map to the same language tags; an
    // empty name falls back to "en".
    for (const Case& c : cases) EXPECT_EQ(CCairoRenderContext::PangoLanguageFor(c.name), c.language) << c.name;
}

TEST(RenderTest, EditShowsCaretAndSelectionWhenFocused) {
    CHeadlessWindowUI window(300, 100);
    window.Build(Skin("<Edit name=\"e\" text=\"12345\" height=\"30\" width=\"200\" textcolor=\"#FFFFFFFF\" "
                      "bkcolor=\"#FF000000\"/>"));
    auto* edit = dynamic_cast<CEditUI*>(window.Manager().FindControl("e"));
    // The unfocused painter keeps its pixels from before the focus and selection change.
    CWindowPainter unfocused(window.Manager());
    unfocused.Paint(true);
    window.Manager().SetFocus(edit);
    edit->SetSel(0, 2);
    CWindowPainter focused(window.Manager());
    focused.Paint(true);
    // Focus and a selection of the first two characters must change more than 30 pixels inside the
    // edit compared with the unfocused paint.
    EXPECT_GT(PixelsDiffering(unfocused, focused, edit->GetPos()), 30);
}

}  // namespace
}  // namespace p905

namespace p905 {
namespace {

// The program's skin as the build places it, rendered at both window DPIs.
class SkinTest : public FontsTest {
protected:
    // SkinTest derives from FontsTest, so the program fonts are loaded for its tests; each test
    // points resources at the skin root and starts with an empty image cache.
    void SetUp() override {
        oldResourcePath = CPaintManagerUI::GetResourcePath();
        CPaintManagerUI::SetResourcePath(std::string(P905_SKIN_ROOT) + "/");
        CImageCache::Instance().Clear();
    }
    void TearDown() override {
        CPaintManagerUI::SetResourcePath(oldResourcePath);
        CImageCache::Instance().Clear();
    }
    std::string oldResourcePath;
};

TEST_F(SkinTest, GalleryRendersAtBothDpisWithEveryGlyphAndImage) {
    CCairoRenderContext::SetTextLanguage("zh-cn");
    for (int dpi : {96, 144}) {
        SCOPED_TRACE(dpi);
        // The scale in percent: 100 at 96 DPI and 150 at 144, so the window is 1000 x 900 or 1500
        // x 1350.
        const int scale100 = dpi * 100 / 96;
        CHeadlessWindowUI window(1000 * scale100 / 100, 900 * scale100 / 100);
        window.Manager().SetDPI(dpi);
        // Build with a file name loads markup from the resource path, and nullptr means the load
        // failed.
        ASSERT_NE(window.Build("XML\\gallery.xml"), nullptr);
        CWindowPainter painter(window.Manager());
        painter.Paint();
        EXPECT_EQ(painter.LastUnknownGlyphCount(), 0);
        ASSERT_EQ(painter.Size(), (CDuiSize{1000 * scale100 / 100, 900 * scale100 / 100}));
        // Only the stock controls: the program's own register above this library (see panels_tests).
        EXPECT_TRUE(painter.SavePng(std::string(P905_FONT_ROOT) + "/gallery-stock-" + std::to_string(dpi) + ".png").ok());

        CControlUI* apply = window.Manager().FindControl("apply_btn");
        ASSERT_NE(apply, nullptr);
        // Samples the apply button at its middle, two pixels below its top, to see its fill away
        // from the text.
        EXPECT_EQ(painter.PixelAt(apply->GetX() + apply->GetWidth() / 2, apply->GetY() + 2), 0xFF3D8BFFu);
        // The selected check box shows the drawn image: accent fill inside its box.
        CControlUI* check = window.Manager().FindControl("angle_snap");
        ASSERT_NE(check, nullptr);
        // The check box's 18 px box scales to 27 at 144 DPI. box/6 gives 3 or 4 px in from the
        // left edge, at the control's mid height.
        const int box = 18 * dpi / 96;
        EXPECT_EQ(painter.PixelAt(check->GetX() + box / 6, check->GetY() + check->GetHeight() / 2), 0xFF3D8BFFu);
        // The bottom-left pixel of the window, two pixels in from each edge.
        EXPECT_EQ(painter.PixelAt(2, painter.Size().cy - 2), 0xFF1B1F26u);  // the device list's background
    }
    CCairoRenderContext::SetTextLanguage({});
}

// The images the skin ships are the ones CSkinImages draws (regenerate with
// p905_skin_images after changing it).
TEST(SkinImagesTest, ShippedImagesMatchTheDrawnOnes) {
    test::TempFolder folder;
    // DrawAll writes every skin image into a temp folder; each shipped PNG must have the same size
    // and match byte for byte within 2.
    ASSERT_TRUE(CSkinImages::DrawAll(folder.Path()).ok());
    for (const std::string& name : CSkinImages::FileNames()) {
        SCOPED_TRACE(name);
        cairo_surface_t* drawn = cairo_image_surface_create_from_png(folder.File(name).c_str());
        cairo_surface_t* shipped = cairo_image_surface_create_from_png((std::string(P905_SKIN_ROOT) + "/" + name).c_str());
        ASSERT_EQ(cairo_surface_status(shipped), CAIRO_STATUS_SUCCESS);
        const int w = cairo_image_surface_get_width(drawn);
        const int h = cairo_image_surface_get_height(drawn);
        ASSERT_EQ(cairo_image_surface_get_width(shipped), w);
        ASSERT_EQ(cairo_image_surface_get_height(shipped), h);
        int differing = 0;
        for (int y = 0; y < h; ++y) {
            const auto* a = cairo_image_surface_get_data(drawn) + static_cast<size_t>(y) * cairo_image_surface_get_stride(drawn);
            const auto* b = cairo_image_surface_get_data(shipped) + static_cast<size_t>(y) * cairo_image_surface_get_stride(shipped);
            // Each row is compared over 4 * w bytes, one byte per channel; a byte counts as
            // different only when it is off by more than 2.
            for (int x = 0; x < 4 * w; ++x) differing += std::abs(a[x] - b[x]) > 2 ? 1 : 0;
        }
        EXPECT_EQ(differing, 0);
        cairo_surface_destroy(drawn);
        cairo_surface_destroy(shipped);
    }
}

}  // namespace
}  // namespace p905
