// Runs jobs after a delay on one owned thread, in order of their due time
// (jobs due at the same time run in the order they were posted). The virtual
// devices use it to hand a reply to the bus once its report time has passed.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

#include "platform/Event.h"
#include "platform/WorkerThread.h"

namespace p905::sim {

class DeferredQueue {
public:
    DeferredQueue() = default;
    ~DeferredQueue();
    DeferredQueue(const DeferredQueue&) = delete;
    DeferredQueue& operator=(const DeferredQueue&) = delete;

    // Queues a job; the thread starts with the first one. False once stopped.
    bool Post(uint32_t delayMs, std::function<void()> job);

    // Ends the thread; jobs not yet run are dropped and later posts refused.
    void Stop();

    // Waits until no job is queued or running; false when the time-out came first.
    bool WaitIdle(uint32_t timeoutMs);

    size_t Pending() const;

private:
    void Run(Event& exitEvent);

    mutable std::mutex mutex_;
    std::condition_variable idle_;
    std::multimap<uint64_t, std::function<void()>> jobs_;  // by due tick
    bool running_ = false;  // a job is being run right now
    bool stopped_ = false;
    Event wake_{false};
    WorkerThread thread_;
};

}  // namespace p905::sim
