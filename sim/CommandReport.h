// One 64-byte report of the vendor command protocol, as the virtual devices
// see it: report ID 4, checksum, command code, payload length, offset,
// status and up to 56 bytes of payload.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace p905::sim {

inline constexpr size_t kReportSize = 64;
inline constexpr uint8_t kCommandReportId = 4;
inline constexpr size_t kMaxPayload = 56;
// The headset's LED output report (17 bytes) shares its command interface.
inline constexpr uint8_t kHeadsetLedReportId = 0xFF;

// Byte positions inside a command report.
inline constexpr size_t kReportIdByte = 0;
inline constexpr size_t kChecksumLowByte = 1;
inline constexpr size_t kChecksumHighByte = 2;
inline constexpr size_t kCodeByte = 3;
inline constexpr size_t kLengthByte = 4;
inline constexpr size_t kOffsetLowByte = 5;
inline constexpr size_t kOffsetHighByte = 6;
inline constexpr size_t kStatusByte = 7;
inline constexpr size_t kPayloadByte = 8;

// Status values a device puts in byte 7 of a reply.
inline constexpr uint8_t kStatusOk = 0x00;
inline constexpr uint8_t kStatusRefused = 0xFF;     // bad checksum, unknown command
inline constexpr uint8_t kStatusOutOfRange = 0xFE;  // offset or length outside the memory region

// Command codes.
inline constexpr uint8_t kCmdStartTransfer = 1;
inline constexpr uint8_t kCmdEndTransfer = 2;
inline constexpr uint8_t kCmdReadDeviceInfo = 3;
inline constexpr uint8_t kCmdWriteDeviceInfo = 4;
inline constexpr uint8_t kCmdReadSettings = 5;
inline constexpr uint8_t kCmdWriteSettings = 6;
inline constexpr uint8_t kCmdReadKeyBlock = 7;
inline constexpr uint8_t kCmdWriteKeyBlock = 9;
inline constexpr uint8_t kCmdReadKeyColours = 10;
inline constexpr uint8_t kCmdWriteKeyColours = 11;
inline constexpr uint8_t kCmdStreamLightFrame = 18;
inline constexpr uint8_t kCmdWriteMacroData = 21;
inline constexpr uint8_t kCmdWriteRecoilData = 23;
inline constexpr uint8_t kCmdReadStatus = 26;
inline constexpr uint8_t kCmdReadKeyCodes = 27;
inline constexpr uint8_t kCmdHostLightControl = 28;
inline constexpr uint8_t kCmdQueryLink = 0xAA;

// The code a receiver answers with when the device behind it is out of reach,
// and the QueryLink reply byte that says the device is linked.
inline constexpr uint8_t kReceiverNoDevice = 0xAA;
inline constexpr uint8_t kLinkUp = 0xFF;

class CommandReport {
public:
    CommandReport();

    // The report as the host wrote it: shorter input is zero-padded, longer input cut.
    static CommandReport FromBytes(std::span<const uint8_t> bytes);

    // A complete request with its checksum, as a host builds one.
    static CommandReport Request(uint8_t code, uint8_t length, uint16_t offset,
                                 std::span<const uint8_t> payload = {});

    // Sum of bytes 3..63 as unsigned bytes (61 bytes never exceed 16 bits).
    static uint16_t Checksum(const std::array<uint8_t, kReportSize>& bytes);

    uint16_t StoredChecksum() const;
    bool ChecksumValid() const { return StoredChecksum() == Checksum(bytes_); }
    void UpdateChecksum();

    uint8_t ReportId() const { return bytes_[kReportIdByte]; }
    uint8_t Code() const { return bytes_[kCodeByte]; }
    uint8_t Length() const { return bytes_[kLengthByte]; }
    uint16_t Offset() const;
    uint8_t Status() const { return bytes_[kStatusByte]; }

    void SetCode(uint8_t code) { bytes_[kCodeByte] = code; }
    void SetLength(uint8_t length) { bytes_[kLengthByte] = length; }
    void SetOffset(uint16_t offset);
    void SetStatus(uint8_t status) { bytes_[kStatusByte] = status; }

    std::span<const uint8_t> Payload() const { return std::span(bytes_).subspan(kPayloadByte); }
    std::span<uint8_t> Payload() { return std::span(bytes_).subspan(kPayloadByte); }

    const std::array<uint8_t, kReportSize>& Bytes() const { return bytes_; }
    std::array<uint8_t, kReportSize>& Bytes() { return bytes_; }

    bool operator==(const CommandReport&) const = default;

private:
    std::array<uint8_t, kReportSize> bytes_{};
};

}  // namespace p905::sim
