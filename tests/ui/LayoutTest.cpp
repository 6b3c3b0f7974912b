// Layout: fixed sizes first, the rest shared among the children without one,
// padding, inset, child padding, floating children, limits and DPI scaling.
#include <gtest/gtest.h>

#include "ui/core/CContainerUI.h"
#include "ui/layout/CTabLayoutUI.h"
#include "ui/testing/CHeadlessWindowUI.h"

namespace p905 {
namespace {

// Ten pixels of inset on each side and 4 between children; a adds 6 above and 6 below itself. f
// floats at its own position and takes no share of the height.
constexpr const char* kVerticalSkin = R"(<Window><VerticalLayout name="root" inset="10,10,10,10" childpadding="4">
    <Control name="a" height="50" padding="0,6,0,6"/>
    <Control name="b"/>
    <Control name="c" height="30" width="100"/>
    <Control name="d"/>
    <Control name="f" float="true" pos="20,40,80,70"/>
  </VerticalLayout></Window>)";

// The client size grows with the DPI, so each expected rectangle is the 96-DPI one times `factor`.
struct DpiCase {
    int dpi;
    int clientWidth;
    int clientHeight;
    double factor;
};

class LayoutDpiTest : public ::testing::TestWithParam<DpiCase> {};

TEST_P(LayoutDpiTest, VerticalFixedSharedPaddingAndFloat) {
    const DpiCase& c = GetParam();
    CHeadlessWindowUI window(c.clientWidth, c.clientHeight);
    window.Manager().SetDPI(c.dpi);
    ASSERT_NE(window.Build(kVerticalSkin), nullptr);
    auto& m = window.Manager();
    // Truncation never bites here: every 96-DPI number times 1.5 is whole, e.g. a becomes
    // 15,24,585,99.
    auto scaled = [&](CDuiRect r) {
        return CDuiRect{static_cast<int>(r.left * c.factor), static_cast<int>(r.top * c.factor),
                        static_cast<int>(r.right * c.factor), static_cast<int>(r.bottom * c.factor)};
    };
    // At 96 DPI in 400 x 300: inner 10..390 x 10..290 (280 high); fixed 50 + 12 + 30 + 3 x 4 = 104;
    // the remaining 176 go 88 and 88 to b and d.
    EXPECT_EQ(m.FindControl("a")->GetPos(), scaled({10, 16, 390, 66}));
    // b starts after a's bottom 66, its 6 bottom padding and the 4 child padding: 76, then 76 + 88
    // = 164.
    EXPECT_EQ(m.FindControl("b")->GetPos(), scaled({10, 76, 390, 164}));
    // c keeps its fixed width 100 (10..110) and starts at 164 + 4 = 168.
    EXPECT_EQ(m.FindControl("c")->GetPos(), scaled({10, 168, 110, 198}));
    // d starts at 198 + 4 = 202 and its 88 end exactly at the inner bottom of 290.
    EXPECT_EQ(m.FindControl("d")->GetPos(), scaled({10, 202, 390, 290}));
    EXPECT_EQ(m.FindControl("f")->GetPos(), scaled({20, 40, 80, 70}));  // relative to the layout, which starts at 0,0
    // The fixed height reads back already scaled, 75 at 144 DPI.
    EXPECT_EQ(m.FindControl("a")->GetFixedHeight(), static_cast<int>(50 * c.factor));
}

INSTANTIATE_TEST_SUITE_P(Dpi, LayoutDpiTest,
                         ::testing::Values(DpiCase{96, 400, 300, 1.0}, DpiCase{144, 600, 450, 1.5}));

TEST(LayoutTest, HorizontalSharesWidthAndGivesTheRoundingRestToTheLast) {
    CHeadlessWindowUI window(301, 50);
    ASSERT_NE(window.Build(R"(<Window><HorizontalLayout childpadding="0">
        <Control name="a"/><Control name="b" width="100"/><Control name="c"/><Control name="d" height="20"/>
      </HorizontalLayout></Window>)"),
              nullptr);
    auto& m = window.Manager();
    // 201 left for three: 67, 67 and 67 with nothing lost.
    EXPECT_EQ(m.FindControl("a")->GetPos(), (CDuiRect{0, 0, 67, 50}));
    // b's fixed 100 leaves 301 - 100 = 201 for the other three, so b sits between the two 67-wide
    // shares at 67..167.
    EXPECT_EQ(m.FindControl("b")->GetPos(), (CDuiRect{67, 0, 167, 50}));
    EXPECT_EQ(m.FindControl("c")->GetPos(), (CDuiRect{167, 0, 234, 50}));
    // d's fixed height keeps it 20 tall at the top while its width is shared; it ends at the
    // client's right edge, 301.
    EXPECT_EQ(m.FindControl("d")->GetPos(), (CDuiRect{234, 0, 301, 20}));
}

TEST(LayoutTest, LimitsHiddenChildrenAndOverfullLayouts) {
    CHeadlessWindowUI window(100, 200);
    ASSERT_NE(window.Build(R"(<Window><VerticalLayout>
        <Control name="capped" maxheight="30"/>
        <Control name="hidden" height="40" visible="false"/>
        <Control name="floor" minheight="120"/>
        <Control name="big" height="500"/>
      </VerticalLayout></Window>)"),
              nullptr);
    auto& m = window.Manager();
    // 200 wanted by nobody fixed but "big" (500): the shares are 0, raised to the minimum, cut to the maximum.
    EXPECT_EQ(m.FindControl("capped")->GetPos().GetHeight(), 0);
    EXPECT_EQ(m.FindControl("floor")->GetPos().GetHeight(), 120);
    // big starts where floor ends: 0 for capped, plus 120 for floor, which is 120. It then runs
    // past the window to 620.
    EXPECT_EQ(m.FindControl("big")->GetPos(), (CDuiRect{0, 120, 100, 620}));
    // A hidden control takes no room.
    m.FindControl("hidden")->SetVisible(true);
    // Showing a control does not move anything until the layout is run again. hidden is the first
    // child, so it starts at 0 with its fixed 40.
    m.UpdateLayout();
    EXPECT_EQ(m.FindControl("hidden")->GetPos(), (CDuiRect{0, 0, 100, 40}));
}

// The selected page takes the whole tab area inside the inset; the other pages are hidden.
TEST(LayoutTest, TabPagesFillTheLayoutAndOnlyTheSelectedShows) {
    CHeadlessWindowUI window(300, 200);
    ASSERT_NE(window.Build(R"(<Window><TabLayout name="tab" inset="5,5,5,5" selectedid="1">
        <VerticalLayout name="p0"/><VerticalLayout name="p1"><Button name="in1"/></VerticalLayout><VerticalLayout name="p2"/>
      </TabLayout></Window>)"),
              nullptr);
    auto& m = window.Manager();
    auto* tab = dynamic_cast<CTabLayoutUI*>(m.FindControl("tab"));
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->GetCurSel(), 1);
    EXPECT_FALSE(m.FindControl("p0")->IsVisible());
    EXPECT_TRUE(m.FindControl("in1")->IsVisible());
    // Inside a 5-pixel inset of 300 x 200, the page spans 5..295 by 5..195.
    EXPECT_EQ(m.FindControl("p1")->GetPos(), (CDuiRect{5, 5, 295, 195}));
    tab->SelectItem(2);
    // After SelectItem the layout is rerun before the new page's rectangle is checked.
    m.UpdateLayout();
    EXPECT_FALSE(m.FindControl("in1")->IsVisible());  // hidden with its page
    EXPECT_EQ(m.FindControl("p2")->GetPos(), (CDuiRect{5, 5, 295, 195}));
}

TEST(LayoutTest, ResizeAndDpiChangeLayOutAgain) {
    CHeadlessWindowUI window(200, 100);
    ASSERT_NE(window.Build(R"(<Window><HorizontalLayout><Control name="a" width="50"/><Control name="b"/></HorizontalLayout></Window>)"),
              nullptr);
    auto& m = window.Manager();
    window.Resize(400, 100);
    // The resize lays the window out again: b gets everything after a's 50, up to the new width of
    // 400.
    EXPECT_EQ(m.FindControl("b")->GetPos(), (CDuiRect{50, 0, 400, 100}));
    // 192 DPI doubles a's fixed width from 50 to 100 once the layout is rerun.
    CPaintManagerUI::SetAllDPI(192);
    m.UpdateLayout();
    EXPECT_EQ(m.FindControl("a")->GetPos(), (CDuiRect{0, 0, 100, 100}));
    // The DPI is global to every manager, so it is set back so that later tests run at 96.
    CPaintManagerUI::SetAllDPI(96);
}

}  // namespace
}  // namespace p905
