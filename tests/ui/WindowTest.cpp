// Windows over the platform's handles: creation and destruction, modal
// loops, hidden windows that still initialise and run timers, system
// commands, popup menus and closing from inside a handler.
#include <gtest/gtest.h>

#include "platform/MessageClock.h"
#include "ui/core/CControlUI.h"
#include "ui/core/UIMessages.h"
#include "ui/testing/CModalResponder.h"
#include "ui/testing/CNotifyRecorder.h"
#include "ui/testing/CUiTestDriver.h"
#include "ui/window/CMenuWnd.h"
#include "ui/window/WindowImplBase.h"

namespace p905 {
namespace {

// The skin is 300 x 200, the size Create uses when none is given. Its buttons are wired up in the
// TestBox constructor.
constexpr const char* kBoxSkin = R"(<Window size="300,200"><VerticalLayout name="root">
    <Label name="MessageText" height="100"/>
    <HorizontalLayout height="40"><Button name="confirm_btn"/><Button name="cancel_btn"/><Button name="closebtn"/></HorizontalLayout>
    <Button name="destroy_now" height="30"/>
  </VerticalLayout></Window>)";

// A question box: confirm closes with 1, cancel and close with 0.
class TestBox : public WindowImplBase {
public:
    // destroyedFlag, if given, is set when the window's final message arrives. selfDelete makes
    // the box delete itself at that point, so it may only be true for a box made with new.
    explicit TestBox(bool* destroyedFlag = nullptr, bool selfDelete = false)
        : m_destroyed(destroyedFlag), m_selfDelete(selfDelete) {
        // Close posts the close, which the window handles later, while destroy_now calls
        // DestroyWindow at once. The self-closing test relies on this difference.
        MapNotify("click", "confirm_btn", [this](TNotifyUI&) { Close(1); });
        MapNotify("click", "cancel_btn", [this](TNotifyUI&) { Close(0); });
        MapNotify("click", "closebtn", [this](TNotifyUI&) { Close(0); });
        MapNotify("click", "destroy_now", [this](TNotifyUI&) { DestroyWindow(); });
        MapNotify("windowinit", [this](TNotifyUI&) { ++windowInits; });
        // Each timer notification records its timer id from wParam, once per firing.
        MapNotify("timer", [this](TNotifyUI& msg) { timerIds.push_back(msg.wParam); });
    }
    std::string GetWindowClassName() const override { return "TestBox"; }
    std::string GetSkinFile() override { return kBoxSkin; }
    void InitWindow() override { initWindowCalled = true; }

    int windowInits = 0;
    bool initWindowCalled = false;
    std::vector<uintptr_t> timerIds;

protected:
    // This counts WM_DESTROY and answers WM_USER + 5 with 42 after storing its wParam. Every other
    // message is left unhandled so the base class processes it.
    LResult HandleCustomMessage(uint32_t msg, WParam wParam, LParam, bool& handled) override {
        if (msg == WM_DESTROY) destroyMessages++;
        if (msg == WM_USER + 5) {
            lastCustom = wParam;
            handled = true;
            return 42;
        }
        handled = false;
        return 0;
    }
    // The base class runs first, then the flag is set. delete this comes last because no member
    // may be used after it.
    void OnFinalMessage(WindowHandle hwnd) override {
        WindowImplBase::OnFinalMessage(hwnd);
        if (m_destroyed != nullptr) *m_destroyed = true;
        if (m_selfDelete) delete this;
    }

public:
    int destroyMessages = 0;
    uintptr_t lastCustom = 0;

private:
    bool* m_destroyed;
    bool m_selfDelete;
};

TEST(WindowTest, CreatesFromItsSkinAndHandlesItsOwnMessages) {
    TestBox box;
    // Without WS_VISIBLE the window is created hidden, and with no size it takes the skin's 300
    // width.
    ASSERT_NE(box.Create(0, "box", WS_POPUP, 0), 0u);
    EXPECT_TRUE(box.initWindowCalled);
    EXPECT_EQ(box.GetWindowRect().GetWidth(), 300);  // the skin's size when none was given
    EXPECT_FALSE(box.IsWindowVisible());
    EXPECT_EQ(box.SendMessage(WM_USER + 5, 9, 0), 42);
    EXPECT_EQ(box.lastCustom, 9u);
    EXPECT_NE(box.GetPaintManager().FindControl("confirm_btn"), nullptr);
    // An explicit size wins over the skin's.
    TestBox sized;
    ASSERT_NE(sized.Create(0, "sized", WS_POPUP | WS_VISIBLE, 0, 10, 20, 630, 500), 0u);
    // The x, y, width and height 10, 20, 630, 500 give the rect {10, 20, 10 + 630, 20 + 500} =
    // {10, 20, 640, 520}.
    EXPECT_EQ(sized.GetWindowRect(), (CDuiRect{10, 20, 640, 520}));
    EXPECT_TRUE(sized.IsWindowVisible());
    box.DestroyWindow();
    // Destroying sends exactly one WM_DESTROY and resets the handle to 0.
    EXPECT_EQ(box.destroyMessages, 1);
    EXPECT_EQ(box.GetHWND(), 0u);
}

TEST(WindowTest, SkinThatCannotBeBuiltFailsCreation) {
    struct Broken : TestBox {
        // The test expects a skin with <Nothing/> as its only element to fail to build, and Create
        // then returns 0 and leaves no handle.
        std::string GetSkinFile() override { return "<Window><Nothing/></Window>"; }
    } broken;
    EXPECT_EQ(broken.Create(0, "broken", WS_POPUP, 0), 0u);
    EXPECT_EQ(broken.GetHWND(), 0u);
}

TEST(WindowTest, HiddenWindowInitialisesAndRunsTimers) {
    // The manual clock starts at 0 and moves only through Advance, so each timer firing is decided
    // by the test.
    MessageClock::ManualScope clock(0);
    TestBox box;
    ASSERT_NE(box.Create(0, "hidden", WS_POPUP, 0), 0u);
    // "windowinit" comes with the first paint, after whatever the creator sets up.
    EXPECT_EQ(box.windowInits, 0);
    // The hidden window still gets "windowinit" once the pending messages are pumped.
    PumpPendingMessages();
    EXPECT_EQ(box.windowInits, 1);
    EXPECT_FALSE(box.IsWindowVisible());
    auto& m = box.GetPaintManager();
    // A 100 ms timer with id 1011 on the root control. Each Advance(100) followed by a pump fires
    // it once, so three rounds give three 1011 entries.
    ASSERT_TRUE(m.SetTimer(m.FindControl("root"), 1011, 100));
    for (int i = 0; i < 3; ++i) {
        MessageClock::Advance(100);
        PumpPendingMessages();
    }
    EXPECT_EQ(box.timerIds, (std::vector<uintptr_t>{1011, 1011, 1011}));
    box.DestroyWindow();
}

TEST(WindowTest, ModalReturnsTheCloseValueAndTheOuterLoopGoesOn) {
    struct Outer : IMessageTarget {
        std::vector<uintptr_t> results;
        std::vector<uint32_t> handled;
        // The three modal boxes run nested inside the handling of WM_USER + 1. The loop still ends
        // with the 7 that WM_USER + 2 later posts.
        LResult HandleMessage(uint32_t msg, WParam, LParam) override {
            handled.push_back(msg);
            if (msg == WM_USER + 1) {
                for (int i = 0; i < 3; ++i) {
                    TestBox box;
                    // Each box lives for one iteration. ShowModal returns the value the box closed
                    // with, and the box is destroyed at the end of the iteration.
                    box.Create(0, "question", WS_POPUP, 0);
                    box.CenterWindow();
                    results.push_back(box.ShowModal());
                }
            }
            if (msg == WM_USER + 2) PostQuitMessage(7);
            return 0;
        }
    } outer;
    WindowHandle outerWindow = CreateWindowHandle(&outer);
    // The responder answers the TestBox modals in order: confirm gives 1, cancel gives 0 and the
    // close button gives 0, so the results are {1, 0, 0}.
    CModalResponder responder;
    responder.Answer("TestBox", "confirm_btn");
    responder.Answer("TestBox", "cancel_btn");
    responder.Answer("TestBox", "closebtn");
    PostMessage(outerWindow, WM_USER + 1, 0, 0);
    PostMessage(outerWindow, WM_USER + 2, 0, 0);
    EXPECT_EQ(RunMessageLoop(), 7);
    EXPECT_EQ(outer.results, (std::vector<uintptr_t>{1, 0, 0}));
    EXPECT_EQ(outer.handled, (std::vector<uint32_t>{WM_USER + 1, WM_USER + 2}));
    EXPECT_EQ(responder.Seen().size(), 3u);
    DestroyWindowHandle(outerWindow);
}

TEST(WindowTest, ModalOwnerTakesNoInputWhileTheModalRuns) {
    TestBox owner;
    ASSERT_NE(owner.Create(0, "owner", WS_POPUP | WS_VISIBLE, 0), 0u);
    CNotifyRecorder spy(owner.GetPaintManager());
    bool ownerClickWorked = true;
    // The hook runs once the modal loop has started. It clicks the owner's cancel button and
    // checks whether a click notification came out, then ends the modal with IDCANCEL.
    CWindowWnd::SetModalHook([&](CWindowWnd& modal) {
        CUiTestDriver ownerDriver(owner.GetPaintManager());
        ownerDriver.Click("cancel_btn");
        ownerClickWorked = spy.Count("click") > 0;
        modal.Close(IDCANCEL);
    });
    TestBox modal;
    ASSERT_NE(modal.Create(owner, "modal", WS_POPUP, 0), 0u);
    EXPECT_EQ(modal.ShowModal(), IDCANCEL);
    CWindowWnd::SetModalHook(nullptr);
    EXPECT_FALSE(ownerClickWorked);
    // The owner takes no input while the modal runs and is enabled again once ShowModal returns.
    EXPECT_TRUE(owner.IsWindowEnabled());
    owner.DestroyWindow();
}

TEST(WindowTest, QuitEndsAModalLoopAndStaysPending) {
    // A quit posted inside the modal loop ends that loop but stays pending. The outer
    // RunMessageLoop then returns its code, 3, and the window itself is not destroyed by it.
    CWindowWnd::SetModalHook([](CWindowWnd&) { PostQuitMessage(3); });
    TestBox box;
    ASSERT_NE(box.Create(0, "box", WS_POPUP, 0), 0u);
    box.ShowModal();
    CWindowWnd::SetModalHook(nullptr);
    int code = 0;
    EXPECT_TRUE(IsQuitPending(&code));
    EXPECT_EQ(code, 3);
    EXPECT_NE(box.GetHWND(), 0u);  // the window is still there
    box.DestroyWindow();
    EXPECT_EQ(RunMessageLoop(), 3);  // the outer loop takes the quit
}

TEST(WindowTest, ClosingFromItsOwnHandlerIsSafe) {
    bool destroyed = false;
    // The box is made with new and deletes itself, so after the click neither box nor driver may
    // be used.
    auto* box = new TestBox(&destroyed, /*selfDelete=*/true);
    ASSERT_NE(box->Create(0, "self", WS_POPUP | WS_VISIBLE, 0), 0u);
    WindowHandle hwnd = box->GetHWND();
    CUiTestDriver driver(box->GetPaintManager());
    // Destroyed synchronously inside its own click notification; the object
    // deletes itself once that handling has unwound.
    ASSERT_TRUE(driver.Click("destroy_now"));
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(IsWindowHandle(hwnd));
    EXPECT_EQ(CWindowWnd::FromHandle(hwnd), nullptr);
    // Close (posted) from a handler.
    bool destroyed2 = false;
    auto* box2 = new TestBox(&destroyed2, true);
    ASSERT_NE(box2->Create(0, "self2", WS_POPUP | WS_VISIBLE, 0), 0u);
    CUiTestDriver driver2(box2->GetPaintManager());
    // Confirm posts the close, so the box is destroyed, and deletes itself, only when the queue is
    // pumped.
    ASSERT_TRUE(driver2.Click("confirm_btn"));
    EXPECT_FALSE(destroyed2);
    PumpPendingMessages();
    EXPECT_TRUE(destroyed2);
}

TEST(WindowTest, SystemCommandsAndPlacement) {
    // The display bounds are process-wide and outlast this test, which is why the later tests set
    // them again before relying on them.
    CWindowWnd::SetDisplayBounds({0, 0, 1920, 1080});
    TestBox box;
    ASSERT_NE(box.Create(0, "main", WS_POPUP, 0, 0, 0, 800, 572), 0u);
    box.CenterWindow();
    // Centring on 1920 x 1080: (1920 - 800) / 2 = 560 and (1080 - 572) / 2 = 254, giving {560,
    // 254, 1360, 826}.
    EXPECT_EQ(box.GetWindowRect(), (CDuiRect{560, 254, 1360, 826}));
    EXPECT_FALSE(box.IsWindowVisible());
    box.SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);  // restoring a hidden window shows it
    EXPECT_TRUE(box.IsWindowVisible());
    box.SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(box.IsIconic());
    box.SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(box.IsIconic());
    box.SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    // Maximising fills the display bounds, and the client area is the whole 1920 x 1080.
    EXPECT_EQ(box.GetWindowRect(), (CDuiRect{0, 0, 1920, 1080}));
    EXPECT_EQ(box.GetPaintManager().GetClientSize(), (CDuiSize{1920, 1080}));
    box.SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    // Restoring brings back the centred rect from before the maximise.
    EXPECT_EQ(box.GetWindowRect(), (CDuiRect{560, 254, 1360, 826}));
    box.SetWindowPos(HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_TRUE(box.IsTopmost());
    box.SetWindowPos(HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_FALSE(box.IsTopmost());
    EXPECT_EQ(box.GetRaiseCount(), 2);
    EXPECT_EQ(box.GetMonitorRect(), (CDuiRect{0, 0, 1920, 1080}));
    // A display change reaches the window.
    struct Watch : TestBox {
        int changes = 0;
        LResult HandleCustomMessage(uint32_t msg, WParam wParam, LParam lParam, bool& handled) override {
            if (msg == WM_DISPLAYCHANGE) ++changes;
            return TestBox::HandleCustomMessage(msg, wParam, lParam, handled);
        }
    } watch;
    ASSERT_NE(watch.Create(0, "watch", WS_POPUP, 0), 0u);
    // Changing the bounds posts WM_DISPLAYCHANGE to the windows, which the pump then delivers. The
    // monitor rect follows the new bounds, and the old bounds are put back afterwards.
    CWindowWnd::SetDisplayBounds({0, 0, 1366, 768});
    PumpPendingMessages();
    EXPECT_EQ(watch.changes, 1);
    EXPECT_EQ(watch.GetMonitorRect(), (CDuiRect{0, 0, 1366, 768}));
    CWindowWnd::SetDisplayBounds({0, 0, 1920, 1080});
    watch.DestroyWindow();
    box.DestroyWindow();
}

TEST(WindowTest, ActivationMovesWithShowingAndPressing) {
    struct Tracked : TestBox {
        std::vector<std::string> log;
        LResult HandleCustomMessage(uint32_t msg, WParam wParam, LParam lParam, bool& handled) override {
            if (msg == WM_ACTIVATE) log.push_back(wParam != 0 ? "activate" : "deactivate");
            if (msg == WM_KILLFOCUS) log.push_back("killfocus");
            if (msg == WM_SETFOCUS) log.push_back("setfocus");
            return TestBox::HandleCustomMessage(msg, wParam, lParam, handled);
        }
    };
    Tracked first;
    Tracked second;
    Tracked quiet;
    ASSERT_NE(first.Create(0, "first", WS_POPUP | WS_VISIBLE, 0), 0u);
    // A window created visible becomes the active window.
    EXPECT_EQ(CWindowWnd::GetActiveWindow(), first.GetHWND());
    ASSERT_NE(second.Create(0, "second", WS_POPUP | WS_VISIBLE, 0), 0u);
    // When the second window shows, the first loses activation and focus in that order.
    EXPECT_EQ(first.log, (std::vector<std::string>{"activate", "setfocus", "deactivate", "killfocus"}));
    // A window that never activates leaves the active one alone, pressed or shown.
    ASSERT_NE(quiet.Create(0, "quiet", WS_POPUP | WS_VISIBLE, WS_EX_NOACTIVATE), 0u);
    CUiTestDriver(quiet.GetPaintManager()).Click("confirm_btn");
    EXPECT_EQ(CWindowWnd::GetActiveWindow(), second.GetHWND());
    // Pressing in the first window makes it active again.
    CUiTestDriver(first.GetPaintManager()).Click("MessageText");
    EXPECT_EQ(CWindowWnd::GetActiveWindow(), first.GetHWND());
    EXPECT_EQ(second.log.back(), "killfocus");
    first.DestroyWindow();
    // Destroying the active window leaves no window active at once. The second window is not
    // activated in its place.
    EXPECT_EQ(CWindowWnd::GetActiveWindow(), 0u);
    PumpPendingMessages();
    second.DestroyWindow();
    quiet.DestroyWindow();
}

// Three 30-high items in a 120-wide menu make the menu 120 x 90, which the expected rects in the
// menu tests are based on.
constexpr const char* kMenuSkin = R"(<Window><Menu width="120">
    <MenuElement name="setwnd_menu" text="settings" height="30"/>
    <MenuElement name="about_menu" text="about" height="30" userdata="u"/>
    <MenuElement name="exit" text="exit" height="30"/>
  </Menu></Window>)";

// The owner of menus: records the commands and frees the records.
class MenuOwner : public TestBox {
public:
    std::vector<std::string> commands;
    // When false, the owner leaves the MenuCmd record for the menu to free.
    bool freeRecords = true;

protected:
    LResult HandleCustomMessage(uint32_t msg, WParam wParam, LParam lParam, bool& handled) override {
        if (msg == UWM_MENU_COMMAND) {
            // wParam carries a pointer to the MenuCmd record for the chosen item. The owner reads
            // its name and, if freeRecords is set, frees it with CPaintManagerUI::DeletePtr.
            auto* cmd = reinterpret_cast<MenuCmd*>(wParam);
            commands.push_back(cmd->szName);
            if (freeRecords) CPaintManagerUI::DeletePtr(cmd);
            handled = true;
            return 0;
        }
        return TestBox::HandleCustomMessage(msg, wParam, lParam, handled);
    }
};

TEST(MenuTest, ChosenItemReachesTheOwnerByName) {
    CWindowWnd::SetDisplayBounds({0, 0, 1920, 1080});
    MenuOwner owner;
    ASSERT_NE(owner.Create(0, "owner", WS_POPUP | WS_VISIBLE, 0), 0u);
    // Right and bottom alignment at (1900, 1000) puts the corner of a 120 x 90 menu there, giving
    // {1900 - 120, 1000 - 90, 1900, 1000}.
    CMenuWnd* menu = CMenuWnd::CreateMenu(nullptr, kMenuSkin, {1900, 1000}, &owner.GetPaintManager(),
                                          nullptr, eMenuAlignment_Right | eMenuAlignment_Bottom);
    ASSERT_NE(menu, nullptr);
    // Aligned 24: the menu's bottom-right corner at the point.
    EXPECT_EQ(menu->GetWindowRect(), (CDuiRect{1780, 910, 1900, 1000}));
    ASSERT_TRUE(CUiTestDriver::ChooseMenuItem("about_menu"));
    // The command arrives before any pump, but the menu window only closes once the queue is
    // pumped.
    EXPECT_EQ(owner.commands, (std::vector<std::string>{"about_menu"}));
    PumpPendingMessages();
    EXPECT_TRUE(CMenuWnd::OpenMenus().empty());
    // A record the owner does not free is freed by the menu.
    owner.freeRecords = false;
    // No alignment is given here, so the default applies: top-left at the point, as the later
    // tests show.
    ASSERT_NE(CMenuWnd::CreateMenu(nullptr, kMenuSkin, {10, 10}, &owner.GetPaintManager()), nullptr);
    ASSERT_TRUE(CUiTestDriver::ChooseMenuItem("exit"));
    PumpPendingMessages();
    EXPECT_EQ(owner.commands.back(), "exit");
    owner.DestroyWindow();
}

TEST(MenuTest, AlignmentPutsTheGivenCornerAtThePoint) {
    CWindowWnd::SetDisplayBounds({0, 0, 1920, 1080});
    MenuOwner owner;
    ASSERT_NE(owner.Create(0, "owner", WS_POPUP, 0), 0u);
    struct Case {
        uint32_t alignment;
        CDuiRect expected;  // the menu is 120 x 90
    } cases[] = {
        {6, {500, 400, 620, 490}},   // left and top: extends right and down
        {12, {380, 400, 500, 490}},  // right and top
        {18, {500, 310, 620, 400}},  // left and bottom
        {24, {380, 310, 500, 400}},  // right and bottom
    };
    for (const Case& c : cases) {
        CMenuWnd* menu = CMenuWnd::CreateMenu(nullptr, kMenuSkin, {500, 400}, &owner.GetPaintManager(), nullptr,
                                              c.alignment);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->GetWindowRect(), c.expected) << c.alignment;
        CMenuWnd::CloseAll();
        PumpPendingMessages();
    }
    // Near the screen's edge the menu stays on the screen.
    CMenuWnd* menu = CMenuWnd::CreateMenu(nullptr, kMenuSkin, {1900, 1070}, &owner.GetPaintManager());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetWindowRect(), (CDuiRect{1800, 990, 1920, 1080}));
    CMenuWnd::CloseAll();
    PumpPendingMessages();
    EXPECT_TRUE(CMenuWnd::OpenMenus().empty());
    owner.DestroyWindow();
}

TEST(MenuTest, PressOutsideClosesTheMenuWithoutACommand) {
    MenuOwner owner;
    ASSERT_NE(owner.Create(0, "owner", WS_POPUP | WS_VISIBLE, 0), 0u);
    CMenuWnd* menu = CMenuWnd::CreateMenu(nullptr, kMenuSkin, {5, 5}, &owner.GetPaintManager());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetWindowRect(), (CDuiRect{5, 5, 125, 95}));  // aligned 6: top-left at the point
    CUiTestDriver driver(owner.GetPaintManager());
    // A press in the owner window closes the menu. No command is sent, and no item can be chosen
    // afterwards.
    driver.Click("MessageText");
    PumpPendingMessages();
    EXPECT_TRUE(CMenuWnd::OpenMenus().empty());
    EXPECT_TRUE(owner.commands.empty());
    EXPECT_FALSE(CUiTestDriver::ChooseMenuItem("exit"));
    // A menu whose skin cannot be built opens nothing.
    EXPECT_EQ(CMenuWnd::CreateMenu(nullptr, "no_such_menu.xml", {5, 5}, &owner.GetPaintManager()), nullptr);
    owner.DestroyWindow();
}

}  // namespace
}  // namespace p905
