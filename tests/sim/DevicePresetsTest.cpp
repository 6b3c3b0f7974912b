// The factory contents of the preset devices.
#include "sim/DevicePresets.h"

#include <gtest/gtest.h>

#include <set>

namespace p905::sim {
namespace {

// Loads factory defaults into one device built from Fresh(Mouse()) and one from Mouse() alone.
// Their Info regions are compared in full once the fresh copy's byte 7 is set to the ready value,
// and their key blocks are compared directly, so Info byte 7 (0 against 11) is the only difference
// either comparison can find.
TEST(DevicePresetsTest, FreshDeviceDiffersOnlyInItsLayoutVersion) {
    DeviceFirmware fresh(DevicePresets::Fresh(DevicePresets::Mouse()));
    DeviceFirmware ready(DevicePresets::Mouse());
    DevicePresets::LoadFactoryDefaults(fresh);
    DevicePresets::LoadFactoryDefaults(ready);
    auto info = fresh.Read(MemoryRegion::Info);
    EXPECT_EQ(info[0], 0xAA);
    EXPECT_EQ(info[1], 0x55);
    EXPECT_EQ(info[7], 0);
    EXPECT_EQ(ready.Read(MemoryRegion::Info)[7], 11);
    // Setting the copy's byte 7 to 11 turns the next whole-region comparison into a check that no
    // other Info byte differs.
    info[7] = 11;
    EXPECT_EQ(info, ready.Read(MemoryRegion::Info));
    EXPECT_EQ(fresh.Read(MemoryRegion::KeyBlock), ready.Read(MemoryRegion::KeyBlock));
}

TEST(DevicePresetsTest, MouseButtonsCarryTheirFactoryCodesInOrder) {
    DeviceFirmware mouse(DevicePresets::Mouse());
    DevicePresets::LoadFactoryDefaults(mouse);
    const auto keys = mouse.Read(MemoryRegion::KeyBlock);
    // 33 bytes is 11 entries of three bytes, read as the keyboard test reads them, so the last
    // entry starts at offset 30.
    ASSERT_EQ(keys.size(), 33u);
    EXPECT_EQ((std::vector<uint8_t>(keys.begin(), keys.begin() + 3)), (std::vector<uint8_t>{0x10, 0x01, 0x00}));
    EXPECT_EQ((std::vector<uint8_t>(keys.begin() + 30, keys.end())), (std::vector<uint8_t>{0x14, 0x78, 0x02}));
}

TEST(DevicePresetsTest, MouseStagesUseTheSensorsIndexForm) {
    struct Case {
        uint16_t sensor;
        uint8_t byte2, byte3;  // stage 0 (400 dpi)
        uint8_t stage4Low;     // stage 4 (6400 dpi), X index low byte
    };
    // The third case's 6400 dpi value relies on integer division: 1300 / 200 is 6.5, truncated to
    // 6, and 6 + 48 gives 54.
    const Case cases[] = {
        {0x3104, 1, 0, 88},   // 400 -> 1; 6400 -> (6400 - 3000) / 100 + 54
        {0x8925, 7, 7, 113},  // 400 -> 7 in both bytes; 6400 -> (3200 - 50) / 50 + 50
        {0x3325, 3, 0, 54},   // base 100, step 100; 6400 -> (6400 - 100 - 5000) / 200 + 48
    };
    for (const auto& c : cases) {
        DeviceFirmware mouse(DevicePresets::Mouse(c.sensor));
        DevicePresets::LoadFactoryDefaults(mouse);
        // Stages start at Settings offset 14 and are 9 bytes apart, so stage n starts at 14 + 9n.
        // Stage 4 starts at 50 with its X index low byte at 52, and stage 5 starts at 59, all
        // inside the 86 bytes read.
        const auto block = mouse.Read(MemoryRegion::Settings, 0, 86);
        // A stage's first byte is 1 for stage 0 here and 0 for stage 5, which the message below
        // calls disabled.
        EXPECT_EQ(block[14], 1) << std::hex << c.sensor;
        EXPECT_EQ(block[16], c.byte2) << std::hex << c.sensor;
        EXPECT_EQ(block[17], c.byte3) << std::hex << c.sensor;
        EXPECT_EQ(block[14 + 9 * 4 + 2], c.stage4Low) << std::hex << c.sensor;
        EXPECT_EQ(block[14 + 9 * 5], 0) << "stage 5 is disabled";
    }
}

TEST(DevicePresetsTest, KeyboardKeysAreDistinctAndEveryKeyHasItsOwnLed) {
    for (uint8_t count : {uint8_t{104}, uint8_t{126}}) {
        DeviceFirmware keyboard(DevicePresets::Keyboard(count));
        DevicePresets::LoadFactoryDefaults(keyboard);
        const auto keys = keyboard.Read(MemoryRegion::KeyBlock);
        const auto leds = keyboard.Read(MemoryRegion::KeyCodes);
        ASSERT_EQ(keys.size(), 3u * count);
        ASSERT_EQ(leds.size(), count);
        std::set<std::vector<uint8_t>> codes;
        std::set<uint8_t> ledSet(leds.begin(), leds.end());
        // Each key's three bytes become one set element, so duplicated codes collapse. On the
        // 126-key board the four blank positions count once, giving 126 − 4 + 1 = 123.
        for (size_t k = 0; k < count; ++k) codes.insert({keys[3 * k], keys[3 * k + 1], keys[3 * k + 2]});
        // The 126-key board repeats the empty code on its four blank positions.
        EXPECT_EQ(codes.size(), count == 104 ? 104u : 126u - 3u) << int(count);
        EXPECT_EQ(ledSet.size(), count);
        // With count distinct LED values (checked above) all below count, the LED indices are
        // exactly 0 to count − 1, each used once.
        EXPECT_LT(*ledSet.rbegin(), count) << "LED indices stay inside the streamed frame";
    }
    // Escape first, right Windows last on the 104-key board.
    DeviceFirmware ansi(DevicePresets::Keyboard(104));
    DevicePresets::LoadFactoryDefaults(ansi);
    const auto keys = ansi.Read(MemoryRegion::KeyBlock);
    // keys[2] is the third byte of entry 0, and keys[3 * 103 + 1] is the middle byte of entry 103,
    // the last of 104.
    EXPECT_EQ(keys[2], 41);
    EXPECT_EQ(keys[3 * 103 + 1], 0x80);
}

TEST(DevicePresetsTest, KeyboardProfileZeroAndColourPagesAreWhole) {
    DeviceFirmware keyboard(DevicePresets::Keyboard(104));
    DevicePresets::LoadFactoryDefaults(keyboard);
    // Profile 1 starts at offset 25, and that same byte is also the custom page, so the 45 bytes
    // read cover profile 0 and the start of profile 1.
    const auto block = keyboard.Read(MemoryRegion::Settings, 0, 45);
    EXPECT_EQ(block[0], 0) << "active profile";
    EXPECT_EQ(block[1], 4);
    EXPECT_EQ(block[22], 3) << "report rate";
    EXPECT_EQ(block[25], 0) << "custom page, shared with profile 1's first byte";
    EXPECT_EQ(keyboard.Read(MemoryRegion::Settings, 25, 2), (std::vector<uint8_t>{0, 5})) << "profile 1";
    // The colour page starting at KeyColours offset 512 holds three bytes per key. Key 103's
    // triple is set, while the triple just past it (index 104) is zero, so the page ends at the
    // key count.
    EXPECT_EQ(keyboard.Read(MemoryRegion::KeyColours, 512 + 3 * 103, 3), (std::vector<uint8_t>{0, 255, 0}));
    EXPECT_EQ(keyboard.Read(MemoryRegion::KeyColours, 512 + 3 * 104, 3), (std::vector<uint8_t>{0, 0, 0}));
}

TEST(DevicePresetsTest, PadAndHeadsetKeepDeviceBytesInEverySlot) {
    for (auto description : {DevicePresets::MousePad(), DevicePresets::Headset()}) {
        DeviceFirmware fw(description);
        DevicePresets::LoadFactoryDefaults(fw);
        // Slot 0 is the first 21 Settings bytes and the next slot starts at 64. Equal slots and
        // byte 9 = 0x19 in each show these devices' bytes are repeated per slot, and an empty
        // KeyBlock region shows they have no keys.
        const auto slot0 = fw.Read(MemoryRegion::Settings, 0, 21);
        EXPECT_EQ(fw.Read(MemoryRegion::Settings, 64, 21), slot0) << description.name;
        EXPECT_EQ(slot0[9], 0x19) << description.name;
        EXPECT_EQ(fw.RegionSize(MemoryRegion::KeyBlock), 0u) << description.name;
    }
}

}  // namespace
}  // namespace p905::sim
