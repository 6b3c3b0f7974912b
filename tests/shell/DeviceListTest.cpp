// The device strip of the main window with virtual devices plugged and
// unplugged while the window runs headless: entries and pages that appear
// and go, the switch between cable and receiver, the receiver whose mouse
// is switched off, the selection when the selected device goes, the
// synchronised marks, the battery shown from the device's status, the key
// field of the mouse's key panel capturing keys through the input hook.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "device/models/CTorvaneMouseDevice.h"
#include "device/models/CTorvaneMousePadDevice.h"
#include "device/models/CTorvaneUSBDevice.h"
#include "device/models/MouseSettingsBlock.h"
#include "panels/CDeviceOptionUI.h"
#include "panels/CDeviceProfileUI.h"
#include "panels/CLightControlUI.h"
#include "panels/CMpDevicePowerUI.h"
#include "platform/AppMessages.h"
#include "shell/CColorSelectWnd.h"
#include "macros/CDeviceHook.h"
#include "panels/CKeySetControlUI.h"
#include "platform/ScriptedInputBackend.h"
#include "shell/CMainWnd.h"
#include "shell/DeviceDetection.h"
#include "sim/DevicePresets.h"
#include "sim/VirtualDevice.h"
#include "shell/MainWndDevicesFixture.h"
#include "support/RunUntil.h"
#include "ui/controls/CProgressUI.h"
#include "ui/core/CControlFactory.h"
#include "ui/core/CControlUI.h"
#include "ui/core/CPaintManagerUI.h"
#include "ui/core/CResourceManager.h"
#include "ui/core/UIMessages.h"
#include "ui/layout/CTabLayoutUI.h"
#include "ui/testing/CUiTestDriver.h"
#include "ui/window/CMenuWnd.h"

namespace p905 {
namespace {

using sim::Connection;
using sim::DevicePresets;
using sim::VirtualDevice;

// The fixture supplies the window, the virtual devices and helpers such as Open, Add, Entry,
// WaitShown, Visible and the scripted input used below; this subclass only gives the tests their
// own suite name.
class DeviceListTest : public MainWndDevicesFixture {};

// Before anything is plugged, the strip already holds hidden entries for the mouse and keyboard
// kinds, each with a page whose channel is closed. The no-device page is the one shown.
TEST_F(DeviceListTest, WithoutADeviceTheNoDevicePageShowsAndTheMouseAndKeyboardEntriesWaitHidden) {
    Open();
    EXPECT_TRUE(Visible("No_device_Link"));
    const std::vector<CDeviceOptionUI*> entries = window->DeviceEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]->Kind(), kKindMouseCable);
    EXPECT_EQ(entries[1]->Kind(), kKindKeyboardCable);
    for (CDeviceOptionUI* entry : entries) {
        EXPECT_FALSE(entry->IsShown());
        EXPECT_FALSE(entry->IsVisible());
        ASSERT_NE(entry->Page(), nullptr);
        EXPECT_FALSE(entry->Page()->Channel().IsConnected());
    }
    EXPECT_EQ(window->CurrentDevice(), nullptr);
    // The detection thread must already run with nothing plugged, or a later plug would go unseen.
    EXPECT_TRUE(window->Threads().IsRunning(CMainWnd::kDetectionSlot));
}

TEST_F(DeviceListTest, TheMouseFollowsItsConnectionBetweenCableAndReceiverOnOnePage) {
    Open();
    // Add only registers the virtual device; nothing is seen by the window until Plug.
    VirtualDevice& mouse = Add(DevicePresets::Mouse());
    ASSERT_TRUE(mouse.Plug(Connection::Cable));
    ASSERT_TRUE(WaitShown(kKindMouseCable, true));
    CDeviceOptionUI* entry = Entry(kKindMouseCable);
    CTorvaneUSBDevice* page = entry->Page();
    EXPECT_FALSE(Visible("No_device_Link"));
    EXPECT_EQ(window->CurrentDevice(), page);
    EXPECT_TRUE(page->Channel().IsConnected());
    EXPECT_FALSE(page->IsDongleMode());

    // The receiver as well: still one entry and one page, on the cable.
    ASSERT_TRUE(mouse.Plug(Connection::Receiver));
    // A row index of zero or more means the receiver's command path is now bound in the working
    // device table. Waiting on it makes sure the receiver was taken in before the page's mode is
    // checked.
    ASSERT_TRUE(test::RunUntil([&] { return window->WorkingDeviceTable()->RowOfPath(mouse.CommandPath(Connection::Receiver)) >= 0; }));
    EXPECT_EQ(window->DeviceEntries().size(), 2u);
    // With both links present the page stays on the cable, and no second entry appears for the
    // receiver.
    EXPECT_FALSE(page->IsDongleMode());

    // Cable out: the page goes to the receiver and asks the mouse behind it.
    mouse.Firmware().ClearTraffic();
    mouse.Unplug(Connection::Cable);
    ASSERT_TRUE(test::RunUntil([&] { return page->IsDongleMode() && page->Channel().IsConnected(); }));
    ASSERT_TRUE(test::RunUntil([&] { return TalkedThrough(mouse, sim::Route::Receiver); }));
    EXPECT_TRUE(entry->IsShown());
    // The same entry object survives the switch; no entry is recreated when the route changes.
    EXPECT_EQ(Entry(kKindMouseCable), entry);
    EXPECT_EQ(window->DeviceEntries().size(), 2u);

    // Cable in again: back on it.
    mouse.Firmware().ClearTraffic();
    ASSERT_TRUE(mouse.Plug(Connection::Cable));
    // Both conditions are needed: the page must leave receiver mode and have its channel open
    // again on the cable.
    ASSERT_TRUE(test::RunUntil([&] { return !page->IsDongleMode() && page->Channel().IsConnected(); }));
    EXPECT_TRUE(entry->IsShown());
    EXPECT_EQ(window->CurrentDevice(), page);
    EXPECT_EQ(window->DeviceEntries().size(), 2u);
}

TEST_F(DeviceListTest, AReceiverWhoseMouseIsOffHidesTheEntryUntilTheMouseWakes) {
    Open();
    VirtualDevice& mouse = Add(DevicePresets::Mouse());
    ASSERT_TRUE(mouse.Plug(Connection::Receiver));
    ASSERT_TRUE(WaitShown(kKindMouseCable, true));
    // Plugged on the receiver alone, the page starts in receiver mode.
    CTorvaneUSBDevice* page = Entry(kKindMouseCable)->Page();
    EXPECT_TRUE(page->IsDongleMode());

    mouse.SetLinked(false);  // switched off: the receiver answers alone
    // The entry is hidden even though the receiver is still plugged; a receiver without its mouse
    // does not count as a shown device.
    ASSERT_TRUE(WaitShown(kKindMouseCable, false, 4500));
    EXPECT_TRUE(Visible("No_device_Link"));
    EXPECT_TRUE(page->Channel().IsConnected());  // the receiver is still there

    mouse.SetLinked(true);
    // Relinking shows the same page again and makes it the current device once more.
    ASSERT_TRUE(WaitShown(kKindMouseCable, true, 4500));
    EXPECT_FALSE(Visible("No_device_Link"));
    EXPECT_EQ(window->CurrentDevice(), page);
}

TEST_F(DeviceListTest, UnpluggingTheSelectedDeviceSelectsAnotherAndWithNoneLeftTheNoDevicePageShows) {
    Open();
    VirtualDevice& mouse = Add(DevicePresets::Mouse());
    VirtualDevice& pad = Add(DevicePresets::MousePad());
    ASSERT_TRUE(mouse.Plug(Connection::Cable));
    ASSERT_TRUE(WaitShown(kKindMouseCable, true));
    ASSERT_TRUE(pad.Plug(Connection::Cable));
    ASSERT_TRUE(WaitShown(kKindMousePad, true));
    CDeviceOptionUI* mouseEntry = Entry(kKindMouseCable);
    CDeviceOptionUI* padEntry = Entry(kKindMousePad);
    // Three entries: the two that exist from the start plus the one the pad brought.
    EXPECT_EQ(window->DeviceEntries().size(), 3u);  // the pad's entry came with it
    EXPECT_TRUE(mouseEntry->IsSelected());          // the first one stays selected
    EXPECT_FALSE(padEntry->IsSelected());

    mouse.Unplug(Connection::Cable);
    ASSERT_TRUE(WaitShown(kKindMouseCable, false));
    // Selection moves to the remaining shown entry, and the current device and the tab layout's
    // selected page must both follow it.
    EXPECT_TRUE(padEntry->IsSelected());
    EXPECT_EQ(window->CurrentDevice(), padEntry->Page());
    // The pages live in the tab layout named device_switch; its current index must point at the
    // pad's page, not just the window's current device.
    auto* pages = static_cast<CTabLayoutUI*>(window->GetPaintManager().FindControl("device_switch"));
    EXPECT_EQ(pages->GetCurSel(), pages->GetItemIndex(padEntry->Page()));
    EXPECT_FALSE(Visible("No_device_Link"));

    pad.Unplug(Connection::Cable);
    ASSERT_TRUE(WaitShown(kKindMousePad, false));
    EXPECT_TRUE(Visible("No_device_Link"));
    EXPECT_EQ(window->CurrentDevice(), nullptr);
    // Hiding is all that happens on unplug: entries and pages are kept, so the count stays at
    // three.
    EXPECT_EQ(window->DeviceEntries().size(), 3u);  // entries and pages stay for the next time
}

TEST_F(DeviceListTest, UnpluggingOneOfTwoSynchronisedEntriesLeavesNoneSynchronised) {
    Open();
    VirtualDevice& mouse = Add(DevicePresets::Mouse());
    VirtualDevice& keyboard = Add(DevicePresets::Keyboard());
    ASSERT_TRUE(mouse.Plug(Connection::Cable));
    ASSERT_TRUE(keyboard.Plug(Connection::Cable));
    ASSERT_TRUE(WaitShown(kKindMouseCable, true));
    ASSERT_TRUE(WaitShown(kKindKeyboardCable, true));
    CDeviceOptionUI* mouseEntry = Entry(kKindMouseCable);
    CDeviceOptionUI* keyboardEntry = Entry(kKindKeyboardCable);
    // Both entries are marked by hand; the keyboard's icon then switches to the synchronised
    // image.
    mouseEntry->SetSynchronised(true);
    keyboardEntry->SetSynchronised(true);
    EXPECT_EQ(keyboardEntry->CurrentImage(), "common/device_ico/kb_device_synchro_normal.png");

    keyboard.Unplug(Connection::Cable);
    ASSERT_TRUE(WaitShown(kKindKeyboardCable, false));
    // Losing either partner clears the mark on both, and the mouse falls back to its plain
    // selected image.
    EXPECT_FALSE(mouseEntry->IsSynchronised());
    EXPECT_FALSE(keyboardEntry->IsSynchronised());
    EXPECT_EQ(mouseEntry->CurrentImage(), "common/device_ico/ms_device_selected.png");
}

TEST_F(DeviceListTest, TheCommonLightingIsOfferedWhileTwoDevicesAreShownAndWithoutACommonEffectItsButtonChangesNothing) {
    Open();
    VirtualDevice& mouse = Add(DevicePresets::Mouse());
    VirtualDevice& keyboard = Add(DevicePresets::Keyboard());
    ASSERT_TRUE(mouse.Plug(Connection::Cable));
    ASSERT_TRUE(WaitShown(kKindMouseCable, true));
    // Waiting until the devices have settled keeps the first mode change from racing with the
    // page's initial reads.
    ASSERT_TRUE(test::RunUntil([&] { return window->DevicesSettled(); }));
    auto* page = dynamic_cast<CTorvaneMouseDevice*>(Entry(kKindMouseCable)->Page());
    ASSERT_NE(page, nullptr);
    page->SetFunctionTab(1);
    CUiTestDriver driver(window->GetPaintManager());
    driver.Pump();
    // Each choice waits for the page's writer to go idle and then checks the light mode byte in
    // the virtual mouse's settings memory, so every visibility check runs after the write has
    // reached the device.
    auto chooseMode = [&](int mode) {
        ASSERT_TRUE(driver.SelectComboItem("light_combo_modeSelect", mode));
        ASSERT_TRUE(page->Writer().WaitIdle(10000));
        ASSERT_EQ(mouse.Firmware().Read(sim::MemoryRegion::Settings, MouseSettingsBlock::kLightMode, 1)[0], mode);
    };
    // One device: hidden in every mode.
    for (int mode : {0, 1, 7, 10}) {
        chooseMode(mode);
        EXPECT_FALSE(Visible("deng_same_mode")) << mode;
    }
    // A second device: shown at once for mode 7.
    chooseMode(7);
    ASSERT_TRUE(keyboard.Plug(Connection::Cable));
    ASSERT_TRUE(WaitShown(kKindKeyboardCable, true));
    // Plugging the keyboard must not steal the selection from the mouse page.
    EXPECT_EQ(window->CurrentDevice(), page);
    EXPECT_TRUE(Visible("deng_same_mode"));

    // Mode 7 has no common effect: pressing it changes nothing (no settings
    // write, the same memory and light info).
    auto settingsWrites = [&] {
        const std::vector<sim::Packet> requests = mouse.Firmware().Requests();
        return std::count_if(requests.begin(), requests.end(),
                             [](const sim::Packet& p) { return p.code == sim::kCmdWriteSettings; });
    };
    const auto writes = settingsWrites();
    // A snapshot of the whole settings block, taken to prove the click left every byte unchanged.
    const std::vector<uint8_t> memory = mouse.Firmware().Read(sim::MemoryRegion::Settings, 0, MouseSettingsBlock::kSize);
    ASSERT_TRUE(driver.Click("deng_same_mode"));
    driver.Pump();
    ASSERT_TRUE(page->Writer().WaitIdle(10000));
    EXPECT_EQ(settingsWrites(), writes);
    EXPECT_EQ(mouse.Firmware().Read(sim::MemoryRegion::Settings, 0, MouseSettingsBlock::kSize), memory);
    // The page's light info still holds mode 7 after the click.
    EXPECT_EQ(page->LightInfo().selectItem, 7);

    // A mode without the common lighting hides it; the keyboard gone hides it too.
    chooseMode(8);
    EXPECT_FALSE(Visible("deng_same_mode"));
    chooseMode(7);
    EXPECT_TRUE(Visible("deng_same_mode"));
    keyboard.Unplug(Connection::Cable);
    ASSERT_TRUE(WaitShown(kKindKeyboardCable, false));
    // With the keyboard gone only one device is shown, so the button hides.
    EXPECT_FALSE(Visible("deng_same_mode"));
}

TEST_F(DeviceListTest, AStageColourPickedWithThePickerReachesTheMouseOnlyOnOk) {
    Open();
    VirtualDevice& mouse = Add(DevicePresets::Mouse());
    ASSERT_TRUE(mouse.Plug(Connection::Cable));
    ASSERT_TRUE(WaitShown(kKindMouseCable, true));
    ASSERT_TRUE(test::RunUntil([&] { return window->DevicesSettled(); }));
    auto* page = dynamic_cast<CTorvaneMouseDevice*>(Entry(kKindMouseCable)->Page());
    ASSERT_NE(page, nullptr);
    // The test program has no "DefaultData" beside it: the page takes the sources' defaults.
    page->Profile().SetDefaultProfilePath(std::string(P905_SOURCE_FOLDER) + "/DefaultData/mouse.Json");
    page->LoadDefaultProfile();
    page->RefreshPanels();
    // At least four stages are needed because stages 2 and 3 are used below.
    ASSERT_GE(page->Settings().stages.size(), 4u);
    page->SetFunctionTab(5);
    CUiTestDriver driver(window->GetPaintManager());
    driver.Pump();
    // The stage's red, green and blue in the settings block.
    auto stageColour = [&](int stage) {
        return mouse.Firmware().Read(sim::MemoryRegion::Settings, MouseSettingsBlock::kStageOffset + 9 * stage + 6, 3);
    };
    uint32_t preset = 0;
    // Installs a hook that runs inside each modal window. It ignores any window that is not the
    // colour picker, clicks preset option 10, records that option's background colour and then
    // presses the given button. A failing ASSERT inside the hook returns only from the hook.
    auto answer = [&](const char* button) {
        CWindowWnd::SetModalHook([&preset, button](CWindowWnd& modal) {
            if (modal.GetWindowClassName() != CColorSelectWnd::kClassName) return;
            auto& picker = dynamic_cast<CColorSelectWnd&>(modal);
            CUiTestDriver inPicker(picker.GetPaintManager());
            ASSERT_TRUE(inPicker.Click("color_option_10"));
            preset = picker.GetPaintManager().FindControl("color_option_10")->GetBkColor();
            ASSERT_TRUE(inPicker.Click(button));
        });
    };

    // The stage 3 colour is read before the picker is cancelled with the later button, so the test
    // can show the cancel wrote nothing.
    const std::vector<uint8_t> before = stageColour(3);
    answer("laterbtn");
    ASSERT_TRUE(driver.Click("DPI_color_option_3"));
    ASSERT_TRUE(page->Writer().WaitIdle(10000));
    EXPECT_EQ(stageColour(3), before);
    // Once the picker has closed, the window reports zero for it.
    EXPECT_EQ(window->ColourPicker(), 0u);

    answer("okbtn");
    ASSERT_TRUE(driver.Click("DPI_color_option_2"));
    ASSERT_TRUE(page->Writer().WaitIdle(10000));
    // The hook is removed before the test ends, because it captures preset by reference.
    CWindowWnd::SetModalHook(nullptr);
    // A non-zero preset proves the hook ran inside the picker.
    ASSERT_NE(preset, 0u);
    // The preset is split high byte first, into bits 16-23, 8-15 and 0-7, and must match the three
    // stage bytes in that order.
    EXPECT_EQ(stageColour(2), (std::vector<uint8_t>{static_cast<uint8_t>(preset >> 16), static_cast<uint8_t>(preset >> 8),
                                                    static_cast<uint8_t>(preset)}));
    // Both the page's stored colour and the option's background carry the preset with the top byte
    // set to 0xFF.
    EXPECT_EQ(page->StageColour(2), preset | 0xFF000000u);
    EXPECT_EQ(window->GetPaintManager().FindControl("DPI_color_option_2")->GetBkColor(), preset | 0xFF000000u);
}

TEST_F(DeviceListTest, TheBatteryShowsTheDevicesStatusReadThroughItsEventInterface) {
    Open();
    VirtualDevice& mouse = Add(DevicePresets::Mouse());
    // The battery status is set on the firmware before plugging, so the first status read already
    // returns it.
    mouse.Firmware().SetBattery(30, 1);
    ASSERT_TRUE(mouse.Plug(Connection::Receiver));
    ASSERT_TRUE(WaitShown(kKindMouseCable, true));
    CMpDevicePowerUI* battery = Entry(kKindMouseCable)->BatteryControl();
    ASSERT_NE(battery, nullptr);
    CPaintManagerUI& pm = window->GetPaintManager();
    // The label is polled because the status arrives asynchronously after the entry is shown.
    ASSERT_TRUE(test::RunUntil([&] { return pm.FindSubControlByName(battery, "device_power_value")->GetText() == "30%"; }));
    auto* bar = static_cast<CProgressUI*>(pm.FindSubControlByName(battery, "device_Power_progress"));
    // With a level of 30 the test expects the progress bar's value to be 70, not 30.
    EXPECT_EQ(bar->GetValue(), 70);
    // The wireless logo shows because this mouse is plugged through the receiver.
    EXPECT_TRUE(pm.FindSubControlByName(battery, "device_wuxian_logo")->IsVisible());  // through the receiver
    EXPECT_EQ(pm.FindSubControlByName(battery, "device_power_status")->GetBkImage(), "file='power/powering.png'");
    EXPECT_TRUE(Visible("device_power_switch"));
    // At least one request carrying command code 26 must have reached the virtual firmware.
    EXPECT_TRUE(mouse.Firmware().CommandCount(26) >= 1);  // the status read reached the device
}

TEST_F(DeviceListTest, ThePadGetsItsOwnPageAndItsEntryShowsThePhoneOnIt) {
    Open();
    VirtualDevice& pad = Add(DevicePresets::MousePad());
    // The test expects phone type 2 to give the samsung image and, further down, type 9 to give
    // the no-device image.
    pad.Firmware().SetPhoneType(2);
    ASSERT_TRUE(pad.Plug(Connection::Cable));
    ASSERT_TRUE(WaitShown(kKindMousePad, true));
    auto* page = dynamic_cast<CTorvaneMousePadDevice*>(Entry(kKindMousePad)->Page());
    ASSERT_NE(page, nullptr);
    // Waits until the pad has finished connecting and has read its settings, so the phone image is
    // not checked against an empty status.
    ASSERT_TRUE(test::RunUntil([&] { return !page->IsConnecting() && page->HasReadSettings(); }));

    CMpDevicePowerUI* battery = Entry(kKindMousePad)->BatteryControl();
    ASSERT_NE(battery, nullptr);
    CControlUI* phone = window->GetPaintManager().FindSubControlByName(battery, "device_phone_type");
    ASSERT_NE(phone, nullptr);
    ASSERT_TRUE(test::RunUntil([&] { return phone->GetBkImage() == "file='power/Phone_type_samsung.png'"; }));

    pad.Firmware().SetPhoneType(9);
    // Polls the status at once instead of waiting for the next periodic read.
    page->PollStatus();
    ASSERT_TRUE(test::RunUntil([&] { return phone->GetBkImage() == "file='power/Phone_type_no_device.png'"; }));
}

TEST_F(DeviceListTest, WithEveryRowBoundTheDetectionNoLongerEnumeratesButStillSeesARemoval) {
    Open();
    VirtualDevice& mouse = Add(DevicePresets::Mouse());
    VirtualDevice& keyboard = Add(DevicePresets::Keyboard());
    VirtualDevice& pad = Add(DevicePresets::MousePad());
    VirtualDevice& headset = Add(DevicePresets::Headset());
    for (VirtualDevice* device : {&mouse, &keyboard}) {
        ASSERT_TRUE(device->Plug(Connection::Cable));
        ASSERT_TRUE(device->Plug(Connection::Receiver));
    }
    ASSERT_TRUE(pad.Plug(Connection::Cable));
    ASSERT_TRUE(headset.Plug(Connection::Cable));
    SupportedDeviceTable* table = window->WorkingDeviceTable();
    // A row counts as bound once its path is non-empty; the predicate holds only when every
    // supported row has a device.
    auto allBound = [&] {
        const auto rows = table->Rows();
        return std::all_of(rows.begin(), rows.end(), [](const SupportedDeviceRow& row) { return !row.path.empty(); });
    };
    ASSERT_TRUE(test::RunUntil(allBound));
    ASSERT_TRUE(WaitShown(kKindHeadset, true));
    // Plug events still on their way may each list the paths once more after
    // the last row was bound: take the count once it has settled.
    uint64_t enumerations = window->Detection()->Enumerations();
    // Up to 20 passes of 250 ms each. The predicate never holds, so each call just lets the window
    // run for the full span. The loop stops as soon as two reads in a row agree.
    for (int pass = 0; pass < 20; ++pass) {
        test::RunUntil([] { return false; }, 250);
        const uint64_t now = window->Detection()->Enumerations();
        if (now == enumerations) break;
        enumerations = now;
    }

    pad.Unplug(Connection::Cable);
    ASSERT_TRUE(WaitShown(kKindMousePad, false));
    // Found without listing the paths again; once the pad's row is free,
    // a later change may enumerate again.
    EXPECT_EQ(window->Detection()->EnumerationsAtLastRemoval(), enumerations);
    // The headset's entry stays shown; removing the pad does not disturb other devices.
    EXPECT_TRUE(Entry(kKindHeadset)->IsShown());
}

TEST_F(DeviceListTest, TheArrowsMoveTheSelectionOverTheShownEntries) {
    Open();
    VirtualDevice& mouse = Add(DevicePresets::Mouse());
    VirtualDevice& headset = Add(DevicePresets::Headset());
    ASSERT_TRUE(mouse.Plug(Connection::Cable));
    ASSERT_TRUE(WaitShown(kKindMouseCable, true));
    ASSERT_TRUE(headset.Plug(Connection::Cable));
    ASSERT_TRUE(WaitShown(kKindHeadset, true));
    // Only the mouse and the headset are shown; the keyboard entry between them stays hidden.
    CUiTestDriver driver(window->GetPaintManager());
    // Next skips the hidden keyboard entry.
    ASSERT_TRUE(driver.Click("device_select_next"));
    EXPECT_EQ(window->CurrentDevice(), Entry(kKindHeadset)->Page());
    // Next does not wrap around: at the last shown entry the selection stays put.
    ASSERT_TRUE(driver.Click("device_select_next"));  // nothing after the last
    EXPECT_EQ(window->CurrentDevice(), Entry(kKindHeadset)->Page());
    ASSERT_TRUE(driver.Click("device_select_prev"));
    EXPECT_EQ(window->CurrentDevice(), Entry(kKindMouseCable)->Page());
    // Moving back also clears the headset's selected state, not just the current device.
    EXPECT_FALSE(Entry(kKindHeadset)->IsSelected());
}

TEST_F(DeviceListTest, TheKeyFieldCapturesKeysThroughTheInputHookWhileItHasTheFocus) {
    // The mouse page's skin holds the key panel, which the program registers at its start.
    Open();
    VirtualDevice& mouse = Add(DevicePresets::Mouse());
    ASSERT_TRUE(mouse.Plug(Connection::Cable));
    ASSERT_TRUE(WaitShown(kKindMouseCable, true));
    auto* page = dynamic_cast<CTorvaneMouseDevice*>(window->CurrentDevice());
    ASSERT_NE(page, nullptr);
    auto* panel = dynamic_cast<CKeySetControlUI*>(page->KeyPanel());
    ASSERT_NE(panel, nullptr);
    // A key must be selected on the page before the field's captured key has anything to apply to.
    page->SetSelectedKey(1);
    CControlUI* field = window->GetPaintManager().FindControl("keyset_keyboard_text_edit");
    ASSERT_NE(field, nullptr);
    // The focus notification is built by hand and given straight to the window's Notify, just as
    // the paint manager would send it.
    TNotifyUI focus;
    focus.sType = DUI_MSGTYPE_SETFOCUS;
    focus.pSender = field;
    window->Notify(focus);
    // Focusing the field takes the keyboard alone; the mouse is not watched during key capture.
    ASSERT_TRUE(input.KeyboardTaken());
    EXPECT_FALSE(input.MouseWatched());

    // A held A repeats; the field takes it as the key.
    for (int i = 0; i < 3; ++i) input.Play(InputEvent::Key(0x1E, false, true));
    input.Play(InputEvent::Key(0x1E, false, false));
    const KeyBytes a{0x20, 0x00, 0x04};
    // The repeated events must collapse into one key, giving the model the bytes 0x20, 0x00, 0x04.
    ASSERT_TRUE(test::RunUntil([&] { return panel->Model().Current().bytes == a; }));
    // Right Shift selects the Shift option and clears the key.
    input.Play(InputEvent::Key(0x36, true, true));
    ASSERT_TRUE(test::RunUntil([&] { return panel->GetModifierOption() == 2; }));
    // The first byte is unchanged, the second becomes 0x20 and the third, the key, is cleared.
    EXPECT_EQ(panel->Model().Current().bytes, (KeyBytes{0x20, 0x20, 0x00}));

    // Leaving the field ends the capture: the keyboard is free again.
    TNotifyUI leave = focus;
    leave.sType = DUI_MSGTYPE_KILLFOCUS;
    window->Notify(leave);
    // After losing focus the backend has stopped, and a played key is refused because nothing
    // takes it.
    EXPECT_FALSE(input.IsRunning());
    EXPECT_FALSE(input.Play(InputEvent::Key(0x30, false, true)));

    // A recording's hooks are not the key capture's: leaving the field keeps them.
    ASSERT_EQ(window->InputHook()->InstallInputHooks(CDeviceHook::kModeAppend, window->GetHWND(), true, true), 1);
    // A second focus loss must not remove hooks that a recording installed; only the capture's own
    // hooks are released.
    window->Notify(leave);
    EXPECT_TRUE(input.KeyboardTaken());
    EXPECT_TRUE(input.MouseWatched());
}

}  // namespace
}  // namespace p905
