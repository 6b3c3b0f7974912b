/*
 * Wraps an open hidraw descriptor together with an eventfd used for cancellation. Read and Write
 * each block in WaitReady, which polls both descriptors against a deadline counted from the call's
 * start, so retries after EAGAIN or a filtered report do not extend the time-out. Read normalises
 * every report so that buffer[0] holds a report ID, and drops reports of other collections that
 * share the node. The destructor closes both descriptors.
 */
#include "device/hid/HidrawHandle.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <linux/hidraw.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/Event.h"

namespace p905 {
namespace {

// One byte for a prepended report ID plus the largest read. Read asks for at most kMaxReportBytes
// - 1 bytes, so the copy with its ID byte always fits.
constexpr size_t kMaxReportBytes = 4096 + 1;

// Uses the steady clock, so changes to the wall clock cannot move a deadline.
uint64_t NowMs() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

}  // namespace

// If eventfd fails, cancelFd_ is -1 and Valid reports false, so Read, Write and SetOutputReport
// refuse to run.
HidrawHandle::HidrawHandle(int fd, HidHandleInfo info, std::vector<uint8_t> inputReportIds, bool usesReportIds)
    : fd_(fd),
      cancelFd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      info_(std::move(info)),
      inputReportIds_(std::move(inputReportIds)),
      usesReportIds_(usesReportIds) {}

HidrawHandle::~HidrawHandle() {
    if (fd_ >= 0) ::close(fd_);
    if (cancelFd_ >= 0) ::close(cancelFd_);
}

void HidrawHandle::Cancel() {
    // The counter stays readable: every later wait ends at once too.
    const uint64_t one = 1;
    // Without an eventfd there is nothing to signal.
    if (cancelFd_ < 0) return;
    while (::write(cancelFd_, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

// The poll timeout is recomputed on each pass from startMs. With timeoutMs 500 and 200 ms already
// spent, poll waits 300 ms; once 500 ms have passed, poll gets 0 and only checks once. The value
// is clamped because poll takes an int, and kInfinite maps to -1 (no limit).
HidrawHandle::Wait HidrawHandle::WaitReady(short events, uint32_t timeoutMs, uint64_t startMs) {
    for (;;) {
        int pollTimeout = -1;
        if (timeoutMs != kInfinite) {
            const uint64_t elapsed = NowMs() - startMs;
            pollTimeout = elapsed >= timeoutMs ? 0 : static_cast<int>(std::min<uint64_t>(timeoutMs - elapsed, 0x7FFFFFFF));
        }
        pollfd fds[2] = {{cancelFd_, POLLIN, 0}, {fd_, events, 0}};
        const int ready = ::poll(fds, 2, pollTimeout);
        if (ready < 0) {
            if (errno == EINTR) continue;
            return Wait::Failed;
        }
        // Cancel is tested before the time-out and ready checks, so a cancelled handle fails even
        // when the node is ready at the same moment.
        if (fds[0].revents != 0) return Wait::Failed;  // cancelled
        if (ready == 0) return Wait::TimedOut;
        if (fds[1].revents & events) return Wait::Ready;
        return Wait::Failed;  // POLLERR, POLLHUP, POLLNVAL: the device went away
    }
}

bool HidrawHandle::Read(uint8_t* buffer, uint32_t length, uint32_t* transferred, uint32_t timeoutMs) {
    *transferred = 0;
    if (!Valid() || length == 0) return false;
    const uint64_t start = NowMs();
    uint8_t report[kMaxReportBytes];
    for (;;) {
        if (WaitReady(POLLIN, timeoutMs, start) != Wait::Ready) return false;
        // Without report IDs, the read lands one byte in so that slot 0 can hold the synthetic ID
        // 0.
        uint8_t* into = usesReportIds_ ? report : report + 1;
        const ssize_t got = ::read(fd_, into, kMaxReportBytes - 1);
        if (got < 0) {
            if (errno == EAGAIN || errno == EINTR) continue;
            return false;
        }
        if (got == 0) return false;  // end of file: the node is gone
        size_t size = static_cast<size_t>(got);
        if (!usesReportIds_) {
            report[0] = 0;
            ++size;
        } else if (std::find(inputReportIds_.begin(), inputReportIds_.end(), report[0]) == inputReportIds_.end()) {
            continue;  // a report of another collection on the same node
        }
        // The report is zero-padded or truncated to length, and *transferred is length, not the
        // report's own size. For example, a 9-byte report read into 65 bytes leaves bytes 9..64
        // zero and reports 65.
        std::memset(buffer, 0, length);
        std::memcpy(buffer, report, std::min<size_t>(size, length));
        *transferred = length;
        return true;
    }
}

bool HidrawHandle::Write(const uint8_t* buffer, uint32_t length, uint32_t* transferred, uint32_t timeoutMs) {
    *transferred = 0;
    if (!Valid() || length == 0) return false;
    const uint64_t start = NowMs();
    for (;;) {
        if (WaitReady(POLLOUT, timeoutMs, start) != Wait::Ready) return false;
        const ssize_t put = ::write(fd_, buffer, length);
        if (put < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        // A short write counts as failure; only the whole buffer counts as sent.
        if (put != static_cast<ssize_t>(length)) return false;
        *transferred = length;
        return true;
    }
}

bool HidrawHandle::SetOutputReport(const uint8_t* buffer, uint32_t length) {
    if (!Valid() || length == 0) return false;
    // The ioctl gets a mutable copy, so the caller's const buffer is never handed to it.
    std::vector<uint8_t> copy(buffer, buffer + length);
#ifdef HIDIOCSOUTPUT
    if (::ioctl(fd_, HIDIOCSOUTPUT(length), copy.data()) >= 0) return true;
    // ENOTTY or EINVAL falls through to the write path below, with a 1000 ms time-out; any other
    // error fails at once.
    if (errno != ENOTTY && errno != EINVAL) return false;
#endif
    // Kernels without the output-report request: the node's write sends it.
    uint32_t transferred = 0;
    return Write(copy.data(), length, &transferred, 1000);
}

}  // namespace p905
