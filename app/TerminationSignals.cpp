/*
 * Turns SIGINT, SIGTERM and SIGHUP into a close of the main window by reading them from a signalfd
 * on a PollThread. Block masks the set on the calling thread, Start opens the signalfd over the
 * same set and runs Watch whenever it is ready, and Stop ends the thread before closing the
 * descriptor. Requested keeps the fact that a signal came even when no window existed yet.
 */
#include "app/TerminationSignals.h"

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include "platform/DebugOutput.h"
#include "shell/CMainWnd.h"

namespace p905 {

namespace {

// Block and Start must use this same set, since a signalfd only receives signals that are blocked.
sigset_t WatchedSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

}  // namespace

void TerminationSignals::Block() {
    sigset_t set = WatchedSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

TerminationSignals::~TerminationSignals() {
    Stop();
}

// A second call while the thread runs returns true and opens no second descriptor; on any failure
// Stop undoes the partial start and leaves m_signalFd at -1.
bool TerminationSignals::Start() {
    if (m_thread.IsRunning()) return true;
    sigset_t set = WatchedSignals();
    m_signalFd = signalfd(-1, &set, SFD_CLOEXEC);
    if (m_signalFd < 0 || !m_thread.Start([this](short revents) { return Watch(revents); })) {
        Stop();
        return false;
    }
    return true;
}

// The thread is stopped first so that Watch never reads a descriptor that is already closed.
void TerminationSignals::Stop() {
    m_thread.Stop();
    if (m_signalFd >= 0) close(m_signalFd);
    m_signalFd = -1;
}

std::optional<PollThread::Wait> TerminationSignals::Watch(short revents) {
    signalfd_siginfo info{};
    // Only a full signalfd_siginfo counts as a signal; a short or failed read is ignored.
    if ((revents & POLLIN) != 0 && read(m_signalFd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        m_requested.store(true);
        DebugOutput::Write("signal " + std::to_string(info.ssi_signo) + ": the program ends");
        // Closing destroys the window on its own thread; that ends the loop.
        if (const WindowHandle main = CMainWnd::MainWindowHandle(); main != 0) PostMessage(main, WM_CLOSE, 0, 0);
    }
    // Every turn asks for the same descriptor to become readable again, with no timeout.
    return PollThread::Wait{m_signalFd, POLLIN, -1};
}

}  // namespace p905
