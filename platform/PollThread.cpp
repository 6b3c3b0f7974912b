/*
 * Runs the owner's turn in a loop on a worker thread and, between turns, polls an eventfd wake-up
 * together with the one descriptor the turn names. Wake() adds to the eventfd counter, and Run
 * drains it after each poll so the next poll blocks again. Stop sets the exit event before waking,
 * so the loop ends at its next check.
 */
#include "platform/PollThread.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/DebugOutput.h"

namespace p905 {

// Non-blocking, so DrainWake cannot block on an empty counter and Wake cannot block on a full one;
// a failed eventfd leaves -1, and Start then refuses.
PollThread::PollThread() : wakeFd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

PollThread::~PollThread() {
    Stop();
    if (wakeFd_ >= 0) close(wakeFd_);
}

bool PollThread::Start(Turn turn) {
    if (wakeFd_ < 0) return false;
    return worker_.Start([this, turn = std::move(turn)](Event& exit) { Run(turn, exit); });
}

void PollThread::Wake() {
    const uint64_t one = 1;
    // A full counter already wakes the thread.
    while (write(wakeFd_, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

void PollThread::Stop() {
    if (!worker_.IsRunning()) return;
    worker_.ExitEvent().Set();
    Wake();
    worker_.Stop(kInfinite);
    threadId_ = std::thread::id();
}

void PollThread::DrainWake() {
    uint64_t count = 0;
    [[maybe_unused]] const ssize_t got = read(wakeFd_, &count, sizeof count);
}

void PollThread::Run(const Turn& turn, Event& exit) {
    threadId_ = std::this_thread::get_id();
    short revents = 0;
    while (!exit.IsSet()) {
        const std::optional<Wait> wait = turn(revents);
        if (!wait || exit.IsSet()) return;
        pollfd fds[2] = {{wakeFd_, POLLIN, 0}, {wait->fd, wait->events, 0}};
        if (poll(fds, 2, wait->timeoutMs) < 0 && errno != EINTR) {
            DebugOutput::Write(std::string("PollThread: poll failed (") + std::strerror(errno) + ")");
            return;
        }
        if ((fds[0].revents & POLLIN) != 0) DrainWake();
        // poll ignores a negative fd and leaves its revents 0, so a turn that asked for fd < 0
        // always gets 0.
        revents = wait->fd >= 0 ? fds[1].revents : 0;
    }
}

}  // namespace p905
