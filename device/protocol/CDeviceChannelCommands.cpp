// The vendor command set on top of the channel's exchange. Every function
// builds its requests on the stack, exchanges them one packet at a time under
// the packet's lock and judges each reply's status.
#include <atomic>
#include <cstring>
#include <optional>

#include "device/protocol/CDeviceChannel.h"
#include "device/protocol/ProtocolReport.h"
#include "platform/Clock.h"
#include "platform/DebugOutput.h"

namespace p905 {

namespace {

// The exchange accepts a reply as an answer only when its code byte matches the code that was
// sent.
enum Code : uint8_t {
    kStartTransfer = 1,
    kEndTransfer = 2,
    kReadDeviceInfo = 3,
    kWriteDeviceInfo = 4,
    kReadSettings = 5,
    kWriteSettings = 6,
    kReadKeyBlock = 7,
    kWriteKeyBlock = 9,
    kReadKeyColours = 10,
    kWriteKeyColours = 11,
    kStreamLightFrame = 18,
    kWriteMacroData = 21,
    kWriteRecoilData = 23,
    kReadStatus = 26,
    kReadKeyCodes = 27,
    kHostLightControl = 28,
    kQueryLink = 0xAA,
};

// Offset step between key banks; only bank 0 is accepted, so key-block offsets start at 0.
constexpr uint32_t kBankSize = 512;
// First payload byte of a link reply when the device counts as linked.
constexpr uint8_t kLinkedMark = 0xFF;

// Claims an idle channel for one lighting packet: the claim fails while any
// exchange runs, and while it is held the channel counts as busy.
class IdleClaim {
public:
    explicit IdleClaim(std::atomic<int>& running) : running_(running)
    {
        int idle = 0;
        // Moves the count from 0 to 1 only if it is 0, so the claim fails whenever any exchange or
        // other claim is counted.
        held_ = running_.compare_exchange_strong(idle, 1);
    }
    ~IdleClaim()
    {
        // A failed claim never incremented the count, so it must not decrement it.
        if (held_) --running_;
    }
    IdleClaim(const IdleClaim&) = delete;
    IdleClaim& operator=(const IdleClaim&) = delete;
    bool Held() const { return held_; }

private:
    std::atomic<int>& running_;
    bool held_ = false;
};

}  // namespace

int32_t CDeviceChannel::JudgeStatus(const uint8_t* reply)
{
    // Only the two refusal codes fail; any other status byte, zero included, counts as success.
    switch (reply[ProtocolReport::kStatusByte]) {
    case ProtocolReport::kStatusRefused: return kRefused;
    case ProtocolReport::kStatusRefusedOther: return kRefusedOther;
    default: return kOk;
    }
}

// The packet lock is held across the whole exchange, retries included; None leaves only the
// exchange's own I/O lock.
int32_t CDeviceChannel::ExchangeUnder(PacketLock lock, bool stream, const uint8_t* request, uint8_t* reply)
{
    uint32_t transferred = 0;
    auto exchange = [&] {
        // Request and reply are always full 64-byte frames.
        return stream ? ExchangeStream(request, ProtocolReport::kSize, reply, ProtocolReport::kSize, &transferred)
                      : Exchange(request, ProtocolReport::kSize, reply, ProtocolReport::kSize, &transferred);
    };
    switch (lock) {
    case PacketLock::Command: {
        CriticalSection::Guard guard(commandLock_);
        return exchange();
    }
    case PacketLock::Stream: {
        CriticalSection::Guard guard(streamLock_);
        return exchange();
    }
    case PacketLock::None: break;
    }
    return exchange();
}

int32_t CDeviceChannel::RunTransfer(const Transfer& transfer)
{
    for (const ProtocolReport::Piece& piece : ProtocolReport::Pieces(transfer.total, transfer.chunk)) {
        uint8_t request[ProtocolReport::kSize];
        uint8_t reply[ProtocolReport::kSize] = {};
        // The device offset of this piece: with offsetBase 512 and 24 bytes done, it is 536.
        const auto offset = static_cast<uint16_t>(transfer.offsetBase + piece.done);
        std::span<const uint8_t> payload;
        // Reads send no payload; writes send the piece's slice of the source.
        if (transfer.source != nullptr) payload = {transfer.source + piece.done, piece.length};
        ProtocolReport::BuildRequest(request, transfer.code, piece.length, offset, payload);

        // A claim is taken per packet of a lighting frame, so a frame can lose some pieces and
        // still return kOk.
        std::optional<IdleClaim> claim;
        if (transfer.code == kStreamLightFrame) {
            // A lighting frame never waits behind another exchange; the next frame replaces it.
            claim.emplace(running_);
            if (!claim->Held()) {
                DebugOutput::Write(u"放弃灯光数据");
                continue;
            }
        }
        const int32_t result = ExchangeUnder(transfer.lock, transfer.stream, request, reply);
        // The first failed piece ends the transfer; pieces already sent or copied stay done.
        if (result != kOk) return result;
        const int32_t status = JudgeStatus(reply);
        if (status != kOk) return status;
        if (transfer.destination != nullptr) {
            // Each piece's data comes from the reply's payload and lands at its done offset, so
            // destination must hold total bytes.
            std::memcpy(transfer.destination + piece.done, reply + ProtocolReport::kPayloadByte, piece.length);
        }
    }
    return kOk;
}

int32_t CDeviceChannel::SendSimple(uint8_t code)
{
    uint8_t request[ProtocolReport::kSize];
    uint8_t reply[ProtocolReport::kSize] = {};
    // A simple command carries no payload, with length and offset 0.
    ProtocolReport::BuildRequest(request, code, 0, 0);
    const int32_t result = ExchangeUnder(PacketLock::Command, false, request, reply);
    // A failed exchange's result takes precedence over the status byte.
    return result != kOk ? result : JudgeStatus(reply);
}

int32_t CDeviceChannel::StartTransfer()
{
    return SendSimple(kStartTransfer);
}

int32_t CDeviceChannel::EndTransfer()
{
    // Waits the 10 ms settle time before ending the transfer.
    Clock::Sleep(kSettleMs);
    return SendSimple(kEndTransfer);
}

int32_t CDeviceChannel::HostLightControl()
{
    return SendSimple(kHostLightControl);
}

int32_t CDeviceChannel::ReadDeviceInfo(DeviceInfoBlock& destination)
{
    // Staged, so a failed read never leaves a half-updated block behind.
    DeviceInfoBlock staging = destination;
    // Read in chunks of the current connection mode's size, 24 or 56 bytes.
    const int32_t result = RunTransfer({.code = kReadDeviceInfo, .destination = staging.data(),
                                        .total = DeviceInfoBlock::kSize, .chunk = chunkSize_});
    if (result == kOk) destination = staging;
    return result;
}

int32_t CDeviceChannel::WriteDeviceInfo(const DeviceInfoBlock& source)
{
    // Always a single packet of 34 bytes, whatever the chunk size.
    return RunTransfer({.code = kWriteDeviceInfo, .source = source.data(), .total = DeviceInfoBlock::kSize,
                        .chunk = DeviceInfoBlock::kSize});
}

int32_t CDeviceChannel::ReadSettings(uint8_t* destination, uint32_t length, uint32_t baseOffset)
{
    // The base offset is added to each piece's done count, so the read starts at baseOffset on the
    // device.
    return RunTransfer({.code = kReadSettings, .destination = destination, .total = length, .chunk = chunkSize_,
                        .offsetBase = baseOffset});
}

int32_t CDeviceChannel::WriteSettings(const uint8_t* source, uint32_t length, uint32_t baseOffset)
{
    // Written in mode-sized chunks under the command lock, with each packet's status checked
    // before the next is sent.
    return RunTransfer({.code = kWriteSettings, .source = source, .total = length, .chunk = chunkSize_,
                        .offsetBase = baseOffset});
}

int32_t CDeviceChannel::ReadKeyBlock(uint8_t* destination)
{
    // Reads BlockSize bytes, at most 512, so destination must hold that many.
    return RunTransfer({.code = kReadKeyBlock, .destination = destination, .total = blockSize_,
                        .chunk = chunkSize_});
}

int32_t CDeviceChannel::WriteKeyBlock(const uint8_t* source, uint32_t bank)
{
    // Any bank but 0 is refused before any packet is sent.
    if (bank != 0) return kBadArgument;
    return RunTransfer({.code = kWriteKeyBlock, .source = source, .total = blockSize_, .chunk = chunkSize_,
                        .offsetBase = bank * kBankSize});
}

int32_t CDeviceChannel::ReadKeyColours(uint8_t* destination, uint32_t length, uint32_t page, uint32_t pageSize)
{
    // Page 1 with a page size of 512 starts at device offset 512.
    return RunTransfer({.code = kReadKeyColours, .destination = destination, .total = length,
                        .chunk = chunkSize_, .offsetBase = page * pageSize});
}

int32_t CDeviceChannel::WriteKeyColours(const uint8_t* source, uint32_t length, uint32_t page,
                                        uint32_t pageSize)
{
    // Uses the stream lock, so it queues with lighting frames rather than with other commands.
    return RunTransfer({.code = kWriteKeyColours, .source = source, .total = length, .chunk = chunkSize_,
                        .offsetBase = page * pageSize, .lock = PacketLock::Stream});
}

int32_t CDeviceChannel::StreamLightFrame(const uint8_t* source, uint32_t length)
{
    // The stream lock, the stream exchange and the idle claim in RunTransfer together make a frame
    // packet skip rather than wait.
    return RunTransfer({.code = kStreamLightFrame, .source = source, .total = length, .chunk = chunkSize_,
                        .lock = PacketLock::Stream, .stream = true});
}

int32_t CDeviceChannel::WriteMacroData(const uint8_t* source, uint32_t length)
{
    // Mode-sized chunks from offset 0 under the command lock.
    return RunTransfer({.code = kWriteMacroData, .source = source, .total = length, .chunk = chunkSize_});
}

int32_t CDeviceChannel::WriteRecoilData(const uint8_t* source, uint32_t length)
{
    // Full 56-byte packets in both connection modes, under the exchange's I/O lock only.
    return RunTransfer({.code = kWriteRecoilData, .source = source, .total = length,
                        .chunk = ProtocolReport::kMaxPayload, .lock = PacketLock::None});
}

int32_t CDeviceChannel::ReadStatus(uint8_t* destination, uint32_t length, uint32_t offset)
{
    // One packet carries at most 56 bytes of data; more would read past the reply.
    if (length > ProtocolReport::kMaxPayload) return kBadArgument;
    uint8_t request[ProtocolReport::kSize];
    uint8_t reply[ProtocolReport::kSize] = {};
    // The length cast keeps its value, since length is at most 56 here.
    ProtocolReport::BuildRequest(request, kReadStatus, static_cast<uint8_t>(length), static_cast<uint16_t>(offset));
    const int32_t result = ExchangeUnder(PacketLock::Command, false, request, reply);
    if (result != kOk) return result;
    const int32_t status = JudgeStatus(reply);
    if (status != kOk) return status;
    // Copies the requested length straight from the reply's payload, without chunking.
    if (destination != nullptr) std::memcpy(destination, reply + ProtocolReport::kPayloadByte, length);
    return kOk;
}

int32_t CDeviceChannel::ReadKeyCodes(uint8_t* destination)
{
    // A third of the block size: 512 gives 170 bytes.
    return RunTransfer({.code = kReadKeyCodes, .destination = destination, .total = blockSize_ / 3u,
                        .chunk = chunkSize_});
}

bool CDeviceChannel::QueryLink()
{
    // By cable there is no receiver link to ask about, so the link counts as up.
    if (!dongleMode_) return true;
    uint8_t request[ProtocolReport::kSize];
    uint8_t reply[ProtocolReport::kSize] = {};
    ProtocolReport::BuildRequest(request, kQueryLink, 0, 0);
    const int32_t result = ExchangeUnder(PacketLock::Command, false, request, reply);
    // Linked only when the exchange answers, the status accepts and the first payload byte is
    // 0xFF.
    return result == kOk && JudgeStatus(reply) == kOk && reply[ProtocolReport::kPayloadByte] == kLinkedMark;
}

}  // namespace p905
