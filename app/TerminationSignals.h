// SIGINT, SIGTERM and SIGHUP end the program the way the tray menu's "exit"
// does: the main window is closed on its own thread, the loop ends and
// everything is released in order. Block() must run on the first thread
// before any other thread exists, so that every thread inherits the blocked
// signals and only the watcher's signalfd sees them.
#pragma once

#include <atomic>
#include <optional>

#include "platform/PollThread.h"

namespace p905 {

class TerminationSignals {
public:
    static void Block();

    TerminationSignals() = default;
    ~TerminationSignals();  // stops the watcher
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // Starts the watcher thread; false when the signals cannot be watched.
    bool Start();
    void Stop();
    // A signal arrived (also before the main window existed).
    bool Requested() const { return m_requested.load(); }

private:
    // One turn of the watcher: acts on a signal that arrived, waits for the next.
    std::optional<PollThread::Wait> Watch(short revents);

    int m_signalFd = -1;
    PollThread m_thread;
    std::atomic<bool> m_requested{false};
};

}  // namespace p905
