// The graph, chart, hosted-window and list-row controls: their pixels, the
// window they keep in place, and the row's events and changed flag.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "PanelTestSupport.h"
#include "ui/controls/CListUI.h"
#include "ui/core/CPaintManagerUI.h"
#include "ui/core/UIMessages.h"
#include "ui/render/CImageCache.h"
#include "ui/render/CWindowPainter.h"
#include "ui/testing/CHeadlessWindowUI.h"
#include "ui/testing/CNotifyRecorder.h"
#include "ui/testing/CUiTestDriver.h"
#include "ui/window/CWindowWnd.h"
#include "support/TempFolder.h"

namespace p905 {
namespace {


using DataWidgetTest = test::PanelWindowTest;

TEST_F(DataWidgetTest, AudioGraphDrawsOneBarEverySecondPixelUpToItsWidth) {
    Build("<AudioRecord name=\"graph\" float=\"true\" pos=\"10,10,310,138\" foreimage=\"fore.png\"/>"
          "<AudioRecord name=\"flat\" float=\"true\" pos=\"0,200,0,200\"/>");
    test::WritePng(folder_.File("fore.png"), 4, 4, 0xFFFF0000);
    auto* graph = Find<CAudioRecordUI>("graph");
    EXPECT_EQ(graph->GetLevel(100), 100);
    EXPECT_EQ(graph->GetLevel(300), 0);
    graph->SetLevel(0, 8192);         // full height
    graph->SetLevel(1, 4096);         // half
    graph->SetLevel(2, 100000);       // beyond full scale: stops at the top
    graph->SetLevel(3, -50);          // below zero: no bar
    graph->SetLevel(149, 8192);       // the last bar that fits: x = 10 + 298
    graph->SetLevel(150, 8192);       // beyond the width
    graph->SetLevel(CAudioRecordUI::kLevelCount, 1);  // not a level: ignored
    CWindowPainter painter(window_.Manager());
    painter.Paint();
    constexpr uint32_t kWhite = 0xFFFFFFFF;
    constexpr uint32_t kBlack = 0xFF000000;
    EXPECT_EQ(painter.PixelAt(10, 10), kBlack);
    EXPECT_EQ(painter.PixelAt(11, 10), kWhite);  // between bars; no fore image
    EXPECT_EQ(painter.PixelAt(12, 73), kWhite);
    EXPECT_EQ(painter.PixelAt(12, 74), kBlack);
    EXPECT_EQ(painter.PixelAt(14, 10), kBlack);
    EXPECT_EQ(painter.PixelAt(16, 137), kWhite);
    EXPECT_EQ(painter.PixelAt(308, 10), kBlack);
    EXPECT_EQ(painter.PixelAt(309, 10), kWhite);
    EXPECT_EQ(painter.PixelAt(310, 137), kBack);
}

TEST_F(DataWidgetTest, PieSlicesFollowTheValuesInTheTableColours) {
    Build("<ChartView name=\"pie\" float=\"true\" pos=\"0,0,210,110\" view=\"pie\"/>"
          "<ChartView name=\"bare\" float=\"true\" pos=\"0,150,210,260\" view=\"pie\" showtext=\"false\"/>");
    auto* pie = Find<CChartViewUI>("pie");
    pie->AddItem("one", 3);
    pie->AddItem("<b>two</b>", 1);
    pie->AddItem("none", -5);  // counts as nothing
    Find<CChartViewUI>("bare")->AddItem("nan", std::nan(""));
    CWindowPainter painter(window_.Manager());
    painter.Paint();
    // The pie is 100 px wide, centred in the 110 px left of the 100 px legend: centre (55, 55).
    EXPECT_EQ(painter.PixelAt(55 + 30, 55 + 10), CChartViewUI::PieColour(0));   // first slice from 0°, 270° wide
    EXPECT_EQ(painter.PixelAt(55 + 30, 55 - 10), CChartViewUI::PieColour(1));   // the last quarter
    EXPECT_EQ(painter.PixelAt(55 - 30, 55 - 10), CChartViewUI::PieColour(0));
    // Legend squares: three rows of 18 px, 4 px apart, centred: from 55 - 31 = 24.
    EXPECT_EQ(painter.PixelAt(115, 25), CChartViewUI::PieColour(0));
    EXPECT_EQ(painter.PixelAt(115, 47), CChartViewUI::PieColour(1));
    EXPECT_EQ(painter.PixelAt(115, 69), CChartViewUI::PieColour(2));
    // A chart of nothing usable draws only its shadow.
    EXPECT_NE(painter.PixelAt(105, 205), CChartViewUI::PieColour(0));
}

TEST_F(DataWidgetTest, HistogramWithoutABarWidthDrawsNoBarsAndForgetsImagesThatFail) {
    test::WritePng(folder_.File("bar.png"), 4, 4, 0xFF00FF00);
    test::WritePng(folder_.File("base.png"), 4, 4, 0xFF0000FF);
    Build("<ChartView name=\"zero\" float=\"true\" pos=\"0,0,200,100\" view=\"histpgram\" showtext=\"false\" "
          "pillarimage=\"bar.png\" pillarimagewidth=\"0\" shadowimage=\"base.png\" shadowimageheight=\"10\"/>"
          "<ChartView name=\"bars\" float=\"true\" pos=\"200,0,400,100\" view=\"histpgram\" showtext=\"false\" "
          "pillarimage=\"bar.png\" pillarimagewidth=\"20\"/>"
          "<ChartView name=\"broken\" float=\"true\" pos=\"0,150,200,250\" view=\"histpgram\" "
          "pillarimage=\"nowhere.png\" pillarimagewidth=\"20\" shadowimage=\"nowhere.png\" shadowimageheight=\"10\"/>"
          "<ChartView name=\"odd\" float=\"true\" pos=\"200,150,400,250\" view=\"donut\"/>");
    EXPECT_EQ(Find<CChartViewUI>("odd")->GetView(), CChartViewUI::kPie);
    for (const char* name : {"zero", "bars", "broken"}) {
        Find<CChartViewUI>(name)->AddItem("a", 2);
        Find<CChartViewUI>(name)->AddItem("b", 1);
    }
    CWindowPainter painter(window_.Manager());
    painter.Paint();
    int green = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 200; ++x) green += painter.PixelAt(x, y) == 0xFF00FF00u ? 1 : 0;
    }
    EXPECT_EQ(green, 0);
    EXPECT_EQ(painter.PixelAt(100, 95), 0xFF0000FFu);  // the base strip still shows
    // 200 / 20 = 10, gap 20: bar 0 at 220..240 full height, bar 1 at 260..280 half height.
    EXPECT_EQ(painter.PixelAt(230, 5), 0xFF00FF00u);
    EXPECT_EQ(painter.PixelAt(270, 45), kBack);
    EXPECT_EQ(painter.PixelAt(270, 55), 0xFF00FF00u);
    EXPECT_EQ(painter.PixelAt(250, 55), kBack);
    EXPECT_EQ(Find<CChartViewUI>("broken")->GetPillarImage(), "");
    EXPECT_EQ(Find<CChartViewUI>("broken")->GetShadowImage(), "");
}

class HostedWindow : public CWindowWnd {
public:
    std::string GetWindowClassName() const override { return "HostedWindow"; }
};

TEST_F(DataWidgetTest, HostedWindowFollowsTheControlAndABadHandleDoesNothing) {
    Build("<Control height=\"40\"/><Wnd name=\"host\" height=\"60\" padding=\"30,0,0,0\" width=\"100\"/>");
    HostedWindow hosted;
    ASSERT_NE(hosted.Create(0, "hosted", 0, 0, 500, 500, 10, 10), 0u);
    auto* host = Find<CWndUI>("host");
    host->Attach(hosted.GetHWND());
    EXPECT_EQ(hosted.GetWindowRect(), (CDuiRect{30, 40, 130, 100}));
    EXPECT_TRUE(hosted.IsWindowVisible());
    host->SetVisible(false);
    EXPECT_FALSE(hosted.IsWindowVisible());
    host->SetVisible(true);
    window_.Manager().UpdateLayout();
    EXPECT_TRUE(hosted.IsWindowVisible());

    // A handle that names no window of ours is left alone.
    host->Attach(window_.Handle());
    host->SetVisible(false);
    host->Attach(0x7FFFFFF);
    host->SetPos({0, 0, 10, 10});
    EXPECT_TRUE(hosted.IsWindowVisible());
    EXPECT_EQ(hosted.GetWindowRect(), (CDuiRect{30, 40, 130, 100}));
    hosted.DestroyWindow();
}

TEST_F(DataWidgetTest, ComboEditRowRaisesItsEventsAndRemembersAChange) {
    std::filesystem::create_directories(folder_.File("XML/CustomControlXML"));
    std::filesystem::copy_file(std::string(P905_SKIN_ROOT) + "/XML/CustomControlXML/ComboEditElementItem.xml",
                               folder_.File("XML/CustomControlXML/ComboEditElementItem.xml"));
    Build("<List name=\"list\" multiselect=\"true\">"
          "<ComboEditContainerElement name=\"row0\" height=\"30\" normalimage=\"x.png\"/>"
          "<ComboEditContainerElement name=\"row1\" height=\"30\"/></List>");
    auto* row = Find<CComboEditContainerElementUI>("row0");
    ASSERT_NE(row->GetDelayEdit(), nullptr);
    row->SetTexts("Key A", "down", "20");
    EXPECT_EQ(row->GetDelayText(), "20");
    EXPECT_FALSE(row->IsChanged());

    ASSERT_TRUE(driver_.Click("row1"));
    EXPECT_EQ(spy_.Count("itemclick", "row1"), 1);
    EXPECT_FALSE(row->IsChanged());

    // Enter on the row: activated and "return" from the row itself, which changes nothing.
    row->SetFocus();
    driver_.PressKey(VK_RETURN);
    EXPECT_EQ(spy_.Count("itemactivate", "row0"), 1);
    EXPECT_EQ(spy_.Count("return", "row0"), 1);
    EXPECT_FALSE(row->IsChanged());

    // Enter in its delay edit marks it changed; the other row is not.
    ASSERT_TRUE(driver_.TypeText("delay_edit", "35", CUiTestDriver::Leave::Return));
    EXPECT_TRUE(row->IsChanged());
    EXPECT_FALSE(Find<CComboEditContainerElementUI>("row1")->IsChanged());

    // Timer and context menu come out as notifications with their parameters.
    row->SetChanged(false);
    TEventUI timer{};
    timer.Type = UIEVENT_TIMER;
    timer.wParam = 7;
    row->Event(timer);
    EXPECT_EQ(spy_.Count("timer", "row0"), 1);
    EXPECT_EQ(spy_.All().back().wParam, 7u);
    EXPECT_FALSE(row->IsChanged());
}

}  // namespace
}  // namespace p905
