// The stock controls driven as a user drives them (through window messages)
// and as code drives them (setters that raise no notification).
#include <gtest/gtest.h>

#include <algorithm>

#include "ui/controls/CCheckBoxUI.h"
#include "ui/controls/CColorPaletteUI.h"
#include "ui/controls/CComboUI.h"
#include "ui/controls/CEditUI.h"
#include "ui/controls/CListLabelElementUI.h"
#include "ui/controls/CListUI.h"
#include "ui/controls/COptionUI.h"
#include "ui/controls/CProgressUI.h"
#include "ui/controls/CRichEditUI.h"
#include "ui/controls/CSliderUI.h"
#include "ui/core/UIMessages.h"
#include "ui/layout/CTabLayoutUI.h"
#include "ui/testing/CHeadlessWindowUI.h"
#include "ui/testing/CNotifyRecorder.h"
#include "ui/testing/CUiTestDriver.h"

namespace p905 {
namespace {

class ControlsTest : public ::testing::Test {
protected:
    // Each test lists only its controls; the body is wrapped in a Window and a VerticalLayout
    // named "root", and the recorder is cleared so counts start at zero.
    CControlUI* Build(const char* body) {
        std::string skin = std::string("<Window><VerticalLayout name=\"root\">") + body + "</VerticalLayout></Window>";
        CControlUI* root = window.Build(skin);
        spy.Clear();  // "windowinit" and the like
        return root;
    }
    template <typename T>
    T* Find(const char* name) {
        return dynamic_cast<T*>(window.Manager().FindControl(name));
    }

    CHeadlessWindowUI window{400, 600};
    // Declared after window because members are made in declaration order and both take
    // window.Manager() when they are constructed.
    CNotifyRecorder spy{window.Manager()};
    CUiTestDriver driver{window.Manager()};
};

// Click's result says whether the control could be reached: the disabled button is reachable yet
// raises nothing, while the hidden and missing ones are not reachable.
TEST_F(ControlsTest, ButtonClickRaisesClickOnlyWhenReleasedOverAnEnabledVisibleButton) {
    ASSERT_NE(Build(R"(<Button name="ok" height="30"/><Button name="off" height="30" enabled="false"/>
                       <Button name="gone" height="30" visible="false"/>)"),
              nullptr);
    EXPECT_TRUE(driver.Click("ok"));
    EXPECT_EQ(spy.Count("click", "ok"), 1);
    EXPECT_TRUE(driver.Click("off"));  // reachable, but a disabled button does nothing
    EXPECT_EQ(spy.Count("click", "off"), 0);
    EXPECT_FALSE(driver.Click("gone"));
    EXPECT_FALSE(driver.Click("missing"));
    // Pressed on the button, released elsewhere: no click.
    CDuiPoint in = window.Manager().FindControl("ok")->GetPos().Center();
    // The press is at the button's centre and the release at y=500, far below the three 30 px
    // buttons but still inside the 600 px window.
    SendMessage(window.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MakePointLParam(in.x, in.y));
    SendMessage(window.Handle(), WM_LBUTTONUP, 0, MakePointLParam(in.x, 500));
    EXPECT_EQ(spy.Count("click", "ok"), 1);
}

// A group keeps one option selected: selecting one clears the others of the same group name only,
// and "selectchanged" goes to the newly selected option alone.
TEST_F(ControlsTest, OptionGroupKeepsOneSelectedAndReportsTheChangeOnce) {
    ASSERT_NE(Build(R"(<Option name="o1" group="g" height="20" selected="true"/>
                       <Option name="o2" group="g" height="20"/>
                       <Option name="o3" group="g" height="20"/>
                       <Option name="other" group="h" height="20" selected="true"/>)"),
              nullptr);
    ASSERT_TRUE(driver.Click("o2"));
    EXPECT_EQ(spy.Count("selectchanged"), 1);
    EXPECT_EQ(spy.Count("selectchanged", "o2"), 1);
    EXPECT_FALSE(Find<COptionUI>("o1")->IsSelected());
    EXPECT_TRUE(Find<COptionUI>("o2")->IsSelected());
    EXPECT_TRUE(Find<COptionUI>("other")->IsSelected());  // another group is left alone
    // Clicking the selected one keeps it selected and reports nothing new.
    ASSERT_TRUE(driver.Click("o2"));
    EXPECT_EQ(spy.Count("selectchanged"), 1);
    // Selecting by code without notification raises none.
    Find<COptionUI>("o3")->Selected(true, false);
    EXPECT_EQ(spy.Count("selectchanged"), 1);
    EXPECT_FALSE(Find<COptionUI>("o2")->IsSelected());
    // An option taken out of the window leaves its group; put back, it rejoins.
    auto* root = static_cast<CContainerUI*>(window.Manager().GetRoot());
    auto* o3 = Find<COptionUI>("o3");
    // doNotDestroy keeps o3 alive so it can be added back; leaving the tree drops it from group
    // "g", 3 members to 2.
    root->Remove(o3, /*doNotDestroy=*/true);
    EXPECT_EQ(window.Manager().GetOptionGroup("g").size(), 2u);
    Find<COptionUI>("o1")->Selected(true);
    // Selecting o1 clears only current group members, so the detached o3 keeps its selection.
    EXPECT_TRUE(o3->IsSelected());  // no longer in the window's group
    root->Add(o3);
    EXPECT_EQ(window.Manager().GetOptionGroup("g").size(), 3u);
}

// Starting unchecked, two clicks check and then uncheck it, with one "selectchanged" each.
TEST_F(ControlsTest, CheckBoxTogglesAndReportsBothWays) {
    ASSERT_NE(Build(R"(<CheckBox name="c" height="20"/>)"), nullptr);
    driver.Click("c");
    driver.Click("c");
    EXPECT_EQ(spy.Count("selectchanged", "c"), 2);
    EXPECT_FALSE(Find<CCheckBoxUI>("c")->GetCheck());
}

// bindtablayoutname and bindtabindex tie an option to a tab page: selecting the option sets that
// TabLayout's current page.
TEST_F(ControlsTest, OptionBoundToATabShowsItsPage) {
    ASSERT_NE(Build(R"(<HorizontalLayout height="20">
                         <Option name="t0" group="tabs" bindtablayoutname="pages" bindtabindex="0" selected="true"/>
                         <Option name="t1" group="tabs" bindtablayoutname="pages" bindtabindex="1"/></HorizontalLayout>
                       <TabLayout name="pages"><Label name="page0"/><Label name="page1"/></TabLayout>)"),
              nullptr);
    auto* pages = Find<CTabLayoutUI>("pages");
    ASSERT_EQ(pages->GetCurSel(), 0);
    ASSERT_TRUE(driver.Click("t1"));
    EXPECT_EQ(pages->GetCurSel(), 1);
    EXPECT_TRUE(Find<CControlUI>("page1")->IsVisible());
    // Binding from code, as device list entries do.
    auto* t0 = Find<COptionUI>("t0");
    // Binding from code must give the same result as the attributes: selecting t0 brings page 0
    // back.
    t0->BindTabLayoutName("pages");
    t0->BindTabIndex(0);
    t0->Selected(true);
    EXPECT_EQ(pages->GetCurSel(), 0);
}

// A new combo has no selection (-1); SelectItem with both flags false changes the selection and
// text but raises no "itemselect".
TEST_F(ControlsTest, ComboSelectsWithAndWithoutNotification) {
    ASSERT_NE(Build(R"(<Combo name="combo" height="24">
                         <ListLabelElement text="zero"/><ListLabelElement text="one"/><ListLabelElement text="two"/>
                       </Combo>)"),
              nullptr);
    auto* combo = Find<CComboUI>("combo");
    EXPECT_EQ(combo->GetCurSel(), -1);
    EXPECT_TRUE(combo->SelectItem(2, false, false));
    EXPECT_EQ(combo->GetText(), "two");
    EXPECT_EQ(spy.Count("itemselect"), 0);

    ASSERT_TRUE(driver.SelectComboItem("combo", 1));
    ASSERT_EQ(spy.Count("itemselect", "combo"), 1);
    auto selected = std::find_if(spy.All().begin(), spy.All().end(),
                                 [](const RecordedNotify& n) { return n.type == "itemselect"; });
    EXPECT_EQ(selected->wParam, 1u);  // new index
    EXPECT_EQ(selected->lParam, 2);   // old index
    EXPECT_EQ(combo->GetText(), "one");
    EXPECT_FALSE(combo->IsDropped());

    // With default arguments SelectItem notifies, taking the count from 1 to 2.
    combo->SelectItem(0);
    EXPECT_EQ(spy.Count("itemselect", "combo"), 2);
    // Removing the selected item clears the selection; an index out of range selects nothing.
    combo->RemoveAt(0);
    EXPECT_EQ(combo->GetCurSel(), -1);
    EXPECT_FALSE(combo->SelectItem(7));
    EXPECT_FALSE(driver.SelectComboItem("combo", 7));
}

// Page 0 of the TabLayout is a plain Control, so the combo on page 1 is hidden; its selection
// still works for a visible row but refuses a row marked visible="false".
TEST_F(ControlsTest, ComboOnAHiddenPageTakesItsSelectionButNotAHiddenRow) {
    ASSERT_NE(Build(R"(<TabLayout name="tabs"><Control/>
                         <Combo name="combo" height="24">
                           <ListLabelElement text="zero"/><ListLabelElement text="one" visible="false"/>
                         </Combo></TabLayout>)"),
              nullptr);
    auto* combo = Find<CComboUI>("combo");
    ASSERT_FALSE(combo->IsVisible());
    EXPECT_TRUE(combo->SelectItem(0, false, false));
    EXPECT_EQ(combo->GetText(), "zero");
    EXPECT_FALSE(combo->SelectItem(1, false, false)) << "a row hidden itself is not chosen";
}

struct EditCase {
    const char* attributes;
    const char* typed;
    const char* expected;  // text after leaving the field
};

// Each case rebuilds the window, types the text, then moves the focus away, where the limits are
// applied; every case must raise exactly one "setfocus" and one "killfocus" for the edit.
TEST_F(ControlsTest, EditLimits) {
    // "hél" is three characters but four UTF-8 bytes, which is why the maxchar case shows the
    // count is in characters.
    const EditCase cases[] = {
        {R"(maxchar="6" numberonly="true")", "12ab3456789", "123456"},  // letters refused, cut at 6
        {R"(numberonly="true" minvalue="0" maxvalue="65535")", "70000", "65535"},
        {R"(numberonly="true" minvalue="10" maxvalue="65535")", "5", "10"},
        {R"(numberonly="true" minvalue="200" maxvalue="6500")", "-3", "200"},  // no minus sign; then the minimum
        {R"(maxchar="3")", "héllo", "hél"},                                   // counted in characters
        {R"(numberonly="true" minvalue="0" maxvalue="100")", "", ""},         // empty stays empty
    };
    for (const EditCase& c : cases) {
        std::string body = std::string(R"(<Edit name="e" height="24" )") + c.attributes + "/><Button name=\"away\" height=\"24\"/>";
        ASSERT_NE(Build(body.c_str()), nullptr);
        spy.Clear();
        ASSERT_TRUE(driver.TypeText("e", c.typed, CUiTestDriver::Leave::KillFocus)) << c.attributes;
        EXPECT_EQ(Find<CEditUI>("e")->GetText(), c.expected) << c.attributes << " typed " << c.typed;
        EXPECT_EQ(spy.Count("killfocus", "e"), 1);
        EXPECT_EQ(spy.Count("setfocus", "e"), 1);
    }
}

// SetText changes the text with no notification; typing raises "textchanged" and leaving with
// Return raises "return".
TEST_F(ControlsTest, EditReportsTypingReturnAndFocusButNotSetText) {
    ASSERT_NE(Build(R"(<Edit name="e" height="24"/><RichEdit name="r" height="60"/><Button name="b" height="24"/>)"),
              nullptr);
    auto* edit = Find<CEditUI>("e");
    edit->SetText("50");
    EXPECT_EQ(spy.All().size(), 0u);
    ASSERT_TRUE(driver.TypeText("e", "7", CUiTestDriver::Leave::Return));
    EXPECT_EQ(edit->GetText(), "507");
    EXPECT_EQ(spy.Count("textchanged", "e"), 1);
    EXPECT_EQ(spy.Count("return", "e"), 1);
    // Clicking another control takes the focus away: "killfocus" for the edit.
    driver.Click("b");
    EXPECT_EQ(spy.Count("killfocus", "e"), 1);
    // A multi-line field takes Enter as a line break.
    ASSERT_TRUE(driver.TypeText("r", "a", CUiTestDriver::Leave::Return));
    EXPECT_EQ(Find<CRichEditUI>("r")->GetText(), "a\n");
    EXPECT_EQ(spy.Count("return", "r"), 0);
}

TEST_F(ControlsTest, SliderDragReportsMovesThenTheFinalValue) {
    // 110 px track with a 10 px thumb: one pixel per value from 0 to 100.
    ASSERT_NE(Build(R"(<Slider name="s" width="110" height="20" min="0" max="100" thumbsize="10,10"/>
                       <Slider name="quiet" width="110" height="20" min="0" max="100" sendmove="false"/>)"),
              nullptr);
    auto* slider = Find<CSliderUI>("s");
    // A move to 60 reports twice while dragging and the final value once when released.
    EXPECT_EQ(driver.MoveSlider("s", 60), 60);
    EXPECT_EQ(spy.Count("movevaluechanged", "s"), 2);  // half-way and at the end
    EXPECT_EQ(spy.Count("valuechanged", "s"), 1);
    // Beyond the ends the value stops at the limits.
    EXPECT_EQ(driver.MoveSlider("s", 250), 100);
    EXPECT_EQ(driver.MoveSlider("s", -20), 0);
    // Setting the value by code clamps and reports nothing.
    spy.Clear();
    slider->SetValue(1000);
    EXPECT_EQ(slider->GetValue(), 100);
    // After the minimum is raised to 20, SetValue(5) is lifted to 20; none of these setter calls
    // raise a notification.
    slider->SetMinValue(20);
    slider->SetValue(5);
    EXPECT_EQ(slider->GetValue(), 20);
    EXPECT_EQ(spy.All().size(), 0u);
    // sendmove="false" stops the drag reports but still sends the final "valuechanged".
    EXPECT_EQ(driver.MoveSlider("quiet", 30), 30);
    EXPECT_EQ(spy.Count("movevaluechanged", "quiet"), 0);
    EXPECT_EQ(spy.Count("valuechanged", "quiet"), 1);
}

TEST_F(ControlsTest, ProgressClampsIntoItsRange) {
    ASSERT_NE(Build(R"(<Progress name="p" min="0" max="100" value="30"/>)"), nullptr);
    auto* progress = Find<CProgressUI>("p");
    EXPECT_EQ(progress->GetValue(), 30);
    // Values past either end stop at the limit: 101 gives 100, -1 gives 0.
    progress->SetValue(101);
    EXPECT_EQ(progress->GetValue(), 100);
    progress->SetValue(-1);
    EXPECT_EQ(progress->GetValue(), 0);
}

// Ten 30 px rows in a 60 px list: only two fit, and row 7 lies 210 to 240 px down, so the driver
// must scroll it into view before it can click it.
TEST_F(ControlsTest, ListSelectionClickActivateAndScroll) {
    ASSERT_NE(Build(R"(<List name="list" height="60"/>)"), nullptr);
    auto* list = Find<CListUI>("list");
    for (int i = 0; i < 10; ++i) {
        auto* row = new CListLabelElementUI();
        row->SetName("row" + std::to_string(i));
        row->SetFixedHeight(30);
        list->Add(row);
    }
    ASSERT_TRUE(driver.SelectListItem("list", 7));  // scrolled into view, then clicked
    EXPECT_EQ(list->GetCurSel(), 7);
    EXPECT_EQ(spy.Count("itemselect", "list"), 1);
    EXPECT_EQ(spy.Count("itemclick", "row7"), 1);
    const CDuiRect& listRc = list->GetPos();
    const CDuiRect& rowRc = list->GetItemAt(7)->GetPos();
    EXPECT_GE(rowRc.top, listRc.top);
    EXPECT_LE(rowRc.bottom, listRc.bottom);
    ASSERT_TRUE(driver.DoubleClick("row7"));
    EXPECT_EQ(spy.Count("itemactivate", "row7"), 1);
    // Arrow keys move the selection; selecting by code without notification is silent.
    driver.PressKey(VK_UP);
    EXPECT_EQ(list->GetCurSel(), 6);
    spy.Clear();
    list->SelectItem(2, false, false);
    EXPECT_EQ(spy.All().size(), 0u);
    // With row 2 selected, removing row 0 shifts the selection to 1 and renumbers the indexes of
    // the rows that remain.
    list->RemoveAt(0);
    EXPECT_EQ(list->GetCurSel(), 1);
    EXPECT_EQ(dynamic_cast<IListItemUI*>(list->GetItemAt(1))->GetIndex(), 1);
    list->RemoveAll();
    EXPECT_EQ(list->GetCurSel(), -1);
}

// SetSelectColor changes the colour silently; a pick through the driver raises one "colorchanged".
TEST_F(ControlsTest, ColorPaletteReportsPicksButNotSetSelectColor) {
    ASSERT_NE(Build(R"(<ColorPalette name="pal" width="360" height="230" palletheight="200" barheight="20"/>)"), nullptr);
    auto* palette = Find<CColorPaletteUI>("pal");
    palette->SetSelectColor(0xFF00FF00);
    EXPECT_EQ(palette->GetSelectColor(), 0xFF00FF00u);
    EXPECT_EQ(spy.Count("colorchanged"), 0);
    ASSERT_TRUE(driver.PickColor("pal", 0xFFFF0000));
    EXPECT_EQ(spy.Count("colorchanged", "pal"), 1);  // same brightness as green: the field alone
    uint32_t picked = palette->GetSelectColor();
    // Channels of the 0xAARRGGBB value: red is bits 16 to 23, green 8 to 15, blue 0 to 7, each
    // checked within a small tolerance.
    EXPECT_GE((picked >> 16) & 0xFF, 0xF0u);  // red, within a pixel's worth
    EXPECT_LE((picked >> 8) & 0xFF, 0x08u);
    EXPECT_LE(picked & 0xFF, 0x08u);
}

// Only the label with menu="true" raises "menu", so the second right click leaves the count at
// one.
TEST_F(ControlsTest, RightClickRaisesMenuOnlyWhereTheContextMenuIsUsed) {
    ASSERT_NE(Build(R"(<Label name="item" height="30" menu="true"/><Label name="plain" height="30"/>)"), nullptr);
    ASSERT_TRUE(driver.RightClick("item"));
    ASSERT_EQ(spy.Count("menu"), 1);
    const RecordedNotify& menu = spy.All().back();
    EXPECT_EQ(menu.sender, "item");
    // The point of the click comes with it.
    const CDuiPoint at = Find<CControlUI>("item")->GetPos().Center();
    // The click point comes with the notification: wParam carries its x and lParam its y, both at
    // the label's centre.
    EXPECT_EQ(menu.wParam, static_cast<uintptr_t>(at.x));
    EXPECT_EQ(menu.lParam, at.y);
    ASSERT_TRUE(driver.RightClick("plain"));
    EXPECT_EQ(spy.Count("menu"), 1);
}

}  // namespace
}  // namespace p905
