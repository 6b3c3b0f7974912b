// The mouse pad page against the virtual pad: the settings block's bytes as
// they reach the pad and its memory, the reads at profile x 25, the status
// with the phone type, and the notifications of the pad's event interface.
#include "device/models/CTorvaneMousePadDevice.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <tuple>
#include <vector>

#include "MainWindowSpy.h"
#include "OpenCommandInterface.h"
#include "device/hid/VirtualHidBus.h"
#include "device/models/LightEffectTables.h"
#include "sim/DevicePresets.h"
#include "sim/VirtualDevice.h"
#include "support/RunUntil.h"
#include "support/TempFolder.h"
#include "ui/testing/CHeadlessWindowUI.h"

namespace p905 {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using sim::Connection;
using sim::FaultKind;
using sim::MemoryRegion;
using sim::Packet;

// Bound in milliseconds for every wait in these tests, so a page that never finishes connecting,
// writing or posting makes the test fail instead of hang.
constexpr uint32_t kBoundMs = 10000;

// The pad's light-mode codes in this test's list file: position p has code 0x20 + p.
constexpr uint8_t Code(uint8_t position) { return static_cast<uint8_t>(0x20 + position); }

// Mode and speed are translated both ways. A device mode code becomes its position in the code
// list, and an unlisted code passes through. Device speed s in 0..4 becomes 4 - s, and anything
// above 4 becomes 0. On the way back, the position becomes its code, a position with no code keeps
// its own value, and page speeds above 4 are treated as 4. For example, {9, 7} gives mode 9 and
// speed 4 - 4 = 0.
TEST(PadSettingsBlockTest, ModeAndSpeedTranslateBetweenDeviceAndPage) {
    // Only four codes here, so positions 4 and up have no code.
    const std::vector<uint8_t> codes = {Code(0), Code(1), Code(2), Code(3)};
    struct Case {
        uint8_t deviceMode, deviceSpeed;  // as read
        uint8_t pageMode, pageSpeed;      // in the copy
    };
    const Case reads[] = {
        {Code(2), 0, 2, 4},  // a listed code becomes its position; 4 - 0
        {Code(0), 4, 0, 0},
        {0x7F, 1, 0x7F, 3},  // a code the list lacks stays as it is
        {Code(3), 9, 3, 0},  // a speed byte past 4 reads as speed 0, not 4 - 9
    };
    for (const Case& c : reads) {
        // The device read is longer than the kept copy: index 21 is written, so kReadSize exceeds
        // 21, while the copy holds bytes 0..20.
        std::array<uint8_t, PadSettingsBlock::kReadSize> read{};
        read[1] = c.deviceMode;
        read[3] = c.deviceSpeed;
        // The last kept byte must reach the copy untouched, showing that translation only affects
        // bytes 1 and 3.
        read[20] = 0xA5;
        read[21] = 0x5A;  // past the 21 bytes the page keeps
        const PadSettingsBlock::Bytes copy = PadSettingsBlock::FromDevice(read, codes);
        EXPECT_EQ(copy[1], c.pageMode) << int(c.deviceMode);
        EXPECT_EQ(copy[3], c.pageSpeed) << int(c.deviceSpeed);
        EXPECT_EQ(copy[20], 0xA5);
    }
    struct Write {
        uint8_t pageMode, pageSpeed;
        uint8_t deviceMode, deviceSpeed;
    };
    const Write writes[] = {
        {3, 0, Code(3), 4},
        {0, 4, Code(0), 0},
        {9, 7, 9, 0},  // no code at position 9: the position goes; speeds above 4 as 4
    };
    for (const Write& w : writes) {
        // Zero-filled copy, so only the mode and speed bytes carry test values into ForDevice.
        PadSettingsBlock::Bytes copy{};
        copy[1] = w.pageMode;
        copy[3] = w.pageSpeed;
        const PadSettingsBlock::Bytes bytes = PadSettingsBlock::ForDevice(copy, codes);
        EXPECT_EQ(bytes[1], w.deviceMode) << int(w.pageMode);
        EXPECT_EQ(bytes[3], w.deviceSpeed) << int(w.pageSpeed);
    }
}


// Each test gets a fresh page bound to product 0x0920 as a mouse pad, with its light list, default
// profile and profile folder in a temporary folder. The light list is written before
// LoadConfigFiles so the page reads this test's nine codes.
class PadPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        VirtualHidBus::Enable(true);
        mainWindow_ = CreateWindowHandle(&main_);
        WriteLightList();
        page_ = std::make_unique<CTorvaneMousePadDevice>();
        page_->SetMainWindow(mainWindow_);
        page_->SetLightListPath(folder_.File("default_light.json"));
        page_->LoadConfigFiles();
        page_->Profile().SetDefaultProfilePath(std::string(P905_DEFAULT_DATA_DIR) + "/MousePad.Json");
        page_->SetProfileLocation(folder_.Path(), "profile1");
        SupportedDeviceRow row;
        row.productId = 0x0920;
        row.kind = kKindMousePad;
        page_->BindIdentity(row);
    }
    // The page is destroyed first, before the virtual devices it may still talk to, then the
    // window, and the bus is unplugged and disabled last.
    void TearDown() override {
        page_.reset();
        devices_.clear();
        DestroyWindowHandle(mainWindow_);
        VirtualHidBus::Instance().UnplugAll();
        VirtualHidBus::Enable(false);
    }
    // Nine modes for the pad (light set 2), with codes unlike their positions.
    void WriteLightList() {
        // The fourth light set stays empty. The third list (index 2) holds the pad's entries, for
        // example p = 5 gives "mp_light_mode_5" with value 37 (0x25).
        std::ofstream out(folder_.File("default_light.json"));
        out << R"({"DefaultLightName": [[], [], [)";
        for (int p = 0; p <= 8; ++p) {
            // A comma goes before every entry but the first, keeping the JSON array valid.
            out << (p ? "," : "") << R"({"LightName": "mp_light_mode_)" << p << R"(", "value": )" << int(Code(p)) << "}";
        }
        out << "], []]}";
    }
    // The device is owned through a unique_ptr in devices_, so the returned reference stays valid
    // when later plugs grow the vector, until TearDown clears it.
    sim::VirtualDevice& Plug() {
        devices_.push_back(std::make_unique<sim::VirtualDevice>(sim::DevicePresets::MousePad()));
        sim::VirtualDevice& pad = *devices_.back();
        EXPECT_TRUE(pad.Plug(Connection::Cable));
        test::OpenCommandInterface(page_->Channel(), pad, Connection::Cable);
        return pad;
    }
    // Connect runs asynchronously; the wait ends once the page stops reporting that it is
    // connecting.
    void ConnectAndWait() {
        page_->Connect();
        ASSERT_TRUE(test::RunUntil([&] { return !page_->IsConnecting(); }, kBoundMs));
    }
    // After the writer goes idle, pending messages are pumped so anything the page posted has
    // reached the spy window before the test checks it.
    void WaitWritten() {
        ASSERT_TRUE(page_->Writer().WaitIdle(kBoundMs));
        PumpPendingMessages();
    }
    std::vector<uint32_t> MessagesOf(uint32_t msg) { return main_.ParamsOf(msg); }
    // Red, green and blue are fixed at 10, 20, 30 so they are recognisable in the written bytes.
    static LightInfoRecord Light(uint8_t mode, uint8_t brightness, uint8_t speed, uint8_t direction) {
        LightInfoRecord info;
        info.selectItem = mode;
        info.brightness = brightness;
        info.speed = speed;
        info.effectOption = direction;
        info.multiColor = 0;
        info.red = 10;
        info.green = 20;
        info.blue = 30;
        return info;
    }

    test::TempFolder folder_;
    test::MainWindowSpy main_;
    WindowHandle mainWindow_ = 0;
    std::vector<std::unique_ptr<sim::VirtualDevice>> devices_;
    std::unique_ptr<CTorvaneMousePadDevice> page_;
};

// Packets are compared as command, length and offset. Connecting reads a 34-byte information block
// between start and end, then the active profile index, then 45 bytes of profile 0. Writing sends
// the 21-byte copy as one packet.
TEST_F(PadPageTest, SettingsWriteSendsTheLightInOnePacketAndTheReadBytesBackAsRead) {
    sim::VirtualDevice& pad = Plug();
    // Direction 3 and mode code 0x22 (position 2) on the pad before the page reads it.
    pad.Firmware().Write(MemoryRegion::Settings, 1, std::vector<uint8_t>{Code(2)});
    pad.Firmware().Write(MemoryRegion::Settings, 4, std::vector<uint8_t>{3});
    // Bytes 9..20 are the ones the page must write back exactly as read.
    const std::vector<uint8_t> deviceDefined = pad.Firmware().Read(MemoryRegion::Settings, 9, 12);

    ConnectAndWait();
    EXPECT_THAT(pad.Firmware().Requests(), ElementsAre(Packet{1, 0, 0},    // start
                                                       Packet{3, 34, 0},   // information block
                                                       Packet{2, 0, 0},    // end
                                                       Packet{5, 1, 0},    // active profile index
                                                       Packet{5, 45, 0})); // profile 0's block
    EXPECT_TRUE(page_->IsLightThreadRunning());

    // The lighting panel's light info, with a direction of its own.
    page_->SetLightInfo(Light(5, 2, 1, 0));
    pad.Firmware().ClearTraffic();
    EXPECT_EQ(page_->ApplySettings(0, 0), 1);
    WaitWritten();
    EXPECT_THAT(pad.Firmware().Requests(), ElementsAre(Packet{1, 0, 0}, Packet{6, 21, 0}, Packet{2, 0, 0}));
    // The panel's speed 1 becomes 4 - 1 = 3, and mode position 5 becomes Code(5) = 0x25.
    std::vector<uint8_t> expected = {
        0,         // active profile index, as read
        Code(5),   // the code at the panel's mode position
        2,         // brightness
        3,         // 4 - speed
        3,         // direction as read, not the panel's 0
        0,         // multicolour
        10, 20, 30,
    };
    expected.insert(expected.end(), deviceDefined.begin(), deviceDefined.end());
    EXPECT_THAT(pad.Firmware().Read(MemoryRegion::Settings, 0, 21), ElementsAreArray(expected));
    // The write stops at 21 bytes, so byte 21 keeps the firmware's initial 0.
    EXPECT_THAT(pad.Firmware().Read(MemoryRegion::Settings, 21, 1), ElementsAre(0)) << "nothing past the 21 bytes";

    pad.Firmware().ClearTraffic();
    // With a first argument of 1, the same bytes are written at offset 64 instead of 0.
    EXPECT_EQ(page_->ApplySettings(1, 0), 1);
    WaitWritten();
    EXPECT_THAT(pad.Firmware().Requests(), ElementsAre(Packet{1, 0, 0}, Packet{6, 21, 64}, Packet{2, 0, 0}));
    EXPECT_THAT(pad.Firmware().Read(MemoryRegion::Settings, 64, 21), ElementsAreArray(expected));
}

// Profile 2's block sits at 2 x 25 = 50. In the expected copy, byte 0 takes the active index 2
// rather than the block's 0x80, Code(7) becomes position 7, and speed 1 becomes 4 - 1 = 3.
TEST_F(PadPageTest, SettingsOfTheActiveProfileAreReadAtItsOffsetAndAFailedReadKeepsTheCopy) {
    sim::VirtualDevice& pad = Plug();
    std::vector<uint8_t> block(PadSettingsBlock::kReadSize);
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(0x80 + i);
    block[1] = Code(7);
    block[3] = 1;
    pad.Firmware().Write(MemoryRegion::Settings, 50, block);
    pad.Firmware().Write(MemoryRegion::Settings, 0, std::vector<uint8_t>{2});

    uint8_t index = 0;
    EXPECT_EQ(page_->FetchSettings(&index), 1);
    EXPECT_EQ(index, 2);
    EXPECT_THAT(pad.Firmware().Requests(), ElementsAre(Packet{5, 1, 0}, Packet{5, 45, 50}));
    PadSettingsBlock::Bytes copy{};
    std::copy_n(block.begin(), copy.size(), copy.begin());
    copy[0] = 2;  // the active profile index as read
    copy[1] = 7;  // the code's position
    copy[3] = 3;  // the speed
    EXPECT_EQ(page_->SettingsCopy(), copy);

    // With the fault injected, the fetch still returns 1, and both the current and previous copies
    // stay equal to the last good read.
    pad.Firmware().InjectFault(sim::Fault::OnPacket(FaultKind::StatusFF, 2));
    EXPECT_EQ(page_->FetchSettings(&index), 1);
    EXPECT_EQ(page_->SettingsCopy(), copy);
    EXPECT_EQ(page_->PreviousCopy(), copy);
}

// ReloadSettings returns before the read, so the test waits for UWM_SETTINGS_REREAD, which carries
// the profile index 1. The block read is at 1 x 25 = 25.
TEST_F(PadPageTest, ReloadReadsOffTheUiThreadAndTellsTheMainWindowTheProfile) {
    sim::VirtualDevice& pad = Plug();
    pad.Firmware().Write(MemoryRegion::Settings, 0, std::vector<uint8_t>{1});
    page_->ReloadSettings();
    ASSERT_TRUE(test::RunUntil([&] { return !MessagesOf(CTorvaneUSBDevice::UWM_SETTINGS_REREAD).empty(); }, kBoundMs));
    EXPECT_THAT(MessagesOf(CTorvaneUSBDevice::UWM_SETTINGS_REREAD), ElementsAre(1u));
    EXPECT_THAT(pad.Firmware().Requests(), ElementsAre(Packet{5, 1, 0}, Packet{5, 45, 25}));
}

// There are two refusals, both returning 0. First, nothing is plugged. Then every connect read
// answers with the StatusFF fault, so no block was read and the writer must stay silent.
TEST_F(PadPageTest, NoWriteBeforeTheBlockWasReadNorWithoutTheDevice) {
    EXPECT_EQ(page_->ApplySettings(0, 0), 0) << "not connected";
    sim::VirtualDevice& pad = Plug();
    pad.Firmware().InjectFault(sim::Fault::Always(FaultKind::StatusFF, 5));
    ConnectAndWait();
    pad.Firmware().ClearTraffic();
    EXPECT_EQ(page_->ApplySettings(0, 0), 0) << "the device-defined bytes are not known";
    EXPECT_TRUE(page_->Writer().WaitIdle(kBoundMs));
    EXPECT_TRUE(pad.Firmware().Requests().empty());
}

// Command 26 reads six status bytes. The page clears byte 3 for a cable link and puts the
// firmware's phone type 2 into byte 5.
TEST_F(PadPageTest, StatusPollReadsSixBytesAndPassesThePhoneTypeOn) {
    sim::VirtualDevice& pad = Plug();
    pad.Firmware().Write(MemoryRegion::Status, 0, std::vector<uint8_t>{77, 1, 0, 1, 6, 0});
    pad.Firmware().SetPhoneType(2);
    page_->PollStatus();
    EXPECT_THAT(pad.Firmware().Requests(), ElementsAre(Packet{26, 6, 0})) << "no link query before it";
    ASSERT_TRUE(test::RunUntil([&] { return !MessagesOf(CTorvaneUSBDevice::UWM_STATUS_POLLED).empty(); }, kBoundMs));
    EXPECT_THAT(page_->LastStatus(), ElementsAre(77, 1, 0, 0, 6, 2)) << "byte 3 cleared: by cable";
    EXPECT_THAT(MessagesOf(CTorvaneUSBDevice::UWM_STATUS_POLLED), ElementsAre(6u));
}

// The entry that arms the page's reload timer, with the time it took.
class TimedEntry : public CControlUI {
public:
    // On the page's reload timer, the timer is killed so it fires once per arming, and the time
    // and count are recorded. Every event still goes on to the base control.
    void DoEvent(TEventUI& event) override {
        if (event.Type == UIEVENT_TIMER && event.wParam == CTorvaneUSBDevice::kReloadTimerId) {
            GetManager()->KillTimer(this, event.wParam);
            firedAt = std::chrono::steady_clock::now();
            ++reloads;
        }
        CControlUI::DoEvent(event);
    }
    std::chrono::steady_clock::time_point firedAt;
    int reloads = 0;
};

// The entry sits inside a headless window's root so the page can arm a timer on it. A sync request
// sent through the event interface must trigger one reload, no sooner than kPadReloadDelayMs less
// 20 ms of slack.
TEST_F(PadPageTest, ReloadRequestOfTheEventInterfaceArmsTheReloadAfterHalfASecond) {
    sim::VirtualDevice& pad = Plug();
    CHeadlessWindowUI window(200, 200);
    auto* entry = new TimedEntry();
    ASSERT_NE(window.Build(R"(<Window><VerticalLayout/></Window>)", nullptr), nullptr);
    static_cast<CContainerUI*>(window.Manager().GetRoot())->Add(entry);
    page_->SetDeviceEntry(entry);
    ASSERT_TRUE(page_->AttachEventInterface(pad.EventPath(Connection::Cable), kKindMousePad));

    const auto sent = std::chrono::steady_clock::now();
    ASSERT_EQ(pad.RequestSync(), 1);
    ASSERT_TRUE(test::RunUntil([&] { return entry->reloads == 1; }, kBoundMs));
    // Timers run on the millisecond tick: a little slack, far above the mouse's 50 ms.
    EXPECT_GE(entry->firedAt - sent, std::chrono::milliseconds(CTorvaneMousePadDevice::kPadReloadDelayMs - 20));
    // The interface is detached and the entry cleared before the window and entry go away at the
    // end of the test.
    page_->DetachEventInterface(kKindMousePad);
    page_->SetDeviceEntry(nullptr);
}

// The pad's light thread steps, one at a time.
class SteppedPad : public CTorvaneMousePadDevice {
public:
    using CTorvaneMousePadDevice::LightStepPeriodMs;
    using CTorvaneMousePadDevice::RunLightStep;
    // RunLightStep is called directly with the current settings, so effects advance
    // deterministically without the light thread.
    void Step(int times = 1) {
        for (int i = 0; i < times; ++i) RunLightStep(CurrentLightSettings());
    }
    // Collects the intensity field of each LED in strip order.
    std::vector<uint8_t> Intensities() const {
        std::vector<uint8_t> values;
        for (const LedColour& led : LedColours()) values.push_back(led.intensity);
        return values;
    }
};

// Brightness 4, speed 2, direction 1 and the colour 200, 100, 50 are shared by every lighting
// case. Only the mode and multicolour vary.
LightInfoRecord PadLight(uint8_t mode, uint8_t multiColour) {
    LightInfoRecord info;
    info.selectItem = mode;
    info.brightness = 4;  // level 255
    info.speed = 2;
    info.effectOption = 1;  // forward
    info.multiColor = multiColour;
    info.red = 200;
    info.green = 100;
    info.blue = 50;
    return info;
}

// The strip has 15 LEDs. With phase 1, LED i reads wheel index 2 + 7i, so LEDs 0, 1, 7 and 14 give
// 2, 9, 51 and 100, all at intensity 255.
TEST(PadLightingTest, TheWaveRunsOverEveryLedInStripOrder) {
    SteppedPad pad;
    // The base class's SetLightInfo is called explicitly, not the pad's own override.
    pad.CTorvaneUSBDevice::SetLightInfo(PadLight(CTorvaneMousePadDevice::kWave, 1));
    pad.Step();
    // Phase 1 after the first step: LED i shows wheel[(1 + 1 + 7i) mod 192].
    const std::vector<LedColour> leds = pad.LedColours();
    ASSERT_EQ(leds.size(), 15u);
    // Sample LEDs from the start, middle and end of the strip are checked against their wheel
    // positions.
    for (const auto& [led, wheel] : {std::pair{0, 2}, std::pair{1, 9}, std::pair{7, 51}, std::pair{14, 100}}) {
        const light::Rgb colour = light::kColourWheel[wheel];
        EXPECT_EQ(leds[led], (LedColour{colour.red, colour.green, colour.blue, 255})) << "LED " << led;
    }
}

TEST(PadLightingTest, RipplesTravelEverySecondStepByGroupsOrFromBothEnds) {
    // Marks fade 255 -> 215 -> 175 -> 135 (40 a step); the ring moves on at steps 1 and 3.
    SteppedPad groups;
    // Multicolour 0 selects single-colour ripples in grouped order.
    groups.CTorvaneUSBDevice::SetLightInfo(PadLight(CTorvaneMousePadDevice::kRipple, 0));
    groups.Step(3);
    EXPECT_THAT(groups.Intensities(), ElementsAre(134, 134,       // group 0: marked at step 1
                                                  214, 214,       // group 1: marked at step 3
                                                  0, 0, 0, 0, 0,  // groups 2 and 3 (LEDs 6-8)
                                                  0, 0, 0, 0, 0, 0));
    // In single-colour mode the LED keeps the user's red of 200.
    EXPECT_EQ(groups.LedColours()[0].red, 200) << "single colour: the user colour";

    SteppedPad inward;
    // The variant ripples inward from both ends. After three steps, LEDs 0 and 14 were marked at
    // step 1 and LEDs 1 and 13 at step 3, leaving 15 - 4 = 11 LEDs dark.
    inward.CTorvaneUSBDevice::SetLightInfo(PadLight(CTorvaneMousePadDevice::kRippleVariant, 0));
    inward.Step(3);
    const std::vector<uint8_t> lit = inward.Intensities();
    EXPECT_EQ(lit[0], 134);
    EXPECT_EQ(lit[14], 134);
    EXPECT_EQ(lit[1], 214);
    EXPECT_EQ(lit[13], 214);
    EXPECT_EQ(std::count(lit.begin(), lit.end(), 0), 11);
}

// Each mode is stepped once on a fresh pad. The first and last LEDs must both match the expected
// colour. Breathing's intensity is the curve's second entry scaled by 255/256 in integer
// arithmetic.
TEST(PadLightingTest, ModesStepTheirEffectsAndAnUnknownModePaintsOnce) {
    struct Case {
        uint8_t mode;
        LedColour first;  // LED 0 after one step
    };
    const light::Rgb spectrum = light::kColourWheel[1];
    const Case cases[] = {
        {CTorvaneMousePadDevice::kSpectrum, {spectrum.red, spectrum.green, spectrum.blue, 255}},
        {CTorvaneMousePadDevice::kBreathing, {200, 100, 50, static_cast<uint8_t>(light::kBreathingCurve[1] * 255 / 256)}},
        {CTorvaneMousePadDevice::kStatic, {200, 100, 50, 255}},
        {CTorvaneMousePadDevice::kOff, {0, 0, 0, 0}},
        {5, {200, 100, 50, 255}},  // no picture of its own: the user colour
    };
    for (const Case& c : cases) {
        SteppedPad pad;
        pad.CTorvaneUSBDevice::SetLightInfo(PadLight(c.mode, 0));
        pad.Step();
        EXPECT_EQ(pad.LedColours()[0], c.first) << "mode " << int(c.mode);
        EXPECT_EQ(pad.LedColours()[14], c.first) << "mode " << int(c.mode);
    }
    SteppedPad pad;
    // This uses the pad's own SetLightInfo, unlike the cases above.
    pad.SetLightInfo(PadLight(5, 0));
    EXPECT_EQ(pad.LightStepPeriodMs(pad.CurrentLightSettings()), 1u) << "due at once";
    pad.Step();
    EXPECT_EQ(pad.LightStepPeriodMs(pad.CurrentLightSettings()), 0u) << "then nothing until the light changes";
    // After a change to mode 3, the period is light::StepPeriodMs(2), the same 2 as PadLight's
    // speed.
    pad.SetLightInfo(PadLight(3, 0));
    EXPECT_EQ(pad.LightStepPeriodMs(pad.CurrentLightSettings()), light::StepPeriodMs(2));
}

}  // namespace
}  // namespace p905
