// The 64-byte report every request and reply of the vendor protocol travels
// in: layout, checksum, framing, and the hex texts used for the debug output
// and the traffic log.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace p905 {

class ProtocolReport {
public:
    static constexpr size_t kSize = 64;
    static constexpr uint8_t kReportId = 4;
    static constexpr size_t kCodeByte = 3;
    static constexpr size_t kLengthByte = 4;
    static constexpr size_t kOffsetLowByte = 5;
    static constexpr size_t kOffsetHighByte = 6;
    static constexpr size_t kStatusByte = 7;
    static constexpr size_t kPayloadByte = 8;
    static constexpr size_t kMaxPayload = kSize - kPayloadByte;  // 56
    static constexpr uint8_t kStatusRefused = 0xFF;
    static constexpr uint8_t kStatusRefusedOther = 0xFE;
    static constexpr uint8_t kCodeLinkLost = 0xAA;

    // Sum of bytes 3..63 as unsigned bytes; 61 bytes never exceed 16 bits.
    static uint16_t Checksum(const uint8_t* report);
    // Stores the checksum little-endian in bytes 1 and 2.
    static void Seal(uint8_t* report);

    // Fills a whole request: report ID, code, length, offset (little-endian),
    // status 0, payload (at most 56 bytes, rest zero) and the checksum.
    static void BuildRequest(uint8_t* report, uint8_t code, uint8_t length, uint16_t offset,
                             std::span<const uint8_t> payload = {});

    // Copies a request of any length into a 64-byte report: shorter ones are
    // zero-padded, longer ones cut.
    static void Frame(uint8_t* report, const uint8_t* request, size_t length);

    // One debug line: 32 bytes in groups of four.
    static std::string HexLine32(const uint8_t* bytes);
    // A traffic-log line body: all 64 bytes, two 32-byte halves.
    static std::string HexLine64(const uint8_t* bytes);

    struct Piece {
        uint32_t done;    // bytes before this piece
        uint8_t length;   // bytes in this piece
        bool operator==(const Piece&) const = default;
    };
    // How a transfer of total bytes is cut into pieces of at most chunk bytes.
    static std::vector<Piece> Pieces(uint32_t total, uint32_t chunk);
};

}  // namespace p905
