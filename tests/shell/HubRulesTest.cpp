// The main window's rules that need no window: the DPI for a monitor, where
// the tray menu opens, and what a game event does to the lighting settings.
#include <gtest/gtest.h>

#include "shell/CMainWnd.h"
#include "shell/GameLighting.h"
#include "shell/TrayMenuPlacement.h"
#include "ui/window/CMenuWnd.h"

namespace p905 {
namespace {

TEST(HubRulesTest, WindowDpiNeedsBothSidesOfTheMonitorAboveTheLimits) {
    struct Case {
        int width, height, dpi;
    };
    const Case cases[] = {
        {1920, 1080, 144}, {1366, 768, 96}, {1600, 900, 96},  // 900 is not above 960
        {1501, 961, 144},  {1500, 1200, 96}, {2560, 960, 96},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CMainWnd::DpiForMonitor({0, 0, c.width, c.height}), c.dpi) << c.width << " x " << c.height;
    }
}

TEST(HubRulesTest, TrayMenuOpensAtThePointerInsideTheWorkAreaAwayFromItsEdges) {
    // A 1920 x 1080 screen with a 40-pixel panel at the bottom.
    const CDuiRect workArea{0, 0, 1920, 1040};
    const uint32_t rightBottom = eMenuAlignment_Right | eMenuAlignment_Bottom;
    struct Case {
        CDuiPoint pointer;
        CDuiPoint point;
        uint32_t alignment;
    };
    const Case cases[] = {
        // On the panel's tray, below the work area: pulled to its bottom edge, growing up and left.
        {{1850, 1060}, {1850, 1039}, rightBottom},
        // A panel at the top left (pointer above and left of a shifted work area).
        {{-5, -5}, {0, 0}, eMenuAlignment_Left | eMenuAlignment_Top},
        {{100, 1000}, {100, 1000}, eMenuAlignment_Left | eMenuAlignment_Bottom},
        {{1900, 20}, {1900, 20}, eMenuAlignment_Right | eMenuAlignment_Top},
        {{2500, 2000}, {1919, 1039}, rightBottom},
    };
    for (const Case& c : cases) {
        const TrayMenuPlacement placement = TrayMenuPlacement::At(c.pointer, workArea);
        EXPECT_EQ(placement.point.x, c.point.x) << c.pointer.x << "," << c.pointer.y;
        EXPECT_EQ(placement.point.y, c.point.y) << c.pointer.x << "," << c.pointer.y;
        EXPECT_EQ(placement.alignment, c.alignment) << c.pointer.x << "," << c.pointer.y;
    }
}

TEST(HubRulesTest, GameEventSavesTheModeOnlyForVariantZeroAndTheRestoreBringsItBack) {
    struct Case {
        WParam variant;
        uint8_t mode;       // byte 0 before
        uint8_t saved;      // byte 13 before
        LParam lParam;
        bool taken;
        uint8_t modeAfter;
        uint8_t savedAfter;
    };
    const Case cases[] = {
        {0, 4, 9, 0x0203, true, 3, 4},     // only the low byte is the new mode
        {0, 0, 9, 5, true, 5, 1},          // mode 0 is not one to come back to
        {0, 21, 9, 5, true, 5, 1},         // nor anything above 20
        {0, 20, 9, 5, true, 5, 20},
        {1, 4, 9, 6, true, 6, 9},          // variants 1 and 2 keep the saved mode
        {2, 4, 9, 6, true, 6, 9},
        {3, 4, 9, 6, false, 4, 9},         // an unknown variant changes nothing
    };
    for (const Case& c : cases) {
        LightInfoRecord settings;
        settings.selectItem = c.mode;
        settings.oldLedMode = c.saved;
        settings.brightness = 3;
        EXPECT_EQ(GameLighting::Start(settings, c.variant, c.lParam), c.taken) << c.variant << "/" << int(c.mode);
        EXPECT_EQ(settings.selectItem, c.modeAfter) << c.variant << "/" << int(c.mode);
        EXPECT_EQ(settings.oldLedMode, c.savedAfter) << c.variant << "/" << int(c.mode);
        EXPECT_EQ(settings.brightness, 3);
        GameLighting::Restore(settings);
        EXPECT_EQ(settings.selectItem, c.savedAfter);
    }
}

}  // namespace
}  // namespace p905
