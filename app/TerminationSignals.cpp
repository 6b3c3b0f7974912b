#include "app/TerminationSignals.h"

#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cstdint>

#include "platform/DebugOutput.h"
#include "shell/CMainWnd.h"

namespace p905 {

namespace {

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

bool TerminationSignals::Start() {
    if (m_thread.joinable()) return true;
    sigset_t set = WatchedSignals();
    m_signalFd = signalfd(-1, &set, SFD_CLOEXEC);
    m_stopFd = eventfd(0, EFD_CLOEXEC);
    if (m_signalFd < 0 || m_stopFd < 0) {
        Stop();
        return false;
    }
    m_thread = std::thread([this] { Watch(); });
    return true;
}

void TerminationSignals::Stop() {
    if (m_thread.joinable()) {
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t written = write(m_stopFd, &one, sizeof one);
        m_thread.join();
    }
    if (m_signalFd >= 0) close(m_signalFd);
    if (m_stopFd >= 0) close(m_stopFd);
    m_signalFd = m_stopFd = -1;
}

void TerminationSignals::Watch() {
    for (;;) {
        pollfd fds[2] = {{m_signalFd, POLLIN, 0}, {m_stopFd, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) continue;  // EINTR
        if ((fds[1].revents & POLLIN) != 0) return;
        if ((fds[0].revents & POLLIN) == 0) continue;
        signalfd_siginfo info{};
        if (read(m_signalFd, &info, sizeof info) != static_cast<ssize_t>(sizeof info)) continue;
        m_requested.store(true);
        DebugOutput::Write("signal " + std::to_string(info.ssi_signo) + ": the program ends");
        // Closing destroys the window on its own thread; that ends the loop.
        if (const WindowHandle main = CMainWnd::MainWindowHandle(); main != 0) PostMessage(main, WM_CLOSE, 0, 0);
    }
}

}  // namespace p905
