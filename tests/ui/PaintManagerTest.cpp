// The paint manager: control timers on the window's queue, notifications
// (immediate, queued, from other threads), focus, message filters, the first
// layout's "windowinit", and controls removed while their own events run.
#include <gtest/gtest.h>

#include <thread>

#include "platform/MessageClock.h"
#include "ui/controls/CButtonUI.h"
#include "ui/core/CContainerUI.h"
#include "ui/core/UIMessages.h"
#include "ui/testing/CHeadlessWindowUI.h"
#include "ui/testing/CNotifyRecorder.h"
#include "ui/testing/CUiTestDriver.h"

namespace p905 {
namespace {

// Three 30-high children stacked from the top: a at 0..30, b at 30..60, then e.
constexpr const char* kSkin = R"(<Window><VerticalLayout name="root">
    <Button name="a" height="30"/><Button name="b" height="30"/><Edit name="e" height="30"/>
  </VerticalLayout></Window>)";

// Counts the timer events a control receives itself.
class TimedButton : public CButtonUI {
public:
    // Records the timer id carried in wParam before the button's own handling.
    void DoEvent(TEventUI& event) override {
        if (event.Type == UIEVENT_TIMER) ticks.push_back(event.wParam);
        CButtonUI::DoEvent(event);
    }
    std::vector<uintptr_t> ticks;
};

TEST(PaintManagerTimerTest, ControlTimerFiresOncePerPeriodUntilKilled) {
    // A manual clock starting at 1000 ms, so time passes only through Advance and the ticks are
    // exact.
    MessageClock::ManualScope clock(1000);
    CHeadlessWindowUI window;
    ASSERT_NE(window.Build(kSkin), nullptr);
    auto& m = window.Manager();
    auto* container = static_cast<CContainerUI*>(m.GetRoot());
    auto* timed = new TimedButton();
    timed->SetName("timed");
    container->Add(timed);
    CNotifyRecorder spy(m);

    // Two timers on one control, told apart by id, with periods of 500 and 200 ms.
    ASSERT_TRUE(m.SetTimer(timed, 1001, 500));
    ASSERT_TRUE(m.SetTimer(timed, 1005, 200));
    // Arming a timer fires nothing until a full period has passed.
    PumpPendingMessages();
    EXPECT_TRUE(timed->ticks.empty());
    for (int step = 0; step < 5; ++step) {  // 5 x 100 ms
        MessageClock::Advance(100);
        PumpPendingMessages();
    }
    // 1005 at 200 and 400 ms, 1001 at 500 ms.
    EXPECT_EQ(timed->ticks, (std::vector<uintptr_t>{1005, 1005, 1001}));
    // Each tick reaches the control and also goes out as a "timer" notification under the
    // control's name.
    EXPECT_EQ(spy.Count("timer", "timed"), 3);
    EXPECT_EQ(spy.All().back().wParam, 1001u);

    ASSERT_TRUE(m.KillTimer(timed, 1005));
    // Killed at 500 ms; by 1000 ms only 1001 reaches its second period, giving four ticks.
    MessageClock::Advance(500);
    PumpPendingMessages();
    EXPECT_EQ(timed->ticks.size(), 4u);  // only 1001 again
    EXPECT_EQ(timed->ticks.back(), 1001u);

    // A removed control's timers die with it.
    container->Remove(timed);
    // After removal no timer fires, so the count stays at 4. KillTimer then fails because the
    // timers are already gone.
    MessageClock::Advance(1000);
    PumpPendingMessages();
    EXPECT_EQ(spy.Count("timer"), 4);
    EXPECT_FALSE(m.KillTimer(timed, 1001));
}

TEST(PaintManagerTimerTest, TimersMayBeArmedFromAnotherThread) {
    MessageClock::ManualScope clock(0);
    CHeadlessWindowUI window;
    ASSERT_NE(window.Build(kSkin), nullptr);
    auto& m = window.Manager();
    CNotifyRecorder spy(m);
    CControlUI* a = m.FindControl("a");
    // The timer is armed on the worker thread but fires on the window's thread when its queue is
    // pumped 50 ms later.
    std::thread worker([&] { m.SetTimer(a, 1002, 50); });
    worker.join();
    MessageClock::Advance(50);
    PumpPendingMessages();
    EXPECT_EQ(spy.Count("timer", "a"), 1);
}

TEST(PaintManagerTest, WindowInitFollowsTheFirstLayoutOnce) {
    CHeadlessWindowUI window;
    // The recorder is attached before Build so it can see the first layout's "windowinit".
    CNotifyRecorder spy(window.Manager());
    ASSERT_NE(window.Build(kSkin), nullptr);
    window.Resize(300, 300);
    window.Manager().NeedUpdate();
    window.Manager().UpdateLayout();
    // The resize and the forced relayout add one "windowsize" but no second "windowinit".
    EXPECT_EQ(spy.Count("windowinit", "root"), 1);
    EXPECT_EQ(spy.Count("windowsize", "root"), 1);
    EXPECT_EQ(spy.All().front().type, "windowinit");
}

TEST(PaintManagerTest, QueuedAndForeignThreadNotificationsArriveOneAtATimeInOrder) {
    CHeadlessWindowUI window;
    ASSERT_NE(window.Build(kSkin), nullptr);
    auto& m = window.Manager();
    CControlUI* a = m.FindControl("a");

    // A notifier that sends further notifications from inside its handler:
    // queued ones must wait until the current one is done.
    struct Nesting : INotifyUI {
        CPaintManagerUI* manager = nullptr;
        // depth counts how many Notify calls are running at once; a maxDepth of 1 proves no
        // notification was delivered inside another.
        int depth = 0;
        int maxDepth = 0;
        std::vector<std::string> order;
        void Notify(TNotifyUI& msg) override {
            ++depth;
            maxDepth = std::max(maxDepth, depth);
            order.push_back(msg.sType);
            // The final true queues "second" instead of delivering it inside this handler.
            if (msg.sType == "first") manager->SendNotify(msg.pSender, "second", 0, 0, true);
            --depth;
        }
    } nesting;
    nesting.manager = &m;
    m.AddNotifier(&nesting);
    m.SendNotify(a, "first", 0, 0, true);
    EXPECT_TRUE(nesting.order.empty());  // nothing before the queue runs
    // Without the queue flag, a send from another thread still waits for the window's thread.
    std::thread worker([&] { m.SendNotify(a, "from_worker"); });
    worker.join();
    EXPECT_TRUE(nesting.order.empty());  // another thread's notification waits for the window's thread
    PumpPendingMessages();
    // "from_worker" was queued before "first" ran, so it precedes "second", which was queued only
    // during "first".
    EXPECT_EQ(nesting.order, (std::vector<std::string>{"first", "from_worker", "second"}));
    EXPECT_EQ(nesting.maxDepth, 1);
    m.RemoveNotifier(&nesting);
}

TEST(PaintManagerTest, QueuedNotificationsOfARemovedControlAreDropped) {
    CHeadlessWindowUI window;
    ASSERT_NE(window.Build(kSkin), nullptr);
    auto& m = window.Manager();
    CNotifyRecorder spy(m);
    m.SendNotify(m.FindControl("a"), "later", 0, 0, true);
    // a is removed while its "later" notification is still queued, so the pump drops it.
    static_cast<CContainerUI*>(m.GetRoot())->Remove(m.FindControl("a"));
    PumpPendingMessages();
    EXPECT_EQ(spy.Count("later"), 0);
}

TEST(PaintManagerTest, FocusMovesWithKillAndSetFocusNotifications) {
    CHeadlessWindowUI window;
    ASSERT_NE(window.Build(kSkin), nullptr);
    auto& m = window.Manager();
    CNotifyRecorder spy(m);
    CUiTestDriver driver(m);
    // Clicking e and then a gives e the focus and takes it away again, once each.
    driver.Click("e");
    driver.Click("a");
    ASSERT_EQ(spy.Count("setfocus", "e"), 1);
    ASSERT_EQ(spy.Count("killfocus", "e"), 1);
    EXPECT_EQ(m.GetFocus(), m.FindControl("a"));
    // Hiding the focused control takes the focus away.
    m.FindControl("a")->SetVisible(false);
    EXPECT_EQ(m.GetFocus(), nullptr);
    EXPECT_EQ(spy.Count("killfocus", "a"), 1);
}

TEST(PaintManagerTest, MessageFilterSeesMessagesFirstAndMayKeepThem) {
    CHeadlessWindowUI window;
    ASSERT_NE(window.Build(kSkin), nullptr);
    auto& m = window.Manager();
    struct Filter : IMessageFilterUI {
        int seen = 0;
        bool swallow = true;
        // Only a button-down is counted. handled set to true keeps the message from the control,
        // and 7 is the value returned for a kept message.
        intptr_t MessageHandler(uint32_t msg, uintptr_t, intptr_t, bool& handled) override {
            if (msg == WM_LBUTTONDOWN) {
                ++seen;
                handled = swallow;
            }
            return 7;
        }
    } filter;
    ASSERT_TRUE(m.AddMessageFilter(&filter));
    CNotifyRecorder spy(m);
    CUiTestDriver driver(m);
    driver.Click("a");
    EXPECT_EQ(filter.seen, 1);
    // With the button-down swallowed, the button never sees a press, so no click follows.
    EXPECT_EQ(spy.Count("click"), 0);
    filter.swallow = false;
    driver.Click("a");
    // One click in total, since the first was swallowed.
    EXPECT_EQ(spy.Count("click", "a"), 1);
    EXPECT_TRUE(m.RemoveMessageFilter(&filter));
}

TEST(PaintManagerTest, ControlMayBeRemovedFromItsOwnClickHandler) {
    CHeadlessWindowUI window;
    ASSERT_NE(window.Build(kSkin), nullptr);
    auto& m = window.Manager();
    struct Remover : INotifyUI {
        CPaintManagerUI* manager = nullptr;
        int clicks = 0;
        void Notify(TNotifyUI& msg) override {
            if (msg.sType != "click") return;
            ++clicks;
            auto* root = static_cast<CContainerUI*>(manager->GetRoot());
            // b is removed while its own click notification is still being delivered.
            root->RemoveAll();  // the sender among them
        }
    } remover;
    remover.manager = &m;
    m.AddNotifier(&remover);
    CUiTestDriver driver(m);
    ASSERT_TRUE(driver.Click("b"));
    EXPECT_EQ(remover.clicks, 1);
    EXPECT_EQ(m.FindControl("b"), nullptr);
    // The point 10,40 lay inside b's old 30..60 band and now hits the root.
    EXPECT_EQ(m.FindControl(CDuiPoint{10, 40}), m.GetRoot());
    m.RemoveNotifier(&remover);
}

TEST(PaintManagerTest, DpiScalesValuesAndAppliesToEveryManager) {
    CPaintManagerUI first;
    CPaintManagerUI second;
    CPaintManagerUI::SetAllDPI(144);
    // 144 DPI is a factor of 1.5: 10 becomes 15, and -10 becomes -15.
    EXPECT_EQ(first.ScaleValue(10), 15);
    EXPECT_EQ(second.ScaleValue(-10), -15);
    second.SetDPI(120);
    // 120 DPI is a factor of 1.25, and 30 × 1.25 = 37.5.
    EXPECT_EQ(second.ScaleValue(30), 38);  // 37.5 rounds up
    CPaintManagerUI::SetAllDPI(96);
    // SetAllDPI resets second to 96 as well, overriding its own earlier SetDPI.
    EXPECT_EQ(second.ScaleValue(33), 33);
}

}  // namespace
}  // namespace p905
