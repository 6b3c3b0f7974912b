#include "device/models/HostLightStream.h"

#include "device/protocol/CDeviceChannel.h"
#include "platform/DebugOutput.h"

namespace p905 {

HostLightStream::HostLightStream(CDeviceChannel& channel) : channel_(channel) {}

HostLightStream::~HostLightStream() { Stop(); }

void HostLightStream::Submit(std::vector<uint8_t> frame) {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        if (stopped_) return;
        if (waiting_) ++framesReplaced_;
        waiting_ = std::move(frame);
        if (!thread_.IsRunning()) thread_.Start([this](Event& exitEvent) { Body(exitEvent); });
    }
    frameReady_.Set();
}

void HostLightStream::Stop() {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        stopped_ = true;
        waiting_.reset();
    }
    thread_.Stop(kStopBoundMs);
}

std::optional<std::vector<uint8_t>> HostLightStream::Take() {
    std::lock_guard<std::mutex> guard(mutex_);
    std::optional<std::vector<uint8_t>> frame;
    frame.swap(waiting_);
    return frame;
}

// Sleeps until a frame is handed over, then until its slot: frames go out on
// a grid of 60ths of a second, so waking a little late (the waits count whole
// milliseconds) does not lower the rate. A frame later than a whole slot
// starts the grid afresh.
void HostLightStream::Body(Event& exitEvent) {
    Clock::time_point slot = Clock::now() - kMinInterval;
    for (;;) {
        if (Event::WaitAny({&exitEvent, &frameReady_}, kInfinite) == 0) break;
        const Clock::time_point due = slot + kMinInterval;
        const Clock::time_point now = Clock::now();
        if (due > now) {
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(due - now);
            if (exitEvent.Wait(static_cast<uint32_t>(wait.count()))) break;
            slot = due;
        } else {
            slot = now - due < kMinInterval ? due : now;
        }
        std::optional<std::vector<uint8_t>> frame = Take();
        if (!frame) continue;
        const int32_t result = channel_.StreamLightFrame(frame->data(), static_cast<uint32_t>(frame->size()));
        if (result == CDeviceChannel::kOk) {
            ++framesSent_;
            continue;
        }
        ++framesFailed_;
        DebugOutput::Write("keyboard light frame failed\n");
        if (exitEvent.Wait(kFailurePauseMs)) break;
    }
}

}  // namespace p905
