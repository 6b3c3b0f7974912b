// The common lighting with a virtual mouse, keyboard and pad plugged into
// the main window: the source page's mode chooses the shared effect, every
// device gets the mode of its own kind, the entries are marked, the clock's
// frames reach every picture and every device, and the whole thing ends
// when fewer than two devices are left. Where the timing itself is tested
// the clock thread is replaced and the test pushes the frames at times of
// its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

#include "device/models/CTorvaneKeyboardDevice.h"
#include "device/models/CTorvaneMouseDevice.h"
#include "device/models/CTorvaneMousePadDevice.h"
#include "device/models/KeyboardSettingsBlock.h"
#include "device/models/LightEffectTables.h"
#include "device/models/MouseSettingsBlock.h"
#include "device/models/PadSettingsBlock.h"
#include "shell/LightSyncClock.h"
#include "shell/LightSyncFrames.h"
#include "shell/MainWndDevicesFixture.h"
#include "sim/DevicePresets.h"
#include "ui/controls/COptionUI.h"
#include "ui/testing/CUiTestDriver.h"

namespace p905 {
namespace {

using sim::Connection;
using sim::DevicePresets;
using sim::MemoryRegion;
using sim::VirtualDevice;

constexpr uint32_t kBoundMs = 10000;

// A frame as a device gets it: red, green, blue x intensity / 256.
std::vector<uint8_t> Premultiplied(const LedColour& led) {
    return {static_cast<uint8_t>(led.red * led.intensity >> 8), static_cast<uint8_t>(led.green * led.intensity >> 8),
            static_cast<uint8_t>(led.blue * led.intensity >> 8)};
}

std::vector<uint8_t> Repeated(const std::vector<uint8_t>& triplet, size_t count) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < count; ++i) bytes.insert(bytes.end(), triplet.begin(), triplet.end());
    return bytes;
}

class LightSyncTest : public MainWndDevicesFixture {
protected:
    // The window with its clock thread, or with a slot 8 that only waits
    // for its exit event (a manual clock: the test pushes the frames).
    void OpenWindow(bool manualClock) {
        Open([manualClock](CMainWnd& w) {
            if (!manualClock) return;
            w.SetSlotWorker(CMainWnd::kLightSyncSlot, [](WindowHandle, Event& exit) { exit.Wait(kInfinite); });
        });
    }
    // The mouse first (it is the current page, on its lighting tab, in the
    // mode given), then the keyboard and the pad, all by cable.
    void PlugAll(int mouseMode) {
        mouse_ = &Add(DevicePresets::Mouse());
        keyboard_ = &Add(DevicePresets::Keyboard());
        pad_ = &Add(DevicePresets::MousePad());
        ASSERT_TRUE(mouse_->Plug(Connection::Cable));
        ASSERT_TRUE(WaitShown(kKindMouseCable, true));
        ASSERT_TRUE(test::RunUntil([&] { return window->DevicesSettled(); }));
        mousePage_ = dynamic_cast<CTorvaneMouseDevice*>(Entry(kKindMouseCable)->Page());
        ASSERT_NE(mousePage_, nullptr);
        mousePage_->SetFunctionTab(1);
        driver_.emplace(window->GetPaintManager());
        driver_->Pump();
        ChooseMouseMode(mouseMode);
        ASSERT_TRUE(keyboard_->Plug(Connection::Cable));
        ASSERT_TRUE(pad_->Plug(Connection::Cable));
        ASSERT_TRUE(WaitShown(kKindKeyboardCable, true));
        ASSERT_TRUE(WaitShown(kKindMousePad, true));
        ASSERT_TRUE(test::RunUntil([&] { return window->DevicesSettled(); }));
        keyboardPage_ = dynamic_cast<CTorvaneKeyboardDevice*>(Entry(kKindKeyboardCable)->Page());
        padPage_ = dynamic_cast<CTorvaneMousePadDevice*>(Entry(kKindMousePad)->Page());
        ASSERT_NE(keyboardPage_, nullptr);
        ASSERT_NE(padPage_, nullptr);
        ASSERT_EQ(window->CurrentDevice(), mousePage_);
    }
    void ChooseMouseMode(int mode) {
        ASSERT_TRUE(driver_->SelectComboItem("light_combo_modeSelect", mode));
        ASSERT_TRUE(mousePage_->Writer().WaitIdle(kBoundMs));
        ASSERT_EQ(SettingsByte(*mouse_, MouseSettingsBlock::kLightMode), mode);
    }
    void StartAndWait() {
        ASSERT_TRUE(driver_->Click("deng_same_mode"));
        WaitWritten();
    }
    void WaitWritten() {
        ASSERT_TRUE(mousePage_->Writer().WaitIdle(kBoundMs));
        ASSERT_TRUE(keyboardPage_->Writer().WaitIdle(kBoundMs));
        ASSERT_TRUE(padPage_->Writer().WaitIdle(kBoundMs));
    }
    std::vector<CTorvaneUSBDevice*> Pages() const { return {mousePage_, keyboardPage_, padPage_}; }
    std::vector<bool> Marks() {
        return {Entry(kKindMouseCable)->IsSynchronised(), Entry(kKindKeyboardCable)->IsSynchronised(),
                Entry(kKindMousePad)->IsSynchronised()};
    }
    std::vector<bool> Flags() const {
        std::vector<bool> flags;
        for (CTorvaneUSBDevice* page : Pages()) flags.push_back(page->Channel().IsLightPaused());
        return flags;
    }
    static uint8_t SettingsByte(VirtualDevice& device, size_t offset) {
        return device.Firmware().Read(MemoryRegion::Settings, offset, 1)[0];
    }
    static std::vector<uint8_t> Frame(VirtualDevice& device, size_t length) {
        return device.Firmware().Read(MemoryRegion::LightFrame, 0, length);
    }
    // Every LED of the keyboard's frame holds the triplet or is a position without an LED.
    bool KeyboardShows(const std::vector<uint8_t>& triplet) {
        const std::vector<uint8_t> frame = Frame(*keyboard_, 3 * 104);
        int lit = 0;
        for (size_t i = 0; i + 2 < frame.size(); i += 3) {
            const std::vector<uint8_t> led(frame.begin() + static_cast<std::ptrdiff_t>(i),
                                           frame.begin() + static_cast<std::ptrdiff_t>(i + 3));
            if (led == triplet) ++lit;
            else if (led != std::vector<uint8_t>(3, 0)) return false;
        }
        return lit >= 100;
    }
    // Waits until the mouse and the pad hold the frame the mouse's picture shows.
    bool DevicesShowMousePicture() {
        const std::vector<uint8_t> frame = Repeated(Premultiplied(mousePage_->LedColours()[0]), 15);
        return test::RunUntil([&] { return Frame(*mouse_, 45) == frame && Frame(*pad_, 45) == frame; }, kBoundMs);
    }
    LightSyncClock& Clock() { return window->LightSync(); }

    VirtualDevice* mouse_ = nullptr;
    VirtualDevice* keyboard_ = nullptr;
    VirtualDevice* pad_ = nullptr;
    CTorvaneMouseDevice* mousePage_ = nullptr;
    CTorvaneKeyboardDevice* keyboardPage_ = nullptr;
    CTorvaneMousePadDevice* padPage_ = nullptr;
    std::optional<CUiTestDriver> driver_;
};

TEST_F(LightSyncTest, AMouseInColourCycleGivesEveryDeviceItsOwnColourCycleAndTheSameFrames) {
    OpenWindow(true);
    PlugAll(2);
    // Mode 2 (the wave) has no common effect: nothing changes.
    const std::vector<uint8_t> keyboardBefore = keyboard_->Firmware().Read(MemoryRegion::Settings, 0, 45);
    const std::vector<uint8_t> padBefore = pad_->Firmware().Read(MemoryRegion::Settings, 0, 21);
    window->StartLightSync();
    WaitWritten();
    EXPECT_EQ(Flags(), std::vector<bool>(3, false));
    EXPECT_EQ(Marks(), std::vector<bool>(3, false));
    EXPECT_EQ(keyboard_->Firmware().Read(MemoryRegion::Settings, 0, 45), keyboardBefore);
    EXPECT_EQ(pad_->Firmware().Read(MemoryRegion::Settings, 0, 21), padBefore);

    ChooseMouseMode(3);
    ASSERT_TRUE(driver_->MoveSlider("deng_light_slider", 3) == 3);
    ASSERT_TRUE(mousePage_->Writer().WaitIdle(kBoundMs));
    StartAndWait();
    // Each device in the colour cycle of its kind, with the mouse's brightness.
    EXPECT_EQ(SettingsByte(*mouse_, MouseSettingsBlock::kLightMode), 3);
    EXPECT_EQ(SettingsByte(*keyboard_, KeyboardSettingsBlock::kLightMode), 4);
    EXPECT_EQ(SettingsByte(*pad_, 1), 1);
    EXPECT_EQ(SettingsByte(*keyboard_, KeyboardSettingsBlock::kBrightness), 3);
    EXPECT_EQ(SettingsByte(*pad_, 2), 3);
    EXPECT_EQ(keyboardPage_->LightInfo().selectItem, 4);
    EXPECT_EQ(Flags(), std::vector<bool>(3, true));
    EXPECT_EQ(Marks(), std::vector<bool>(3, true));
    EXPECT_EQ(Entry(kKindMousePad)->CurrentImage(), "common/device_ico/hard_mp_device_synchro_normal.png");

    // One frame of the colour cycle: every picture shows it, every device gets it.
    ASSERT_TRUE(Clock().PushFrame(1000));
    const light::Rgb first = light::kColourWheel[1];
    const LedColour expected{first.red, first.green, first.blue, light::kBrightnessLevels[3]};
    for (CTorvaneUSBDevice* page : Pages()) {
        const std::vector<LedColour> leds = page->LedColours();
        ASSERT_FALSE(leds.empty());
        EXPECT_TRUE(std::all_of(leds.begin(), leds.end(), [&](const LedColour& led) { return led == expected; }));
    }
    const std::vector<uint8_t> triplet = Premultiplied(expected);
    EXPECT_TRUE(test::RunUntil([&] {
        return Frame(*mouse_, 45) == Repeated(triplet, 15) && Frame(*pad_, 45) == Repeated(triplet, 15) &&
               KeyboardShows(triplet);
    }, kBoundMs));
}

TEST_F(LightSyncTest, FlashingAtSpeedZeroTogglesAtMostEvery5600Ms) {
    OpenWindow(true);
    PlugAll(6);
    ASSERT_EQ(driver_->MoveSlider("deng_speed_slider", 0), 0);
    ASSERT_TRUE(mousePage_->Writer().WaitIdle(kBoundMs));
    StartAndWait();
    ASSERT_EQ(SettingsByte(*pad_, 1), 4);
    ASSERT_EQ(SettingsByte(*keyboard_, KeyboardSettingsBlock::kLightMode), 23);

    // Frames every 437.5 ms for 20 s; the devices show each one.
    const uint64_t periodUs = LightSyncFrames::FramePeriodUs(Clock().State());
    ASSERT_EQ(periodUs, 437500u);
    std::optional<bool> on;
    std::vector<uint64_t> toggles;
    for (uint64_t us = 0; us <= 20'000'000; us += periodUs) {
        const uint64_t ms = us / 1000;
        ASSERT_TRUE(Clock().PushFrame(ms));
        ASSERT_TRUE(DevicesShowMousePicture()) << ms;
        const bool lit = mousePage_->LedColours()[0].intensity > 0;
        if (on && lit != *on) toggles.push_back(ms);
        on = lit;
    }
    ASSERT_GE(toggles.size(), 3u);
    for (size_t i = 1; i < toggles.size(); ++i) {
        EXPECT_GE(toggles[i] - toggles[i - 1], 5600u) << i;
        EXPECT_LT(toggles[i] - toggles[i - 1], 5600u + periodUs / 1000 + 1) << i;
    }
}

TEST_F(LightSyncTest, BreathingWithoutSevenColoursKeepsTheFixedColourAndAReadLeavesIt) {
    OpenWindow(false);
    PlugAll(1);
    if (dynamic_cast<COptionUI*>(window->GetPaintManager().FindControl("deng_7color_check"))->IsSelected()) {
        ASSERT_TRUE(driver_->Click("deng_7color_check"));
    }
    ASSERT_EQ(driver_->MoveSlider("deng_speed_slider", 4), 4);
    ASSERT_TRUE(mousePage_->Writer().WaitIdle(kBoundMs));
    StartAndWait();
    const LightInfoRecord light = mousePage_->LightInfo();
    ASSERT_EQ(light.multiColor, 0);
    const light::Rgb fixed{light.red, light.green, light.blue};

    // The clock thread breathes: the pad's picture keeps the colour, only its brightness moves.
    std::set<uint8_t> intensities;
    bool colourKept = true;
    EXPECT_TRUE(test::RunUntil([&] {
        const LedColour led = padPage_->LedColours()[0];
        colourKept = colourKept && light::Rgb{led.red, led.green, led.blue} == fixed;
        intensities.insert(led.intensity);
        return intensities.size() >= 4;
    }, kBoundMs));
    EXPECT_TRUE(colourKept);
    // What the pad's memory holds is that colour at some brightness.
    const std::vector<uint8_t> held = Frame(*pad_, 3);
    bool someBrightness = false;
    for (int i = 0; i < 256 && !someBrightness; ++i) {
        someBrightness = held == Premultiplied({fixed.red, fixed.green, fixed.blue, static_cast<uint8_t>(i)});
    }
    EXPECT_TRUE(someBrightness);

    // The pad asks for its settings to be read again: it leaves, the other two stay.
    pad_->RequestSync();
    EXPECT_TRUE(test::RunUntil([&] { return Marks() == std::vector<bool>{true, true, false}; }, kBoundMs));
    EXPECT_EQ(Flags(), (std::vector<bool>{true, true, false}));
}

TEST_F(LightSyncTest, UnpluggingUntilOneIsLeftClearsEveryMarkAndTheClockSleeps) {
    OpenWindow(false);
    PlugAll(3);
    StartAndWait();
    ASSERT_TRUE(test::RunUntil([&] { return Clock().FramesPushed() >= 3 && !Clock().IsSleeping(); }, kBoundMs));

    keyboard_->Unplug(Connection::Cable);
    ASSERT_TRUE(WaitShown(kKindKeyboardCable, false));
    EXPECT_TRUE(Entry(kKindMouseCable)->IsSynchronised());
    EXPECT_TRUE(Entry(kKindMousePad)->IsSynchronised());
    const uint64_t frames = Clock().FramesPushed();
    EXPECT_TRUE(test::RunUntil([&] { return Clock().FramesPushed() > frames; }, kBoundMs)) << "two devices go on";

    pad_->Unplug(Connection::Cable);
    ASSERT_TRUE(WaitShown(kKindMousePad, false));
    EXPECT_EQ(Marks(), std::vector<bool>(3, false));
    EXPECT_EQ(Flags(), std::vector<bool>(3, false));
    ASSERT_TRUE(test::RunUntil([&] { return Clock().IsSleeping(); }, kBoundMs));
    const uint64_t last = Clock().FramesPushed();
    test::RunUntil([] { return false; }, 500);  // more than four frame periods
    EXPECT_EQ(Clock().FramesPushed(), last);
    EXPECT_TRUE(Clock().IsSleeping());
}

}  // namespace
}  // namespace p905
