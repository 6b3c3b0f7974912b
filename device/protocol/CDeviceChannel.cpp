#include "device/protocol/CDeviceChannel.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "device/protocol/ProtocolReport.h"
#include "device/protocol/TrafficLog.h"
#include "platform/Clock.h"
#include "platform/DebugOutput.h"

namespace p905 {

namespace {

constexpr uint8_t kLoggedCode = 9;  // only key-block writes reach the traffic log

void WriteHexToDebug(std::u16string_view title, const uint8_t* report)
{
    DebugOutput::Write(title);
    DebugOutput::Write(ProtocolReport::HexLine32(report));
    DebugOutput::Write(ProtocolReport::HexLine32(report + 32));
}

// Sets the busy flag for the length of one exchange.
class BusyScope {
public:
    explicit BusyScope(std::atomic<bool>& busy) : busy_(busy) { busy_ = true; }
    ~BusyScope() { busy_ = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    std::atomic<bool>& busy_;
};

}  // namespace

CDeviceChannel::~CDeviceChannel()
{
    CriticalSection::Guard io(ioLock_);
    cable_.Close();
    dongle_.Close();
}

void CDeviceChannel::SetConnectionMode(int mode)
{
    const bool dongle = (mode == kModeReceiver);
    dongleMode_ = dongle;
    chunkSize_ = dongle ? kDongleChunk : kCableChunk;
}

bool CDeviceChannel::SetBlockSize(uint16_t size)
{
    if (size > kMaxBlockSize) return false;
    blockSize_ = size;
    return true;
}

void CDeviceChannel::AppendLog(std::string_view text)
{
    TrafficLog::Append(text);
}

int32_t CDeviceChannel::Exchange(const uint8_t* request, uint32_t requestLength, uint8_t* reply,
                                 uint32_t replyLength, uint32_t* transferred)
{
    if (suspended_) return kOk;
    BusyScope busy(busy_);
    uint32_t moved = 0;
    if (transferred != nullptr) *transferred = 0;
    if (!connected_) return kNoReply;

    uint8_t out[ProtocolReport::kSize];
    uint8_t in[ProtocolReport::kSize] = {};
    ProtocolReport::Frame(out, request, requestLength);
    WriteHexToDebug(u"命令", out);

    const bool dongle = dongleMode_;
    CHidDevice& device = dongle ? dongle_ : cable_;
    const uint32_t timeout = dongle ? kDongleTimeoutMs : kCableTimeoutMs;
    int32_t result = kNoReply;
    std::string outLine;
    std::string inLine;
    for (int attempt = 0; attempt < 2; ++attempt) {
        {
            CriticalSection::Guard io(ioLock_);
            uint32_t written = 0;
            if (!device.Write(out, ProtocolReport::kSize, &written, timeout)) return kWriteFailed;
        }
        {
            CriticalSection::Guard io(ioLock_);
            Clock::Sleep(kSettleMs);
            result = device.Read(in, ProtocolReport::kSize, &moved, timeout) ? kOk : kNoReply;
        }
        outLine = "Out: " + ProtocolReport::HexLine64(out);
        inLine = "In: " + ProtocolReport::HexLine64(in);
        if (in[ProtocolReport::kCodeByte] == out[ProtocolReport::kCodeByte]) break;
        if (dongle && in[ProtocolReport::kCodeByte] == ProtocolReport::kCodeLinkLost) {
            result = kOutOfReach;
            break;
        }
    }

    if (out[ProtocolReport::kCodeByte] == kLoggedCode) {
        AppendLog(outLine);
        AppendLog(inLine);
    }
    if (reply != nullptr) std::memcpy(reply, in, std::min<size_t>(replyLength, ProtocolReport::kSize));
    if (transferred != nullptr) *transferred = moved;
    WriteHexToDebug(u"返回", in);
    return result;
}

int32_t CDeviceChannel::ExchangeStream(const uint8_t* request, uint32_t requestLength, uint8_t* reply,
                                       uint32_t replyLength, uint32_t* transferred)
{
    BusyScope busy(busy_);
    uint32_t moved = 0;
    if (transferred != nullptr) *transferred = 0;
    if (!connected_) return kNoReply;

    uint8_t out[ProtocolReport::kSize];
    uint8_t in[ProtocolReport::kSize] = {};
    ProtocolReport::Frame(out, request, requestLength);

    const bool dongle = dongleMode_;
    CHidDevice& device = dongle ? dongle_ : cable_;
    const uint32_t timeout = dongle ? kDongleStreamTimeoutMs : kCableTimeoutMs;
    {
        CriticalSection::Guard io(ioLock_);
        uint32_t written = 0;
        if (!device.Write(out, ProtocolReport::kSize, &written, timeout)) return kWriteFailed;
    }
    int32_t result = kNoReply;
    for (int attempt = 0; attempt < 2; ++attempt) {
        {
            CriticalSection::Guard io(ioLock_);
            result = device.Read(in, ProtocolReport::kSize, &moved, timeout) ? kOk : kNoReply;
        }
        if (in[ProtocolReport::kCodeByte] == out[ProtocolReport::kCodeByte]) break;
        if (dongle && in[ProtocolReport::kCodeByte] == ProtocolReport::kCodeLinkLost) {
            result = kOutOfReach;
            break;
        }
    }
    if (reply != nullptr) std::memcpy(reply, in, std::min<size_t>(replyLength, ProtocolReport::kSize));
    if (transferred != nullptr) *transferred = moved;
    return result;
}

}  // namespace p905
