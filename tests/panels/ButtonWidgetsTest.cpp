// The ring progress by its pixels, and the three image buttons driven by
// mouse input and timers: the hand image and its events, panning a larger
// image, and the pulse of a macro button.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "PanelTestSupport.h"
#include "platform/MessageClock.h"
#include "support/TempFolder.h"
#include "ui/core/CPaintManagerUI.h"
#include "ui/core/UIMessages.h"
#include "ui/render/CImageCache.h"
#include "ui/render/CWindowPainter.h"
#include "ui/testing/CHeadlessWindowUI.h"
#include "ui/testing/CNotifyRecorder.h"
#include "ui/testing/CUiTestDriver.h"

namespace p905 {
namespace {

constexpr uint32_t kRingBack = 0xFF333A46;
constexpr uint32_t kRingFore = 0xFF3D8BFF;

using WidgetTest = test::PanelWindowTest;

// The pixel on the ring's middle line at an angle (degrees clockwise from 3 o'clock).
uint32_t RingPixel(const CWindowPainter& painter, const CDuiRect& rc, int ringWidth, double degrees) {
    const double radius = rc.GetWidth() / 2.0 - ringWidth / 2.0;
    const double radians = degrees * std::numbers::pi / 180.0;
    const double x = rc.left + rc.GetWidth() / 2.0 + radius * std::cos(radians);
    const double y = rc.top + rc.GetHeight() / 2.0 + radius * std::sin(radians);
    return painter.PixelAt(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
}

TEST_F(WidgetTest, QuarterRingStartsAtTheBottomAndRunsClockwiseAroundAnOpenMiddle) {
    for (int dpi : {96, 144}) {
        SCOPED_TRACE(dpi);
        Build("<CircleProgress name=\"ring\" float=\"true\" pos=\"20,20,120,120\" min=\"0\" max=\"100\" value=\"25\" "
              "bkcolor=\"#FF333A46\" forecolor=\"#FF3D8BFF\"/>",
              dpi);
        CWindowPainter painter(window_.Manager());
        painter.Paint();
        const CDuiRect rc = Find<CControlUI>("ring")->GetPos();
        const int ring = CCircleProgressUI::kRingWidth * dpi / 96;
        // The value part covers 90° (bottom) to 180° (left), clockwise on screen.
        for (double degrees : {95.0, 135.0, 175.0}) EXPECT_EQ(RingPixel(painter, rc, ring, degrees), kRingFore) << degrees;
        for (double degrees : {85.0, 45.0, 0.0, 270.0, 185.0}) {
            EXPECT_EQ(RingPixel(painter, rc, ring, degrees), kRingBack) << degrees;
        }
        // The middle and the corners show what lies below: no disc, no square.
        EXPECT_EQ(painter.PixelAt(rc.Center().x, rc.Center().y), kBack);
        EXPECT_EQ(painter.PixelAt(rc.left + ring + 4, rc.Center().y + ring), kBack);
        EXPECT_EQ(painter.PixelAt(rc.left + 1, rc.top + 1), kBack);
        // Anti-aliased: the outer edge has pixels between the ring and the background.
        const uint32_t edge = painter.PixelAt(rc.left + rc.GetWidth() / 2 + static_cast<int>(rc.GetWidth() / 2 * 0.7071),
                                              rc.top + rc.GetHeight() / 2 - static_cast<int>(rc.GetWidth() / 2 * 0.7071));
        EXPECT_NE(edge, kBack);
        EXPECT_NE(edge, kRingBack);
    }
}

TEST_F(WidgetTest, RingSweepFollowsTheRangeAndSurvivesDegenerateOnes) {
    struct Case {
        int min, max, value;
        double sweep;
    };
    const Case cases[] = {{0, 100, 25, 90}, {0, 100, 100, 360}, {0, 100, 0, 0}, {50, 150, 75, 90},
                          {10, 10, 10, 0},  {20, 10, 15, 0},    {0, 3, 1, 120}, {0, 100, 250, 360}};
    for (const Case& c : cases) {
        CCircleProgressUI ring;
        ring.SetMinValue(c.min);
        ring.SetMaxValue(c.max);
        ring.SetValue(c.value);
        EXPECT_EQ(ring.SweepDegrees(), c.sweep) << c.min << ".." << c.max << " at " << c.value;
    }
    // Painting a 0 x 0 ring and one with an empty range draws nothing and does not fail.
    Build("<CircleProgress name=\"flat\" float=\"true\" pos=\"0,0,0,0\" bkcolor=\"#FF333A46\"/>"
          "<CircleProgress name=\"empty\" float=\"true\" pos=\"10,10,30,30\" min=\"5\" max=\"5\" value=\"5\" "
          "bkcolor=\"#FF333A46\" forecolor=\"#FF3D8BFF\"/>");
    CWindowPainter painter(window_.Manager());
    painter.Paint();
    EXPECT_EQ(painter.PixelAt(20, 11), kRingBack);
}

TEST_F(WidgetTest, PanningMovesTheSourceWindowOverTheImageAndStopsAtItsEdges) {
    test::WritePng(folder_.File("wide.png"), 300, 50, 0xFF808080);
    Build("<HandImgSelectButton name=\"pan\" float=\"true\" pos=\"50,50,150,100\" handimage=\"wide.png\"/>");
    auto* pan = Find<CHandImgSelectButtonUI>("pan");
    EXPECT_EQ(pan->GetImageSize(), (CDuiSize{300, 50}));
    EXPECT_EQ(pan->GetSourceWindow(), (CDuiRect{0, 0, 100, 50}));
    EXPECT_EQ(pan->GetDrawString(), "file='wide.png' source='0,0,100,50'");

    driver_.Drag({120, 75}, {90, 75});  // 30 px to the left
    EXPECT_EQ(pan->GetSourceWindow(), (CDuiRect{30, 0, 130, 50}));
    EXPECT_EQ(pan->GetDrawString(), "file='wide.png' source='30,0,130,50'");
    driver_.Drag({90, 75}, {140, 75});  // then 50 px to the right
    EXPECT_EQ(pan->GetSourceWindow(), (CDuiRect{0, 0, 100, 50}));

    // Far to the left: the window stops at the image's right edge.
    driver_.Drag({145, 60}, {0, 60});
    EXPECT_EQ(pan->GetSourceWindow(), (CDuiRect{145, 0, 245, 50}));
    driver_.Drag({145, 60}, {0, 60});
    EXPECT_EQ(pan->GetSourceWindow(), (CDuiRect{200, 0, 300, 50}));
    // Moving without a pressed button pans nothing; the button never clicks.
    intptr_t result = 0;
    window_.Manager().MessageHandler(WM_MOUSEMOVE, 0, MakePointLParam(60, 60), result);
    EXPECT_EQ(pan->GetSourceWindow(), (CDuiRect{200, 0, 300, 50}));
    EXPECT_EQ(spy_.Count("click"), 0);

    // An image that cannot be loaded keeps everything as it was.
    pan->SetAttribute("handimage", "missing.png");
    EXPECT_EQ(pan->GetHandImage(), "wide.png");
    EXPECT_EQ(pan->GetSourceWindow(), (CDuiRect{200, 0, 300, 50}));
    EXPECT_EQ(pan->GetDrawString(), "file='wide.png' source='200,0,300,50'");
}

TEST_F(WidgetTest, AnImageThatFitsIsDrawnWhole) {
    test::WritePng(folder_.File("small.png"), 40, 20, 0xFF808080);
    Build("<HandImgSelectButton name=\"pan\" float=\"true\" pos=\"50,50,150,100\" handimage=\"small.png\" "
          "cursor=\"hand\"/>");
    auto* pan = Find<CHandImgSelectButtonUI>("pan");
    EXPECT_EQ(pan->GetDrawString(), "small.png");
    EXPECT_EQ(pan->GetCursor(), "hand");
    pan->SetAttribute("cursor", "spinning");
    EXPECT_EQ(pan->GetCursor(), "hand");
}

TEST_F(WidgetTest, HandImageButtonRaisesEnterLeaveAndClick) {
    test::WritePng(folder_.File("hand.png"), 10, 10, 0xFFFF0000);
    Build("<HandImgButton name=\"hand\" float=\"true\" pos=\"10,10,110,60\" bkcolor=\"#FF262B35\" "
          "handimage=\"file='hand.png' dest='5,5,15,15'\" deletenormalimage=\"hand.png\"/>"
          "<HandImgButton name=\"off\" float=\"true\" pos=\"10,100,110,150\" enabled=\"false\"/>");
    ASSERT_TRUE(driver_.Click("hand"));
    EXPECT_EQ(spy_.Count("msenter", "hand"), 1);
    EXPECT_EQ(spy_.Count("click", "hand"), 1);
    // The delete mark is hidden: a release on its place is an ordinary click.
    auto* hand = Find<CHandImgButtonUI>("hand");
    const CDuiRect mark = hand->DeleteMarkRect();
    EXPECT_EQ(mark, (CDuiRect{80, 31, 100, 51}));
    driver_.Drag(mark.Center(), mark.Center());
    EXPECT_EQ(spy_.Count("click", "hand"), 2);
    EXPECT_EQ(spy_.Count("click_handdelete"), 0);
    // Shown, the mark takes the release.
    hand->SetDeleteMarkHidden(false);
    driver_.Drag(mark.Center(), mark.Center());
    EXPECT_EQ(spy_.Count("click_handdelete", "hand"), 1);
    EXPECT_EQ(spy_.Count("click", "hand"), 2);
    // The hand image is drawn at its dest inside the button.
    CWindowPainter painter(window_.Manager());
    painter.Paint();
    EXPECT_EQ(painter.PixelAt(20, 20), 0xFFFF0000u);
    EXPECT_EQ(painter.PixelAt(30, 30), 0xFF262B35u);

    driver_.Drag({20, 120}, {20, 120});
    EXPECT_EQ(spy_.Count("msleave", "hand"), 1);
    EXPECT_EQ(spy_.Count("msenter", "off"), 0);
    EXPECT_EQ(spy_.Count("click", "off"), 0);
}

TEST_F(WidgetTest, MacroButtonPulsesItsImageBetween80And255) {
    MessageClock::ManualScope clock(1000);
    Build("<RedioMacroButton name=\"macro\" height=\"30\" redioimage=\"pulse.png\" normalimage=\"still.png\"/>"
          "<RedioMacroButton name=\"bare\" height=\"30\"/>");
    auto* macro = Find<CRedioMacroButtonUI>("macro");
    auto* bare = Find<CRedioMacroButtonUI>("bare");
    EXPECT_EQ(macro->GetNormalImage(), "still.png");  // not pulsing: the skin's image
    macro->SetPulsing(true);
    bare->SetPulsing(true);
    std::vector<int> levels;
    for (int tick = 0; tick < 19; ++tick) {
        MessageClock::Advance(CRedioMacroButtonUI::kPulseMs);
        PumpPendingMessages();
        levels.push_back(macro->GetFadeLevel());
    }
    const std::vector<int> expected = {235, 215, 195, 175, 155, 135, 115, 95, 80, 100,
                                       120, 140, 160, 180, 200, 220, 240, 255, 235};
    EXPECT_EQ(levels, expected);
    EXPECT_EQ(macro->GetNormalImage(), "res='pulse.png' fade='235'");
    // Without a pulse image the button keeps its look.
    EXPECT_EQ(bare->GetNormalImage(), "");
    EXPECT_EQ(bare->GetFadeLevel(), 255);

    macro->SetPulsing(false);
    MessageClock::Advance(10 * CRedioMacroButtonUI::kPulseMs);
    PumpPendingMessages();
    EXPECT_EQ(macro->GetFadeLevel(), 235);
}

}  // namespace
}  // namespace p905
