/*
 * Runs one framed request and its reply over the live interface. RunExchange frames the request,
 * writes it and reads until a reply carries the same command code, retrying as the exchange style
 * allows, and counts itself as running for the whole call. Exchange and ExchangeStream differ only
 * in the style they pass. The destructor closes both interfaces under the I/O lock.
 */
#include "device/protocol/CDeviceChannel.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "device/protocol/ProtocolReport.h"
#include "device/protocol/TrafficLog.h"
#include "platform/Clock.h"
#include "platform/DebugOutput.h"

namespace p905 {

namespace {

constexpr uint8_t kLoggedCode = 9;  // only key-block writes reach the traffic log

// Writes the title, then the 64-byte report as two 32-byte hex lines.
void WriteHexToDebug(std::u16string_view title, const uint8_t* report)
{
    DebugOutput::Write(title);
    DebugOutput::Write(ProtocolReport::HexLine32(report));
    DebugOutput::Write(ProtocolReport::HexLine32(report + 32));
}

// Counts one running exchange for as long as it lives.
class RunningScope {
public:
    // The count lets IdleClaim in the command set see whether any exchange is in flight.
    explicit RunningScope(std::atomic<int>& running) : running_(running) { ++running_; }
    ~RunningScope() { --running_; }
    RunningScope(const RunningScope&) = delete;
    RunningScope& operator=(const RunningScope&) = delete;

private:
    std::atomic<int>& running_;
};

// What one read says about the request: 1 for its own reply, -101 for the
// receiver's "no device" mark in dongle mode; nothing when no reply came or
// the reply answers another request, and the exchange asks again.
std::optional<int32_t> Answer(bool read, const uint8_t* out, const uint8_t* in, bool dongle)
{
    if (!read) return std::nullopt;
    // A reply is taken as the answer when its code byte matches the request's: with request code
    // 5, a reply with code 5 gives 1, and any other code leads to another read.
    if (in[ProtocolReport::kCodeByte] == out[ProtocolReport::kCodeByte]) return CDeviceChannel::kOk;
    if (dongle && in[ProtocolReport::kCodeByte] == ProtocolReport::kCodeLinkLost) return CDeviceChannel::kOutOfReach;
    return std::nullopt;
}

}  // namespace

CDeviceChannel::~CDeviceChannel()
{
    // Held so that neither interface closes during another thread's write or read.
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
    // A size of exactly 512 is accepted.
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
    return RunExchange(kCommandExchange, request, requestLength, reply, replyLength, transferred);
}

int32_t CDeviceChannel::ExchangeStream(const uint8_t* request, uint32_t requestLength, uint8_t* reply,
                                       uint32_t replyLength, uint32_t* transferred)
{
    return RunExchange(kStreamExchange, request, requestLength, reply, replyLength, transferred);
}

int32_t CDeviceChannel::RunExchange(const ExchangeStyle& style, const uint8_t* request, uint32_t requestLength,
                                    uint8_t* reply, uint32_t replyLength, uint32_t* transferred)
{
    // A suspended channel reports success without touching the device.
    if (style.honoursSuspension && suspended_) return kOk;
    RunningScope running(running_);
    uint32_t moved = 0;
    // Cleared before the connection check, so the count reads 0 after a disconnected call or a
    // failed write.
    if (transferred != nullptr) *transferred = 0;
    if (!connected_) return kNoReply;

    uint8_t out[ProtocolReport::kSize];
    uint8_t in[ProtocolReport::kSize] = {};
    ProtocolReport::Frame(out, request, requestLength);
    if (style.logged) WriteHexToDebug(u"命令", out);

    // Read once, so a mode change during the exchange cannot switch the interface or the time-out
    // halfway through.
    const bool dongle = dongleMode_;
    CHidDevice& device = dongle ? dongle_ : cable_;
    const uint32_t timeout = dongle ? style.dongleTimeoutMs : style.cableTimeoutMs;
    std::optional<int32_t> answer;
    // Up to style.writes writes, each followed by up to readsPerWrite reads; with 2 and 3 that is
    // at most 6 reads. A failed write ends the call with -1 at once.
    for (uint32_t write = 0; write < style.writes && !answer; ++write) {
        // Taken for each write attempt, so other threads' exchanges can run between attempts.
        CriticalSection::Guard io(ioLock_);
        uint32_t written = 0;
        if (!device.Write(out, ProtocolReport::kSize, &written, timeout)) return kWriteFailed;
        for (uint32_t read = 0; read < style.readsPerWrite && !answer; ++read) {
            if (style.settleMs > 0) Clock::Sleep(style.settleMs);
            answer = Answer(device.Read(in, ProtocolReport::kSize, &moved, timeout), out, in, dongle);
        }
    }

    if (style.logged && out[ProtocolReport::kCodeByte] == kLoggedCode) {
        TrafficLog::AppendLines({"Out: " + ProtocolReport::HexLine64(out), "In: " + ProtocolReport::HexLine64(in)});
    }
    // Copied whenever an answer came, including the -101 mark, and never more than the 64-byte
    // frame.
    if (answer && reply != nullptr) std::memcpy(reply, in, std::min<size_t>(replyLength, ProtocolReport::kSize));
    if (answer && transferred != nullptr) *transferred = moved;
    if (style.logged) WriteHexToDebug(u"返回", in);
    return answer.value_or(kNoReply);
}

}  // namespace p905
