// Routing notifications by type and control name, and to virtual windows.
#include <gtest/gtest.h>

#include "ui/core/CControlUI.h"
#include "ui/core/CNotifyPump.h"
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
    pump.MapNotify("click", "SAVE", [&](TNotifyUI&) { calls.push_back("save"); });  // names ignore case
    pump.MapNotify("click", [&](TNotifyUI& msg) { calls.push_back("any:" + msg.pSender->GetName()); });
    page.MapNotify("click", [&](TNotifyUI& msg) { calls.push_back("page:" + msg.pSender->GetName()); });
    ASSERT_TRUE(pump.AddVirtualWnd("mainpage", &page));
    EXPECT_FALSE(pump.AddVirtualWnd("mainpage", &page));

    auto send = [&](const char* name, const char* type) {
        TNotifyUI msg;
        msg.sType = type;
        msg.pSender = m.FindControl(name);
        msg.sVirtualWnd = msg.pSender->GetVirtualWnd();
        return pump.NotifyPump(msg);
    };
    EXPECT_TRUE(send("save", "click"));
    EXPECT_TRUE(send("other", "click"));
    EXPECT_TRUE(send("inpage", "click"));
    EXPECT_FALSE(send("save", "selectchanged"));
    EXPECT_EQ(calls, (std::vector<std::string>{"save", "any:other", "page:inpage"}));
    EXPECT_TRUE(pump.RemoveVirtualWnd("mainpage"));
    EXPECT_TRUE(send("inpage", "click"));
    EXPECT_EQ(calls.back(), "any:inpage");
}

}  // namespace
}  // namespace p905
