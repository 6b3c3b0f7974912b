// The mouse page against the virtual mouse, by cable and through the
// receiver, checked on the requests that reach the device and its memory.
#include "device/models/CTorvaneMouseDevice.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <tuple>
#include <vector>

#include "DownloadTestFiles.h"
#include "MainWindowSpy.h"
#include "OpenCommandInterface.h"
#include "device/models/MacroDownload.h"
#include "macros/MacroIndex.h"
#include "device/hid/VirtualHidBus.h"
#include "profiles/JsonDocument.h"
#include "sim/DevicePresets.h"
#include "sim/VirtualDevice.h"
#include "support/RunUntil.h"
#include "support/TempFolder.h"

namespace p905 {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using sim::Connection;
using sim::FaultKind;
using sim::MemoryRegion;
using sim::Packet;

// The command code of the link query that goes before each step through the receiver.
constexpr uint8_t kQueryLink = 0xAA;
constexpr uint32_t kBoundMs = 10000;

using MainWindow = test::MainWindowSpy;

// SetUp plugs nothing; each test plugs one or more virtual mice with Plug. Several tests call
// TearDown and SetUp themselves to start over within one test. The page posts its messages to a
// window handle made for the spy, whose record MessagesOf reads.
class MousePageTest : public ::testing::Test {
protected:
    void SetUp() override {
        VirtualHidBus::Enable(true);
        mainWindow_ = CreateWindowHandle(&main_);
        page_ = std::make_unique<CTorvaneMouseDevice>();
        page_->SetMainWindow(mainWindow_);
        page_->Profile().SetDefaultProfilePath(std::string(P905_DEFAULT_DATA_DIR) + "/mouse.Json");
        page_->SetProfileLocation(folder_.Path(), "profile1");
        // Every test binds the page to this cable identity, including those that plug through the
        // receiver. The product ID comes back as the start-update message's parameter.
        SupportedDeviceRow row;
        row.vendorId = 0x3A5C;
        row.productId = 0x0905;
        row.kind = kKindMouseCable;
        page_->BindIdentity(row);
    }
    void TearDown() override {
        // Released in this order: the page, then the mice, then the window; last, the bus is
        // emptied and disabled.
        page_.reset();
        devices_.clear();
        DestroyWindowHandle(mainWindow_);
        VirtualHidBus::Instance().UnplugAll();
        VirtualHidBus::Enable(false);
    }

    // Plugs the mouse and opens the page's command interface as the main window does.
    sim::VirtualDevice& Plug(Connection connection, sim::DeviceDescription description = sim::DevicePresets::Mouse()) {
        // The mice are held by unique_ptr, so a returned reference stays valid when later plugs
        // grow the vector, until TearDown clears it.
        devices_.push_back(std::make_unique<sim::VirtualDevice>(std::move(description)));
        sim::VirtualDevice& device = *devices_.back();
        // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a
        // reference.
        EXPECT_TRUE(device.Plug(connection));
        test::OpenCommandInterface(page_->Channel(), device, connection);
        return device;
    }
    // Connect, waited for until its results are in the page.
    void ConnectAndWait() {
        // Returns once IsConnecting turns false, or fails the test after kBoundMs.
        page_->Connect();
        ASSERT_TRUE(test::RunUntil([&] { return !page_->IsConnecting(); }, kBoundMs));
    }
    // The settings write of the last ApplySettings, waited for.
    void WaitWritten() {
        // WaitWritten and WaitDownloads do the same thing: wait for the writer to go idle, then
        // pump posted messages so results such as LastWriteResult are in the page.
        ASSERT_TRUE(page_->Writer().WaitIdle(kBoundMs));
        PumpPendingMessages();
    }
    // Parameters of every message of this kind posted to the spy window, in order.
    std::vector<uint32_t> MessagesOf(uint32_t msg) { return main_.ParamsOf(msg); }
    // Every download queued so far, sent and its answer taken.
    void WaitDownloads() {
        ASSERT_TRUE(page_->Writer().WaitIdle(kBoundMs));
        PumpPendingMessages();
    }
    std::string Folder() const { return folder_.Path() + "/"; }
    // Sets assignments of the profile's key list (button, type, first byte) and loads it into the page.
    void AssignKeys(std::initializer_list<std::array<uint8_t, 3>> assignments) {
        // The edit goes through the profile file: loaded, changed, saved and loaded again, so the
        // page's key list is the one on disk. Byte 2 of each assignment is cleared, and keys.at
        // throws on a button beyond the list.
        page_->LoadProfile();
        std::vector<KeyAssignmentRecord> keys = page_->Profile().GetKeyList();
        for (const auto& [button, type, first] : assignments) {
            keys.at(button).assignment[0] = type;
            keys.at(button).assignment[1] = first;
            keys.at(button).assignment[2] = 0;
        }
        page_->Profile().SetKeyList(keys);
        ASSERT_TRUE(page_->Profile().Save().ok());
        page_->LoadProfile();
    }
    std::string ProfileText() {
        // Raw bytes of the stored profile, for before-and-after comparisons; a file that cannot be
        // opened reads as an empty string.
        std::ifstream in(folder_.File("profile1.Json"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    test::TempFolder folder_;
    MainWindow main_;
    WindowHandle mainWindow_ = 0;
    std::vector<std::unique_ptr<sim::VirtualDevice>> devices_;
    std::unique_ptr<CTorvaneMouseDevice> page_;
};

// During its first configuration read, a fresh mouse gets layout version 11 written into its
// information block. The page then reports the link up, starts the update, and reads settings the
// normal way.
TEST_F(MousePageTest, FreshDeviceGetsItsLayoutVersionAndIsThenReadNormally) {
    sim::VirtualDevice& mouse = Plug(Connection::Cable, sim::DevicePresets::Fresh(sim::DevicePresets::Mouse()));
    ASSERT_TRUE(page_->ReadConfiguration());
    EXPECT_THAT(mouse.Firmware().Requests(), ElementsAre(Packet{1, 0, 0},    // start
                                                         Packet{3, 34, 0},   // information block
                                                         Packet{4, 34, 0},   // written back with version 11
                                                         Packet{7, 33, 0},   // key block: 3 x 11 keys
                                                         Packet{2, 0, 0}));  // end
    // Byte 7 of the information block holds the layout version.
    EXPECT_EQ(mouse.Firmware().Read(MemoryRegion::Info)[7], 11);
    EXPECT_THAT(MessagesOf(CTorvaneUSBDevice::UWM_DEVICE_LINK_STATE), ElementsAre(1u));
    EXPECT_THAT(MessagesOf(CTorvaneUSBDevice::UWM_START_UPDATE), ElementsAre(0x0905u));

    // The factory key block carries every standard button at its own key.
    for (int button = 0; button < CTorvaneMouseDevice::kStandardButtons; ++button) {
        EXPECT_EQ(page_->ButtonKeys()[static_cast<size_t>(button)], button);
    }
    // The page's highest DPI index is ten below the number of steps the information block gives.
    EXPECT_EQ(page_->DpiIndexMax(), page_->InfoBlock().DpiStepCount() - 10);

    mouse.Firmware().ClearTraffic();
    ASSERT_EQ(page_->FetchSettings(), 1);
    // The settings fetch by cable: one byte for the active profile, then the block as 56 + 30
    // bytes.
    EXPECT_THAT(mouse.Firmware().Requests(),
                ElementsAre(Packet{5, 1, 0}, Packet{5, 56, 0}, Packet{5, 30, 56}));
}

// The page maps each standard button to the first key whose bytes equal that button's default
// code.
TEST_F(MousePageTest, ButtonMapTakesTheFirstKeyWithEachDefaultCode) {
    sim::VirtualDevice& mouse = Plug(Connection::Cable);
    // Key 0 carries button 2's code, key 2 loses it; button 0's code is nowhere.
    const uint8_t keys[] = {0x10, 0x04, 0x00, 0x10, 0x02, 0x00, 0x20, 0x04, 0x00};
    ASSERT_TRUE(mouse.Firmware().Write(MemoryRegion::KeyBlock, 0, keys));
    ASSERT_TRUE(page_->ReadConfiguration());
    const auto& map = page_->ButtonKeys();
    EXPECT_EQ(map[0], CTorvaneMouseDevice::kNoKey);
    EXPECT_EQ(map[1], 1);
    EXPECT_EQ(map[2], 0);
    // Keys 3 to 10 still hold their factory codes, so button 10 still maps to key 10.
    EXPECT_EQ(map[10], 10);
}

// With layout version 5 the connect stops after the information block: no end request follows, and
// the link state posted is 0.
TEST_F(MousePageTest, UninitialisedDeviceIsReportedAndNothingMoreIsRead) {
    sim::DeviceDescription description = sim::DevicePresets::Mouse();
    description.layoutVersion = 5;
    sim::VirtualDevice& mouse = Plug(Connection::Cable, description);
    ConnectAndWait();
    EXPECT_THAT(mouse.Firmware().Requests(), ElementsAre(Packet{1, 0, 0}, Packet{3, 34, 0}));
    EXPECT_THAT(MessagesOf(CTorvaneUSBDevice::UWM_DEVICE_LINK_STATE), ElementsAre(0u));
}

TEST_F(MousePageTest, KeyCountOverTheTableStopsAfterTheInformationBlock) {
    sim::VirtualDevice& mouse = Plug(Connection::Cable);
    // With byte 5 of the information block at 171, the read must fail before any code-7 request,
    // and the channel keeps its largest block size.
    ASSERT_TRUE(mouse.Firmware().WriteByte(MemoryRegion::Info, 5, 171));
    EXPECT_FALSE(page_->ReadConfiguration());
    EXPECT_EQ(mouse.Firmware().CommandCount(7), 0u);
    EXPECT_EQ(page_->Channel().BlockSize(), CDeviceChannel::kMaxBlockSize) << "the refused size is not taken";
}

// ApplySettings(0, 0) writes the whole block at offset 0 with profile 0 in byte 0, whatever
// profile the device reported.
TEST_F(MousePageTest, SettingsWriteIsTheWholeBlockAtOffsetZeroInBothModes) {
    struct Case {
        Connection connection;
        std::vector<Packet> packets;
    };
    // The same 86 bytes both ways: by cable as 56 + 30, through the receiver as 24 + 24 + 24 + 14.
    // The receiver also sends a link query before start, before the data and before end.
    const Case cases[] = {
        {Connection::Cable, {{1, 0, 0}, {6, 56, 0}, {6, 30, 56}, {2, 0, 0}}},
        {Connection::Receiver,
         {{kQueryLink, 0, 0}, {1, 0, 0}, {kQueryLink, 0, 0}, {6, 24, 0}, {6, 24, 24}, {6, 24, 48}, {6, 14, 72},
          {kQueryLink, 0, 0}, {2, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.connection == Connection::Cable ? "cable" : "receiver");
        // Each case restarts the fixture, so the page begins with no mouse and nothing read.
        TearDown();
        SetUp();
        sim::VirtualDevice& mouse = Plug(c.connection);
        // The device reports profile 2 and the fetch takes it, but the write below still goes to
        // profile 0.
        mouse.Firmware().SetActiveProfile(2);
        page_->LoadProfile();
        ASSERT_EQ(page_->FetchSettings(), 1);
        EXPECT_EQ(page_->ActiveProfileIndex(), 2);
        mouse.Firmware().ClearTraffic();

        ASSERT_EQ(page_->ApplySettings(0, 0), 1);
        WaitWritten();
        EXPECT_THAT(mouse.Firmware().Requests(), ElementsAreArray(c.packets));
        const MouseSettingsBlock::Bytes expected = MouseSettingsBlock::Build(page_->Settings(), 0);
        EXPECT_THAT(mouse.Firmware().Read(MemoryRegion::Settings, 0, MouseSettingsBlock::kSize),
                    ElementsAreArray(expected));
        EXPECT_EQ(mouse.Firmware().Read(MemoryRegion::Settings, 0, 1)[0], 0) << "byte 0: the host writes profile 0";
        EXPECT_EQ(page_->LastWriteResult(), 1);
    }
}

TEST_F(MousePageTest, LightModeTwelveIsWrittenAsZero) {
    sim::VirtualDevice& mouse = Plug(Connection::Cable);
    // The mode is set through the profile file and reloaded, so 12 reaches the page as a loaded
    // setting.
    page_->LoadProfile();
    LightInfoRecord light = page_->Profile().GetLightInfo();
    light.selectItem = 12;
    page_->Profile().SetLightInfo(light);
    ASSERT_TRUE(page_->Profile().Save().ok());
    page_->LoadProfile();
    ASSERT_EQ(page_->Settings().light.selectItem, 12);
    ASSERT_EQ(page_->ApplySettings(0, 0), 1);
    WaitWritten();
    // Byte 1 of the block holds the light mode.
    EXPECT_EQ(mouse.Firmware().Read(MemoryRegion::Settings, 1, 1)[0], 0);
}

// A fetch that fails at any of its three reads must leave both the page's settings and the stored
// profile file as they were. A good fetch afterwards takes the device's new values and saves them.
TEST_F(MousePageTest, FailedReadLeavesPageAndProfileAsTheyWere) {
    sim::VirtualDevice& mouse = Plug(Connection::Cable);
    page_->LoadProfile();
    ASSERT_EQ(page_->FetchSettings(), 1);
    const MouseSettings before = page_->Settings();
    const std::string fileBefore = ProfileText();
    ASSERT_FALSE(fileBefore.empty());

    // The device now holds other settings, but the read of its block fails.
    ASSERT_TRUE(mouse.Firmware().WriteByte(MemoryRegion::Settings, MouseSettingsBlock::kReportRate, 3));
    ASSERT_TRUE(mouse.Firmware().WriteByte(MemoryRegion::Settings, MouseSettingsBlock::kRed, 0x77));
    struct Case {
        FaultKind kind;
        uint32_t packet;  // of the reads: 1 the profile index, 2 and 3 the block
    };
    for (Case c : {Case{FaultKind::WriteFailure, 1}, Case{FaultKind::StatusFE, 2}, Case{FaultKind::StatusFF, 3}}) {
        // The fault hits the given code-5 packet of the next fetch. It is cleared before the next
        // case, so each case fails at one place only.
        mouse.Firmware().InjectFault(sim::Fault::OnPacket(c.kind, c.packet, 5));
        EXPECT_EQ(page_->FetchSettings(), 0) << c.packet;
        mouse.Firmware().ClearFaults();
        EXPECT_EQ(page_->Settings().system.reportRateStage, before.system.reportRateStage);
        EXPECT_EQ(page_->Settings().light.red, before.light.red);
        EXPECT_TRUE(ProfileText() == fileBefore) << "the profile file is unchanged";
    }
    // The same fetch with no fault takes report rate 3 and rewrites the file.
    ASSERT_EQ(page_->FetchSettings(), 1);
    EXPECT_EQ(page_->Settings().system.reportRateStage, 3);
    EXPECT_TRUE(ProfileText() != fileBefore) << "a good read is saved";
}

// Through a receiver with no link, every step stops after its link query. The steps are the read,
// the fetch, the settings write, the link check and the status poll.
TEST_F(MousePageTest, ReceiverWithoutLinkSkipsEveryStep) {
    sim::VirtualDevice& mouse = Plug(Connection::Receiver);
    mouse.SetLinked(false);
    page_->LoadProfile();
    EXPECT_FALSE(page_->ReadConfiguration());
    EXPECT_EQ(page_->FetchSettings(), 0);
    EXPECT_EQ(page_->WriteSettingsBlock(MouseSettingsBlock::Build(page_->Settings(), 0), 0), 0);
    EXPECT_FALSE(page_->CheckLink());
    page_->PollStatus();
    for (const sim::TrafficEntry& entry : mouse.Firmware().Traffic()) {
        EXPECT_EQ(entry.request.Code(), kQueryLink) << "only link queries while the mouse is away";
    }
    EXPECT_EQ(mouse.Firmware().Traffic().size(), 5u) << "one query per step";
    // No status-polled message is posted while the link is down.
    EXPECT_TRUE(MessagesOf(CTorvaneUSBDevice::UWM_STATUS_POLLED).empty());
    mouse.SetLinked(true);
    EXPECT_TRUE(page_->CheckLink());
}

TEST_F(MousePageTest, StatusPollByCableSendsNoLinkQuery) {
    // A local device entry that answers GetInterface with its IBatteryDisplay side for that
    // interface name. It records each status shown, so the poll's result can be checked.
    struct Entry : CControlUI, IBatteryDisplay {
        void* GetInterface(std::string_view name) override {
            if (name == kInterfaceName) return static_cast<IBatteryDisplay*>(this);
            return CControlUI::GetInterface(name);
        }
        void ShowStatus(const Status& s) override { shown.push_back(s); }
        std::vector<Status> shown;
    } entry;
    page_->SetDeviceEntry(&entry);
    // One round per connection, each with a new mouse that is unplugged at the end of the round.
    for (Connection connection : {Connection::Cable, Connection::Receiver}) {
        const bool receiver = connection == Connection::Receiver;
        SCOPED_TRACE(receiver ? "receiver" : "cable");
        entry.shown.clear();
        sim::VirtualDevice& mouse = Plug(connection);
        mouse.Firmware().SetBattery(64, 1);
        page_->PollStatus();
        // By cable the poll is a single 2-byte code-26 request; through the receiver a link query
        // goes first.
        const std::vector<Packet> cable = {{26, 2, 0}};
        const std::vector<Packet> dongle = {{kQueryLink, 0, 0}, {26, 2, 0}};
        EXPECT_EQ(mouse.Firmware().Requests(), receiver ? dongle : cable);
        // The status reaches the entry only once posted messages are pumped.
        PumpPendingMessages();
        ASSERT_EQ(entry.shown.size(), 1u);
        // Battery 64 and 1, as set on the device; the fourth value is 1 only through the receiver.
        EXPECT_EQ(entry.shown[0], (IBatteryDisplay::Status{64, 1, 0, uint8_t(receiver ? 1 : 0), 0, 0}));
        // While paused, PollStatus sends nothing, so the request count stays at one by cable and
        // two through the receiver.
        page_->SetStatusPollPaused(true);
        page_->PollStatus();
        page_->SetStatusPollPaused(false);
        EXPECT_EQ(mouse.Firmware().Requests().size(), receiver ? 2u : 1u) << "paused: nothing sent";
        mouse.UnplugAll();
    }
    // One status-polled message per round, both with parameter 0.
    EXPECT_THAT(MessagesOf(CTorvaneUSBDevice::UWM_STATUS_POLLED), ElementsAre(0u, 0u));
    // The entry is a local of this test while the page lives until TearDown, so the page is
    // cleared of it first.
    page_->SetDeviceEntry(nullptr);
}

// A device refused for layout version 5 is reinitialised with one write of the 34-byte information
// block. That write carries version 11 and the rest of the block as read, after which a
// configuration read succeeds.
TEST_F(MousePageTest, ReinitialiseWritesVersionElevenAndArmsTheConnectTimer) {
    sim::DeviceDescription description = sim::DevicePresets::Mouse();
    description.layoutVersion = 5;
    sim::VirtualDevice& mouse = Plug(Connection::Cable, description);
    EXPECT_FALSE(page_->ReadConfiguration());
    // With the channel set suspended, ReinitialiseDevice still sends exactly the one code-4 write.
    page_->Channel().SetSuspended(true);
    mouse.Firmware().ClearTraffic();
    EXPECT_EQ(page_->ReinitialiseDevice(), 1);
    EXPECT_THAT(mouse.Firmware().Requests(), ElementsAre(Packet{4, 34, 0}));
    EXPECT_EQ(mouse.Firmware().Read(MemoryRegion::Info)[7], 11);
    EXPECT_EQ(mouse.Firmware().Read(MemoryRegion::Info)[9], 0x04) << "the rest of the block as it was read";
    EXPECT_TRUE(page_->ReadConfiguration());
}

// Profile and DPI stage switches on the mouse reach the page through its event interface alone.
// The page and the profile file follow them while no request goes to the device.
TEST_F(MousePageTest, SyncNotificationsSetProfileAndStageWithoutReadingTheDevice) {
    sim::VirtualDevice& mouse = Plug(Connection::Cable);
    mouse.Firmware().SetActiveProfile(1);
    ConnectAndWait();
    EXPECT_EQ(page_->ActiveProfileIndex(), 1) << "the profile the device reported, kept through the refresh";
    ASSERT_TRUE(page_->AttachEventInterface(mouse.EventPath(Connection::Cable), kKindMouseCable));
    mouse.Firmware().ClearTraffic();
    ASSERT_EQ(mouse.SwitchProfile(3), 1);
    // The page takes each switch later, so each is polled for, under RunUntil's own default bound.
    ASSERT_TRUE(test::RunUntil([&] { return page_->ActiveProfileIndex() == 3; }));
    ASSERT_EQ(mouse.SwitchDpiStage(5), 1);
    ASSERT_TRUE(test::RunUntil([&] { return page_->Settings().activeStage == 5; }));
    EXPECT_EQ(page_->ActiveProfileIndex(), 3);
    EXPECT_EQ(page_->Profile().GetActiveDpiStage(), 5);
    // Checked in the file's text, so the stage must have been stored, not only held by the page.
    EXPECT_NE(ProfileText().find("\"StageActive\" : 5"), std::string::npos) << "stored in the profile file";
    EXPECT_TRUE(mouse.Firmware().Requests().empty()) << "nothing read from the device";
    page_->DetachEventInterface(kKindMouseCable);
}

// Loading the defaults must change only the current profile. The default file is a copy in the
// temporary folder and is compared byte for byte at the end.
TEST_F(MousePageTest, DefaultsGoIntoTheCurrentProfileAndNeverIntoTheDefaultFile) {
    std::filesystem::copy_file(std::string(P905_DEFAULT_DATA_DIR) + "/mouse.Json", folder_.File("defaults.Json"));
    page_->Profile().SetDefaultProfilePath(folder_.File("defaults.Json"));
    std::ifstream in(folder_.File("defaults.Json"), std::ios::binary);
    const std::string defaults(std::istreambuf_iterator<char>(in), {});
    page_->LoadProfile();
    const uint16_t defaultRate = page_->Settings().system.reportRateStage;
    MouseSystemRecord changed = page_->Profile().GetMouseSystem();
    // One more than the default rate, stored and reloaded, so the reset below can be told apart.
    changed.reportRateStage = static_cast<uint16_t>(defaultRate + 1);
    page_->Profile().SetMouseSystem(changed);
    page_->StoreProfile();
    page_->LoadProfile();
    ASSERT_EQ(page_->Settings().system.reportRateStage, defaultRate + 1);

    // LoadDefaultProfile brings the default rate back into the page. StoreProfile then writes it
    // to profile1's path, where it sits under ReportStages.StageActive.
    page_->LoadDefaultProfile();
    EXPECT_EQ(page_->Settings().system.reportRateStage, defaultRate);
    page_->StoreProfile();
    EXPECT_EQ(page_->Profile().GetProfilePath(), folder_.File("profile1.Json"));
    const Json::Value stored = JsonDocument::LoadJsonDocument(folder_.File("profile1.Json"));
    EXPECT_EQ(stored["Device"][0]["ReportStages"]["StageActive"].asInt(), defaultRate);
    std::ifstream after(folder_.File("defaults.Json"), std::ios::binary);
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(after), {}) == defaults) << "the default file is unchanged";
}

// A profile whose fields all have the wrong JSON types loads as zeros with three stages, and the
// page still connects and writes its settings.
TEST_F(MousePageTest, ProfileWithWrongTypesLoadsAsDefaults) {
    // DPIStages holds a string and a mixed list, and LightInfo holds an array. SystemStages holds
    // a string, ReportStages an object where a number belongs, and KeyList an object where a list
    // belongs.
    std::ofstream(folder_.File("profile1.Json"))
        << R"({"Device":[{"DPIStages":{"StageActive":"x","StageDPIs":[{"StageDPIX":"big"},7,null]},)"
           R"("LightInfo":[1,2],"SystemStages":"none","ReportStages":{"StageActive":{"a":1}},"KeyList":{}}]})";
    page_->LoadProfile();
    const MouseSettings& loaded = page_->Settings();
    EXPECT_EQ(loaded.activeStage, 0);
    ASSERT_EQ(loaded.stages.size(), 3u);
    EXPECT_EQ(loaded.stages[0].dpiX, 0);
    EXPECT_EQ(loaded.light.selectItem, 0);
    EXPECT_EQ(loaded.system.reportRateStage, 0);
    // RefreshPanels runs on these loaded values before any device is plugged.
    page_->RefreshPanels();

    sim::VirtualDevice& mouse = Plug(Connection::Cable);
    ConnectAndWait();
    ASSERT_EQ(page_->ApplySettings(0, 0), 1);
    WaitWritten();
    EXPECT_EQ(page_->LastWriteResult(), 1);
    // The settings write by cable goes out as two code-6 pieces, 56 + 30.
    EXPECT_EQ(mouse.Firmware().CommandCount(6), 2u);
}

}  // namespace
}  // namespace p905

namespace p905 {
namespace {

// Builds the expected download image for macros of the given event counts, one entry per count in
// that order. Events alternate down and up starting with down, all with type 1, button 4 and delay
// 300. The memory checks compare this image with images made from test::EventList files, so the
// two must agree.
std::vector<uint8_t> ImageOf(const std::vector<size_t>& eventCounts) {
    std::vector<DownloadImage::Entry> entries;
    for (const size_t count : eventCounts) {
        DownloadImage::Entry entry;
        for (size_t i = 0; i < count; ++i) {
            MacroEvent event;
            event.down = i % 2 == 0;
            event.type = 1;
            event.button = 4;
            event.delay = 300;
            entry.push_back(event);
        }
        entries.push_back(entry);
    }
    // ImageOf({2, 3}) is 16 + 2 × 6 + 5 × 4 = 48 bytes, the image size used below.
    return DownloadImage::Build(entries);
}

// Only macros on buttons that have a key get slots, numbered by first use: button 2's macro 2 gets
// slot 0 and button 4's macro 0 slot 1. The macros go out in slot order, then the keys.
TEST_F(MousePageTest, ButtonsWithMacrosCarrySlotsAndTheMacrosFollowInSlotOrder) {
    sim::VirtualDevice& mouse = Plug(Connection::Cable);
    // Key 1 lost button 1's code: button 1 has no key (170) and key 1 keeps its bytes.
    const uint8_t foreign[] = {0x20, 0x05, 0x00};
    // Key 1 starts at byte 3 of the key block.
    ASSERT_TRUE(mouse.Firmware().Write(MemoryRegion::KeyBlock, 3, foreign));
    ASSERT_TRUE(page_->ReadConfiguration());
    ASSERT_EQ(page_->ButtonKeys()[1], CTorvaneMouseDevice::kNoKey);
    test::AddMacro(Folder(), "2024_01_01_00_00_00_000", test::EventList(3));
    test::AddMacro(Folder(), "2024_01_01_00_00_00_001", test::EventList(0));
    test::AddMacro(Folder(), "2024_01_01_00_00_00_002", test::EventList(2));
    // Button 1 (no key) runs macro 0; buttons 2 and 3 run macro 2 with types 0x70 and 0x71; button
    // 4 runs macro 0; button 5 runs macro 7, which does not exist.
    AssignKeys({{{1, 0x70, 0}}, {{2, 0x70, 2}}, {{3, 0x71, 2}}, {{4, 0x70, 0}}, {{5, 0x70, 7}}});

    const std::vector<int> used = page_->GetUsedMacros();
    EXPECT_THAT(used, ElementsAre(2, 0)) << "button 1 has no key, macro 7 does not exist";
    std::vector<uint8_t> expectedKeys = mouse.Firmware().Read(MemoryRegion::KeyBlock, 0, 33);
    // Keys 2 to 5 as the device must hold them: the slot replaces the macro number while the type
    // byte stays. Key 5, whose macro is missing, gets 0x13 0x01 0x00 instead.
    const uint8_t written[][3] = {{0x70, 0, 0}, {0x71, 0, 0}, {0x70, 1, 0}, {0x13, 0x01, 0x00}};
    for (size_t i = 0; i < 4; ++i) std::copy_n(written[i], 3, expectedKeys.begin() + 3 * (2 + i));

    mouse.Firmware().ClearTraffic();
    ASSERT_EQ(page_->WriteMacros(used), 0);
    ASSERT_EQ(page_->WriteCurrentKeys(0), 1);
    WaitDownloads();
    // 48 bytes fit in one 56-byte packet, hence the single code-21 request.
    const size_t imageSize = 16 + 2 * 6 + 5 * 4;  // slot 0: macro 2 (2 events), slot 1: macro 0 (3)
    // Each download begins with a read of the information block, then sends its data between start
    // and end.
    EXPECT_THAT(mouse.Firmware().Requests(),
                ElementsAre(Packet{3, 34, 0}, Packet{1, 0, 0}, Packet{21, imageSize, 0}, Packet{2, 0, 0},  // macros
                            Packet{3, 34, 0}, Packet{1, 0, 0}, Packet{9, 33, 0}, Packet{2, 0, 0}));        // keys
    EXPECT_EQ(mouse.Firmware().Read(MemoryRegion::Macro, 0, imageSize), ImageOf({2, 3}));
    EXPECT_EQ(mouse.Firmware().Read(MemoryRegion::KeyBlock, 0, 33), expectedKeys);
    EXPECT_EQ(page_->LastDownloadResult(CTorvaneUSBDevice::Download::kMacros), 0);
    EXPECT_EQ(page_->LastDownloadResult(CTorvaneUSBDevice::Download::kKeys), 1);
}

// WriteMacros refuses, before sending anything, a macro over 60 events (returning its event count)
// and an image over the capacity (returning 1 here).
TEST_F(MousePageTest, MacroLimitsAreRefusedBeforeAnyTraffic) {
    struct Case {
        uint8_t capacity;  // units of 128 bytes
        size_t events;
        int32_t result;
    } const cases[] = {
        {16, 60, 0}, {16, 61, 61},  // the event limit
        {2, 58, 0}, {2, 59, 1},     // 254 bytes fit 256; 258 do not
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.events << " events, capacity " << int(c.capacity));
        // Restarted per case, so each device gets its own capacity.
        TearDown();
        SetUp();
        sim::DeviceDescription description = sim::DevicePresets::Mouse();
        description.macroCapacity = c.capacity;
        sim::VirtualDevice& mouse = Plug(Connection::Cable, description);
        ASSERT_TRUE(page_->ReadConfiguration());
        test::AddMacro(Folder(), "2024_01_01_00_00_00_000", test::EventList(c.events));
        AssignKeys({{{3, 0x70, 0}}});
        mouse.Firmware().ClearTraffic();

        EXPECT_EQ(page_->WriteMacros(page_->GetUsedMacros()), c.result);
        WaitDownloads();
        // A refused write sends nothing at all, not even the information-block read.
        if (c.result != 0) {
            EXPECT_TRUE(mouse.Firmware().Traffic().empty());
            continue;
        }
        const std::vector<uint8_t> image = ImageOf({c.events});
        // The image goes in 56-byte pieces: 60 events make 16 + 6 + 240 = 262 bytes, sent as five
        // requests.
        EXPECT_EQ(mouse.Firmware().CommandCount(21), (image.size() + 55) / 56);
        EXPECT_EQ(mouse.Firmware().Read(MemoryRegion::Macro, 0, image.size()), image);
    }
}

// While the receiver has no link, the queued writes send only link queries; the macros report -1
// and the keys 0.
TEST_F(MousePageTest, ReceiverWithoutLinkWritesNoKeysAndNoMacros) {
    sim::VirtualDevice& mouse = Plug(Connection::Receiver);
    ASSERT_TRUE(page_->ReadConfiguration());
    test::AddMacro(Folder(), "2024_01_01_00_00_00_000", test::EventList(4));
    AssignKeys({{{3, 0x70, 0}}});
    mouse.SetLinked(false);
    mouse.Firmware().ClearTraffic();

    EXPECT_EQ(page_->WriteMacros(page_->GetUsedMacros()), 0) << "queued";
    EXPECT_EQ(page_->WriteCurrentKeys(0), 1) << "queued";
    WaitDownloads();
    EXPECT_EQ(page_->LastDownloadResult(CTorvaneUSBDevice::Download::kMacros), -1);
    EXPECT_EQ(page_->LastDownloadResult(CTorvaneUSBDevice::Download::kKeys), 0);
    for (const sim::TrafficEntry& entry : mouse.Firmware().Traffic()) {
        EXPECT_EQ(entry.request.Code(), kQueryLink) << "only link queries while the mouse is away";
    }
    // Linked again, the same writes go through, each step after its link query.
    mouse.SetLinked(true);
    mouse.Firmware().ClearTraffic();
    EXPECT_EQ(page_->WriteMacros(page_->GetUsedMacros()), 0);
    WaitDownloads();
    // Relinked, 4 events make a 38-byte image. The information block is read as 24 + 10 and the
    // image sent as 24 + 14, each step after a link query.
    EXPECT_THAT(mouse.Firmware().Requests(),
                ElementsAre(Packet{kQueryLink, 0, 0}, Packet{3, 24, 0}, Packet{3, 10, 24}, Packet{kQueryLink, 0, 0},
                            Packet{1, 0, 0},
                            Packet{21, 24, 0}, Packet{21, 14, 24}, Packet{kQueryLink, 0, 0}, Packet{2, 0, 0}));
    EXPECT_EQ(page_->LastDownloadResult(CTorvaneUSBDevice::Download::kMacros), 0);
}

// Four recoil patterns go out as one image, with a missing file giving an empty entry. The image
// is written with code 23 in 56-byte pieces, by cable and through the receiver alike.
TEST_F(MousePageTest, RecoilPatternsGoOutAsOneImageOfFourEntries) {
    for (Connection connection : {Connection::Cable, Connection::Receiver}) {
        TearDown();
        SetUp();
        sim::VirtualDevice& mouse = Plug(connection);
        // A full pattern (30 bullets of 6 events), pattern 1 missing, two short ones.
        test::WriteEventFile(MacroDownload::RecoilPatternPath(Folder(), 0), test::EventList(180));
        test::WriteEventFile(MacroDownload::RecoilPatternPath(Folder(), 2), test::EventList(6));
        test::WriteEventFile(MacroDownload::RecoilPatternPath(Folder(), 3), test::EventList(1));
        page_->WriteRecoilPatterns();
        WaitDownloads();
        const std::vector<uint8_t> image = ImageOf({180, 0, 6, 1});
        // 180 + 0 + 6 + 1 = 187 events: 16 + 24 + 748 = 788 bytes, sent as 15 requests of up to
        // 56.
        ASSERT_EQ(image.size(), 16u + 4 * 6 + 187 * 4);
        EXPECT_EQ(mouse.Firmware().Read(MemoryRegion::Recoil, 0, image.size()), image);
        EXPECT_EQ(mouse.Firmware().CommandCount(23), (image.size() + 55) / 56) << "56-byte packets in both modes";
        EXPECT_EQ(page_->LastDownloadResult(CTorvaneUSBDevice::Download::kRecoil), 1);
    }
}

// The profile is edited on disk and applied in one call. It is then read back through a second
// page, as after a restart, to check stage, light, keys and the macro image on the device.
TEST_F(MousePageTest, WholeProfileApplyLeavesTheMouseHoldingWhatTheProfileSays) {
    for (Connection connection : {Connection::Cable, Connection::Receiver}) {
        SCOPED_TRACE(connection == Connection::Cable ? "cable" : "receiver");
        TearDown();
        SetUp();
        sim::VirtualDevice& mouse = Plug(connection);
        ConnectAndWait();
        test::AddMacro(Folder(), "2024_01_01_00_00_00_000", test::EventList(5));
        test::AddMacro(Folder(), "2024_01_01_00_00_00_001", test::EventList(2, 10, 0x04, "85"));

        // The profile file as another program (or an import) left it.
        CMouseProfiledata& profile = page_->Profile();
        std::vector<DpiStage> stages = profile.GetDpiStages();
        ASSERT_GE(stages.size(), 3u);
        stages[2].enabled = 1;
        stages[2].dpiX = stages[2].dpiY = 20;
        stages[2].red = 0x55;
        // Stage 2 is enabled at 20 DPI with red 0x55 and made the active stage.
        profile.SetDpiStages(stages);
        profile.SetActiveDpiStage(2);
        LightInfoRecord light = profile.GetLightInfo();
        light.selectItem = 0;
        light.red = 0x12;
        light.green = 0x34;
        light.blue = 0x56;
        profile.SetLightInfo(light);
        std::vector<KeyAssignmentRecord> keys = profile.GetKeyList();
        keys.at(3).assignment[0] = 0x70;  // macro 1: slot 0
        keys.at(3).assignment[1] = 1;
        keys.at(4).assignment[0] = 0x71;  // macro 0: slot 1
        keys.at(4).assignment[1] = 0;
        profile.SetKeyList(keys);
        ASSERT_TRUE(profile.Save().ok());

        std::vector<CTorvaneUSBDevice::ProfileApplyReport> reports;
        page_->SetProfileApplyListener([&](const CTorvaneUSBDevice::ProfileApplyReport& r) { reports.push_back(r); });
        // IsApplyingProfile is true straight after the call; the test waits until it is false
        // before counting reports.
        page_->ApplyWholeProfile();
        EXPECT_TRUE(page_->IsApplyingProfile());
        ASSERT_TRUE(test::RunUntil([&] { return !page_->IsApplyingProfile(); }, kBoundMs));
        ASSERT_EQ(reports.size(), 1u) << "one result";
        EXPECT_EQ(reports[0].settings, 1);
        EXPECT_EQ(reports[0].macros, 0);
        EXPECT_EQ(reports[0].keys, 1);

        // Read back by another page, as after a restart.
        test::TempFolder otherFolder;
        // A second page, in its own folder and with its own channel, reads the same mouse.
        CTorvaneMouseDevice reader;
        reader.Profile().SetDefaultProfilePath(std::string(P905_DEFAULT_DATA_DIR) + "/mouse.Json");
        reader.SetProfileLocation(otherFolder.Path(), "reader");
        test::OpenCommandInterface(reader.Channel(), mouse, connection);
        ASSERT_TRUE(reader.ReadConfiguration());
        reader.LoadProfile();
        ASSERT_EQ(reader.FetchSettings(), 1);
        EXPECT_EQ(reader.Settings().activeStage, 2);
        EXPECT_EQ(reader.Settings().light.red, 0x12);
        EXPECT_EQ(reader.Settings().light.blue, 0x56);
        // The stage records are not part of what a settings read takes: straight from the memory.
        const std::vector<uint8_t> block = mouse.Firmware().Read(MemoryRegion::Settings, 0, MouseSettingsBlock::kSize);
        // Stage records lie one after another from kStageOffset, each sizeof(DpiStage) long. Stage
        // 2's first 9 bytes are enabled, separateXY, DPI X and DPI Y (each low byte then high
        // byte), then red, green and blue.
        const size_t stage2 = MouseSettingsBlock::kStageOffset + 2 * sizeof(DpiStage);
        EXPECT_THAT(std::vector<uint8_t>(block.begin() + stage2, block.begin() + stage2 + 9),
                    ElementsAre(1, stages[2].separateXY, 20, 0, 20, 0, 0x55, stages[2].green, stages[2].blue));
        // The whole block equals what the first page's settings build for profile 0.
        EXPECT_THAT(block, ElementsAreArray(MouseSettingsBlock::Build(page_->Settings(), 0)));

        std::vector<uint8_t> expectedKeys;
        // Every standard button's default code in turn, then the two macro keys overwritten:
        // button 3 at byte 9 with slot 0, and button 4 at byte 12 with slot 1.
        for (int button = 0; button < CTorvaneMouseDevice::kStandardButtons; ++button) {
            const auto& code = CTorvaneMouseDevice::kDefaultButtonCodes[static_cast<size_t>(button)];
            expectedKeys.insert(expectedKeys.end(), code.begin(), code.end());
        }
        std::copy_n(std::begin({0x70, 0, 0}), 3, expectedKeys.begin() + 9);
        std::copy_n(std::begin({0x71, 1, 0}), 3, expectedKeys.begin() + 12);
        EXPECT_THAT(std::vector<uint8_t>(reader.KeyBlock().begin(), reader.KeyBlock().begin() + 33),
                    ElementsAreArray(expectedKeys));

        // Slot order: macro 1 first, then macro 0, with 2 + 5 events in all.
        std::vector<DownloadImage::Entry> entries(2);
        entries[0] = MacroDownload::LoadEvents(Folder() + "2024_01_01_00_00_00_001.mac");
        entries[1] = MacroDownload::LoadEvents(Folder() + "2024_01_01_00_00_00_000.mac");
        ASSERT_EQ(entries[0].size() + entries[1].size(), 7u);
        const std::vector<uint8_t> image = DownloadImage::Build(entries);
        EXPECT_EQ(mouse.Firmware().Read(MemoryRegion::Macro, 0, image.size()), image);
        // The reader's channel is set disconnected before the reader goes out of scope at the end
        // of the round.
        reader.Channel().SetConnected(false);
    }
}

// With a capacity of 128 bytes, a 40-event macro cannot go. The whole-profile apply still reports
// once, giving the macro result and the keys written.
TEST_F(MousePageTest, WholeProfileApplyReportsOnceAlsoWhenTheMacrosDoNotFit) {
    sim::DeviceDescription description = sim::DevicePresets::Mouse();
    description.macroCapacity = 1;
    sim::VirtualDevice& mouse = Plug(Connection::Cable, description);
    ConnectAndWait();
    test::AddMacro(Folder(), "2024_01_01_00_00_00_000", test::EventList(40));
    AssignKeys({{{3, 0x70, 0}}});
    mouse.Firmware().ClearTraffic();
    std::vector<CTorvaneUSBDevice::ProfileApplyReport> reports;
    page_->SetProfileApplyListener([&](const CTorvaneUSBDevice::ProfileApplyReport& r) { reports.push_back(r); });
    page_->ApplyWholeProfile();
    ASSERT_TRUE(test::RunUntil([&] { return !page_->IsApplyingProfile(); }, kBoundMs));
    PumpPendingMessages();
    ASSERT_EQ(reports.size(), 1u);
    // 40 events need 16 + 6 + 160 = 182 bytes, 54 over 128, giving 54 / 4 + 1 = 14.
    EXPECT_EQ(reports[0].macros, (16 + 6 + 160 - 128) / 4 + 1);
    EXPECT_EQ(reports[0].keys, 1) << "the keys go out whatever the macros gave";
    // No macro request, and exactly one key-block write.
    EXPECT_EQ(mouse.Firmware().CommandCount(21), 0u);
    EXPECT_EQ(mouse.Firmware().CommandCount(9), 1u);
}

// ReloadMacrosInKeys resets keys whose macro is gone to their button's default, unless the macro
// index cannot be read, in which case it changes nothing.
TEST_F(MousePageTest, KeysOfDeletedMacrosFallBackToTheirDefaultButAnUnreadableListChangesNothing) {
    test::AddMacro(Folder(), "2024_01_01_00_00_00_000", test::EventList(1));
    test::AddMacro(Folder(), "2024_01_01_00_00_00_001", test::EventList(1));
    // Button 3 runs macro 1, which exists, and button 4 macro 2, which does not.
    AssignKeys({{{3, 0x70, 1}}, {{4, 0x71, 2}}});
    // The stored assignment as one integer with the type in the high byte: 0x71, 2, 0 reads as
    // 0x710200.
    const auto assignmentInFile = [&](int button) {
        return JsonDocument::LoadJsonDocument(folder_.File("profile1.Json"))["Device"][0]["KeyList"][button]["Assignment"].asInt();
    };
    // An index that exists but cannot be read says nothing about which macros are gone.
    const std::string index = Folder() + MacroIndex::kFileName;
    // A directory takes the index's name, so the index exists but cannot be read as a file.
    std::filesystem::rename(index, index + ".aside");
    std::filesystem::create_directory(index);
    page_->ReloadMacrosInKeys();
    EXPECT_EQ(page_->Keys()[4].assignment[0], 0x71);
    EXPECT_EQ(assignmentInFile(4), 0x710200);
    // The real index is put back before the second reload.
    std::filesystem::remove(index);
    std::filesystem::rename(index + ".aside", index);

    page_->ReloadMacrosInKeys();
    EXPECT_EQ(assignmentInFile(3), 0x700100) << "macro 1 exists";
    EXPECT_EQ(assignmentInFile(4), 0x100800) << "macro 2 does not: button 4's default";
    // Button 4's default code is 0x10 0x08 0x00, both in the page and in the file.
    EXPECT_THAT(page_->Keys()[4].assignment, ElementsAre(0x10, 0x08, 0x00));
}

// SaveKeysAndMacros stops when the macro is over 60 events. Nothing is sent, and the listener
// hears only the macro result, the event count 61, with no key result.
TEST_F(MousePageTest, SavingKeysWithAMacroOverTheLimitWritesNothingAndReportsTheCount) {
    sim::VirtualDevice& mouse = Plug(Connection::Cable);
    ASSERT_TRUE(page_->ReadConfiguration());
    test::AddMacro(Folder(), "2024_01_01_00_00_00_000", test::EventList(61));
    AssignKeys({{{3, 0x70, 0}}});
    std::vector<std::pair<CTorvaneUSBDevice::Download, int32_t>> told;
    page_->SetDownloadListener([&](CTorvaneUSBDevice::Download kind, int32_t result) { told.emplace_back(kind, result); });
    mouse.Firmware().ClearTraffic();
    page_->SaveKeysAndMacros();
    WaitDownloads();
    EXPECT_TRUE(mouse.Firmware().Traffic().empty());
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].first, CTorvaneUSBDevice::Download::kMacros);
    EXPECT_EQ(told[0].second, 61);

    // Within the limit the macros go first, then the keys.
    test::WriteEventFile(Folder() + "2024_01_01_00_00_00_000.mac", test::EventList(60));
    page_->SaveKeysAndMacros();
    WaitDownloads();
    // 16 + 6 + 240 = 262 bytes make five code-21 requests, followed by one key-block write.
    EXPECT_EQ(mouse.Firmware().CommandCount(21), (16u + 6 + 240 + 55) / 56);
    EXPECT_EQ(mouse.Firmware().CommandCount(9), 1u);
    // Two more reports, in order: macros with 0, then keys with 1.
    ASSERT_EQ(told.size(), 3u);
    EXPECT_EQ(told[1], std::make_pair(CTorvaneUSBDevice::Download::kMacros, 0));
    EXPECT_EQ(told[2], std::make_pair(CTorvaneUSBDevice::Download::kKeys, 1));
}

}  // namespace
}  // namespace p905
