/*
 * Builds and reads the fixed 64-byte command report, storing the 16-bit checksum and offset low
 * byte first.
 */
#include "sim/CommandReport.h"

#include <algorithm>

namespace p905::sim {

CommandReport::CommandReport() { bytes_[kReportIdByte] = kCommandReportId; }

CommandReport CommandReport::FromBytes(std::span<const uint8_t> bytes) {
    CommandReport report;
    // Clearing also removes the report ID set by the constructor, so the ID comes only from the
    // input; empty input gives all zeros.
    report.bytes_.fill(0);
    std::copy_n(bytes.begin(), std::min(bytes.size(), kReportSize), report.bytes_.begin());
    return report;
}

CommandReport CommandReport::Request(uint8_t code, uint8_t length, uint16_t offset,
                                     std::span<const uint8_t> payload) {
    CommandReport report;
    report.SetCode(code);
    report.SetLength(length);
    report.SetOffset(offset);
    // The length byte is stored as given and is not tied to the payload size; payload beyond 56
    // bytes is cut.
    std::copy_n(payload.begin(), std::min(payload.size(), kMaxPayload), report.Payload().begin());
    // Done last so the sum covers code, length, offset and payload. Example: code 5, length 2,
    // offset 0x0102 and no payload sum to 5+2+2+1 = 10, stored as 0x0A then 0x00.
    report.UpdateChecksum();
    return report;
}

uint16_t CommandReport::Checksum(const std::array<uint8_t, kReportSize>& bytes) {
    unsigned sum = 0;
    for (size_t i = kCodeByte; i < kReportSize; ++i) sum += bytes[i];
    return static_cast<uint16_t>(sum);
}

uint16_t CommandReport::StoredChecksum() const {
    return static_cast<uint16_t>(bytes_[kChecksumLowByte] | (bytes_[kChecksumHighByte] << 8));
}

void CommandReport::UpdateChecksum() {
    const uint16_t sum = Checksum(bytes_);
    bytes_[kChecksumLowByte] = static_cast<uint8_t>(sum & 0xFF);
    bytes_[kChecksumHighByte] = static_cast<uint8_t>(sum >> 8);
}

uint16_t CommandReport::Offset() const {
    return static_cast<uint16_t>(bytes_[kOffsetLowByte] | (bytes_[kOffsetHighByte] << 8));
}

void CommandReport::SetOffset(uint16_t offset) {
    bytes_[kOffsetLowByte] = static_cast<uint8_t>(offset & 0xFF);
    bytes_[kOffsetHighByte] = static_cast<uint8_t>(offset >> 8);
}

}  // namespace p905::sim
