// The skin's gallery with the program's own controls registered as the
// program registers them: rendered at both window DPIs with the device
// picture lit, its pictures written for the documentation.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "PanelTestSupport.h"
#include "ui/core/CControlFactory.h"
#include "support/ProgramFonts.h"
#include "ui/core/CPaintManagerUI.h"
#include "ui/render/CCairoRenderContext.h"
#include "ui/render/CImageCache.h"
#include "ui/render/CWindowPainter.h"
#include "ui/testing/CHeadlessWindowUI.h"

namespace p905 {
namespace {

// Each entry's class name and create function go into the control factory in SetUp, so the gallery
// XML can name these controls; TearDown removes the same ten names again.
constexpr const ControlClass* kPanelClasses[] = {
    &CCircleProgressUI::kControlClass,     &CChartViewUI::kControlClass,
    &CWndUI::kControlClass,                &CSelectPanelUI::kControlClass,
    &CDeviceKeyButtonUI::kControlClass,    &CComboEditContainerElementUI::kControlClass,
    &CHandImgButtonUI::kControlClass,      &CHandImgSelectButtonUI::kControlClass,
    &CRedioMacroButtonUI::kControlClass,   &CAudioRecordUI::kControlClass,
};

// Packs red into the low byte, blue into the middle byte and green into the high byte:
// SpotWord(229, 72, 77) is 0xE5 | 0x4D00 | 0x480000 = 0x484DE5.
constexpr uint32_t SpotWord(uint32_t red, uint32_t green, uint32_t blue) { return red | blue << 8 | green << 16; }

class GalleryTest : public ::testing::Test {
protected:
    // Runs once for the whole suite, and the fonts live in a static member, so both DPI passes
    // share them.
    static void SetUpTestSuite() {
        fonts.Load(P905_BUILD_ROOT);
    }
    static void TearDownTestSuite() {
        fonts.Unload();
        // The test sets the text language to zh-cn; resetting it here keeps that choice from
        // reaching later suites.
        CCairoRenderContext::SetTextLanguage({});
    }
    void SetUp() override {
        // Saved so TearDown can put back whatever resource path was in force before this test.
        oldResourcePath_ = CPaintManagerUI::GetResourcePath();
        CPaintManagerUI::SetResourcePath(std::string(P905_SKIN_ROOT) + "/");
        // Emptied after the path changes, so no image cached under another skin root is drawn
        // here.
        CImageCache::Instance().Clear();
        for (const ControlClass* entry : kPanelClasses) {
            CControlFactory::GetInstance().RegistControl(entry->className, entry->create);
        }
    }
    void TearDown() override {
        // Unregistering every class leaves the factory without these names for later tests; the
        // cache is emptied again once the old path is back.
        for (const ControlClass* entry : kPanelClasses) CControlFactory::GetInstance().Unregister(entry->className);
        CPaintManagerUI::SetResourcePath(oldResourcePath_);
        CImageCache::Instance().Clear();
    }
    static inline test::ProgramFonts fonts;
    std::string oldResourcePath_;
};

// What the skin cannot say: lights, marks, chart items and levels.
void ShowStates(CPaintManagerUI& manager) {
    // Controls are found by the names the gallery XML gives them; the cast yields the glow-spot
    // type that SetLight and SetKeySetMarkHidden need.
    auto spot = [&manager](const char* name) { return dynamic_cast<CDeviceKeyButtonUI*>(manager.FindControl(name)); };
    spot("light_0")->SetLight(SpotWord(229, 72, 77), 255, true);
    spot("light_1")->SetLight(SpotWord(61, 214, 140), 255, true);
    spot("light_2")->SetLight(SpotWord(61, 139, 255), 255, true);
    // light_3 uses light_2's colour, with 90 instead of 255 as the second argument.
    spot("light_3")->SetLight(SpotWord(61, 139, 255), 90, true);
    spot("light_4")->SetLight(SpotWord(255, 170, 40), 255, true);
    // light_5 is the only spot passed false, so the test expects its key colour at its centre and
    // not an LED colour.
    spot("light_5")->SetLight(SpotWord(255, 255, 255), 255, false);
    spot("key_1")->SetKeySetMarkHidden(false);
    auto* pie = dynamic_cast<CChartViewUI*>(manager.FindControl("chart_pie"));
    auto* bars = dynamic_cast<CChartViewUI*>(manager.FindControl("chart_bars"));
    // The same four items, summing to 11, go to both the pie and the bars.
    const std::pair<const char*, double> items[] = {{"FPS", 5}, {"MOBA", 3}, {"RPG", 2}, {"MMO", 1}};
    for (const auto& [text, value] : items) {
        pie->AddItem(text, value);
        bars->AddItem(text, value);
    }
    auto* audio = dynamic_cast<CAudioRecordUI*>(manager.FindControl("audio_graph"));
    for (int i = 0; i < CAudioRecordUI::kLevelCount; ++i) {
        // sin and cos both stay within -1..1, so each level lies between 500 and 7500; level 0 is
        // exactly 4000.
        audio->SetLevel(i, static_cast<int32_t>(4000 + 3500 * std::sin(i / 9.0) * std::cos(i / 31.0)));
    }
}

// Each pass builds its own headless window, so nothing painted at 96 DPI carries over to 144.
TEST_F(GalleryTest, EveryOwnControlRendersAtBothDpis) {
    CCairoRenderContext::SetTextLanguage("zh-cn");
    for (int dpi : {96, 144}) {
        SCOPED_TRACE(dpi);
        // The window grows with the DPI: 1000 by 900 at 96, 1500 by 1350 at 144.
        const int width = 1000 * dpi / 96;
        const int height = 900 * dpi / 96;
        CHeadlessWindowUI window(width, height);
        window.Manager().SetDPI(dpi);
        ASSERT_NE(window.Build("XML\\gallery.xml"), nullptr);
        // An ASSERT here ends the whole test, so ShowStates never runs when any of these names is
        // missing.
        for (const char* name : {"SelectPanel", "light_5", "ring_25", "hand_btn", "pan_btn", "macro_btn", "audio_graph",
                                 "chart_pie", "chart_bars"}) {
            ASSERT_NE(window.Manager().FindControl(name), nullptr) << name;
        }
        ShowStates(window.Manager());
        CWindowPainter painter(window.Manager());
        painter.Paint();
        // Zero unknown glyphs means every text in the gallery, the Chinese ones included, had a
        // glyph in the loaded fonts.
        EXPECT_EQ(painter.LastUnknownGlyphCount(), 0);
        // Written as gallery-96.png and gallery-144.png under the build root.
        EXPECT_TRUE(painter.SavePng(std::string(P905_BUILD_ROOT) + "/gallery-" + std::to_string(dpi) + ".png").ok());

        // A lit glow spot shows its LED colour in the middle; the unlit one its key colour.
        const CDuiPoint red = window.Manager().FindControl("light_0")->GetPos().Center();
        // 0xFFE5484D is opaque with channels E5, 48 and 4D, that is 229, 72 and 77, the red, green
        // and blue passed to SpotWord for light_0.
        EXPECT_EQ(painter.PixelAt(red.x, red.y), 0xFFE5484Du);
        const CDuiPoint off = window.Manager().FindControl("light_5")->GetPos().Center();
        EXPECT_EQ(painter.PixelAt(off.x, off.y), 0xFF262B35u);
        // The quarter ring: value colour left of the bottom, track colour right of it, open middle.
        const CDuiRect ring = window.Manager().FindControl("ring_25")->GetPos();
        // The ring width is scaled by the DPI like the window, so at 144 the band is one and a
        // half times its width at 96.
        const int band = CCircleProgressUI::kRingWidth * dpi / 96;
        // Both probes sit half a band above the ring's bottom edge, inside the stroke, one band to
        // each side of the centre line.
        EXPECT_EQ(painter.PixelAt(ring.Center().x - band, ring.bottom - band / 2), 0xFF3D8BFFu);
        EXPECT_EQ(painter.PixelAt(ring.Center().x + band, ring.bottom - band / 2), 0xFF333A46u);
        EXPECT_EQ(painter.PixelAt(ring.Center().x, ring.Center().y), 0xFF1E222Au);  // the card below
    }
}

}  // namespace
}  // namespace p905
