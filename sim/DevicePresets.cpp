/*
 * Builds the descriptions of four ready-made products and fills a firmware's memory with their
 * factory contents. The description functions set sizes, counts and sensor steps;
 * LoadFactoryDefaults picks a loader by family, and each loader composes byte blocks and stores
 * them through DeviceFirmware::Write into the key block, LED index, settings, colour pages and
 * status regions. The loaders read region sizes and counts from the firmware's own description, so
 * the firmware must be built from the matching preset. Fixed tables hold the 3-byte key and button
 * codes, KeyboardPositions maps device key order onto table positions, and DpiIndex turns a
 * resolution into the index a DPI stage stores.
 */
#include "sim/DevicePresets.h"

#include <algorithm>
#include <span>
#include <utility>

namespace p905::sim {

namespace {

using Code = std::array<uint8_t, 3>;

// Key puts a usage in byte 2 and Modifier puts a bit mask in byte 1, both under the same leading
// byte 0x20 that kNone carries with an empty payload.
constexpr Code Key(uint8_t usage) { return {0x20, 0, usage}; }
constexpr Code Modifier(uint8_t mask) { return {0x20, mask, 0}; }
constexpr Code kNone = {0x20, 0, 0};

// Factory codes of key positions 0-125; positions 126-169 carry kNone.
constexpr std::array<Code, 126> kKeyboardCodes = {{
    Key(41),                                                                       // 0 Esc
    Key(58), Key(59), Key(60), Key(61), Key(62), Key(63),                          // 1-6 F1-F6
    Key(64), Key(65), Key(66), Key(67), Key(68), Key(69),                          // 7-12 F7-F12
    Key(70), Key(71), Key(72),                                                     // 13-15
    {0xA0, 27, 0}, {0xA0, 36, 0}, kNone, kNone, kNone,                             // 16-20
    Key(53), Key(30), Key(31), Key(32), Key(33), Key(34), Key(35), Key(36),        // 21-28
    Key(37), Key(38), Key(39), Key(45), Key(46), Key(42), Key(73), Key(74),        // 29-36
    Key(75), Key(83), Key(84), Key(85), Key(86),                                   // 37-41
    Key(43), Key(20), Key(26), Key(8), Key(21), Key(23), Key(28), Key(24),         // 42-49
    Key(12), Key(18), Key(19), Key(47), Key(48), Key(49), Key(76), Key(77),        // 50-57
    Key(78), Key(95), Key(96), Key(97), Key(50),                                   // 58-62
    Key(57), Key(4), Key(22), Key(7), Key(9), Key(10), Key(11), Key(13),           // 63-70
    Key(14), Key(15), Key(51), Key(52), Key(40), Key(92), Key(93), Key(94),        // 71-78
    Key(138), Key(139), Key(144), Key(145), Key(136),                              // 79-83
    Modifier(0x02), Key(29), Key(27), Key(6), Key(25), Key(5), Key(17), Key(16),   // 84-91
    Key(54), Key(55), Key(56), Modifier(0x20), Key(82), Key(89), Key(90), Key(91), // 92-99
    Key(135), Key(137), Key(100), Key(133), kNone,                                 // 100-104
    Modifier(0x01), Modifier(0x08), Modifier(0x04), Key(44), Modifier(0x40),       // 105-109
    {0xA0, 1, 0}, Key(101), Modifier(0x10), Key(80), Key(81), Key(79),             // 110-115
    Key(98), Key(99), Key(88), Key(87),                                            // 116-119
    {0xD0, 0xA2, 1}, {0xD0, 0xA2, 2}, {0xD0, 0xA2, 3}, {0xD0, 0xA2, 4},            // 120-123
    {0xD0, 0xA2, 5}, Modifier(0x80),                                               // 124-125
}};

// Indexed by button number 0-10 through MouseButtonCode.
constexpr std::array<Code, DevicePresets::kMouseButtons> kMouseCodes = {{
    {0x10, 0x01, 0x00}, {0x10, 0x02, 0x00}, {0x10, 0x04, 0x00}, {0x10, 0x10, 0x00},
    {0x10, 0x08, 0x00}, {0x13, 0x01, 0x00}, {0x13, 0x02, 0x00}, {0x13, 0x03, 0x00},
    {0xA0, 0x1B, 0x00}, {0x16, 0x90, 0x01}, {0x14, 0x78, 0x02},
}};

// One factory DPI stage: whether it is on, its resolution (stored as a sensor index via DpiIndex)
// and its colour.
struct Stage {
    bool enabled;
    int resolution;
    uint8_t red, green, blue;
};

// Seven stages of 9 bytes each start at settings offset 14, so they fill bytes 14-76 and end just
// before the sleep bytes at 77.
constexpr std::array<Stage, 7> kMouseStages = {{
    {true, 400, 255, 0, 0},
    {true, 800, 0, 255, 0},
    {true, 1600, 0, 0, 255},
    {true, 3200, 255, 255, 0},
    {true, 6400, 0, 255, 255},
    {false, 1000, 255, 0, 255},
    {false, 2000, 255, 255, 255},
}};

// Only the identity fields are set; every other field keeps its DeviceDescription default until
// the caller overrides it.
DeviceDescription Base(DeviceFamily family, std::string name, uint16_t cable, uint16_t receiver) {
    DeviceDescription d;
    d.family = family;
    d.name = std::move(name);
    d.cableProductId = cable;
    d.receiverProductId = receiver;
    return d;
}

void LoadMouse(DeviceFirmware& fw) {
    const auto& d = fw.Description();
    std::vector<uint8_t> keys;
    // The button codes repeat every 11 keys via k % kMouseButtons; the Mouse preset has exactly 11
    // keys, so the key block gets 33 bytes.
    for (int k = 0; k < d.keyCount; ++k) {
        const Code code = DevicePresets::MouseButtonCode(k % DevicePresets::kMouseButtons);
        keys.insert(keys.end(), code.begin(), code.end());
    }
    fw.Write(MemoryRegion::KeyBlock, 0, keys);

    // The Mouse preset has 512 settings bytes, giving 4 profiles; each 86-byte block lands at p *
    // 128, and bytes 86-127 of every stride stay as they were.
    const int profiles = d.settingsSize / DevicePresets::kMouseSettingsStride;
    for (int p = 0; p < profiles; ++p) {
        std::vector<uint8_t> block(DevicePresets::kMouseSettingsBlock, 0);
        block[0] = static_cast<uint8_t>(p);  // byte 0 of profile 0 is the active profile
        // Profiles 0-3 get light modes 3, 4, 5 and 6.
        block[1] = static_cast<uint8_t>((3 + p) % 11);  // light mode
        block[2] = 4;                        // brightness
        block[3] = 2;                        // 4 - speed
        block[4] = 0;                        // direction
        block[5] = 1;                        // multicolour
        block[6] = 0;
        block[7] = 128;
        block[8] = 255;
        block[11] = 3;                       // report-rate stage
        block[12] = 1;                       // active DPI stage
        for (size_t i = 0; i < kMouseStages.size(); ++i) {
            const Stage& s = kMouseStages[i];
            // For sensor 0x3104, 400 DPI gives index 1, 800 gives (800 - 400) / 50 + 2 = 10, and
            // 3200 gives (3200 - 3000) / 100 + 54 = 56.
            const uint16_t index = DevicePresets::DpiIndex(d, s.resolution);
            uint8_t* r = &block[14 + 9 * i];
            r[0] = s.enabled ? 1 : 0;
            r[1] = 0;
            // Sensor 0x8925 keeps separate 8-bit X and Y indexes in bytes 2 and 3; the other
            // sensors keep one 16-bit little-endian index there. Bytes 4-5 are 16-bit
            // little-endian for every sensor.
            if (d.sensorId == 0x8925) {
                r[2] = static_cast<uint8_t>(index);  // X and Y index, 8 bits each
                r[3] = static_cast<uint8_t>(index);
            } else {
                r[2] = static_cast<uint8_t>(index & 0xFF);
                r[3] = static_cast<uint8_t>(index >> 8);
            }
            r[4] = static_cast<uint8_t>(index & 0xFF);
            r[5] = static_cast<uint8_t>(index >> 8);
            r[6] = s.red;
            r[7] = s.green;
            r[8] = s.blue;
        }
        block[77] = 1;   // Bluetooth sleep 1
        block[78] = 10;  // Bluetooth sleep 2
        block[79] = 1;   // device sleep 1
        block[80] = 10;  // device sleep 2
        block[81] = 4;   // debounce
        block[82] = 0;   // lift-off distance
        block[83] = 0;   // angle snapping
        block[84] = 1;   // ripple control
        fw.Write(MemoryRegion::Settings, static_cast<size_t>(p) * DevicePresets::kMouseSettingsStride, block);
    }
    // Status bytes 0 and 1 are battery level and power state, so the mouse starts at level 80 with
    // power state 0.
    fw.Write(MemoryRegion::Status, 0, std::vector<uint8_t>{80, 0, 0, 0, 0, 0});
}

void LoadKeyboard(DeviceFirmware& fw) {
    const auto& d = fw.Description();
    // For 104 keys this yields 104 positions with gaps, so key k gets the code of positions[k],
    // not of k itself, and the key block is 312 bytes.
    const std::vector<int> positions = DevicePresets::KeyboardPositions(d.keyCount);
    std::vector<uint8_t> keys;
    std::vector<uint8_t> ledIndex;
    for (size_t k = 0; k < positions.size(); ++k) {
        const Code code = DevicePresets::KeyboardKeyCode(positions[k]);
        keys.insert(keys.end(), code.begin(), code.end());
        ledIndex.push_back(static_cast<uint8_t>(k));  // key k drives LED k of the frame
    }
    fw.Write(MemoryRegion::KeyBlock, 0, keys);
    fw.Write(MemoryRegion::KeyCodes, 0, ledIndex);

    // Profile blocks overlap (stride 25, 45 bytes long): each profile owns its
    // first 25 bytes, its tail is the next profile's head. Byte 0 of every
    // block is 0, so profile 0 starts out active and every tail byte 25
    // (custom colour page) reads page 0.
    const int stride = DevicePresets::kKeyboardSettingsStride;
    // Only the last profile needs all 45 bytes, the earlier ones 25 each, hence the + 1: 256
    // settings bytes give (256 - 45) / 25 + 1 = 9, capped to 4. Writing in rising p lets each next
    // profile's head overwrite the previous tail.
    const int profiles = (d.settingsSize - DevicePresets::kKeyboardSettingsBlock) / stride + 1;
    for (int p = 0; p < std::min(profiles, 4); ++p) {
        std::vector<uint8_t> block(DevicePresets::kKeyboardSettingsBlock, 0);
        block[1] = static_cast<uint8_t>(4 + p);  // light mode code
        block[2] = 4;
        block[3] = 2;
        block[4] = 0;
        block[5] = 1;
        block[6] = 255;
        block[7] = 255;
        block[8] = 255;
        block[22] = 3;  // report rate
        fw.Write(MemoryRegion::Settings, static_cast<size_t>(p) * stride, block);
    }

    // Colour pages: red, green, blue, white, and a ramp.
    const std::array<Code, 4> pageColours = {{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}}};
    // Pages 0-3 take a flat colour, later pages a ramp: LED 10 of page 4 gets (20, 235, 128). The
    // 3 * led + 2 bound keeps at most 170 LEDs inside a 512-byte page.
    for (uint8_t page = 0; page < d.keyColourPages; ++page) {
        std::vector<uint8_t> bytes(kKeyColourPageSize, 0);
        for (size_t led = 0; led < d.keyCount && 3 * led + 2 < bytes.size(); ++led) {
            const Code c = page < pageColours.size()
                ? pageColours[page]
                : Code{static_cast<uint8_t>(led * 2), static_cast<uint8_t>(255 - led * 2), 128};
            bytes[3 * led] = c[0];
            bytes[3 * led + 1] = c[1];
            bytes[3 * led + 2] = c[2];
        }
        fw.Write(MemoryRegion::KeyColours, page * kKeyColourPageSize, bytes);
    }
    fw.Write(MemoryRegion::Status, 0, std::vector<uint8_t>{100, 0, 0, 0, 0, 0});
}

// Mouse pad and headset: one lighting block, read at profile x 25 and written at slot x 64.
void LoadLightOnly(DeviceFirmware& fw, std::vector<uint8_t> status) {
    // Slot 0 at offset 0 gets the whole 45-byte block; the other slots get only its first 21
    // bytes.
    std::vector<uint8_t> block(DevicePresets::kKeyboardSettingsBlock, 0);
    block[0] = 0;
    block[1] = 0;    // light mode code
    block[2] = 4;
    block[3] = 2;
    block[4] = 1;    // direction
    block[5] = 1;
    block[6] = 255;
    block[7] = 64;
    block[8] = 0;
    // Bytes 9-20 get 0x19 through 0x24, one value per index.
    for (int i = 9; i <= 20; ++i) block[i] = static_cast<uint8_t>(0x10 + i);  // device-defined
    fw.Write(MemoryRegion::Settings, 0, block);
    const auto slot = std::span(block).first(21);
    // A slot is written only if all 64 bytes of its stride fit: with 256 settings bytes, slots 1,
    // 2 and 3 at offsets 64, 128 and 192.
    for (size_t s = 1; (s + 1) * DevicePresets::kLightSettingsStride <= fw.Description().settingsSize; ++s) {
        fw.Write(MemoryRegion::Settings, s * DevicePresets::kLightSettingsStride, slot);
    }
    fw.Write(MemoryRegion::Status, 0, status);
}

}  // namespace

// Any sensor other than 0x3325 or 0x8925 takes the 0x3104 step values from the default branch,
// while keeping its own sensorId.
DeviceDescription DevicePresets::Mouse(uint16_t sensorId) {
    DeviceDescription d = Base(DeviceFamily::Mouse, "mouse", kMouseCableProductId, kMouseReceiverProductId);
    d.keyCount = kMouseButtons;
    d.ledCount = 15;
    d.macroCapacity = 16;
    d.sensorId = sensorId;
    switch (sensorId) {
        case 0x3325:
            d.dpiStep = 100;
            d.dpiStepCount = 74;
            d.dpiBase = 100;
            break;
        case 0x8925:
            d.dpiStep = 50;
            d.dpiStepCount = 150;
            d.dpiBase = 50;
            break;
        default:  // 0x3104
            d.dpiStep = 50;
            d.dpiStepCount = 114;
            d.dpiBase = 200;
            break;
    }
    // Four profiles of 128 bytes, matching the profile count LoadMouse derives.
    d.settingsSize = 4 * kMouseSettingsStride;
    d.lightFrameSize = 3 * d.ledCount;  // red, green, blue of every LED
    d.recoilSize = 4096;  // four patterns of 30 shots (180 events) each: 2920 bytes
    return d;
}

// Any key count is accepted here; only KeyboardPositions treats 104 specially.
DeviceDescription DevicePresets::Keyboard(uint8_t keyCount) {
    DeviceDescription d =
        Base(DeviceFamily::Keyboard, "keyboard", kKeyboardCableProductId, kKeyboardReceiverProductId);
    d.keyCount = keyCount;
    d.ledCount = keyCount;
    d.macroCapacity = 32;
    d.settingsSize = 256;
    d.keyColourPages = 5;
    d.lightFrameSize = 512;
    return d;
}

DeviceDescription DevicePresets::MousePad() {
    DeviceDescription d = Base(DeviceFamily::MousePad, "pad", kMousePadProductId, 0);
    d.ledCount = 15;
    d.lightFrameSize = 3 * d.ledCount;
    d.settingsSize = 256;
    return d;
}

DeviceDescription DevicePresets::Headset() {
    DeviceDescription d = Base(DeviceFamily::Headset, "headset", kHeadsetProductId, 0);
    d.ledCount = 13;
    d.settingsSize = 256;
    return d;
}

// Only the layout version changes; sizes, IDs and sensor values stay as given.
DeviceDescription DevicePresets::Fresh(DeviceDescription description) {
    description.layoutVersion = 0;
    return description;
}

void DevicePresets::LoadFactoryDefaults(DeviceFirmware& firmware) {
    switch (firmware.Description().family) {
        case DeviceFamily::Mouse: LoadMouse(firmware); break;
        case DeviceFamily::Keyboard: LoadKeyboard(firmware); break;
        // The mouse pad starts with status bytes 0 and 1 at 100 and 2; the headset starts at 90
        // and 0.
        case DeviceFamily::MousePad: LoadLightOnly(firmware, {100, 2, 0, 0, 0, 0}); break;
        case DeviceFamily::Headset: LoadLightOnly(firmware, {90, 0, 0, 0, 0, 0}); break;
    }
}

std::array<uint8_t, 3> DevicePresets::MouseButtonCode(int button) {
    if (button < 0 || button >= kMouseButtons) return {0, 0, 0};
    return kMouseCodes[static_cast<size_t>(button)];
}

// Positions below 0 or from 170 up get all-zero bytes; 126-169 get kNone; 0-125 come from the
// table.
std::array<uint8_t, 3> DevicePresets::KeyboardKeyCode(int position) {
    if (position < 0 || position >= 170) return {0, 0, 0};
    if (position >= static_cast<int>(kKeyboardCodes.size())) return kNone;
    return kKeyboardCodes[static_cast<size_t>(position)];
}

std::vector<int> DevicePresets::KeyboardPositions(uint8_t keyCount) {
    std::vector<int> positions;
    // The skip list removes 5 + 1 + 5 + 5 + 1 + 5 = 22 of the 126 positions, leaving exactly 104.
    if (keyCount == 104) {
        // ANSI: no function-layer, international, ISO or extra macro keys.
        for (int p = 0; p < 126; ++p) {
            const bool skipped = (p >= 16 && p <= 20) || p == 62 || (p >= 79 && p <= 83) ||
                                 (p >= 100 && p <= 104) || p == 110 || (p >= 120 && p <= 124);
            if (!skipped) positions.push_back(p);
        }
        return positions;
    }
    // Other sizes take the first keyCount positions, at most 170.
    for (int p = 0; p < keyCount && p < 170; ++p) positions.push_back(p);
    return positions;
}

// Each sensor maps resolution to index piecewise; the result is clamped at 0 before narrowing. For
// 0x3325 with base 100 and step 100, 1600 gives 15 and 6400 gives (6400 - 100 - 5000) / 200 + 48 =
// 54. For 0x8925, 0 gives -1, stored as 0.
uint16_t DevicePresets::DpiIndex(const DeviceDescription& d, int v) {
    int index = 0;
    switch (d.sensorId) {
        case 0x3104:
            if (v <= 350) index = 0;
            else if (v < 450) index = 1;
            else if (v <= 2600) index = (v - 400) / 50 + 2;
            else index = (v - 3000) / 100 + 54;
            break;
        case 0x3325:
            index = v > 5000 ? (v - d.dpiBase - 5000) / 200 + 48 : (v - d.dpiBase) / std::max<int>(d.dpiStep, 1);
            break;
        case 0x8925:
            index = v > 5000 ? (v / 2 - 50) / 50 + 50 : (v - 50) / 50;
            break;
        default:
            index = (v - d.dpiBase) / std::max<int>(d.dpiStep, 1);
            break;
    }
    return static_cast<uint16_t>(std::max(index, 0));
}

}  // namespace p905::sim
