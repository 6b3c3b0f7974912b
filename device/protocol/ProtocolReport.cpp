/*
 * Builds and inspects the fixed 64-byte reports. Requests are zeroed, filled at fixed byte offsets
 * and sealed with a byte-sum checksum, and raw requests can be framed to size. The hex helpers
 * render reports as text, and Pieces splits a long transfer into offset and length pairs for
 * successive requests.
 */
#include "device/protocol/ProtocolReport.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace p905 {

uint16_t ProtocolReport::Checksum(const uint8_t* report)
{
    uint32_t sum = 0;
    // The sum starts at the code byte, so the report ID and the two checksum bytes never count;
    // sealing gives the same sum whatever bytes 1 and 2 held before.
    for (size_t i = kCodeByte; i < kSize; ++i) sum += report[i];
    return static_cast<uint16_t>(sum);
}

void ProtocolReport::Seal(uint8_t* report)
{
    const uint16_t sum = Checksum(report);
    report[1] = static_cast<uint8_t>(sum & 0xFF);
    report[2] = static_cast<uint8_t>(sum >> 8);
}

void ProtocolReport::BuildRequest(uint8_t* report, uint8_t code, uint8_t length, uint16_t offset,
                                  std::span<const uint8_t> payload)
{
    std::memset(report, 0, kSize);
    report[0] = kReportId;
    report[kCodeByte] = code;
    report[kLengthByte] = length;
    report[kOffsetLowByte] = static_cast<uint8_t>(offset & 0xFF);
    report[kOffsetHighByte] = static_cast<uint8_t>(offset >> 8);
    // A payload longer than 56 bytes is cut, and the rest of the payload area stays zero from the
    // memset.
    const size_t copied = std::min(payload.size(), kMaxPayload);
    if (copied > 0) std::memcpy(report + kPayloadByte, payload.data(), copied);
    Seal(report);
}

void ProtocolReport::Frame(uint8_t* report, const uint8_t* request, size_t length)
{
    std::memset(report, 0, kSize);
    if (request != nullptr) std::memcpy(report, request, std::min(length, kSize));
}

std::string ProtocolReport::HexLine32(const uint8_t* bytes)
{
    // Groups of four; three spaces between the first four groups, two after.
    std::string line;
    line.reserve(32 * 3 + 8);
    char hex[4];
    for (size_t i = 0; i < 32; ++i) {
        if (i > 0) {
            // For example, i = 4, 8 and 12 get three spaces, i = 16, 20, 24 and 28 get two, and
            // every other byte gets one.
            if (i % 4 != 0) line += ' ';
            else line += (i <= 12) ? "   " : "  ";
        }
        std::snprintf(hex, sizeof hex, "%02x", bytes[i]);
        line += hex;
    }
    return line;
}

std::string ProtocolReport::HexLine64(const uint8_t* bytes)
{
    return HexLine32(bytes) + ' ' + HexLine32(bytes + 32);
}

std::vector<ProtocolReport::Piece> ProtocolReport::Pieces(uint32_t total, uint32_t chunk)
{
    std::vector<Piece> pieces;
    if (chunk == 0) return pieces;
    for (uint32_t done = 0; done < total; done += chunk) {
        // For example, total 130 with chunk 56 gives {0,56}, {56,56} and {112,18}; total 0 gives
        // no pieces.
        const uint32_t length = (done + chunk >= total) ? total - done : chunk;
        pieces.push_back({done, static_cast<uint8_t>(length)});
    }
    return pieces;
}

}  // namespace p905
