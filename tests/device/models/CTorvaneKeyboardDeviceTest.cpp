// The keyboard page against the virtual keyboard (104 and 126 keys, by cable
// and through the receiver), checked on the requests that reach the device
// and its memory.
#include "device/models/CTorvaneKeyboardDevice.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <vector>

#include "DownloadTestFiles.h"
#include "OpenCommandInterface.h"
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

// Upper bound, in milliseconds, on every wait for the writer, the stream or a polled condition. A
// wait that runs past it fails the assertion rather than hanging the test.
constexpr uint32_t kBoundMs = 10000;

// The requests of one transfer of `total` bytes in pieces of `chunk`.
std::vector<Packet> Pieces(uint8_t code, uint32_t total, uint32_t chunk, uint32_t offset) {
    std::vector<Packet> packets;
    // One packet per piece, each at offset plus the bytes already done, with the last piece
    // carrying the remainder. Total 34 with chunk 24 gives {code, 24, offset} and {code, 10,
    // offset + 24`}`; with chunk 56 it gives a single {code, 34, offset}. A total of 0 gives no
    // packets. The length is narrowed to 8 bits and the offset to 16.
    for (uint32_t done = 0; done < total; done += chunk) {
        packets.push_back(Packet{code, static_cast<uint8_t>(std::min(chunk, total - done)),
                                 static_cast<uint16_t>(offset + done)});
    }
    return packets;
}

// Keeps, in their order, only the requests with one command code, so a test can check one kind of
// transfer while other requests share the traffic.
std::vector<Packet> Only(const std::vector<Packet>& packets, uint8_t code) {
    std::vector<Packet> out;
    for (const Packet& p : packets) {
        if (p.code == code) out.push_back(p);
    }
    return out;
}

// The test parameter: how many keys the keyboard preset has, and whether it is plugged by cable or
// through the receiver.
struct Setup {
    uint8_t keys;
    Connection connection;
};

// Each test gets a fresh page and a fresh virtual keyboard. SetUp loads the profile and binds the
// identity that matches the connection. It then seeds the LED order and plugs the device, and only
// after that opens the page's command channel, so the device memory is in place before the page
// can read it.
class KeyboardPageTest : public ::testing::TestWithParam<Setup> {
protected:
    void SetUp() override {
        // The virtual bus is switched on before any device is made or plugged, and switched off
        // again at the end of TearDown.
        VirtualHidBus::Enable(true);
        page_ = std::make_unique<CTorvaneKeyboardDevice>();
        // The default profile comes from the keyboard file in the data directory, while profile1
        // lives in the test's temporary folder. A test that stores a profile therefore changes
        // only its own copy.
        page_->Profile().SetDefaultProfilePath(std::string(P905_DEFAULT_DATA_DIR) + "/keyboard.Json");
        page_->SetProfileLocation(folder_.Path(), "profile1");
        page_->LoadProfile();
        SupportedDeviceRow row;
        row.vendorId = 0x3A5C;
        // Receiver and cable differ in product ID and kind; the same choice picks the event
        // interface kind in the notification test.
        row.productId = Receiver() ? 0x0911 : 0x0910;
        row.kind = Receiver() ? kKindKeyboardReceiver : kKindKeyboardCable;
        page_->BindIdentity(row);
        device_ = std::make_unique<sim::VirtualDevice>(sim::DevicePresets::Keyboard(GetParam().keys));
        // The keys' LEDs run backwards, so an LED index is never a key index.
        std::vector<uint8_t> leds(GetParam().keys);
        // Key k gets LED keys - 1 - k: on the 104-key board key 0 gets LED 103 and key 103 gets
        // LED 0. The list is written into the key-code memory before the device is plugged.
        for (size_t k = 0; k < leds.size(); ++k) leds[k] = static_cast<uint8_t>(leds.size() - 1 - k);
        device_->Firmware().Write(MemoryRegion::KeyCodes, 0, leds);
        // An assertion inside SetUp ends the test before the body runs if the plug fails.
        ASSERT_TRUE(device_->Plug(GetParam().connection));
        test::OpenCommandInterface(page_->Channel(), *device_, GetParam().connection);
    }
    void TearDown() override {
        // The page is released before the device it talks to. The bus is then emptied and
        // disabled, so the next test starts with nothing plugged.
        page_.reset();
        device_.reset();
        VirtualHidBus::Instance().UnplugAll();
        VirtualHidBus::Enable(false);
    }
    bool Receiver() const { return GetParam().connection == Connection::Receiver; }
    // Bytes per request: 24 through the receiver, 56 by cable. Every expected packet list except
    // the colour stream is cut with it.
    uint32_t Chunk() const { return Receiver() ? 24 : 56; }
    uint32_t Keys() const { return GetParam().keys; }
    sim::DeviceFirmware& Firmware() { return device_->Firmware(); }
    // The writer going idle only means the requests are sent. Pumping the pending messages then
    // lets the results it posts reach the page before the test reads them.
    void WaitWrites() {
        ASSERT_TRUE(page_->Writer().WaitIdle(kBoundMs));
        PumpPendingMessages();
    }

    test::TempFolder folder_;
    std::unique_ptr<sim::VirtualDevice> device_;
    std::unique_ptr<CTorvaneKeyboardDevice> page_;
};

// A configuration read goes start, the 34-byte information block, the key block at 3 bytes per
// key, the per-key block of code 27, then end. The maps are then checked against the LED order
// seeded in SetUp.
TEST_P(KeyboardPageTest, ConfigurationReadMapsEveryKeyAndItsLed) {
    ASSERT_TRUE(page_->ReadConfiguration());
    std::vector<Packet> expected = {Packet{1, 0, 0}};
    for (const Packet& p : Pieces(3, 34, Chunk(), 0)) expected.push_back(p);
    // On the 104-key board the key block is 312 bytes. By cable that is five pieces of 56 and one
    // of 32; through the receiver it is thirteen pieces of 24.
    for (const Packet& p : Pieces(7, 3 * Keys(), Chunk(), 0)) expected.push_back(p);
    for (const Packet& p : Pieces(27, Keys(), Chunk(), 0)) expected.push_back(p);  // one byte per key
    expected.push_back(Packet{2, 0, 0});
    EXPECT_THAT(Firmware().Requests(), ElementsAreArray(expected));

    // Key k of the preset sits at layout position positions[k]. The page must map that position to
    // key k and, through the reversed LED order, to LED keys - 1 - k.
    const std::vector<int> positions = sim::DevicePresets::KeyboardPositions(GetParam().keys);
    for (size_t k = 0; k < positions.size(); ++k) {
        const auto p = static_cast<size_t>(positions[k]);
        EXPECT_EQ(page_->KeyMap()[p], k) << p;
        EXPECT_EQ(page_->LedIndexMap()[p], Keys() - 1 - k) << p;
    }
    // Position 110 is not among the 104-key positions, so both maps must hold kNone there.
    if (Keys() == 104) {
        EXPECT_EQ(page_->KeyMap()[110], KeyboardKeyMaps::kNone);  // no Fn key on the 104-key board
        EXPECT_EQ(page_->LedIndexMap()[110], KeyboardKeyMaps::kNone);
    }
}

// For each of profiles 1 and 2, the device's active profile byte is set and its 45-byte settings
// block is seeded at 25 × profile. The page then fetches the block and writes it back at the same
// offset.
TEST_P(KeyboardPageTest, SettingsOfProfilesOneAndTwoSitAt25And50) {
    ASSERT_TRUE(page_->ReadConfiguration());
    for (uint8_t profile : {1, 2}) {
        // Cleared each round so the request lists compared below hold only this round's traffic.
        Firmware().ClearTraffic();
        // The device's active profile is byte 0 of the first block.
        ASSERT_TRUE(Firmware().Write(MemoryRegion::Settings, 0, std::vector<uint8_t>{profile}));
        std::vector<uint8_t> block(45, 0);
        block[0] = profile;
        block[1] = 0xFE;  // a host-driven mode: the page keeps its own
        // Byte 2 is what the page takes as brightness, checked as 3 below.
        block[2] = 3;
        block[22] = 2;
        ASSERT_TRUE(Firmware().Write(MemoryRegion::Settings, 25u * profile, block));
        // The page's selected item is set to 29 before the fetch; with a host-driven mode byte in
        // the block, the fetch must leave it at 29.
        LightInfoRecord light = page_->Settings().light;
        light.selectItem = 29;
        page_->SetLightInfo(light);
        ASSERT_EQ(page_->FetchSettings(), 1);
        // A one-byte read of the active profile at offset 0 comes first, then the block. Profile 2
        // through the receiver gives {5, 1, 0}, {5, 24, 50}, {5, 21, 74}.
        std::vector<Packet> expected = {Packet{5, 1, 0}};
        for (const Packet& p : Pieces(5, 45, Chunk(), 25u * profile)) expected.push_back(p);
        EXPECT_THAT(Firmware().Requests(), ElementsAreArray(expected));
        EXPECT_EQ(page_->Settings().light.selectItem, 29);
        EXPECT_EQ(page_->Settings().light.brightness, 3);
        EXPECT_EQ(page_->ActiveProfileIndex(), profile);
        EXPECT_EQ(page_->Settings().system.pollingRate, 0);  // the profile's, not the block's

        Firmware().ClearTraffic();
        // The write sends the 45 bytes with code 6, at the same 25 × profile offset, between start
        // and end. They are only in the device once WaitWrites returns.
        ASSERT_EQ(page_->ApplySettings(profile, profile), 1);
        WaitWrites();
        expected = {Packet{1, 0, 0}};
        for (const Packet& p : Pieces(6, 45, Chunk(), 25u * profile)) expected.push_back(p);
        expected.push_back(Packet{2, 0, 0});
        EXPECT_THAT(Firmware().Requests(), ElementsAreArray(expected));
        const std::vector<uint8_t> written = Firmware().Read(MemoryRegion::Settings, 25u * profile, 45);
        EXPECT_EQ(written[0], profile);
        EXPECT_EQ(written[1], 0xFE);  // mode 29 travels as 0xFE
        // Byte 3 holds the speed inverted: a speed of 1 goes out as 3.
        EXPECT_EQ(written[3], 4 - page_->Settings().light.speed);
        EXPECT_EQ(page_->LastWriteResult(), 1);
    }
}

// Painting on custom page 0 and page 4 must switch the page to custom mode and send the whole
// colour page. The painted keys must sit at their LED index, and the other keys must keep their
// colours.
TEST_P(KeyboardPageTest, PaintedKeysReachTheCustomColourPage) {
    ASSERT_TRUE(page_->ReadConfiguration());
    for (int page : {0, 4}) {
        Firmware().ClearTraffic();
        page_->SetCustomPage(page);
        page_->SetBrushColour({10, 20, 30});
        // Esc sits at layout position 0 and A at 64; PaintKeys takes layout positions, not key or
        // LED indices.
        const uint8_t esc = 0, a = 64;
        const std::vector<uint8_t> keys = {esc, a};
        page_->PaintKeys(keys);
        WaitWrites();
        // The code-11 requests are polled for twice: first until any arrives, then until their
        // count matches the pieces of one page. For example, the 126-key board by cable sends 378
        // bytes in 7 pieces.
        ASSERT_TRUE(test::RunUntil([&] { return !Only(Firmware().Requests(), 11).empty(); }, kBoundMs));
        ASSERT_TRUE(test::RunUntil([&] { return Only(Firmware().Requests(), 11).size() ==
                                                Pieces(11, 3 * Keys(), Chunk(), 0).size(); }, kBoundMs));
        EXPECT_EQ(page_->Settings().light.selectItem, CTorvaneKeyboardDevice::kCustomMode);
        // 3 x key count bytes at page x 512.
        EXPECT_THAT(Only(Firmware().Requests(), 11), ElementsAreArray(Pieces(11, 3 * Keys(), Chunk(), 512u * page)));
        const std::vector<uint8_t> colours = Firmware().Read(MemoryRegion::KeyColours, 512u * page, 3 * Keys());
        // Each painted key's colour must be at 3 × its LED index, which differs from its position
        // because of the reversed order.
        for (uint8_t position : keys) {
            const size_t led = page_->LedIndexMap()[position];
            EXPECT_THAT(std::vector<uint8_t>(colours.begin() + 3 * led, colours.begin() + 3 * led + 3),
                        ElementsAre(10, 20, 30));
        }
        // A key not painted keeps the profile's colour (F1).
        const size_t other = page_->LedIndexMap()[1];
        const light::Rgb f1 = page_->CustomPageColours(page)[1];
        EXPECT_THAT(std::vector<uint8_t>(colours.begin() + 3 * other, colours.begin() + 3 * other + 3),
                    ElementsAre(f1.red, f1.green, f1.blue));
        // Makes sure the profile's F1 colour differs from the brush, so the comparison above would
        // catch F1 being painted too.
        EXPECT_NE(f1, (light::Rgb{10, 20, 30}));
    }
}

// With the block naming custom page 3, a fetch must read all five colour pages with code 10, each
// at 512 × page. It must then show page 3's colours through the LED map.
TEST_P(KeyboardPageTest, CustomModeReadsAllFivePagesThroughTheLedMap) {
    ASSERT_TRUE(page_->ReadConfiguration());
    std::vector<uint8_t> block(45, 0);
    block[1] = 20;
    block[2] = 4;
    block[25] = 3;  // custom page 3
    ASSERT_TRUE(Firmware().Write(MemoryRegion::Settings, 0, block));
    std::vector<uint8_t> page3(3 * Keys(), 0);
    // Esc's colour 1, 2, 3 is placed at its LED index inside page 3, which starts at 3 × 512 =
    // 1536.
    const size_t escLed = page_->LedIndexMap()[0];
    page3[3 * escLed] = 1, page3[3 * escLed + 1] = 2, page3[3 * escLed + 2] = 3;
    ASSERT_TRUE(Firmware().Write(MemoryRegion::KeyColours, 3 * 512, page3));
    Firmware().ClearTraffic();
    ASSERT_EQ(page_->FetchSettings(), 1);
    std::vector<Packet> reads;
    // Pages 0 to 4, each of 3 × keys bytes, cut with the connection's piece size.
    for (uint32_t p = 0; p < 5; ++p) {
        for (const Packet& packet : Pieces(10, 3 * Keys(), Chunk(), 512 * p)) reads.push_back(packet);
    }
    EXPECT_THAT(Only(Firmware().Requests(), 10), ElementsAreArray(reads));
    EXPECT_EQ(page_->CustomPage(), 3);
    EXPECT_EQ(page_->CustomPageColours(3)[0], (light::Rgb{1, 2, 3}));
    EXPECT_EQ(page_->CustomPageColours(0)[0], (light::Rgb{255, 0, 0}));  // the device's factory page 0
    // The colour shown for Esc is page 3's, found through the LED map, with 255 as its fourth
    // value.
    EXPECT_EQ(page_->LedColours()[0], (LedColour{1, 2, 3, 255}));
}

// In mode 30, a colour from SetAudioValues is streamed with code 18 as a whole-keyboard frame, by
// cable only; through the receiver nothing may be sent.
TEST_P(KeyboardPageTest, ColourSyncFramesStreamByCableOnly) {
    ASSERT_TRUE(page_->ReadConfiguration());
    LightInfoRecord light = page_->Settings().light;
    light.selectItem = 30;
    light.brightness = 4;
    page_->SetLightInfo(light);
    Firmware().ClearTraffic();
    const std::vector<int32_t> colour = {10, 20, 200};
    page_->SetAudioValues(colour);
    if (Receiver()) {
        // Pumping lets any work the call posted run before the zero-frame check, so the check does
        // not pass merely by coming early.
        PumpPendingMessages();
        EXPECT_EQ(page_->Stream().FramesSent(), 0u);
        EXPECT_TRUE(Only(Firmware().Requests(), 18).empty());
        return;
    }
    // The first count is frames sent, as FramesSent confirms at the end; the second count only
    // rises after the refused frame below.
    ASSERT_TRUE(page_->Stream().WaitFrames(1, 0, kBoundMs));
    // The stream always cuts 56-byte pieces: 312 bytes on the 104-key board give five of 56 and
    // one of 32.
    EXPECT_THAT(Firmware().Requests(), ElementsAreArray(Pieces(18, 3 * Keys(), 56, 0)));
    const std::vector<uint8_t> frame = Firmware().Read(MemoryRegion::LightFrame, 0, 3 * Keys());
    // Every key's LED carries colour x 255 / 256.
    for (uint8_t position : {0, 64, 108}) {
        const size_t led = page_->LedIndexMap()[position];
        // Values are truncated: 10 gives 9, 20 gives 19, and 200 × 255 / 256 = 199.2 gives 199.
        EXPECT_THAT(std::vector<uint8_t>(frame.begin() + 3 * led, frame.begin() + 3 * led + 3),
                    ElementsAre(9, 19, 199));
    }
    // The same colour again is no new frame; a refused frame costs a pause, not the stream.
    page_->SetAudioValues(colour);
    // From here every code-18 request is answered with status FF, so the frame for the next colour
    // is refused.
    Firmware().InjectFault(sim::Fault::Always(FaultKind::StatusFF, 18));
    const std::vector<int32_t> other = {1, 2, 3};
    page_->SetAudioValues(other);
    // One frame sent and one refused: the refusal does not end the stream.
    ASSERT_TRUE(page_->Stream().WaitFrames(1, 1, kBoundMs));
    Firmware().ClearFaults();
    // The first colour again, once the faults are cleared. It differs from the refused one, so a
    // second frame goes out and Esc's red byte reads 9 again.
    page_->SetAudioValues(colour);
    ASSERT_TRUE(page_->Stream().WaitFrames(2, 1, kBoundMs));
    EXPECT_EQ(page_->Stream().FramesSent(), 2u);
    EXPECT_EQ(Firmware().Read(MemoryRegion::LightFrame, 3 * page_->LedIndexMap()[0], 1)[0], 9);
}

// Mode 29 outside the pulse style shows the spectrum as bars, stepped when
// a new spectrum comes (no schedule of its own): each one reaches the
// keyboard as a frame.
TEST_P(KeyboardPageTest, SpectrumBarsStreamOneFramePerNewSpectrum) {
    // The stream is checked by cable only, since the receiver sends no frames.
    if (Receiver()) GTEST_SKIP() << "the stream runs by cable";
    ASSERT_TRUE(page_->ReadConfiguration());
    // The default profile's area lights would cover every key.
    page_->StoreProfile();
    Json::Value document = JsonDocument::LoadJsonDocument(folder_.File("profile1.Json"));
    // The stored profile's LightList is emptied and the file reloaded, so the key colours come
    // only from the bars.
    document["Device"][0]["LightList"] = Json::Value(Json::arrayValue);
    ASSERT_TRUE(JsonDocument::SaveJsonDocument(folder_.File("profile1.Json"), document).ok());
    page_->LoadProfile();
    AudioLightRecord record;
    record.audioMode = 0;  // bars
    // Foreground red 255 and background blue 128; at brightness 4 they show as 254 and 127 after
    // the × 255 / 256 scaling.
    record.fgColorR = 255;
    record.bkColorB = 128;
    page_->SetAudioLightRecord(record);
    LightInfoRecord light = page_->Settings().light;
    light.selectItem = KeyboardSettingsBlock::kAudioFrameMode;
    light.brightness = 4;
    page_->SetLightInfo(light);
    // The light thread must be running before frames are expected; the first frame arrives without
    // any spectrum.
    ASSERT_TRUE(page_->StartLightThread());
    auto frameOf = [&](uint8_t position) {
        const size_t led = page_->LedIndexMap()[position];
        return Firmware().Read(MemoryRegion::LightFrame, 3 * led, 3);
    };
    // Before any spectrum the mode shows its background at once.
    ASSERT_TRUE(page_->Stream().WaitFrames(1, 0, kBoundMs));
    for (uint8_t position : {0, 64, 108}) EXPECT_THAT(frameOf(position), ElementsAre(0, 0, 127)) << int(position);
    // 2000 in every band fills the bars over all the checked keys, so each shows the foreground. A
    // spectrum of zeros returns key 64 to the background.
    const std::vector<int32_t> loud(KeyboardLightEffects::kSpectrumSize, 2000);
    const std::vector<int32_t> quiet(KeyboardLightEffects::kSpectrumSize, 0);
    page_->SetAudioSpectrum(loud);
    // Each new spectrum is one more frame: two after the loud one, three after the quiet one.
    ASSERT_TRUE(page_->Stream().WaitFrames(2, 0, kBoundMs));
    for (uint8_t position : {0, 64, 108}) EXPECT_THAT(frameOf(position), ElementsAre(254, 0, 0)) << int(position);
    page_->SetAudioSpectrum(quiet);
    ASSERT_TRUE(page_->Stream().WaitFrames(3, 0, kBoundMs));
    EXPECT_THAT(frameOf(64), ElementsAre(0, 0, 127));
}

// A profile-changed notification on the event interface must mark the page. ReloadSettings clears
// the mark and starts a fresh read whose first settings request is the one-byte profile read.
TEST_P(KeyboardPageTest, ProfileChangeNotificationMarksThePageForAReload) {
    ASSERT_TRUE(page_->AttachEventInterface(device_->EventPath(GetParam().connection),
                                            Receiver() ? kKindKeyboardReceiver : kKindKeyboardCable));
    // Notify returns 1 once the notification is delivered; the mark is set later, so it is polled
    // for.
    ASSERT_EQ(device_->Notify(CTorvaneKeyboardDevice::kSyncProfileChanged), 1);
    ASSERT_TRUE(test::RunUntil([&] { return page_->IsProfileChangedMarked(); }, kBoundMs));
    ASSERT_TRUE(page_->ReadConfiguration());
    page_->ReloadSettings();
    EXPECT_FALSE(page_->IsProfileChangedMarked());
    // The traffic is only checked once IsConnecting is false, that is once the reload's reads are
    // done.
    ASSERT_TRUE(test::RunUntil([&] { return !page_->IsConnecting(); }, kBoundMs));
    EXPECT_EQ(Only(Firmware().Requests(), 5).front(), (Packet{5, 1, 0}));
}

// Keys and a macro go through the shared downloads. The macro write reports 0 and the key write 1,
// and the key block goes out with code 9 through the key map. No link query is sent, even through
// the receiver.
TEST_P(KeyboardPageTest, KeysAndMacrosGoThroughTheSharedDownloads) {
    ASSERT_TRUE(page_->ReadConfiguration());
    // A macro of 70 events: the keyboard sets no limit per macro.
    test::AddMacro(folder_.Path() + "/", "2024_01_01_00_00_00_000", test::EventList(70));
    std::vector<KeyAssignmentRecord> keys = page_->Keys();
    // The page's list has 126 entries on both boards; on the 104-key board entry 110 belongs to no
    // key.
    ASSERT_EQ(keys.size(), 126u);
    const uint8_t macro[] = {0x70, 0, 0}, media[] = {0x30, 0xE9, 0};
    std::copy_n(macro, 3, keys[64].assignment);  // A runs macro 0
    std::copy_n(media, 3, keys[0].assignment);   // Esc: volume up
    std::copy_n(media, 3, keys[110].assignment); // Fn: not on the 104-key board
    page_->TakeKeyList(keys);
    Firmware().ClearTraffic();
    // WriteMacros and WriteCurrentKeys give different values on success, 0 and 1, and
    // LastDownloadResult reports the same values once the writer is idle.
    EXPECT_EQ(page_->WriteMacros(page_->GetUsedMacros()), 0);
    EXPECT_EQ(page_->WriteCurrentKeys(0), 1);
    WaitWrites();
    EXPECT_EQ(page_->LastDownloadResult(CTorvaneUSBDevice::Download::kMacros), 0);
    EXPECT_EQ(page_->LastDownloadResult(CTorvaneUSBDevice::Download::kKeys), 1);
    EXPECT_TRUE(Only(Firmware().Requests(), 0xAA).empty()) << "no receiver link test";
    EXPECT_THAT(Only(Firmware().Requests(), 9), ElementsAreArray(Pieces(9, 3 * Keys(), Chunk(), 0)));
    const std::vector<uint8_t> block = Firmware().Read(MemoryRegion::KeyBlock, 0, 3 * Keys());
    // Maps a layout position to its key index through KeyMap, then takes that key's three bytes
    // from the block the device holds.
    auto bytesOf = [&](int position) {
        const size_t k = page_->KeyMap()[static_cast<size_t>(position)];
        return std::vector<uint8_t>(block.begin() + 3 * k, block.begin() + 3 * k + 3);
    };
    EXPECT_THAT(bytesOf(64), ElementsAre(0x70, 0, 0));  // slot 0
    EXPECT_THAT(bytesOf(0), ElementsAre(0x30, 0xE9, 0));
    // On the 104-key board the Fn assignment has no key to land on, so every position other than
    // Esc and A must still hold its preset code.
    if (Keys() == 104) {
        // The Fn key's code reaches no key: the factory code of every other key stays.
        for (int p : sim::DevicePresets::KeyboardPositions(104)) {
            if (p == 0 || p == 64) continue;
            const auto code = sim::DevicePresets::KeyboardKeyCode(p);
            EXPECT_THAT(bytesOf(p), ElementsAre(code[0], code[1], code[2])) << p;
        }
    } else {
        EXPECT_THAT(bytesOf(110), ElementsAre(0x30, 0xE9, 0));
    }
    // The whole 70-event macro went (the mouse would refuse it at 60).
    uint32_t macroBytes = 0;
    // The macro's pieces are summed by length: 70 events at 4 bytes each need at least 280 bytes,
    // so a cut-off macro would fall short.
    for (const Packet& p : Only(Firmware().Requests(), 21)) macroBytes += p.length;
    EXPECT_GE(macroBytes, 70u * 4);
}

// Runs each test on four setups, named from the key count and connection, such as 104Cable and
// 126Receiver.
INSTANTIATE_TEST_SUITE_P(Keyboards, KeyboardPageTest,
                         ::testing::Values(Setup{104, Connection::Cable}, Setup{104, Connection::Receiver},
                                           Setup{126, Connection::Cable}, Setup{126, Connection::Receiver}),
                         [](const auto& info) {
                             return std::to_string(info.param.keys) +
                                    (info.param.connection == Connection::Cable ? "Cable" : "Receiver");
                         });

}  // namespace
}  // namespace p905
