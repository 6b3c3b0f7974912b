// The main window over the program's own skin: initialisation, the close
// button and the tray, the tray menu's "exit", and coming to the front.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/AppMessages.h"
#include "platform/MessageClock.h"
#include "shell/CMainWnd.h"
#include "ui/core/CControlUI.h"
#include "ui/core/CPaintManagerUI.h"
#include "ui/core/CResourceManager.h"
#include "ui/core/UIMessages.h"
#include "ui/testing/CUiTestDriver.h"
#include "ui/window/CMenuWnd.h"

namespace p905 {
namespace {

class RecordingTray : public ITrayBackend {
public:
    explicit RecordingTray(ITrayEvents& events) : events(events) {}
    void Update(const TrayState& state) override { last = state; ++updates; }
    ITrayEvents& events;
    TrayState last;
    int updates = 0;
};

class MainWndTest : public ::testing::Test {
protected:
    void SetUp() override {
        CWindowWnd::SetDisplayBounds({0, 0, 1920, 1080});
        CPaintManagerUI::SetResourceType(CPaintManagerUI::UILIB_FILE);
        CPaintManagerUI::SetResourcePath(P905_SKIN_FOLDER);
        ASSERT_TRUE(CResourceManager::GetInstance().LoadResource("res.xml"));
        RegisterInstanceMessage();
        RegisterApplicationMessages();
        CTrayIcon::SetBackendFactory([this](ITrayEvents& events) {
            auto backend = std::make_unique<RecordingTray>(events);
            tray = backend.get();
            return backend;
        });
        window = std::make_unique<CMainWnd>();
        ASSERT_NE(window->Create(0, CMainWnd::kTitle, 0x96CA0000, 0, 0, 0, 800, 572), 0u);
        PumpPendingMessages();
    }
    void TearDown() override {
        CMenuWnd::CloseAll();
        if (window && window->GetHWND() != 0) window->DestroyWindow();
        window.reset();
        // The destroyed window asked the loop to end: take that quit here.
        if (IsQuitPending()) RunMessageLoop();
        CTrayIcon::SetBackendFactory(nullptr);
        CResourceManager::GetInstance().Release();
        CPaintManagerUI::SetResourcePath("");
    }

    void ClickTray(bool left) {
        if (left) tray->events.OnTrayLeftClick();
        else tray->events.OnTrayRightClick();
        PumpPendingMessages();
    }
    bool NoDevicePageVisible() {
        CControlUI* page = window->GetPaintManager().FindControl("No_device_Link");
        return page != nullptr && page->IsVisible();
    }

    RecordingTray* tray = nullptr;
    std::unique_ptr<CMainWnd> window;
};

TEST_F(MainWndTest, InitialisationFindsCaptionButtonsLanguageAndTray) {
    EXPECT_EQ(window->GetWindowClassName(), "MainWnd");
    EXPECT_EQ(CMainWnd::MainWindowHandle(), window->GetHWND());
    EXPECT_EQ(window->GetIcon(), 107u);
    for (const char* name : {"closebtn", "minbtn", "setbtn", "skinbtn"}) {
        ASSERT_NE(window->CaptionButton(name), nullptr) << name;
        EXPECT_EQ(window->CaptionButton(name)->GetName(), name);
    }
    // The language file of the skin is loaded: its keys have texts.
    EXPECT_TRUE(CResourceManager::GetInstance().HasText("nodevice_title_text"));
    ASSERT_NE(tray, nullptr);
    EXPECT_EQ(tray->last.toolTip, "P905-DAL");
    EXPECT_TRUE(tray->last.visible);
    for (const char* name : {"device_select_layout", "device_switch", "device_power_switch", "No_device_Link"}) {
        EXPECT_NE(window->GetPaintManager().FindControl(name), nullptr) << name;
    }
}

TEST_F(MainWndTest, CloseButtonHidesToTrayAndTrayClicksToggle) {
    ASSERT_TRUE(window->IsWindowVisible());
    CUiTestDriver driver(window->GetPaintManager());
    ASSERT_TRUE(driver.Click("closebtn"));
    PumpPendingMessages();
    EXPECT_FALSE(window->IsWindowVisible());
    EXPECT_NE(window->GetHWND(), 0u);  // hidden, not closed
    EXPECT_FALSE(IsQuitPending());

    const int raisedBefore = window->GetRaiseCount();
    ClickTray(true);
    EXPECT_TRUE(window->IsWindowVisible());
    EXPECT_GT(window->GetRaiseCount(), raisedBefore);
    EXPECT_FALSE(window->IsTopmost());  // raised for a moment only
    EXPECT_TRUE(NoDevicePageVisible());

    ClickTray(true);
    EXPECT_FALSE(window->IsWindowVisible());

    // A minimised window counts as not shown: the click restores it.
    ClickTray(true);
    window->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(window->IsIconic());
    ClickTray(true);
    EXPECT_TRUE(window->IsWindowVisible());
    EXPECT_FALSE(window->IsIconic());
}

TEST_F(MainWndTest, InstanceMessageBringsAHiddenWindowToTheFront) {
    window->ShowWindow(false, true);
    window->GetPaintManager().FindControl("No_device_Link")->SetVisible(false);
    const int raisedBefore = window->GetRaiseCount();
    PostMessage(window->GetHWND(), UWM_INSTANCE_MSG, 0, 1);
    PumpPendingMessages();
    EXPECT_TRUE(window->IsWindowVisible());
    EXPECT_GT(window->GetRaiseCount(), raisedBefore);
    EXPECT_FALSE(window->IsTopmost());
    EXPECT_TRUE(NoDevicePageVisible());  // no device is connected

    // While the device link is in error the no-device page is left alone.
    CMainWnd::SetDeviceLinkOk(false);
    window->GetPaintManager().FindControl("No_device_Link")->SetVisible(false);
    PostMessage(window->GetHWND(), UWM_INSTANCE_MSG, 0, 1);
    PumpPendingMessages();
    EXPECT_FALSE(NoDevicePageVisible());
    CMainWnd::SetDeviceLinkOk(true);
}

TEST_F(MainWndTest, TrayMenuExitDestroysTheWindowAndEndsTheLoop) {
    MessageClock::ManualScope clock(0);
    ClickTray(false);
    EXPECT_TRUE(CMenuWnd::OpenMenus().empty());  // the menu opens on the next timer
    MessageClock::Advance(CMainWnd::kTrayMenuDelayMs);
    PumpPendingMessages();
    ASSERT_EQ(CMenuWnd::OpenMenus().size(), 1u);
    // A second right click replaces the open menu rather than stacking another.
    ClickTray(false);
    MessageClock::Advance(CMainWnd::kTrayMenuDelayMs);
    PumpPendingMessages();
    ASSERT_EQ(CMenuWnd::OpenMenus().size(), 1u);

    ASSERT_TRUE(CUiTestDriver::ChooseMenuItem("exit"));
    PumpPendingMessages();
    EXPECT_EQ(window->GetHWND(), 0u);
    EXPECT_EQ(CMainWnd::MainWindowHandle(), 0u);
    EXPECT_FALSE(window->TrayIcon().IsCreated());
    int code = -1;
    ASSERT_TRUE(IsQuitPending(&code));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(RunMessageLoop(), 0);
}

TEST_F(MainWndTest, OtherMenuItemsLeaveTheWindowAlone) {
    MessageClock::ManualScope clock(0);
    ClickTray(false);
    MessageClock::Advance(CMainWnd::kTrayMenuDelayMs);
    PumpPendingMessages();
    ASSERT_TRUE(CUiTestDriver::ChooseMenuItem("about_menu"));
    PumpPendingMessages();
    EXPECT_NE(window->GetHWND(), 0u);
    EXPECT_FALSE(IsQuitPending());
}

TEST_F(MainWndTest, ShippedMenusHoldEveryItemTheirOwnersHandle) {
    struct Case {
        const char* file;
        std::vector<const char*> items;
    };
    const Case cases[] = {
        {"menu.xml", {"setwnd_menu", "about_menu", "exit"}},
        {"XML\\Menus\\macro_action_menu.xml",
         {"macro_action_edit", "redio_previous_record_time", "redio_previous_constant_time",
          "redio_previous_ignore_time", "redio_later_record_time", "redio_later_constant_time",
          "redio_later_ignore_time", "left_down", "left_up", "left_click", "middle_down", "middle_up",
          "middle_click", "right_down", "right_up", "right_click", "forward_down", "forward_up", "forward_click",
          "back_down", "back_up", "back_click"}},
    };
    for (const Case& c : cases) {
        CMenuWnd* menu = CMenuWnd::CreateMenu(nullptr, c.file, {100, 100}, &window->GetPaintManager());
        ASSERT_NE(menu, nullptr) << c.file;
        for (const char* item : c.items) {
            EXPECT_NE(menu->GetPaintManager().FindControl(item), nullptr) << c.file << ": " << item;
        }
        CMenuWnd::CloseAll();
        PumpPendingMessages();
    }
}

}  // namespace
}  // namespace p905
