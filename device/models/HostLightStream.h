// A host lighting stream: a worker that sends the frames a light thread
// builds (the keyboard's streamed modes, the common lighting of every page)
// with StreamLightFrame, so that neither the UI thread nor the light thread
// waits on the device. Only the newest frame waits; a
// newer one replaces it. Frames go out at most 60 per second; a frame that
// fails costs a 200 ms pause before the next. A frame that meets another
// exchange on the channel is dropped by the channel itself.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/Event.h"
#include "platform/WorkerThread.h"

namespace p905 {

class CDeviceChannel;

// CPU time of the calling thread, in nanoseconds.
uint64_t ThreadCpuNs();

class HostLightStream {
public:
    static constexpr int kMaxFramesPerSecond = 60;
    static constexpr uint32_t kFailurePauseMs = 200;
    static constexpr uint32_t kStopBoundMs = 1000;

    explicit HostLightStream(CDeviceChannel& channel);
    ~HostLightStream();  // Stop
    HostLightStream(const HostLightStream&) = delete;
    HostLightStream& operator=(const HostLightStream&) = delete;

    // Hands a frame over (starting the worker on first use) and returns at once.
    void Submit(std::vector<uint8_t> frame);
    // Drops a frame still waiting and ends the worker after the frame in progress.
    void Stop();

    // Waits until at least `sent` frames went out and `failed` failed; false
    // when the time-out came first.
    bool WaitFrames(uint64_t sent, uint64_t failed, uint32_t timeoutMs);

    // CPU time the worker has used so far, in nanoseconds (measurements).
    uint64_t WorkerCpuNs() const { return workerCpuNs_; }

    uint64_t FramesSent() const { return framesSent_; }
    uint64_t FramesFailed() const { return framesFailed_; }
    uint64_t FramesReplaced() const { return framesReplaced_; }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr Clock::duration kMinInterval =
        std::chrono::duration_cast<Clock::duration>(std::chrono::microseconds(1'000'000 / kMaxFramesPerSecond));

    void Body(Event& exitEvent);
    std::optional<std::vector<uint8_t>> Take();

    CDeviceChannel& channel_;
    std::mutex mutex_;
    std::optional<std::vector<uint8_t>> waiting_;  // under mutex_
    std::condition_variable progress_;             // a frame went out or failed
    bool stopped_ = false;                          // under mutex_
    Event frameReady_{false};
    WorkerThread thread_;
    std::atomic<uint64_t> framesSent_{0};
    std::atomic<uint64_t> framesFailed_{0};
    std::atomic<uint64_t> framesReplaced_{0};
    std::atomic<uint64_t> workerCpuNs_{0};
};

}  // namespace p905
