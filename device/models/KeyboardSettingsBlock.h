// The keyboard's 45-byte settings block, read and written at profile x 25
// (the blocks overlap; the device defines this addressing): built from the
// page's settings for a write and taken apart after a read. Pure.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "profiles/ProfileRecords.h"

namespace p905 {

// What the block carries, as the page and its profile hold it.
struct KeyboardSettings {
    LightInfoRecord light;        // selectItem is the mode's position in the code list
    KeyboardSystemRecord system;
};

class KeyboardSettingsBlock {
public:
    static constexpr size_t kSize = 45;
    static constexpr uint32_t kStride = 25;
    static constexpr uint8_t kMaxSpeed = 4;
    // Modes the host drives frame by frame: the device is told 0xFE for them,
    // and a 0xFE read back leaves the page's mode as it is.
    static constexpr uint8_t kHostDrivenCode = 0xFE;
    static constexpr uint8_t kAudioFrameMode = 29;
    static constexpr uint8_t kColourSyncMode = 30;

    // Byte offsets.
    static constexpr size_t kActiveProfile = 0;
    static constexpr size_t kLightMode = 1;
    static constexpr size_t kBrightness = 2;
    static constexpr size_t kInverseSpeed = 3;  // 4 - speed
    static constexpr size_t kDirection = 4;
    static constexpr size_t kMultiColour = 5;
    static constexpr size_t kRed = 6;
    static constexpr size_t kGreen = 7;
    static constexpr size_t kBlue = 8;
    static constexpr size_t kCleared = 16;      // cleared in the page's copy of a read block
    static constexpr size_t kProfileAndStage = 17;
    static constexpr size_t kAltLedMode = 18;
    static constexpr size_t kWFlag = 19;
    static constexpr size_t kKey6Flag = 20;
    static constexpr size_t kWinLock = 21;
    static constexpr size_t kReportRate = 22;
    static constexpr size_t kCustomGroup = 25;

    using Bytes = std::array<uint8_t, kSize>;

    // The device code of a mode position: the list's entry, or the position
    // itself when the list does not reach it.
    static uint8_t ModeCode(uint8_t position, std::span<const uint8_t> modeCodes);

    // The block a write sends: 16-bit values as their low byte, the speed as
    // 4 - speed (above 4 as 4), codes 29 and 30 as 0xFE; Repeat and
    // RepeatDelay stay in the profile.
    static Bytes Build(const KeyboardSettings& settings, std::span<const uint8_t> modeCodes, uint8_t activeProfile);

    // A read block into the page's settings: the light summary and the three
    // key flags. The mode is taken when its code is in the list (0xFE or an
    // unknown code keeps the page's mode); the speed from 4 - byte 3 when
    // that is 0-4. Repeat, RepeatDelay and PollingRate keep their values.
    static void Apply(const Bytes& block, std::span<const uint8_t> modeCodes, KeyboardSettings& settings);
};

}  // namespace p905
