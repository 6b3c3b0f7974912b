// A device's command path: the cable and receiver command interfaces, the
// connection mode that says which is live, the locks and flags, the framed
// request/reply exchange and the vendor command set built on it.
//
// Lock order: the command or stream lock (held by a command around one
// packet), then the I/O lock (held by the exchange around the write and
// around the settle-and-read). All locks are recursive.
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>

#include "device/hid/CHidDevice.h"
#include "device/protocol/DeviceInfoBlock.h"
#include "platform/CriticalSection.h"

namespace p905 {

class CDeviceChannel {
public:
    static constexpr uint16_t kMaxBlockSize = 512;
    static constexpr uint8_t kCableChunk = 56;
    static constexpr uint8_t kDongleChunk = 24;
    static constexpr uint32_t kCableTimeoutMs = 1000;
    static constexpr uint32_t kDongleTimeoutMs = 5000;
    static constexpr uint32_t kDongleStreamTimeoutMs = 500;
    static constexpr uint32_t kSettleMs = 10;
    static constexpr int kModeReceiver = 2;
    static constexpr uint32_t kKeyColourPageSize = 512;

    // Results of the exchange and of the commands.
    static constexpr int32_t kOk = 1;
    static constexpr int32_t kNoReply = 0;
    static constexpr int32_t kWriteFailed = -1;
    static constexpr int32_t kOutOfReach = -101;
    static constexpr int32_t kRefused = -102;       // status 0xFF
    static constexpr int32_t kRefusedOther = -103;  // status 0xFE
    static constexpr int32_t kBadArgument = -201;

    CDeviceChannel() = default;
    ~CDeviceChannel();
    CDeviceChannel(const CDeviceChannel&) = delete;
    CDeviceChannel& operator=(const CDeviceChannel&) = delete;

    // 2 = through the receiver (24-byte payloads); anything else = by cable (56).
    void SetConnectionMode(int mode);
    bool IsDongleMode() const { return dongleMode_; }
    uint8_t ChunkSize() const { return chunkSize_; }

    // False, unchanged, when size exceeds 512.
    bool SetBlockSize(uint16_t size);
    uint16_t BlockSize() const { return blockSize_; }

    bool IsConnected() const { return connected_; }
    void SetConnected(bool on) {
        if (connected_.exchange(on) != on) SignalFlagChange();
    }
    bool IsBusy() const { return busy_; }
    void SetBusy(bool on) { busy_ = on; }
    bool IsSuspended() const { return suspended_; }
    void SetSuspended(bool on) { suspended_ = on; }
    bool IsLightPaused() const { return lightPaused_; }
    void SetLightPaused(bool on) {
        if (lightPaused_.exchange(on) != on) SignalFlagChange();
    }
    // Set whenever the connected or the light-pause flag changes, so that a
    // thread sleeping until they change wakes (the device page's light thread).
    void SetFlagChangeEvent(Event* event) { flagChange_ = event; }

    CHidDevice& CableInterface() { return cable_; }
    CHidDevice& DongleInterface() { return dongle_; }
    CHidDevice& LiveInterface() { return dongleMode_ ? dongle_ : cable_; }
    CriticalSection& IoLock() { return ioLock_; }
    CriticalSection& CommandLock() { return commandLock_; }
    CriticalSection& StreamLock() { return streamLock_; }

    // One request and its reply (1, 0, -1 or -101). The reply buffer should
    // hold 64 bytes; at most replyLength bytes are copied into it.
    int32_t Exchange(const uint8_t* request, uint32_t requestLength, uint8_t* reply, uint32_t replyLength,
                     uint32_t* transferred);
    // The lighting stream's exchange: no suspension check, no logging, no
    // settle time, one write and at most two reads.
    int32_t ExchangeStream(const uint8_t* request, uint32_t requestLength, uint8_t* reply,
                           uint32_t replyLength, uint32_t* transferred);

    void AppendLog(std::string_view text);

    // The command set.
    int32_t StartTransfer();                                                     // 1
    int32_t EndTransfer();                                                       // 2
    int32_t ReadDeviceInfo(DeviceInfoBlock& destination);                        // 3
    int32_t WriteDeviceInfo(const DeviceInfoBlock& source);                      // 4
    int32_t ReadSettings(uint8_t* destination, uint32_t length, uint32_t baseOffset);       // 5
    int32_t WriteSettings(const uint8_t* source, uint32_t length, uint32_t baseOffset);     // 6
    int32_t ReadKeyBlock(uint8_t* destination);                                  // 7
    int32_t WriteKeyBlock(const uint8_t* source, uint32_t bank);                 // 9
    int32_t ReadKeyColours(uint8_t* destination, uint32_t length, uint32_t page, uint32_t pageSize);  // 10
    int32_t WriteKeyColours(const uint8_t* source, uint32_t length, uint32_t page, uint32_t pageSize);  // 11
    int32_t StreamLightFrame(const uint8_t* source, uint32_t length);            // 18
    int32_t WriteMacroData(const uint8_t* source, uint32_t length);              // 21
    int32_t WriteRecoilData(const uint8_t* source, uint32_t length);             // 23
    int32_t ReadStatus(uint8_t* destination, uint32_t length, uint32_t offset);  // 26
    int32_t ReadKeyCodes(uint8_t* destination);                                  // 27
    int32_t HostLightControl();                                                  // 28
    bool QueryLink();                                                            // 0xAA

private:
    enum class PacketLock { Command, Stream, None };
    struct Transfer {
        uint8_t code = 0;
        const uint8_t* source = nullptr;   // write commands
        uint8_t* destination = nullptr;    // read commands
        uint32_t total = 0;
        uint32_t chunk = 0;
        uint32_t offsetBase = 0;           // added to the bytes done
        PacketLock lock = PacketLock::Command;
        bool stream = false;
    };

    int32_t RunTransfer(const Transfer& transfer);
    int32_t SendSimple(uint8_t code);
    int32_t ExchangeUnder(PacketLock lock, bool stream, const uint8_t* request, uint8_t* reply);
    static int32_t JudgeStatus(const uint8_t* reply);
    uint32_t TimeoutMs() const { return dongleMode_ ? kDongleTimeoutMs : kCableTimeoutMs; }
    void SignalFlagChange() {
        if (Event* event = flagChange_.load()) event->Set();
    }

    std::atomic<uint16_t> blockSize_{kMaxBlockSize};
    std::atomic<bool> busy_{false};
    std::atomic<bool> connected_{false};
    std::atomic<bool> lightPaused_{false};
    std::atomic<Event*> flagChange_{nullptr};
    CHidDevice cable_;
    CHidDevice dongle_;
    CriticalSection ioLock_;
    CriticalSection commandLock_;
    CriticalSection streamLock_;
    std::atomic<bool> dongleMode_{false};
    std::atomic<uint8_t> chunkSize_{kDongleChunk};
    std::atomic<bool> suspended_{false};
};

}  // namespace p905
