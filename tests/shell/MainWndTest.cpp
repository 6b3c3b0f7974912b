// The main window over the program's own skin: initialisation, the close
// button and the tray, the tray menu's "exit", coming to the front, the
// window DPI, game events, the lighting-control flag, suspend and resume,
// copy-data blocks, shut-down with its worker slots, and the input hook fed
// by the window's own input where there is no X server.
#include <gtest/gtest.h>

#include <systemd/sd-bus.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

#include "platform/AppMessages.h"
#include "platform/DebugOutput.h"
#include "platform/DesktopBus.h"
#include "platform/MessageClock.h"
#include "platform/SettingsStore.h"
#include "device/hid/SupportedDeviceTable.h"
#include "device/hid/VirtualHidBus.h"
#include "shell/DeviceDetection.h"
#include "shell/CMainWnd.h"
#include "macros/CDeviceHook.h"
#include "macros/HookRecords.h"
#include "platform/WindowInputBackend.h"
#include "shell/MainWndMessages.h"
#include "support/PrivateBusDaemon.h"
#include "support/RunUntil.h"
#include "support/TempFolder.h"
#include "ui/core/CControlUI.h"
#include "ui/core/CPaintManagerUI.h"
#include "ui/core/CResourceManager.h"
#include "ui/core/UIMessages.h"
#include "ui/testing/CModalResponder.h"
#include "ui/testing/CUiTestDriver.h"
#include "ui/window/CMenuWnd.h"

namespace p905 {
namespace {

// Stands in as the tray backend: it keeps the last state the window pushed and how often it did,
// and holds the window's tray events so tests can fire clicks.
class RecordingTray : public ITrayBackend {
public:
    explicit RecordingTray(ITrayEvents& events) : events(events) {}
    void Update(const TrayState& state) override { last = state; ++updates; }
    ITrayEvents& events;
    TrayState last;
    int updates = 0;
};

// Records the timers that fire and the device arrivals that get through.
class TestMainWnd : public CMainWnd {
public:
    using CMainWnd::CMainWnd;
    // Counts how many times the given timer id fired, so a test can tell once from never or twice.
    int Fired(uintptr_t id) const { return static_cast<int>(std::count(timers.begin(), timers.end(), id)); }
    std::vector<uintptr_t> timers;
    std::vector<WParam> arrivals;

protected:
    // The id is recorded before the base runs, so the window's own timer handling still takes
    // place.
    void OnTimer(uintptr_t id) override {
        timers.push_back(id);
        CMainWnd::OnTimer(id);
    }
    // The base is not called: an arrival is only recorded, so the tests see which arrivals got
    // through the window's filtering.
    void OnDeviceArrived(WParam row) override { arrivals.push_back(row); }
};

class MainWndTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before any window is created; the DPI test shows this 1920×1080 size gives 144.
        CWindowWnd::SetDisplayBounds({0, 0, 1920, 1080});
        CPaintManagerUI::SetInstancePath(std::string(P905_SOURCE_FOLDER) + "/");
        CPaintManagerUI::SetResourceType(CPaintManagerUI::UILIB_FILE);
        CPaintManagerUI::SetResourcePath(P905_SKIN_FOLDER);
        ASSERT_TRUE(CResourceManager::GetInstance().LoadResource("res.xml"));
        RegisterInstanceMessage();
        RegisterApplicationMessages();
        VirtualHidBus::Enable(true);  // the detection sees virtual devices only
        // The window owns the backend through the returned unique_ptr; tray only keeps a raw
        // pointer, and stays null until the window creates its tray icon.
        CTrayIcon::SetBackendFactory([this](ITrayEvents& events) {
            auto backend = std::make_unique<RecordingTray>(events);
            tray = backend.get();
            return backend;
        });
    }
    // Creates the window with a light-sync worker that runs until its exit
    // event; `configure` may change the workers (or anything else) first.
    void Open(DesktopBus* desktopBus = nullptr, const std::function<void(TestMainWnd&)>& configure = {}) {
        window = std::make_unique<TestMainWnd>(desktopBus);
        // The worker blocks until its exit event is set, so the light-sync slot counts as running
        // until shut-down.
        window->SetSlotWorker(CMainWnd::kLightSyncSlot, [](WindowHandle, Event& exit) { exit.Wait(kInfinite); });
        // Runs before Create, so worker overrides and SetDeviceDetection take effect when the
        // window initialises.
        if (configure) configure(*window);
        ASSERT_NE(window->Create(0, CMainWnd::kTitle, 0x96CA0000, 0, 0, 0, 800, 572), 0u);
        PumpPendingMessages();
        // The detection's first pass (over the empty virtual bus) shows the window.
        if (window->Detection() != nullptr) {
            ASSERT_TRUE(test::RunUntil([&] { return window->Detection()->FirstPassDone(); }));
            ASSERT_TRUE(test::RunUntil([&] { return window->IsWindowVisible(); }));
        }
    }
    void TearDown() override {
        CMenuWnd::CloseAll();
        // A handle of 0 means the test already destroyed the window (exit menu or DestroyWindow),
        // so it is not destroyed twice.
        if (window && window->GetHWND() != 0) window->DestroyWindow();
        window.reset();
        // The destroyed window asked the loop to end: take that quit here.
        if (IsQuitPending()) RunMessageLoop();
        // Reset after the window is gone, so no later test's tray creation calls a factory that
        // captured this fixture.
        CTrayIcon::SetBackendFactory(nullptr);
        VirtualHidBus::Enable(false);
        CResourceManager::GetInstance().Release();
        CPaintManagerUI::SetResourcePath("");
    }

    void ClickTray(bool left) {
        // Calls the window's tray events as a tray backend would; tray must be set, which Open
        // ensures through the factory.
        if (left) tray->events.OnTrayLeftClick();
        else tray->events.OnTrayRightClick();
        PumpPendingMessages();
    }
    bool Visible(const char* name) {
        CControlUI* control = window->GetPaintManager().FindControl(name);
        return control != nullptr && control->IsVisible();
    }
    bool NoDevicePageVisible() { return Visible("No_device_Link"); }
    // Registering the same text yields the same id the window registered, so messages sent with it
    // reach the window's handlers.
    uint32_t Registered(std::string_view text) { return RegisterWindowMessage(text); }

    // Manual time for the window's timers; the settings store and the user
    // data in a folder of the test's own.
    MessageClock::ManualScope clock{0};
    test::TempFolder home;
    test::ScopedEnv config{"XDG_CONFIG_HOME", home.Path() + "/config"};
    test::ScopedEnv data{"XDG_DATA_HOME", home.Path() + "/data"};
    test::ScopedEnv locale{"LC_ALL", "C"};
    RecordingTray* tray = nullptr;
    // A session bus for the tests that need one; it outlives the window.
    std::unique_ptr<test::PrivateBusDaemon> sessionBus;
    // Declared before window, so with members destroyed in reverse order the window goes first and
    // the bus after it.
    std::unique_ptr<DesktopBus> bus;
    std::unique_ptr<TestMainWnd> window;
};

TEST_F(MainWndTest, InitialisationFindsCaptionButtonsLanguageAndTray) {
    Open();
    EXPECT_EQ(window->GetWindowClassName(), "MainWnd");
    EXPECT_EQ(CMainWnd::MainWindowHandle(), window->GetHWND());
    EXPECT_EQ(window->GetIcon(), 107u);
    for (const char* name : {"closebtn", "minbtn", "setbtn", "skinbtn"}) {
        // ASSERT stops before the next line dereferences a missing button.
        ASSERT_NE(window->CaptionButton(name), nullptr) << name;
        EXPECT_EQ(window->CaptionButton(name)->GetName(), name);
    }
    // The language file of the skin is loaded: its keys have texts.
    EXPECT_TRUE(CResourceManager::GetInstance().HasText("nodevice_title_text"));
    // A non-null tray shows the window created its tray icon through the factory set in SetUp.
    ASSERT_NE(tray, nullptr);
    EXPECT_EQ(tray->last.toolTip, "P905-DAL");
    EXPECT_TRUE(tray->last.visible);
    for (const char* name : {"device_select_layout", "device_switch", "device_power_switch", "No_device_Link"}) {
        EXPECT_NE(window->GetPaintManager().FindControl(name), nullptr) << name;
    }
}

TEST_F(MainWndTest, CloseButtonHidesToTrayAndTrayClicksToggle) {
    Open();
    ASSERT_TRUE(window->IsWindowVisible());
    CUiTestDriver driver(window->GetPaintManager());
    ASSERT_TRUE(driver.Click("closebtn"));
    PumpPendingMessages();
    EXPECT_FALSE(window->IsWindowVisible());
    EXPECT_NE(window->GetHWND(), 0u);  // hidden, not closed
    EXPECT_FALSE(IsQuitPending());

    // Compared with the count before the click, since creation may already have raised the window.
    const int raisedBefore = window->GetRaiseCount();
    ClickTray(true);
    EXPECT_TRUE(window->IsWindowVisible());
    EXPECT_GT(window->GetRaiseCount(), raisedBefore);
    EXPECT_FALSE(window->IsTopmost());  // raised for a moment only
    EXPECT_TRUE(NoDevicePageVisible());

    // A left click on a visible window hides it again.
    ClickTray(true);
    EXPECT_FALSE(window->IsWindowVisible());
    // Hidden to the tray, the threads go on.
    EXPECT_TRUE(window->Threads().IsRunning(CMainWnd::kLightSyncSlot));

    // A second start of the program shows it again.
    PostMessage(window->GetHWND(), UWM_INSTANCE_MSG, 0, 1);
    PumpPendingMessages();
    EXPECT_TRUE(window->IsWindowVisible());
    EXPECT_TRUE(window->Threads().IsRunning(CMainWnd::kLightSyncSlot));
    ClickTray(true);
    ASSERT_FALSE(window->IsWindowVisible());

    // A minimised window counts as not shown: the click restores it.
    ClickTray(true);
    window->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(window->IsIconic());
    ClickTray(true);
    EXPECT_TRUE(window->IsWindowVisible());
    EXPECT_FALSE(window->IsIconic());
}

TEST_F(MainWndTest, InstanceMessageBringsAHiddenWindowToTheFront) {
    Open();
    window->ShowWindow(false, true);
    // Hiding the page first lets the check after the message show that the message brought it
    // back.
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
    Open();
    ClickTray(false);
    EXPECT_TRUE(CMenuWnd::OpenMenus().empty());  // the menu opens on the next timer
    // Advancing by exactly the delay and pumping lets the menu timer fire.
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
    // Exit leaves no handle, clears the static main-window handle and removes the tray icon.
    EXPECT_EQ(window->GetHWND(), 0u);
    EXPECT_EQ(CMainWnd::MainWindowHandle(), 0u);
    EXPECT_FALSE(window->TrayIcon().IsCreated());
    int code = -1;
    ASSERT_TRUE(IsQuitPending(&code));
    EXPECT_EQ(code, 0);
    // The pending quit makes RunMessageLoop return its code at once; taking it here leaves
    // TearDown no quit to run.
    EXPECT_EQ(RunMessageLoop(), 0);
}

TEST_F(MainWndTest, OtherMenuItemsLeaveTheWindowAlone) {
    Open();
    // Set before the menu, so the modal about window gets its closebtn pressed as soon as it
    // opens.
    CModalResponder responder;
    responder.Answer("AboutWnd", "closebtn");
    ClickTray(false);
    MessageClock::Advance(CMainWnd::kTrayMenuDelayMs);
    PumpPendingMessages();
    ASSERT_TRUE(CUiTestDriver::ChooseMenuItem("about_menu"));
    PumpPendingMessages();
    EXPECT_EQ(responder.Pending(), 0u);  // the about window came and went
    EXPECT_NE(window->GetHWND(), 0u);
    EXPECT_FALSE(IsQuitPending());
}

TEST_F(MainWndTest, ShippedMenusHoldEveryItemTheirOwnersHandle) {
    Open();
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
        // Each menu is created with the window's paint manager; CloseAll after each file keeps
        // only one menu open at a time.
        CMenuWnd* menu = CMenuWnd::CreateMenu(nullptr, c.file, {100, 100}, &window->GetPaintManager());
        ASSERT_NE(menu, nullptr) << c.file;
        for (const char* item : c.items) {
            EXPECT_NE(menu->GetPaintManager().FindControl(item), nullptr) << c.file << ": " << item;
        }
        CMenuWnd::CloseAll();
        PumpPendingMessages();
    }
}

TEST_F(MainWndTest, InitialisationStartsTheSlotsTheTimerAndShowsTheWindowWithoutADetectionThread) {
    DebugOutput::Capture capture;
    // Turning detection off before Create leaves the detection slot idle and Detection() null.
    Open(nullptr, [](TestMainWnd& w) { w.SetDeviceDetection(false); });
    EXPECT_TRUE(window->IsInitialised());
    EXPECT_TRUE(window->Threads().IsCreated());
    EXPECT_TRUE(window->Threads().IsRunning(CMainWnd::kLightSyncSlot));
    EXPECT_FALSE(window->Threads().IsRunning(CMainWnd::kDetectionSlot));
    // The light-sync slot is running, so its exit event is still unset.
    EXPECT_FALSE(window->Threads().ExitEvent(CMainWnd::kLightSyncSlot)->IsSet());
    ASSERT_NE(window->WorkingDeviceTable(), nullptr);
    // The working table holds one row for each product row of the supported-device table.
    EXPECT_EQ(window->WorkingDeviceTable()->Size(), SupportedDeviceTable::ProductRows().size());
    // No detection pass to wait for: the window shows at once.
    EXPECT_TRUE(window->IsWindowVisible());
    // The debug output captured during creation holds this marker text.
    EXPECT_TRUE(capture.Contains("软件标示"));
    // The lighting is this program's; the C locale and no stored choice give the first language.
    EXPECT_TRUE(window->LightControl());
    EXPECT_EQ(window->GetPaintManager().FindControl("control_light_status")->GetText(), "控制灯光");
    EXPECT_EQ(window->LanguageIndex(), 0);
    EXPECT_EQ(CResourceManager::GetInstance().GetLanguage(), "zh_CN");
    // Timer 1011 after 100 ms, once.
    MessageClock::Advance(CMainWnd::kDpiDelayMs - 1);
    PumpPendingMessages();
    EXPECT_EQ(window->Fired(CMainWnd::kDpiTimer), 0);
    MessageClock::Advance(1);
    PumpPendingMessages();
    MessageClock::Advance(CMainWnd::kDpiDelayMs);
    PumpPendingMessages();
    EXPECT_EQ(window->Fired(CMainWnd::kDpiTimer), 1);
    EXPECT_EQ(window->WindowDpi(), 144);
}

TEST_F(MainWndTest, ADetectionThreadShowsTheWindowAfterItsFirstPass) {
    Event passDone(true);
    Open(nullptr, [&](TestMainWnd& w) {
        // Stands in for the detection: it waits for passDone, then posts UWM_INSTANCE_MSG with
        // lParam 0, which shows the window, and then waits for its exit event.
        w.SetSlotWorker(CMainWnd::kDetectionSlot, [&passDone](WindowHandle main, Event& exit) {
            passDone.Wait(kInfinite);
            PostMessage(main, UWM_INSTANCE_MSG, 0, 0);
            exit.Wait(kInfinite);
        });
    });
    EXPECT_TRUE(window->Threads().IsRunning(CMainWnd::kDetectionSlot));
    // Until the worker's message arrives the window stays hidden.
    EXPECT_FALSE(window->IsWindowVisible());
    passDone.Set();
    EXPECT_TRUE(test::RunUntil([&] { return window->IsWindowVisible(); }));
}

TEST_F(MainWndTest, LanguageFromTheLocaleAndAChoiceIsKeptForTheNextStart) {
    // This local setting overrides the fixture's C locale and is undone before the fixture's, as
    // it is destroyed first.
    test::ScopedEnv english{"LC_ALL", "en_GB.UTF-8"};
    Open();
    EXPECT_EQ(window->LanguageIndex(), 1);
    EXPECT_EQ(CResourceManager::GetInstance().GetText("exit_menu_text"), "Exit");
    // Nothing is stored while the language came only from the locale.
    EXPECT_FALSE(SettingsStore().GetNumber("SOFTWARE\\P905-DAL", "LANGUAGE"));  // the locale is not a choice

    window->SendMessage(UWM_LANGUAGE_CHANGED, 0, 0);
    EXPECT_EQ(window->LanguageIndex(), 0);
    EXPECT_EQ(CResourceManager::GetInstance().GetText("exit_menu_text"), "退出");
    EXPECT_EQ(SettingsStore().GetNumber("SOFTWARE\\P905-DAL", "LANGUAGE"), 2052u);
    // An index no record has keeps the texts.
    window->SendMessage(UWM_LANGUAGE_CHANGED, 7, 0);
    EXPECT_EQ(CResourceManager::GetInstance().GetText("exit_menu_text"), "退出");

    // The quit this destroy asks for is taken before Open, and the new window then reads the
    // stored choice.
    window->DestroyWindow();
    if (IsQuitPending()) RunMessageLoop();
    Open();  // the stored choice wins over the English locale
    EXPECT_EQ(window->LanguageIndex(), 0);
}

TEST_F(MainWndTest, WindowDpiFollowsTheMonitorAndTheWindowIsCentred) {
    Open();
    struct Case {
        int width, height, dpi;
    };
    // Each display size is paired with the DPI the window must pick: 96, 144 and 96.
    const Case cases[] = {{1366, 768, 96}, {1920, 1080, 144}, {1600, 900, 96}};
    for (const Case& c : cases) {
        // A display change reaches the window as WM_DISPLAYCHANGE.
        CWindowWnd::SetDisplayBounds({0, 0, c.width, c.height});
        PumpPendingMessages();
        EXPECT_EQ(window->WindowDpi(), c.dpi) << c.width;
        EXPECT_EQ(window->GetPaintManager().GetDPI(), c.dpi) << c.width;
        const CDuiRect rc = window->GetWindowRect();
        // At 144 DPI the window is 1.5 times its 96-DPI size (integer division), and it is then
        // centred in the display by half the leftover width and height.
        const int width = CMainWnd::kWindowWidth * c.dpi / 96;
        const int height = CMainWnd::kWindowHeight * c.dpi / 96;
        EXPECT_EQ(rc.GetWidth(), width) << c.width;
        EXPECT_EQ(rc.GetHeight(), height) << c.width;
        EXPECT_EQ(rc.left, (c.width - width) / 2) << c.width;
        EXPECT_EQ(rc.top, (c.height - height) / 2) << c.width;
        EXPECT_TRUE(window->IsWindowVisible());
    }
    // A hidden window stays hidden.
    window->ShowWindow(false, false);
    CWindowWnd::SetDisplayBounds({0, 0, 1366, 768});
    PumpPendingMessages();
    EXPECT_EQ(window->WindowDpi(), 96);
    EXPECT_FALSE(window->IsWindowVisible());
    // Shown from the tray on a large monitor: the policy runs first.
    CWindowWnd::SetDisplayBounds({0, 0, 1920, 1080});
    ClickTray(true);
    EXPECT_TRUE(window->IsWindowVisible());
    EXPECT_EQ(window->WindowDpi(), 144);
}

TEST_F(MainWndTest, AGameEventWithoutADeviceStillStartsTheRestoreTimerWhichDoesNothing) {
    Open();
    const uint32_t gameStart = Registered("Game_Start");
    const uint32_t gameDeath = Registered("Game_Death");
    // No current device, so the restore timer's handler has nothing to act on; the test checks
    // only that it fires and the window survives.
    ASSERT_EQ(window->CurrentDevice(), nullptr);
    window->SendMessage(gameStart, 0, 3);
    MessageClock::Advance(3000);
    PumpPendingMessages();
    window->SendMessage(gameDeath, 1, 5);  // the restore comes 5 s after the last event
    // Trace: one ms short of the delay after the last event nothing fired; the next ms fires it
    // once; two more delays leave it at 1.
    MessageClock::Advance(CMainWnd::kGameLightDelayMs - 1);
    PumpPendingMessages();
    EXPECT_EQ(window->Fired(CMainWnd::kGameLightTimer), 0);
    MessageClock::Advance(1);
    PumpPendingMessages();
    EXPECT_EQ(window->Fired(CMainWnd::kGameLightTimer), 1);
    MessageClock::Advance(CMainWnd::kGameLightDelayMs * 2);
    PumpPendingMessages();
    EXPECT_EQ(window->Fired(CMainWnd::kGameLightTimer), 1);  // once per event
    EXPECT_NE(window->GetHWND(), 0u);
}

TEST_F(MainWndTest, InternalMessagesShowTheirControls) {
    Open();
    window->SendMessage(UWM_SETTING_PROGRESS, 0, 0);
    EXPECT_TRUE(Visible("setting_progress"));

    // wParam 0 sets the static link state to bad; the send of 1 below sets it back, so later tests
    // start with the link ok.
    window->SendMessage(UWM_DEVICE_LINK_STATE, 0, 0);
    EXPECT_FALSE(CMainWnd::DeviceLinkOk());
    EXPECT_TRUE(Visible("Error_device_Link"));
    window->SendMessage(UWM_DEVICE_LINK_STATE, 1, 0);
    EXPECT_TRUE(CMainWnd::DeviceLinkOk());
    EXPECT_FALSE(Visible("Error_device_Link"));

    CControlUI* setbtn = window->CaptionButton("setbtn");
    // A fore image is set first, so its clearing by UWM_UPDATE_SEEN is visible.
    setbtn->SetForeImage("file='common/caption_settings.png'");
    window->SendMessage(UWM_UPDATE_SEEN, 0, 0);
    EXPECT_EQ(setbtn->GetForeImage(), "");

    // The wParam reaches OnDeviceArrived unchanged as the row.
    window->SendMessage(UWM_DEVICE_ARRIVED, 4, 0);
    EXPECT_EQ(window->arrivals, std::vector<WParam>{4});
}

TEST_F(MainWndTest, CopyDataFromTheAudioCaptureProgramIsCutToItsBuffer) {
    Open();
    std::vector<uint8_t> block(3000);
    // Byte i holds (i·7 + 1) mod 256, so nearby bytes differ and a block copied from the wrong
    // offset fails the compare.
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i * 7 + 1);
    // Kind 1 carries 3000 bytes; only the first kAudioSpectrumBytes of them are kept.
    CopyDataStruct spectrum{1, static_cast<uint32_t>(block.size()), block.data()};
    window->SendMessage(WM_COPYDATA, 0, reinterpret_cast<LParam>(&spectrum));
    const auto got = window->AudioSpectrumBuffer();
    ASSERT_EQ(got.size(), CMainWnd::kAudioSpectrumBytes);
    EXPECT_TRUE(std::equal(got.begin(), got.end(), block.begin()));

    // Kind 2 with 30 bytes from offset 100; the whole values buffer is then compared with the
    // block from that offset.
    CopyDataStruct values{2, 30, block.data() + 100};
    window->SendMessage(WM_COPYDATA, 0, reinterpret_cast<LParam>(&values));
    EXPECT_TRUE(std::equal(window->AudioValuesBuffer().begin(), window->AudioValuesBuffer().end(),
                           block.begin() + 100));
    // Other kinds and empty blocks change nothing.
    std::vector<uint8_t> zeros(64, 0);
    CopyDataStruct other{3, 64, zeros.data()};
    CopyDataStruct empty{2, 0, nullptr};
    window->SendMessage(WM_COPYDATA, 0, reinterpret_cast<LParam>(&other));
    window->SendMessage(WM_COPYDATA, 0, reinterpret_cast<LParam>(&empty));
    // The first bytes of both buffers are still the earlier ones, so neither the kind-3 block nor
    // the empty one was copied in.
    EXPECT_EQ(window->AudioValuesBuffer()[0], block[100]);
    EXPECT_EQ(window->AudioSpectrumBuffer()[0], block[0]);
}

// Records the lighting-control broadcasts that reach it over the bus.
class BroadcastProbe : public IMessageTarget {
public:
    // The handle routes the messages sent to it into HandleMessage of this probe.
    BroadcastProbe() : handle(CreateWindowHandle(this)) {}
    ~BroadcastProbe() override { DestroyWindowHandle(handle); }
    LResult HandleMessage(uint32_t msg, WParam wParam, LParam lParam) override {
        if (msg == UWM_LIGHT_CONTROL_NOTIFY_MSG) seen.push_back({wParam, lParam});
        return 0;
    }
    WindowHandle handle;
    std::vector<std::pair<WParam, LParam>> seen;
};

TEST_F(MainWndTest, LightingControlIsAnnouncedToggledAndSetByOtherPrograms) {
    // A private session bus, so the broadcasts stay within the test.
    sessionBus = std::make_unique<test::PrivateBusDaemon>();
    ASSERT_TRUE(sessionBus->Running());
    bus = std::make_unique<DesktopBus>();
    ASSERT_TRUE(bus->Connect());
    BroadcastProbe probe;
    // Published before Open, so the window's first announcement, (1, 1) at start, can reach the
    // probe.
    ASSERT_TRUE(bus->PublishWindow(probe.handle, "Probe", "LightingWatcher"));
    Open(bus.get());
    ASSERT_TRUE(test::RunUntil([&] { return probe.seen.size() == 1; }));
    EXPECT_EQ(probe.seen[0], (std::pair<WParam, LParam>{1, 1}));

    CUiTestDriver driver(window->GetPaintManager());
    ASSERT_TRUE(driver.Click("control_light_status"));
    PumpPendingMessages();
    // The click turns the lighting control off, changes the label and broadcasts (1, 0).
    EXPECT_FALSE(window->LightControl());
    EXPECT_EQ(window->GetPaintManager().FindControl("control_light_status")->GetText(), "不控制灯光");
    ASSERT_TRUE(test::RunUntil([&] { return probe.seen.size() == 2; }));
    EXPECT_EQ(probe.seen[1], (std::pair<WParam, LParam>{1, 0}));

    // Another program hands the lighting back: no broadcast for that.
    window->PostMessage(UWM_LIGHT_CONTROL_SET_MSG, 1, 1);
    // wParam other than 1 and lParam other than 0 or 1 are not this message's.
    window->PostMessage(UWM_LIGHT_CONTROL_SET_MSG, 0, 0);
    window->PostMessage(UWM_LIGHT_CONTROL_SET_MSG, 1, 7);
    // One pump delivers all three posts; only the first of them changes the lighting control.
    PumpPendingMessages();
    EXPECT_TRUE(window->LightControl());
    EXPECT_EQ(window->GetPaintManager().FindControl("control_light_status")->GetText(), "控制灯光");
    // A click announces again; had the set message broadcast, its (1, 1) would come first.
    ASSERT_TRUE(driver.Click("control_light_status"));
    ASSERT_TRUE(test::RunUntil([&] { return probe.seen.size() >= 3; }));
    EXPECT_EQ(probe.seen[2], (std::pair<WParam, LParam>{1, 0}));
}

// Plays logind on a private system bus.
class FakeLogind {
public:
    // Connects to the given private bus as a client and takes the logind name; ok_ stays false if
    // the start or the name request fails.
    explicit FakeLogind(const std::string& address) {
        sd_bus_new(&bus_);
        sd_bus_set_address(bus_, address.c_str());
        sd_bus_set_bus_client(bus_, 1);
        ok_ = sd_bus_start(bus_) >= 0 && sd_bus_request_name(bus_, "org.freedesktop.login1", 0) >= 0;
    }
    ~FakeLogind() { sd_bus_flush_close_unref(bus_); }
    bool Ok() const { return ok_; }
    // Emits PrepareForSleep with the given flag and flushes, so the signal has left before this
    // returns.
    bool PrepareForSleep(bool sleeping) {
        const int r = sd_bus_emit_signal(bus_, "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                                         "PrepareForSleep", "b", static_cast<int>(sleeping));
        return r >= 0 && sd_bus_flush(bus_) >= 0;
    }

private:
    sd_bus* bus_ = nullptr;
    bool ok_ = false;
};

TEST_F(MainWndTest, AfterSuspendADeviceArrivalIsIgnoredUntilResume) {
    test::PrivateBusDaemon systemBus;
    ASSERT_TRUE(systemBus.Running());
    // Set before Open, so the window's power watcher connects to the private system bus.
    test::ScopedEnv address{"DBUS_SYSTEM_BUS_ADDRESS", systemBus.Address()};
    Open();
    // Waiting until the watcher listens before signalling keeps the sleep signal from being
    // missed.
    ASSERT_TRUE(window->Power().WaitUntilListening());
    FakeLogind logind(systemBus.Address());
    ASSERT_TRUE(logind.Ok());

    ASSERT_TRUE(logind.PrepareForSleep(true));
    ASSERT_TRUE(test::RunUntil([] { return !CMainWnd::SystemAwake(); }));
    window->SendMessage(UWM_DEVICE_ARRIVED, 2, 0);
    window->SendMessage(Registered("Game_Start"), 0, 3);  // nor do game events start the timer
    MessageClock::Advance(CMainWnd::kGameLightDelayMs);
    PumpPendingMessages();
    // While asleep neither the arrival nor the game timer got through.
    EXPECT_TRUE(window->arrivals.empty());
    EXPECT_EQ(window->Fired(CMainWnd::kGameLightTimer), 0);

    ASSERT_TRUE(logind.PrepareForSleep(false));
    ASSERT_TRUE(test::RunUntil([] { return CMainWnd::SystemAwake(); }));
    // After resume the same arrival reaches OnDeviceArrived.
    window->SendMessage(UWM_DEVICE_ARRIVED, 2, 0);
    EXPECT_EQ(window->arrivals, std::vector<WParam>{2});
}

TEST_F(MainWndTest, ShutDownReportsASlotThreadThatIgnoresItsExitEventAndStillEnds) {
    DebugOutput::Capture capture;
    Event release(true);
    std::atomic<bool> stuckEnded{false};
    Open(nullptr, [&](TestMainWnd& w) {
        // This worker ignores its exit event and ends only when release is set.
        w.SetSlotWorker(CMainWnd::kAudioCaptureSlot, [&](WindowHandle, Event&) {
            release.Wait(kInfinite);
            stuckEnded = true;
        });
    });
    ASSERT_TRUE(window->Threads().IsRunning(CMainWnd::kAudioCaptureSlot));
    // DestroyWindow blocks the test thread while it waits for the slots, so the release must come
    // from another thread; it waits up to 20 s for the timeout report before releasing.
    std::thread releaser([&] {
        capture.WaitFor("所有对象处于非激发状态，超时 1", 20000);
        release.Set();
    });
    window->DestroyWindow();
    releaser.join();
    EXPECT_TRUE(capture.Contains("所有对象处于非激发状态，超时 1"));
    EXPECT_FALSE(capture.Contains("超时 8"));  // the well-behaved slot ended in time
    // The stuck slot ran to its end, and both slots are stopped afterwards.
    EXPECT_TRUE(stuckEnded);
    EXPECT_FALSE(window->Threads().IsRunning(CMainWnd::kAudioCaptureSlot));
    EXPECT_FALSE(window->Threads().IsRunning(CMainWnd::kLightSyncSlot));
    EXPECT_EQ(window->GetHWND(), 0u);
    int code = -1;
    ASSERT_TRUE(IsQuitPending(&code));
    EXPECT_EQ(code, 0);
}

// The target of the hook messages: a copy of each record, which lives only during the message.
class HookSpy : public IMessageTarget {
public:
    struct Seen {
        uint32_t msg;
        WParam wParam;
        KeyboardHookRecord key;
        MouseHookRecord mouse;
    };
    std::vector<Seen> seen;
    WindowHandle handle = CreateWindowHandle(this);
    ~HookSpy() override { DestroyWindowHandle(handle); }
    // The message id decides the record type: the append-mode keyboard message carries a keyboard
    // record, any other a mouse record.
    LResult HandleMessage(uint32_t msg, WParam wParam, LParam lParam) override {
        Seen copy{msg, wParam, {}, {}};
        if (msg == CDeviceHook::KeyboardMessage(CDeviceHook::kModeAppend)) {
            copy.key = *reinterpret_cast<const KeyboardHookRecord*>(lParam);
        } else {
            copy.mouse = *reinterpret_cast<const MouseHookRecord*>(lParam);
        }
        seen.push_back(copy);
        return 0;
    }
};

TEST_F(MainWndTest, WithoutAnXServerTheHookSeesTheWindowsOwnKeysAndClicks) {
    WindowInputBackend own;
    Open(nullptr, [&own](TestMainWnd& w) { w.SetInputBackend(&own); });
    ASSERT_NE(window->InputHook(), nullptr);
    // Without an X server the hook is fed by the window's own input, not system-wide.
    EXPECT_FALSE(window->InputHook()->SystemWide());
    // Before the hook runs, the window's input is the window's.
    window->SendMessage(WM_KEYDOWN, 'A', MakeKeyLParam(0x04));
    HookSpy spy;
    // Installed in append mode for keys and mouse, with the spy as the target of its messages.
    ASSERT_EQ(window->InputHook()->InstallInputHooks(CDeviceHook::kModeAppend, spy.handle, true, true), 1);
    window->SendMessage(WM_KEYDOWN, 'A', MakeKeyLParam(0x04));
    window->SendMessage(WM_KEYUP, 0, MakeKeyLParam(0xE4));  // Right Ctrl
    window->SendMessage(WM_KEYDOWN, 0, MakeKeyLParam(0x00));  // a key without a usage
    window->SendMessage(WM_RBUTTONDOWN, 0, MakePointLParam(10, 20));
    PumpPendingMessages();

    const uint32_t keys = CDeviceHook::KeyboardMessage(CDeviceHook::kModeAppend);
    // Three records for four messages: the key without a usage gives none, and the key sent before
    // installing gave none either.
    ASSERT_EQ(spy.seen.size(), 3u);
    EXPECT_EQ(spy.seen[0].msg, keys);
    EXPECT_EQ(spy.seen[0].wParam, hook::kKeyDown);
    EXPECT_EQ(spy.seen[0].key.scanCode, 0x1Eu);
    EXPECT_EQ(spy.seen[1].wParam, hook::kKeyUp);
    EXPECT_EQ(spy.seen[1].key.scanCode, 0x1Du);
    // The Right Ctrl record carries the extended flag.
    EXPECT_EQ(spy.seen[1].key.flags & hook::kExtendedFlag, 1u);
    EXPECT_EQ(spy.seen[2].msg, CDeviceHook::MouseMessage(CDeviceHook::kModeAppend));
    EXPECT_EQ(spy.seen[2].wParam, hook::kRightDown);
    const CDuiRect frame = window->GetWindowRect();
    // The click's window-relative point is turned into screen coordinates: frame.left + 10 and
    // frame.top + 20.
    EXPECT_EQ(spy.seen[2].mouse.x, frame.left + 10);
    EXPECT_EQ(spy.seen[2].mouse.y, frame.top + 20);

    // Stopped, the window's input reaches the hook no more.
    window->InputHook()->RemoveInputHooks();
    window->SendMessage(WM_KEYDOWN, 'A', MakeKeyLParam(0x04));
    PumpPendingMessages();
    // After RemoveInputHooks the count stays at 3.
    EXPECT_EQ(spy.seen.size(), 3u);
    // The backend goes before the window does not.
    window->DestroyWindow();
    window.reset();
}

}  // namespace
}  // namespace p905
