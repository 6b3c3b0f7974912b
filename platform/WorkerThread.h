// A worker thread that owns a manual-reset exit event. Stopping signals the
// event and waits a bounded time; a thread that does not end in time is
// reported, and the stop then keeps waiting for it: a thread is never killed,
// since killing one that holds a lock would leave that lock's state corrupt.
// Every blocking call a worker makes must therefore wake on its exit event.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/Event.h"

namespace p905 {

enum class StopOutcome {
    NotRunning,  // never started, or already stopped
    Ended,       // ended within the bounded wait
    TimedOut,    // did not end in time; the stop waited on until it did
};

class WorkerThread {
public:
    using Body = std::function<void(Event& exitEvent)>;

    WorkerThread() = default;
    ~WorkerThread();  // stops with an unlimited wait
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Starts the body on a new thread; false when one is already running.
    bool Start(Body body);
    bool IsRunning() const { return thread_.joinable(); }
    Event& ExitEvent() { return exitEvent_; }

    // Signals the exit event and waits up to boundMs for the body to return.
    StopOutcome Stop(uint32_t boundMs);

    // Stop, calling onTimeout (on the stopping thread) as soon as the bound
    // runs out, before the wait goes on.
    StopOutcome Stop(uint32_t boundMs, const std::function<void()>& onTimeout);

    // Stop, reporting the outcome to the debug output with the device threads'
    // texts ("线程退出：：对象处于激发状态\n" and the time-out text). The
    // time-out is reported when the bound runs out, before the wait goes on.
    StopOutcome StopAndReport(uint32_t boundMs);

private:
    Event exitEvent_{true};
    std::shared_ptr<Event> finished_;
    std::thread thread_;
};

}  // namespace p905
