/*
 * Builds the macro download image byte by byte. Build sizes the image with SizeOf first, then
 * fills the offset table and records in one pass, encoding each event with EncodeEvent.
 */
#include "device/models/DownloadImage.h"

#include <algorithm>

namespace p905 {
namespace {

// Writes the low byte, then the high byte; bits above 16 are dropped.
void Put16(std::vector<uint8_t>& image, size_t at, size_t value) {
    image[at] = static_cast<uint8_t>(value & 0xFF);
    image[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

}  // namespace

bool DownloadImage::Fits(const MacroEvent& event) {
    return event.type >= 0 && event.type < kDownBit && event.button >= 0 && event.button <= 0xFF;
}

DownloadImage::Event DownloadImage::EncodeEvent(const MacroEvent& event) {
    const auto type = static_cast<uint8_t>(static_cast<uint32_t>(event.type) & 0x7F);
    // A delay of 300 (0x012C) gives the bytes 0x2C then 0x01; delays beyond 16 bits lose their
    // upper bits.
    return {static_cast<uint8_t>(event.delay & 0xFF), static_cast<uint8_t>(event.delay >> 8),
            static_cast<uint8_t>(type | (event.down ? kDownBit : 0)),
            static_cast<uint8_t>(static_cast<uint32_t>(event.button) & 0xFF)};
}

size_t DownloadImage::SizeOf(std::span<const size_t> eventCounts) {
    size_t size = kHeaderSize;
    // Entries of 3 and 0 events: 16 + (2 + 4 + 12) + (2 + 4) = 40 bytes.
    for (const size_t count : eventCounts) size += kOffsetSize + kRecordHeaderSize + kEventSize * count;
    return size;
}

size_t DownloadImage::SizeOf(std::span<const Entry> entries) {
    std::vector<size_t> counts;
    counts.reserve(entries.size());
    for (const Entry& entry : entries) counts.push_back(entry.size());
    return SizeOf(counts);
}

std::vector<uint8_t> DownloadImage::Build(std::span<const Entry> entries) {
    const size_t size = SizeOf(entries);
    if (size > kMaxSize) return {};
    // The zero fill leaves the reserved header bytes 6-15 and each record's bytes 2-3 at 0.
    std::vector<uint8_t> image(size, 0);
    Put16(image, 0, kSignature);
    Put16(image, 2, size);
    Put16(image, 4, entries.size());
    // For that example the table sits at 16 and 18, the first record at 20, and the second at 36,
    // right after the first one's 4 + 12 bytes.
    size_t record = kHeaderSize + kOffsetSize * entries.size();
    for (size_t i = 0; i < entries.size(); ++i) {
        Put16(image, kHeaderSize + kOffsetSize * i, record);
        Put16(image, record, entries[i].size());
        size_t at = record + kRecordHeaderSize;
        for (const MacroEvent& event : entries[i]) {
            const Event bytes = EncodeEvent(event);
            std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<ptrdiff_t>(at));
            at += kEventSize;
        }
        record = at;
    }
    return image;
}

}  // namespace p905
