// Routing notifications by type and control name, and to virtual windows.
#include <gtest/gtest.h>

#include "ui/core/CControlUI.h"
#include "ui/core/CNotifyPump.h"
#include "ui/core/ControlName.h"
#include "ui/testing/CHeadlessWindowUI.h"

namespace p905 {
namespace {

TEST(NotifyPumpTest, ControlEntriesBeforeTypeEntriesAndVirtualWindows) {
    CHeadlessWindowUI window;
    ASSERT_NE(window.Build(R"(<Window><VerticalLayout>
        <Button name="save"/><Button name="other"/>
        <HorizontalLayout virtualwnd="mainpage"><Button name="inpage"/></HorizontalLayout>
      </VerticalLayout></Window>)"),
              nullptr);
    auto& m = window.Manager();
    std::vector<std::string> calls;
    CNotifyPump pump;
    CNotifyPump page;
    // A name entry matches "save" despite the upper case. Because it comes before the type entry
    // and handles the click, save's click records only "save" and never "any:save".
    pump.MapNotify("click", "SAVE", [&](TNotifyUI&) { calls.push_back("save"); });  // names ignore case
    pump.MapNotify("click", [&](TNotifyUI& msg) { calls.push_back("any:" + msg.pSender->GetName()); });
    page.MapNotify("click", [&](TNotifyUI& msg) { calls.push_back("page:" + msg.pSender->GetName()); });
    // Registering a second page under the same name is refused.
    ASSERT_TRUE(pump.AddVirtualWnd("mainpage", &page));
    EXPECT_FALSE(pump.AddVirtualWnd("mainpage", &page));

    auto send = [&](const char* name, const char* type) {
        TNotifyUI msg;
        msg.sType = type;
        msg.pSender = m.FindControl(name);
        // inpage's click reaches the page's handler, so the button reports its layout's virtual
        // window name.
        msg.sVirtualWnd = msg.pSender->GetVirtualWnd();
        return pump.NotifyPump(msg);
    };
    EXPECT_TRUE(send("save", "click"));
    EXPECT_TRUE(send("other", "click"));
    EXPECT_TRUE(send("inpage", "click"));
    // No entry exists for this type, so NotifyPump returns false and nothing is recorded.
    EXPECT_FALSE(send("save", "selectchanged"));
    EXPECT_EQ(calls, (std::vector<std::string>{"save", "any:other", "page:inpage"}));
    EXPECT_TRUE(pump.RemoveVirtualWnd("mainpage"));
    // Once the page is removed, the pump's own type entry takes the click.
    EXPECT_TRUE(send("inpage", "click"));
    EXPECT_EQ(calls.back(), "any:inpage");
}

TEST(ControlNameTest, NamesCompareIgnoringCaseAndSplitIntoPrefixAndNumber) {
    CControlUI control;
    control.SetName("DPI_slider_3");
    int number = -1;
    // Both the prefix and the name are compared ignoring case, and the digits after the prefix
    // become the number.
    EXPECT_TRUE(ControlName::MatchPrefix(&control, "dpi_SLIDER_", number));
    EXPECT_EQ(number, 3);
    struct Case {
        const char* name;
        const char* prefix;
        bool matches;
        int number;
    } cases[] = {
        {"key_12", "key_", true, 12},
        {"KEY_12", "key_", true, 12},
        {"key_", "key_", false, -1},          // a prefix row needs a number
        {"key_x12", "key_", false, -1},
        {"key_99999999999", "key_", false, -1},  // too large to be an index
        {"monkey_1", "key_", false, -1},
    };
    for (const Case& c : cases) {
        // n is checked only on a match; a failed match makes no promise about n.
        int n = -1;
        EXPECT_EQ(ControlName::MatchPrefix(c.name, c.prefix, n), c.matches) << c.name;
        if (c.matches) {
            EXPECT_EQ(n, c.number) << c.name;
        }
    }
    EXPECT_TRUE(ControlName::Is(&control, "dpi_slider_3"));
    EXPECT_FALSE(ControlName::Is(nullptr, "dpi_slider_3"));  // a missing control is never a match
    EXPECT_EQ(ControlName::Of(nullptr), "");
    // Indexed keeps the prefix's case and appends the decimal number.
    EXPECT_EQ(ControlName::Indexed("DPI_edit_", 3), "DPI_edit_3");
}

}  // namespace
}  // namespace p905
