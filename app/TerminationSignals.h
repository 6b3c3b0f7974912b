// SIGINT, SIGTERM and SIGHUP end the program the way the tray menu's "exit"
// does: the main window is closed on its own thread, the loop ends and
// everything is released in order. Block() must run on the first thread
// before any other thread exists, so that every thread inherits the blocked
// signals and only the watcher's signalfd sees them.
#pragma once

#include <atomic>
#include <thread>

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
    void Watch();

    int m_signalFd = -1;
    int m_stopFd = -1;
    std::thread m_thread;
    std::atomic<bool> m_requested{false};
};

}  // namespace p905
