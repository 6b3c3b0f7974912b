// A thread that waits for one file descriptor at a time (and for its own
// wake-up), with a time limit, and does its owner's work between the waits:
// the loop under a bus connection, the hot-plug monitor and the termination
// signals. The owner's turn runs on the thread; Wake() makes it run again
// soon from any thread. Stopping wakes the thread and joins it.
#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

#include "platform/WorkerThread.h"

namespace p905 {

class PollThread {
public:
    // What the thread waits for after a turn. fd < 0: only the wake-up and
    // the time limit; timeoutMs < 0: no time limit.
    struct Wait {
        int fd = -1;
        short events = 0;
        int timeoutMs = -1;
    };
    // Does what is due and says what to wait for next; std::nullopt ends the
    // thread. `revents` is what the last wait saw on its descriptor (0 for the
    // first turn, a wake-up or the time limit).
    using Turn = std::function<std::optional<Wait>(short revents)>;

    PollThread();
    ~PollThread();  // stops
    PollThread(const PollThread&) = delete;
    PollThread& operator=(const PollThread&) = delete;

    // False when it runs already (or its wake-up cannot be made).
    bool Start(Turn turn);
    // Any thread: the turn runs again soon.
    void Wake();
    // The turn does not run again once this returns; the thread is joined.
    void Stop();
    bool IsRunning() const { return worker_.IsRunning(); }
    bool IsCurrentThread() const { return threadId_.load() == std::this_thread::get_id(); }

private:
    void Run(const Turn& turn, Event& exit);
    void DrainWake();

    int wakeFd_ = -1;
    std::atomic<std::thread::id> threadId_{};
    WorkerThread worker_;
};

}  // namespace p905
