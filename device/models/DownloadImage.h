// The memory image that carries macros and recoil patterns to a device. All
// 16-bit values are little-endian:
//
//   0   2       signature 0x55AA
//   2   2       total size of the image in bytes
//   4   2       number of entries n
//   6   10      reserved, 0
//   16  2 x n   offset of each entry's record from the start of the image
//   ..          the records in order: event count (2), 2 reserved bytes,
//               then 4 bytes per event
//
// An event is its delay (2 bytes), its type with bit 7 set for a press, and
// its button. Building the image is pure: no files, no device.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "macros/MacroEvent.h"

namespace p905 {

class DownloadImage {
public:
    static constexpr uint16_t kSignature = 0x55AA;
    static constexpr size_t kHeaderSize = 16;
    static constexpr size_t kOffsetSize = 2;
    static constexpr size_t kRecordHeaderSize = 4;
    static constexpr size_t kEventSize = 4;
    static constexpr uint8_t kDownBit = 0x80;
    // The size field is 16-bit: no image is larger.
    static constexpr size_t kMaxSize = 0xFFFF;

    using Event = std::array<uint8_t, kEventSize>;
    using Entry = std::vector<MacroEvent>;

    // Whether an event's fields fit its four bytes: Type 0-127 (bit 7 is the
    // direction), Button 0-255.
    static bool Fits(const MacroEvent& event);
    // The four bytes of an event (fields that do not fit are cut to their bits).
    static Event EncodeEvent(const MacroEvent& event);
    // 16 + 6 x entries + 4 x all their events.
    static size_t SizeOf(std::span<const size_t> eventCounts);
    static size_t SizeOf(std::span<const Entry> entries);
    // The image of the entries in order; empty when it would pass kMaxSize.
    static std::vector<uint8_t> Build(std::span<const Entry> entries);
};

}  // namespace p905
