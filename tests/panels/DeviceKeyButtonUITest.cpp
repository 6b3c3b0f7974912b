// The device picture: its spots (lit, marked, double-clicked) and the
// rubber-band selection of the panel that holds them, driven by mouse input
// and checked by the pixels the spots paint.
#include <gtest/gtest.h>

#include <cstdlib>

#include "panels/CDeviceKeyButtonUI.h"
#include "panels/CSelectPanelUI.h"
#include "PanelTestSupport.h"
#include "support/TempFolder.h"
#include "ui/core/CPaintManagerUI.h"
#include "ui/render/CImageCache.h"
#include "ui/render/CWindowPainter.h"
#include "ui/testing/CHeadlessWindowUI.h"
#include "ui/testing/CNotifyRecorder.h"
#include "ui/testing/CUiTestDriver.h"

namespace p905 {
namespace {

constexpr uint32_t kPanelBack = 0xFF202020;

// The colour word of the device pages: red, blue, green from the low byte.
constexpr uint32_t SpotWord(uint32_t red, uint32_t green, uint32_t blue) { return red | blue << 8 | green << 16; }

int Channel(uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xFF); }

// The channel a colour of the given alpha leaves over the background's channel.
int Blend(int over, int back, int alpha) { return back + (over - back) * alpha / 255; }

void ExpectNear(uint32_t actual, int red, int green, int blue) {
    EXPECT_NEAR(Channel(actual, 16), red, 3) << std::hex << actual;
    EXPECT_NEAR(Channel(actual, 8), green, 3) << std::hex << actual;
    EXPECT_NEAR(Channel(actual, 0), blue, 3) << std::hex << actual;
}

class DevicePictureTest : public test::PanelWindowTest {
protected:
    void SetUp() override {
        PanelWindowTest::SetUp();
        // A white light image with a transparent frame 2 px wide.
        test::WritePng(folder_.File("light.png"), 20, 20, 0xFFFFFFFF, 2);
        test::WritePng(folder_.File("normal.png"), 20, 20, 0xFF4060A0, 4);
        test::WritePng(folder_.File("mark.png"), 20, 20, 0xFFFF00FF, 8);
    }
    void Build(const std::string& body) {
        BuildWindow("<SelectPanel name=\"SelectPanel\" bkcolor=\"#FF202020\">" + body + "</SelectPanel>");
    }
    CDeviceKeyButtonUI* Spot(const char* name) { return Find<CDeviceKeyButtonUI>(name); }
    uint32_t CentreOf(const char* name) {
        const CDuiPoint centre = window_.Manager().FindControl(name)->GetPos().Center();
        return painter_.PixelAt(centre.x, centre.y);
    }

    CWindowPainter painter_{window_.Manager()};
};

TEST_F(DevicePictureTest, DragMarksTheSpotsTheBandMeetsAndAClickMarksNothing) {
    struct Case {
        const char* name;
        const char* pos;
        bool marked;
    };
    // The band from (100, 50) to (40, 120) spans (40, 50)-(100, 120).
    const Case cases[] = {
        {"key_1", "30,40,50,60", true},        // overlaps the top-left corner
        {"key_2", "90,110,110,130", true},     // overlaps the bottom-right corner
        {"key_3", "60,70,80,90", true},        // inside
        {"light_4", "101,40,121,60", false},   // right of the band: touching is not meeting
        {"light_5", "60,120,80,140", false},   // below the band's bottom edge
        {"key_6", "10,10,30,30", false},       // far away, marked before the drag
    };
    std::string body = "<Button name=\"plain\" float=\"true\" pos=\"45,80,55,90\"/>";
    for (const Case& c : cases) {
        body += std::string("<DeviceKeyButton float=\"true\" name=\"") + c.name + "\" pos=\"" + c.pos + "\"/>";
    }
    Build(body);
    Spot("key_6")->SetSelectedMark(true);

    driver_.Drag({100, 50}, {40, 120});

    EXPECT_EQ(spy_.Count("click_select_end"), 1);
    EXPECT_EQ(spy_.Count("click_select_end", "SelectPanel"), 1);
    for (const Case& c : cases) EXPECT_EQ(Spot(c.name)->IsSelectedMark(), c.marked) << c.name;
    auto* panel = dynamic_cast<CSelectPanelUI*>(window_.Manager().FindControl("SelectPanel"));
    EXPECT_EQ(panel->GetSelectionRect(), (CDuiRect{40, 50, 100, 120}));

    spy_.Clear();
    driver_.Drag({150, 150}, {150, 150});
    EXPECT_EQ(spy_.Count("click_select_end"), 0);
    for (const Case& c : cases) EXPECT_EQ(Spot(c.name)->IsSelectedMark(), c.marked) << c.name;
}

TEST_F(DevicePictureTest, DoubleClickRaisesDbclickAndAClickStaysAClick) {
    Build("<DeviceKeyButton float=\"true\" name=\"key_1\" pos=\"10,10,50,50\"/>"
          "<DeviceKeyButton float=\"true\" name=\"key_2\" pos=\"60,10,100,50\" enabled=\"false\"/>");
    ASSERT_TRUE(driver_.DoubleClick("key_1"));
    EXPECT_EQ(spy_.Count("dbclick", "key_1"), 1);
    ASSERT_TRUE(driver_.Click("key_1"));
    EXPECT_EQ(spy_.Count("dbclick", "key_1"), 1);
    EXPECT_GE(spy_.Count("click", "key_1"), 1);
    driver_.DoubleClick("key_2");
    EXPECT_EQ(spy_.Count("dbclick", "key_2"), 0);
}

TEST_F(DevicePictureTest, AnUnlitUnmarkedSpotPaintsExactlyLikeAPlainButton) {
    const std::string look = "bkcolor=\"#FF303840\" normalimage=\"normal.png\" text=\"Q\" textcolor=\"#FFE0E0E0\" ";
    Build("<Button float=\"true\" name=\"plain\" pos=\"10,10,50,50\" " + look + "/>"
          "<DeviceKeyButton float=\"true\" name=\"key_1\" pos=\"60,10,100,50\" " + look +
          "lightimage=\"light.png\" keysetimage=\"mark.png\" gmnametextcolor=\"#FF00FF00\"/>");
    Spot("key_1")->SetLight(SpotWord(0, 255, 0), 255, false);
    painter_.Paint();
    int differing = 0;
    for (int y = 10; y < 50; ++y) {
        for (int x = 10; x < 50; ++x) differing += painter_.PixelAt(x, y) != painter_.PixelAt(x + 50, y) ? 1 : 0;
    }
    EXPECT_EQ(differing, 0);
    // The same spot with its mark shown no longer does.
    Spot("key_1")->SetKeySetMarkHidden(false);
    painter_.Paint();
    EXPECT_EQ(CentreOf("key_1"), 0xFFFF00FFu);
}

TEST_F(DevicePictureTest, ALitSpotShowsTheLedColourAtItsIntensity) {
    Build("<DeviceKeyButton float=\"true\" name=\"imaged\" pos=\"10,10,50,50\" lightimage=\"light.png\"/>"
          "<DeviceKeyButton float=\"true\" name=\"glow\" pos=\"60,10,100,50\"/>"
          "<DeviceKeyButton float=\"true\" name=\"missing\" pos=\"110,10,150,50\" lightimage=\"nowhere.png\"/>");
    struct Case {
        uint32_t red, green, blue;
        uint8_t intensity;
    };
    const Case cases[] = {{0, 255, 0, 255}, {255, 0, 128, 255}, {40, 200, 90, 128}, {255, 255, 255, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.red << "," << c.green << "," << c.blue << " at " << int{c.intensity});
        for (const char* name : {"imaged", "glow", "missing"}) Spot(name)->SetLight(SpotWord(c.red, c.green, c.blue), c.intensity, true);
        painter_.Paint();
        const int red = Blend(c.red, Channel(kPanelBack, 16), c.intensity);
        const int green = Blend(c.green, Channel(kPanelBack, 8), c.intensity);
        const int blue = Blend(c.blue, Channel(kPanelBack, 0), c.intensity);
        for (const char* name : {"imaged", "glow", "missing"}) {
            SCOPED_TRACE(name);
            ExpectNear(CentreOf(name), red, green, blue);
        }
        // The tinted image is lit evenly up to its own edge, where a glow has faded out.
        const CDuiRect imaged = Spot("imaged")->GetPos();
        ExpectNear(painter_.PixelAt(imaged.left + 5, imaged.top + 5), red, green, blue);
    }
    // The light image keeps its shape: its transparent frame shows the panel.
    const CDuiRect imaged = Spot("imaged")->GetPos();
    EXPECT_EQ(painter_.PixelAt(imaged.left, imaged.top), kPanelBack);
    // Off again: the panel shows through.
    Spot("glow")->SetLight(SpotWord(0, 255, 0), 255, false);
    painter_.Paint();
    EXPECT_EQ(CentreOf("glow"), kPanelBack);
}

TEST_F(DevicePictureTest, SetLightRepaintsOnlyASpotThatChanged) {
    Build("<DeviceKeyButton float=\"true\" name=\"key_1\" pos=\"10,10,50,50\"/>"
          "<DeviceKeyButton float=\"true\" name=\"key_2\" pos=\"60,10,100,50\"/>");
    for (const char* name : {"key_1", "key_2"}) Spot(name)->SetLight(SpotWord(255, 255, 255), 255, true);
    painter_.Paint();
    ASSERT_FALSE(window_.Manager().IsInvalidated());

    Spot("key_1")->SetLight(SpotWord(255, 255, 255), 255, true);
    EXPECT_FALSE(window_.Manager().IsInvalidated());

    struct Change {
        uint32_t colour;
        uint8_t intensity;
        bool on;
    };
    const Change changes[] = {{SpotWord(255, 0, 0), 255, true}, {SpotWord(255, 0, 0), 100, true}, {SpotWord(255, 0, 0), 100, false}};
    for (const Change& change : changes) {
        Spot("key_2")->SetLight(change.colour, change.intensity, change.on);
        EXPECT_EQ(window_.Manager().GetInvalidRect(), Spot("key_2")->GetPos());
        painter_.Paint();
    }
    // A spot that is off shows no colour: a new colour changes nothing on screen.
    Spot("key_2")->SetLight(SpotWord(0, 0, 255), 10, false);
    EXPECT_FALSE(window_.Manager().IsInvalidated());
    Spot("key_2")->SetKeySetMarkHidden(true);
    EXPECT_FALSE(window_.Manager().IsInvalidated());
}

}  // namespace
}  // namespace p905
