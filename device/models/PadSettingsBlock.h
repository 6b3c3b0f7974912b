// The mouse pad's settings block: read as 45 bytes at profile x 25, of which
// the first 21 are kept, and written as those 21 bytes at slot x 64. The page
// keeps the light mode as its position in the light-mode code list and the
// speed as 0-4; the device holds the mode's code and 4 - speed. Pure.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "profiles/ProfileRecords.h"

namespace p905 {

class PadSettingsBlock {
public:
    static constexpr size_t kReadSize = 45;
    static constexpr uint32_t kReadStride = 25;   // profile p read at p x 25
    static constexpr size_t kSize = 21;           // what the page keeps and writes
    static constexpr uint32_t kWriteStride = 64;  // slot s written at s x 64
    static constexpr uint8_t kMaxSpeed = 4;

    // Byte offsets.
    static constexpr size_t kActiveProfile = 0;
    static constexpr size_t kLightMode = 1;
    static constexpr size_t kBrightness = 2;
    static constexpr size_t kSpeed = 3;  // 4 - speed on the device
    static constexpr size_t kDirection = 4;
    static constexpr size_t kMultiColour = 5;
    static constexpr size_t kRed = 6;
    static constexpr size_t kGreen = 7;
    static constexpr size_t kBlue = 8;
    static constexpr size_t kDeviceDefined = 9;  // bytes 9-20: written back as read

    using Bytes = std::array<uint8_t, kSize>;

    // The page's copy of a block as read: byte 1 the position of its code in
    // the list (unchanged when the list lacks it), byte 3 the speed. A value
    // above 4 on the device reads as speed 0.
    static Bytes FromDevice(std::span<const uint8_t, kReadSize> read, std::span<const uint8_t> modeCodes);
    // The bytes a write sends: byte 1 the code at the copy's position (the
    // position itself when the list has no such entry), byte 3 = 4 - speed
    // (speeds above 4 as 4).
    static Bytes ForDevice(const Bytes& copy, std::span<const uint8_t> modeCodes);
    // The light summary into the copy: mode position, brightness, speed,
    // multicolour and colour. The direction and bytes 0, 9-20 stay.
    static void TakeLight(const LightInfoRecord& light, Bytes& copy);
};

}  // namespace p905
