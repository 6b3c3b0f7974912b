// The device page base in a headless window, against the virtual devices:
// the picture's buttons, the LED list and frames, the function tabs, the
// messages to the main window, the event interfaces with their sync
// threads, and the light thread's waking and stopping.
#include "device/models/CTorvaneUSBDevice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <tuple>
#include <vector>

#include "device/hid/VirtualHidBus.h"
#include "device/models/IDeviceLightSpot.h"
#include "platform/DebugOutput.h"
#include "sim/DevicePresets.h"
#include "sim/VirtualDevice.h"
#include "support/RunUntil.h"
#include "support/TempFolder.h"
#include "ui/controls/CButtonUI.h"
#include "ui/layout/CTabLayoutUI.h"
#include "ui/testing/CHeadlessWindowUI.h"

namespace p905 {
namespace {

using sim::Connection;

// Upper bound in milliseconds for every wait on a thread, event or captured debug line in these
// tests, so a hang fails the test instead of blocking the run.
constexpr uint32_t kBoundMs = 10000;
// Debug line written when stopping a thread runs past its bound; clean-stop tests check that it
// never appears, and the blocked-thread test waits for it before releasing the thread.
constexpr char kTimeoutText[] = "线程退出：：对象处于非激发状态，超时";
// Debug line written when a stopped thread ended in time; the trailing newline is part of the text
// matched.
constexpr char kEndedText[] = "线程退出：：对象处于激发状态\n";
// Debug line written when an event interface's sync thread leaves its loop, whether it was stopped
// or its device went away.
constexpr char kSyncEndText[] = "MS 设备同步线程设定退出";

// A spot of the picture as the key-button widget will be: it records what it was lit with.
class TestKeyButton : public CButtonUI, public IDeviceLightSpot {
public:
    // The class name matches the skin tag, but binding finds spots through the interface below,
    // which is why a stock Button named key_2 is not bound.
    std::string GetClass() const override { return "DeviceKeyButton"; }
    // Answers the light-spot interface name with this object seen as IDeviceLightSpot and hands
    // every other name to the button, so the skin still treats it as a button.
    void* GetInterface(std::string_view name) override {
        if (name == kInterfaceName) return static_cast<IDeviceLightSpot*>(this);
        return CButtonUI::GetInterface(name);
    }
    // Records the last colour, intensity and on flag and sets lit; tests clear lit by hand to see
    // whether a later frame painted this spot again.
    void SetLight(uint32_t colour, uint8_t intensity, bool on) override {
        lit = true;
        this->colour = colour;
        this->intensity = intensity;
        this->on = on;
    }
    bool lit = false;
    uint32_t colour = 0;
    uint8_t intensity = 0;
    bool on = false;
};

// The device list entry: counts its reload timer.
class TestEntry : public CControlUI {
public:
    // Kills the page's reload timer before counting, so each arming is counted once; every event
    // still reaches the base control.
    void DoEvent(TEventUI& event) override {
        if (event.Type == UIEVENT_TIMER && event.wParam == CTorvaneUSBDevice::kReloadTimerId) {
            GetManager()->KillTimer(this, event.wParam);
            ++reloads;
        }
        CControlUI::DoEvent(event);
    }
    // Atomic because the test reads the count while waiting for the timer.
    std::atomic<int> reloads{0};
};

// A mouse-like page: 4 LEDs, 10 key buttons; its own effect (mode 2) can be held.
class TestPage : public CTorvaneUSBDevice {
public:
    // Kind, model folder and both counts are set before the skin is built, so binding sizes its
    // tables from 10 key buttons and 4 LEDs.
    TestPage() {
        SetDeviceKind(kKindMouseCable);
        SetModelFolder("mouse");
        SetLedCount(4);
        SetKeyButtonCount(10);
    }
    // Threads are stopped here, in the derived destructor, so they cannot reach the overrides
    // below once this part of the object is gone.
    ~TestPage() override { StopThreads(); }
    // Records the profile and DPI stage active at refresh time and counts refreshes, which the
    // sync tests poll to know a report was handled.
    void RefreshPanels() override {
        refreshedProfile = ActiveProfile();
        refreshedStage = ActiveDpiStage();
        ++refreshes;
    }
    // Runs the real static step and then signals stepped, so light-thread tests can wait for one
    // step instead of sleeping.
    void StepStatic() override {
        CTorvaneUSBDevice::StepStatic();
        ++steps;
        stepped.Set();
    }
    // Replaces mode 2's effect step: signals that the light thread has entered it and blocks until
    // the test sets holdOwnStep, which keeps the thread past its stop bound.
    void StepOwnEffect(uint8_t) override {
        ownStepEntered.Set();
        holdOwnStep.Wait(kInfinite);
    }
    // Copies the engine's press states while holding the LED list lock, so the copy is consistent
    // with updates made under that lock.
    std::vector<LedPress> PressStates() {
        CriticalSection::Guard guard(LedListLock());
        return Engine().PressStates();
    }
    using CTorvaneUSBDevice::NotifyLinkState;
    using CTorvaneUSBDevice::NotifySettingsReread;
    using CTorvaneUSBDevice::NotifyStartUpdate;
    using CTorvaneUSBDevice::NotifyStatusPolled;
    using CTorvaneUSBDevice::SetDeviceKind;

    int refreshes = 0;
    // Profile and stage start at -1 so a test can tell that no refresh has happened yet.
    int refreshedProfile = -1;
    int refreshedStage = -1;
    // Atomic since the light thread increments it while the test reads it.
    std::atomic<int> steps{0};
    p905::Event stepped{false};
    p905::Event ownStepEntered{true};
    p905::Event holdOwnStep{true};
};

// Maps the skin's custom tags to the test classes; any other name gives nullptr, leaving it to the
// builder's own handling.
class Callback : public IDialogBuilderCallback {
public:
    CControlUI* CreateControl(std::string_view name) override {
        if (name == "TestPage") return new TestPage();
        if (name == "DeviceKeyButton") return new TestKeyButton();
        if (name == "TestEntry") return new TestEntry();
        return nullptr;
    }
};

// The SelectPanel holds spots that test the binding rules: a name differing in case, a stock
// Button, an index past the 10 key buttons, a hidden LED spot and an LED index past the 4 LEDs;
// the two tab layouts hold 5 and 3 pages.
constexpr char kPictureSkin[] = R"(<Window><VerticalLayout>
  <TestEntry name="entry" height="10"/>
  <TestPage name="page">
    <VerticalLayout name="SelectPanel" width="300">
      <DeviceKeyButton name="key_0" height="10"/>
      <DeviceKeyButton name="KEY_3" height="10"/>
      <Button name="key_2" height="10"/>
      <DeviceKeyButton name="key_12" height="10"/>
      <DeviceKeyButton name="light_1" height="10"/>
      <DeviceKeyButton name="light_2" height="10" visible="false"/>
      <DeviceKeyButton name="light_9" height="10"/>
    </VerticalLayout>
    <TabLayout name="device_function_switch">
      <Control/><Control/><Control/><Control/><Control/>
    </TabLayout>
    <TabLayout name="device_key_function_switch">
      <Control/><Control/><Control/>
    </TabLayout>
  </TestPage>
</VerticalLayout></Window>)";

// No SelectPanel, so nothing is bound; used where only the page's device side and threads matter.
constexpr char kBareSkin[] = R"(<Window><VerticalLayout>
  <TestEntry name="entry" height="10"/>
  <TestPage name="page"><Control name="picture"/></TestPage>
</VerticalLayout></Window>)";

class DevicePageTest : public ::testing::Test {
protected:
    // Turns on the virtual HID bus before any device path is opened, and creates the data folder
    // under the temporary XDG_DATA_HOME set by dataHome_.
    void SetUp() override {
        VirtualHidBus::Enable(true);
        std::filesystem::create_directories(std::filesystem::path(data_.Path()) / "P905-DAL");
    }
    // Order matters: destroying the window stops the page's threads while the virtual devices they
    // use still exist; only then are the devices freed and the bus unplugged and disabled.
    void TearDown() override {
        window_.reset();  // the page, with its threads
        devices_.clear();
        VirtualHidBus::Instance().UnplugAll();
        VirtualHidBus::Enable(false);
    }

    // Each call builds a fresh headless window and wires the page to the entry, so reload timers
    // armed by sync reports reach TestEntry.
    TestPage& Build(const char* skin) {
        window_ = std::make_unique<CHeadlessWindowUI>(400, 400);
        EXPECT_NE(window_->Build(skin, &callback_), nullptr);
        page_ = dynamic_cast<TestPage*>(window_->Manager().FindControl("page"));
        entry_ = dynamic_cast<TestEntry*>(window_->Manager().FindControl("entry"));
        page_->SetDeviceEntry(entry_);
        return *page_;
    }
    TestKeyButton* Spot(const char* name) {
        return dynamic_cast<TestKeyButton*>(window_->Manager().FindControl(name));
    }
    CTabLayoutUI* Tabs(const char* name) {
        return dynamic_cast<CTabLayoutUI*>(window_->Manager().FindControl(name));
    }
    // The device lives in devices_ until TearDown; the returned reference stays valid as the
    // vector grows because it holds unique_ptrs.
    sim::VirtualDevice& Plug(sim::DeviceDescription description, Connection connection) {
        devices_.push_back(std::make_unique<sim::VirtualDevice>(std::move(description)));
        EXPECT_TRUE(devices_.back()->Plug(connection));
        return *devices_.back();
    }
    // Opens the page's command interface as the main window does.
    void OpenCommandInterface(sim::VirtualDevice& device) {
        CDeviceChannel& channel = page_->Channel();
        // Holds the channel's IO lock while opening the cable interface and marking the channel
        // connected in mode 1, so other holders of the lock see both changes together.
        CriticalSection::Guard guard(channel.IoLock());
        ASSERT_TRUE(channel.CableInterface().Open(device.CommandPath(Connection::Cable), true, true, true, false));
        channel.SetConnected(true);
        channel.SetConnectionMode(1);
    }
    // Fixed colour 10, 20, 30 and effect option 1, so expected colours in the frame and
    // light-thread tests can be written from these numbers.
    LightInfoRecord Light(uint8_t mode, uint8_t brightness, uint8_t speed) {
        LightInfoRecord info;
        info.selectItem = mode;
        info.brightness = brightness;
        info.speed = speed;
        info.effectOption = 1;
        info.red = 10;
        info.green = 20;
        info.blue = 30;
        return info;
    }

    // dataHome_ is declared after data_, so the folder exists before the variable points at it,
    // and the variable is restored before the folder is removed.
    test::TempFolder data_;
    test::ScopedEnv dataHome_{"XDG_DATA_HOME", data_.Path()};
    Callback callback_;
    std::vector<std::unique_ptr<sim::VirtualDevice>> devices_;
    std::unique_ptr<CHeadlessWindowUI> window_;
    TestPage* page_ = nullptr;
    TestEntry* entry_ = nullptr;
};

TEST_F(DevicePageTest, BindsNumberedSpotsOfTheSelectPanelWithinTheTables) {
    TestPage& page = Build(kPictureSkin);
    // Binding scans the SelectPanel children by name for key_ and light_ with an index under the
    // key-button and LED counts, and takes only controls exposing the light-spot interface.
    page.BindKeyButtons();

    EXPECT_EQ(page.KeyButton(0), Spot("key_0"));
    EXPECT_EQ(page.KeyButton(3), Spot("KEY_3")) << "names compare ignoring case";
    EXPECT_EQ(page.KeyButton(2), nullptr) << "a stock button is no picture spot";
    EXPECT_EQ(page.KeyButton(12), nullptr);
    EXPECT_EQ(page.LedButton(1), Spot("light_1"));
    EXPECT_EQ(page.LedButton(9), nullptr) << "an LED spot beyond the LED list is ignored";
    EXPECT_EQ(page.LedCount(), 4u);

    // A bound LED spot starts white, in the list and on the spot.
    EXPECT_EQ(page.GetLedColour(1), 0xFFFFFFFFu);
    EXPECT_TRUE(Spot("light_1")->lit);
    // The list holds 0xFFFFFFFF with full alpha while the spot gets the 24-bit 0xFFFFFF at
    // intensity 255; LED 0 has no spot and stays 0.
    EXPECT_EQ(Spot("light_1")->colour, 0xFFFFFFu);
    EXPECT_EQ(Spot("light_1")->intensity, 255);
    EXPECT_FALSE(Spot("light_9")->lit);
    EXPECT_EQ(page.GetLedColour(0), 0u);

    // Clearing the model folder and binding again empties both tables and the LED list, so
    // LedCount drops from 4 to 0.
    page.SetModelFolder("");
    page.BindKeyButtons();
    EXPECT_EQ(page.KeyButton(0), nullptr);
    EXPECT_EQ(page.LedButton(1), nullptr);
    EXPECT_EQ(page.LedCount(), 0u) << "without a model folder the tables and the LED list are emptied";
}

TEST_F(DevicePageTest, LedColourOutsideTheListIsIgnoredAndReadsAsZero) {
    TestPage& page = Build(kPictureSkin);
    // Indexes -1 and 4 fall outside the 4-entry list, so both writes are dropped, and reads at -1,
    // 4 and 1000 give 0.
    page.SetLedColour(2, 0x80302010);
    page.SetLedColour(-1, 0x11111111);
    page.SetLedColour(4, 0x22222222);
    EXPECT_EQ(page.GetLedColour(2), 0x80302010u);
    EXPECT_EQ(page.GetLedColour(-1), 0u);
    EXPECT_EQ(page.GetLedColour(4), 0u);
    EXPECT_EQ(page.GetLedColour(1000), 0u);
    const std::vector<LedColour> leds = page.LedColours();
    ASSERT_EQ(leds.size(), 4u);
    // 0x80302010 splits low byte first into 0x10, 0x20, 0x30 and 0x80, in LedColour's field order.
    EXPECT_EQ(leds[2], (LedColour{0x10, 0x20, 0x30, 0x80}));
    EXPECT_EQ(leds[3], LedColour{});
}

TEST_F(DevicePageTest, PageWithoutSelectPanelBindsNothingAndStillTalksToTheDevice) {
    TestPage& page = Build(kBareSkin);
    page.BindKeyButtons();
    // With no SelectPanel all ten key spots and four LED spots stay null, yet the LED list keeps
    // the 4 entries set in the constructor.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(page.KeyButton(i), nullptr);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(page.LedButton(i), nullptr);
    EXPECT_EQ(page.LedCount(), 4u);
    page.StepStatic();
    EXPECT_TRUE(page.PushLedFrame()) << "a frame with no spots to paint is still taken";

    sim::VirtualDevice& mouse = Plug(sim::DevicePresets::Mouse(), Connection::Cable);
    OpenCommandInterface(mouse);
    // Reading device info through the opened cable interface needs no bound spots; the mouse
    // firmware counts exactly one command 3 for it.
    ASSERT_EQ(page.Channel().ReadDeviceInfo(page.InfoBlock()), CDeviceChannel::kOk);
    EXPECT_TRUE(page.InfoBlock().HasSignature());
    EXPECT_EQ(mouse.Firmware().CommandCount(3), 1u);
}

TEST_F(DevicePageTest, FramePaintsVisibleSpotsOnlyWhenTheColoursChanged) {
    TestPage& page = Build(kPictureSkin);
    page.BindKeyButtons();
    // Mode 0 at brightness 4 is expected to give intensity 255; lit is cleared on both spots after
    // the first step, so only the next frame's painting shows.
    page.SetLightInfo(Light(0, 4, 0));
    page.StepStatic();
    Spot("light_1")->lit = false;
    Spot("light_2")->lit = false;

    ASSERT_TRUE(page.PushLedFrame());
    // Colour word: red, blue, green from the low byte.
    EXPECT_TRUE(Spot("light_1")->lit);
    // With red 10, green 20 and blue 30 the word is 0x0A | 0x1E00 | 0x140000 = 0x141E0A.
    EXPECT_EQ(Spot("light_1")->colour, 10u | 30u << 8 | 20u << 16);
    EXPECT_EQ(Spot("light_1")->intensity, 255);
    EXPECT_TRUE(Spot("light_1")->on);
    EXPECT_FALSE(Spot("light_2")->lit) << "a hidden spot is left alone";

    Spot("light_1")->lit = false;
    // A second step with the same light info leaves the colours unchanged, so PushLedFrame returns
    // false and paints nothing.
    page.StepStatic();
    EXPECT_FALSE(page.PushLedFrame()) << "the same colours again: nothing to paint";
    EXPECT_FALSE(Spot("light_1")->lit);

    // Brightness 1 changes the colours, but the frame is held while the page or its window is
    // hidden and is painted once both are shown, at intensity 50.
    page.SetLightInfo(Light(0, 1, 0));
    page.StepStatic();
    page.SetVisible(false);
    EXPECT_FALSE(page.PushLedFrame()) << "a page that is not shown paints nothing";
    page.SetVisible(true);
    page.SetWindowShown(false);
    EXPECT_FALSE(page.PushLedFrame()) << "nor does a page of a hidden window";
    page.SetWindowShown(true);
    EXPECT_TRUE(page.PushLedFrame()) << "and paints the new frame once shown again";
    EXPECT_EQ(Spot("light_1")->intensity, 50);
}

TEST_F(DevicePageTest, FunctionTabsSelectThePagesOfBothSwitches) {
    struct Case {
        int tab;
        uint8_t kind;
        int functionPage;
        int keyPage;  // -1: the key switch is left as it was
    };
    // Each case sets a kind, puts the key switch on page 2 and then selects the tab; a keyPage of
    // -1 means the key switch must still be on 2. Tab 4 gives key page 2 for kinds 3 and 7 but
    // leaves it alone for kinds 1 and 2.
    const Case cases[] = {
        {1, 2, 0, 0}, {2, 2, 0, 1}, {3, 2, 1, -1}, {4, 2, 3, -1}, {4, 1, 3, -1}, {4, 3, 0, 2}, {4, 7, 0, 2},
        {5, 2, 2, -1}, {6, 3, 0, 1}, {7, 2, 0, 2}, {8, 2, 1, -1}, {9, 2, 4, -1}, {0, 2, 0, 0}, {11, 3, 0, 0},
    };
    TestPage& page = Build(kPictureSkin);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "tab " << c.tab << " kind " << int(c.kind));
        page.SetDeviceKind(c.kind);
        Tabs("device_key_function_switch")->SelectItem(2, false);
        page.SetFunctionTab(c.tab);
        // GetFunctionTab returns the stored tab number even for 0 and 11.
        EXPECT_EQ(page.GetFunctionTab(), c.tab);
        EXPECT_EQ(Tabs("device_function_switch")->GetCurSel(), c.functionPage);
        EXPECT_EQ(Tabs("device_key_function_switch")->GetCurSel(), c.keyPage < 0 ? 2 : c.keyPage);
    }
}

TEST_F(DevicePageTest, MessagesReachTheMainWindowWithTheirNumbers) {
    // Records every message in arrival order; RunUntil waits until all five are in before the
    // checks.
    struct MainWindow : IMessageTarget {
        std::vector<std::tuple<uint32_t, WParam, LParam>> received;
        LResult HandleMessage(uint32_t msg, WParam w, LParam l) override {
            received.emplace_back(msg, w, l);
            return 0;
        }
    } main;
    const WindowHandle handle = CreateWindowHandle(&main);
    TestPage& page = Build(kBareSkin);
    page.SetMainWindow(handle);
    page.NotifySettingsReread();
    page.NotifyStatusPolled();
    page.NotifyStartUpdate(0x0905, 0x0102);
    page.NotifyLinkState(true);
    page.NotifyLinkState(false);
    ASSERT_TRUE(test::RunUntil([&] { return main.received.size() == 5; }));
    using M = std::tuple<uint32_t, WParam, LParam>;
    // 0xD00 and 0xD01 carry no parameters, 0xD04 carries the two values given to
    // NotifyStartUpdate, and 0xD05 carries the link state as 1 or 0.
    EXPECT_EQ(main.received[0], (M{0xD00, 0, 0}));
    EXPECT_EQ(main.received[1], (M{0xD01, 0, 0}));
    EXPECT_EQ(main.received[2], (M{0xD04, 0x0905, 0x0102}));
    EXPECT_EQ(main.received[3], (M{0xD05, 1, 0}));
    EXPECT_EQ(main.received[4], (M{0xD05, 0, 0}));
    DestroyWindowHandle(handle);
}

TEST_F(DevicePageTest, HostLightControlIsSentOnlyByACabledKeyboardSwitchingItOn) {
    TestPage& page = Build(kBareSkin);
    sim::VirtualDevice& keyboard = Plug(sim::DevicePresets::Keyboard(), Connection::Cable);
    OpenCommandInterface(keyboard);
    SupportedDeviceRow row;
    row.kind = kKindMouseCable;
    page.BindIdentity(row);
    // Command 28 stays at zero while the identity is a mouse and while switching off, and is sent
    // once only when a keyboard-cable identity switches on.
    page.SetHostLightControl(true);
    EXPECT_EQ(keyboard.Firmware().CommandCount(28), 0u);
    row.kind = kKindKeyboardCable;
    row.productId = SupportedDeviceTable::kKeyboardCableProductId;
    page.BindIdentity(row);
    EXPECT_EQ(page.DeviceKind(), kKindKeyboardCable);
    EXPECT_EQ(page.Identity().productId, SupportedDeviceTable::kKeyboardCableProductId);
    // Switching off sends nothing, yet the page still records the flag as off.
    page.SetHostLightControl(false);
    EXPECT_EQ(keyboard.Firmware().CommandCount(28), 0u);
    EXPECT_FALSE(page.IsHostLightControl());
    page.SetHostLightControl(true);
    EXPECT_EQ(keyboard.Firmware().CommandCount(28), 1u);
    EXPECT_TRUE(keyboard.Firmware().HostLightControlOn());
    EXPECT_TRUE(page.IsHostLightControl());
}

TEST_F(DevicePageTest, SyncReportsSetProfileAndStageAndRefreshThePage) {
    TestPage& page = Build(kBareSkin);
    sim::VirtualDevice& mouse = Plug(sim::DevicePresets::Mouse(), Connection::Cable);
    // Attaching opens the event path for the given kind and starts its sync thread, which handles
    // the reports sent below.
    ASSERT_TRUE(page.AttachEventInterface(mouse.EventPath(Connection::Cable), kKindMouseCable));
    EXPECT_TRUE(page.HasEventInterface());
    EXPECT_TRUE(page.IsSyncThreadRunning(kKindMouseCable));

    // Notify returns 1 for one report sent; 0x1023 is expected to give profile 3 and stage 0, and
    // 0x1153 profile 3 and stage 5, each followed by one refresh.
    ASSERT_EQ(mouse.Notify(0x1023), 1);
    ASSERT_TRUE(test::RunUntil([&] { return page.refreshes == 1; }));
    EXPECT_EQ(page.refreshedProfile, 3);
    EXPECT_EQ(page.refreshedStage, 0);

    ASSERT_EQ(mouse.Notify(0x1153), 1);
    ASSERT_TRUE(test::RunUntil([&] { return page.refreshes == 2; }));
    EXPECT_EQ(page.refreshedProfile, 3);
    EXPECT_EQ(page.refreshedStage, 5);

    // A sync request arms the entry's reload timer instead of refreshing, so the refresh count
    // stays at 2.
    ASSERT_EQ(mouse.RequestSync(), 1);
    ASSERT_TRUE(test::RunUntil([&] { return entry_->reloads == 1; })) << "0x0401 arms the entry's reload timer";
    EXPECT_EQ(page.refreshes, 2);
}

TEST_F(DevicePageTest, KeyPressStartsThePressEffectOnlyInTheReactiveMode) {
    TestPage& page = Build(kBareSkin);
    sim::VirtualDevice& mouse = Plug(sim::DevicePresets::Mouse(), Connection::Cable);
    ASSERT_TRUE(page.AttachEventInterface(mouse.EventPath(Connection::Cable), kKindMouseCable));

    // Mode 1 is not the reactive mode, so the press leaves every state not rising; the Notify
    // after it only provides a refresh that shows the press was handled.
    page.SetLightInfo(Light(1, 4, 0));
    mouse.PressKey();
    mouse.Notify(0x1001);  // handled after the press: marks that the press is done
    ASSERT_TRUE(test::RunUntil([&] { return page.refreshes == 1; }));
    for (const LedPress& press : page.PressStates()) EXPECT_FALSE(press.rising);

    // In the reactive mode each of the 4 LEDs starts rising at value 255 with a wheel index under
    // 192.
    page.SetLightInfo(Light(CTorvaneUSBDevice::kReactiveMode, 4, 0));
    mouse.PressKey();
    mouse.Notify(0x1002);
    ASSERT_TRUE(test::RunUntil([&] { return page.refreshes == 2; }));
    const std::vector<LedPress> presses = page.PressStates();
    ASSERT_EQ(presses.size(), 4u);
    for (const LedPress& press : presses) {
        EXPECT_TRUE(press.rising);
        EXPECT_EQ(press.value, 255);
        EXPECT_LT(press.wheelIndex, 192);
    }
}

TEST_F(DevicePageTest, UnpluggingEndsAWaitingSyncThreadAtOnce) {
    TestPage& page = Build(kBareSkin);
    // Uses the receiver connection so the checks below show the kinds are tracked apart: the
    // receiver interface is open and the cable one is not.
    sim::VirtualDevice& mouse = Plug(sim::DevicePresets::Mouse(), Connection::Receiver);
    ASSERT_TRUE(page.AttachEventInterface(mouse.EventPath(Connection::Receiver), kKindMouseReceiver));
    EXPECT_TRUE(page.IsEventInterfaceOpen(kKindMouseReceiver));
    EXPECT_FALSE(page.IsEventInterfaceOpen(kKindMouseCable));

    DebugOutput::Capture capture;
    // Unplugging lets the waiting sync thread end by itself; its end line must appear within the
    // bound, and the later detach must not report a timeout.
    mouse.Unplug(Connection::Receiver);
    EXPECT_TRUE(capture.WaitFor(kSyncEndText, kBoundMs)) << "the thread ends without being stopped";

    // Detaching after the thread has already ended still clears both the running state and the
    // interface.
    page.DetachEventInterface(kKindMouseReceiver);
    EXPECT_FALSE(page.IsSyncThreadRunning(kKindMouseReceiver));
    EXPECT_FALSE(page.HasEventInterface());
    EXPECT_FALSE(capture.Contains(kTimeoutText));
}

TEST_F(DevicePageTest, DetachStopsTheSyncThreadWithinItsBoundAndAttachCanFollow) {
    TestPage& page = Build(kBareSkin);
    sim::VirtualDevice& mouse = Plug(sim::DevicePresets::Mouse(), Connection::Cable);
    const std::string path = mouse.EventPath(Connection::Cable);
    ASSERT_TRUE(page.AttachEventInterface(path, kKindMouseCable));

    DebugOutput::Capture capture;
    // Detaching a live interface stops its thread in time: the ended and sync-end lines appear and
    // the timeout line does not.
    page.DetachEventInterface(kKindMouseCable);
    EXPECT_TRUE(capture.Contains(kEndedText));
    EXPECT_TRUE(capture.Contains(kSyncEndText));
    EXPECT_FALSE(capture.Contains(kTimeoutText));
    EXPECT_FALSE(page.IsEventInterfaceOpen(kKindMouseCable));

    // The same path can be attached again after a detach; the new thread handles 0x1002, after
    // which the active profile is 2.
    ASSERT_TRUE(page.ReattachEventInterface(path, kKindMouseCable));
    ASSERT_EQ(mouse.Notify(0x1002), 1);
    ASSERT_TRUE(test::RunUntil([&] { return page.refreshes == 1; }));
    EXPECT_EQ(page.ActiveProfile(), 2);
    // A path with no device fails to attach and starts no sync thread.
    EXPECT_FALSE(page.AttachEventInterface("virtual:hid#nothing", kKindMouseCable));
    EXPECT_FALSE(page.IsSyncThreadRunning(kKindMouseCable));
}

TEST_F(DevicePageTest, LightThreadSleepsUntilConnectedUnpausedAndShown) {
    TestPage& page = Build(kBareSkin);
    // Brightness 3 is expected to give alpha 175 for LED 0; with no connection yet, the thread
    // sleeps without stepping.
    page.SetLightInfo(Light(0, 3, 4));
    ASSERT_TRUE(page.StartLightThread());
    // A second start while the thread is running is refused.
    EXPECT_FALSE(page.StartLightThread());

    // Not connected: no step until connecting wakes the thread.
    page.Channel().SetConnected(true);
    ASSERT_TRUE(page.stepped.Wait(kBoundMs));
    EXPECT_EQ(page.LedColours()[0], (LedColour{10, 20, 30, 175}));

    // stepped is reset between pausing and unpausing, so the wait proves that the step came from
    // clearing the pause.
    page.Channel().SetLightPaused(true);
    page.stepped.Reset();
    page.Channel().SetLightPaused(false);
    ASSERT_TRUE(page.stepped.Wait(kBoundMs)) << "clearing the pause wakes it again";

    // Hiding the window or the page makes IsPictureShown false; as with the pause, the reset
    // before showing again ties the next step to that wake.
    page.SetWindowShown(false);
    EXPECT_FALSE(page.IsPictureShown());
    page.stepped.Reset();
    page.SetWindowShown(true);
    ASSERT_TRUE(page.stepped.Wait(kBoundMs)) << "showing the window wakes it";
    page.SetVisible(false);
    EXPECT_FALSE(page.IsPictureShown());
    page.stepped.Reset();
    page.SetVisible(true);
    ASSERT_TRUE(page.stepped.Wait(kBoundMs)) << "showing the page wakes it";

    DebugOutput::Capture capture;
    // A thread that leaves in time stops with StopOutcome::Ended and writes both the light
    // thread's exit line and the ended line.
    EXPECT_EQ(page.StopLightThread(), StopOutcome::Ended);
    EXPECT_TRUE(capture.Contains("MS灯光线程设定退出"));
    EXPECT_TRUE(capture.Contains(kEndedText));
}

TEST_F(DevicePageTest, LightThreadBlockedPastItsBoundIsReportedAndStillJoined) {
    TestPage& page = Build(kBareSkin);
    page.SetLightInfo(Light(2, 4, 4));  // the page's own effect, which the test holds
    page.Channel().SetConnected(true);
    ASSERT_TRUE(page.StartLightThread());
    // The thread is now blocked inside StepOwnEffect, so StopLightThread cannot finish within its
    // bound.
    ASSERT_TRUE(page.ownStepEntered.Wait(kBoundMs));

    DebugOutput::Capture capture;
    // The releaser sets holdOwnStep only after the timeout line appears, so the stop reports
    // TimedOut and can then still join the freed thread.
    std::thread releaser([&] {
        EXPECT_TRUE(capture.WaitFor(kTimeoutText, kBoundMs));
        page.holdOwnStep.Set();
    });
    EXPECT_EQ(page.StopLightThread(), StopOutcome::TimedOut);
    releaser.join();
    EXPECT_FALSE(page.IsLightThreadRunning()) << "joined, not left behind";
    EXPECT_TRUE(capture.Contains("MS灯光线程设定退出"));
    // A timed-out stop writes the light thread's exit line but never the ended line.
    EXPECT_FALSE(capture.Contains(kEndedText));
}

}  // namespace
}  // namespace p905
