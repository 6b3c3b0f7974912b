// The mouse's 86-byte settings block (one per device profile, 128 bytes
// apart in its settings memory): built from the page's settings for a write,
// and taken apart after a read. Pure.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "profiles/ProfileRecords.h"

namespace p905 {

// What the block carries, as the page and its profile hold it.
struct MouseSettings {
    LightInfoRecord light;
    MouseSystemRecord system;
    std::vector<DpiStage> stages;  // the first kStageCount go to the device
    int activeStage = 0;
};

class MouseSettingsBlock {
public:
    static constexpr size_t kSize = 86;
    static constexpr uint32_t kStride = 128;     // block of profile p at p x 128
    static constexpr size_t kStageCount = 7;
    static constexpr size_t kStageOffset = 14;   // stage i at 14 + 9 x i
    static constexpr uint8_t kMaxLightMode = 11;
    static constexpr uint8_t kMaxSpeed = 4;

    // Byte offsets.
    static constexpr size_t kActiveProfile = 0;
    static constexpr size_t kLightMode = 1;
    static constexpr size_t kBrightness = 2;
    static constexpr size_t kInverseSpeed = 3;   // 4 - speed
    static constexpr size_t kDirection = 4;
    static constexpr size_t kMultiColour = 5;
    static constexpr size_t kRed = 6;
    static constexpr size_t kGreen = 7;
    static constexpr size_t kBlue = 8;
    static constexpr size_t kCleared = 9;        // cleared in the page's copy of a read block
    static constexpr size_t kReportRate = 11;
    static constexpr size_t kActiveStage = 12;
    static constexpr size_t kBleSleep1 = 77;
    static constexpr size_t kBleSleep2 = 78;
    static constexpr size_t kDeviceSleep1 = 79;
    static constexpr size_t kDeviceSleep2 = 80;
    static constexpr size_t kDebounce = 81;
    static constexpr size_t kLiftOff = 82;
    static constexpr size_t kAngleSnapping = 83;
    static constexpr size_t kRipple = 84;

    using Bytes = std::array<uint8_t, kSize>;

    // The block a write sends: 16-bit values as their low byte, a light mode
    // above 11 as 0, the speed as 4 - speed (speeds above 4 as 4), an active
    // stage outside 0-6 as 0, stages past the list zero.
    static Bytes Build(const MouseSettings& settings, uint8_t activeProfile);

    // What a read block tells, into the page's settings. The light mode is
    // taken when it is one of supportedModes, the active stage when it is
    // 0-6; the direction and the lift-off distance are never taken. The
    // stages are not read from the block.
    static void Apply(const Bytes& block, const std::vector<uint8_t>& supportedModes, MouseSettings& settings);
};

}  // namespace p905
