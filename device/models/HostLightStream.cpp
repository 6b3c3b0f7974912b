#include "device/models/HostLightStream.h"

#include <time.h>

#include "device/protocol/CDeviceChannel.h"
#include "platform/DebugOutput.h"

namespace p905 {

uint64_t ThreadCpuNs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1'000'000'000u + static_cast<uint64_t>(now.tv_nsec);
}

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

bool HostLightStream::WaitFrames(uint64_t sent, uint64_t failed, uint32_t timeoutMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    return progress_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [&] { return framesSent_ >= sent && framesFailed_ >= failed; });
}

std::optional<std::vector<uint8_t>> HostLightStream::Take() {
    std::lock_guard<std::mutex> guard(mutex_);
    std::optional<std::vector<uint8_t>> frame;
    frame.swap(waiting_);
    return frame;
}

// Frames go out on a grid of 60ths of a second: after each frame the worker
// sleeps until the next slot, then until a frame is there. Waking a little
// late (the waits count whole milliseconds) keeps the grid, so the rate does
// not drop; a frame later than a whole slot starts the grid afresh. Frames
// handed over meanwhile only replace each other.
void HostLightStream::Body(Event& exitEvent) {
    Clock::time_point slot = Clock::now() - kMinInterval;
    for (;;) {
        const Clock::time_point due = slot + kMinInterval;
        const Clock::time_point now = Clock::now();
        if (due > now) {
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(due - now);
            if (exitEvent.Wait(static_cast<uint32_t>(wait.count()))) break;
        }
        if (Event::WaitAny({&exitEvent, &frameReady_}, kInfinite) == 0) break;
        // The event may outlive a frame the last send already took.
        std::optional<std::vector<uint8_t>> frame = Take();
        if (!frame) continue;
        const Clock::time_point sent = Clock::now();
        slot = sent - due < kMinInterval ? due : sent;
        const int32_t result = channel_.StreamLightFrame(frame->data(), static_cast<uint32_t>(frame->size()));
        {
            std::lock_guard<std::mutex> guard(mutex_);
            ++(result == CDeviceChannel::kOk ? framesSent_ : framesFailed_);
        }
        workerCpuNs_ = ThreadCpuNs();
        progress_.notify_all();
        if (result == CDeviceChannel::kOk) continue;
        DebugOutput::Write("host light frame failed\n");
        if (exitEvent.Wait(kFailurePauseMs)) break;
    }
}

}  // namespace p905
