/*
 * Serves one sd-bus connection on a PollThread. The first Turn after Start opens the bus and runs
 * the owner's set-up. After that each Turn either only drains posted commands (no connection) or
 * runs commands, processes the bus and returns what to wait for next. Post queues a command under
 * the mutex and wakes the thread; Close stops the thread and drains what is left on the caller's
 * thread. Opening and set-up take a process-wide lock, so connections are set up one at a time.
 */
#include "platform/BusConnection.h"

#include <systemd/sd-bus.h>
#include <time.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace p905 {

namespace {

// Function-local statics, shared by every connection in the process.
std::mutex& SetUpLock()
{
    static std::mutex lock;
    return lock;
}

std::function<void()>& SetUpHook()
{
    static std::function<void()> hook;
    return hook;
}

std::string ErrorText(int negativeErrno)
{
    return std::strerror(-negativeErrno);
}

// An empty address opens the user bus; any other builds a client for that address. The first
// negative result is returned, and *bus may then hold a partly built bus, which the caller
// releases.
int OpenAt(const std::string& address, sd_bus** bus)
{
    if (address.empty())
        return sd_bus_open_user(bus);
    int r = sd_bus_new(bus);
    if (r >= 0)
        r = sd_bus_set_address(*bus, address.c_str());
    if (r >= 0)
        r = sd_bus_set_bus_client(*bus, 1);
    if (r >= 0)
        r = sd_bus_start(*bus);
    return r;
}

uint64_t MonotonicUsec()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000u + static_cast<uint64_t>(now.tv_nsec) / 1000u;
}

// Milliseconds until sd-bus's next deadline (a call's time-out); -1 for none.
int TimeoutMs(sd_bus* bus)
{
    // Rounds up to whole milliseconds: 1500 µs left gives (1500+999)/1000 = 2. A passed deadline
    // gives 0, and large values are clamped to INT_MAX.
    uint64_t until = 0;
    if (sd_bus_get_timeout(bus, &until) < 0 || until == UINT64_MAX)
        return -1;
    const uint64_t now = MonotonicUsec();
    return until <= now ? 0 : static_cast<int>(std::min<uint64_t>((until - now + 999) / 1000, INT_MAX));
}

}  // namespace

BusConnection::~BusConnection()
{
    Close();
}

void BusConnection::SetSetUpHookForTesting(std::function<void()> hook)
{
    std::lock_guard guard(SetUpLock());
    SetUpHook() = std::move(hook);
}

// running_ is set before the thread starts, so Posts from now on are queued. If the thread fails
// to start, it is cleared again and Post runs commands directly.
bool BusConnection::Start(std::string address, SetUp setUp, Failure failed)
{
    if (thread_.IsRunning())
        return false;
    address_ = std::move(address);
    setUp_ = std::move(setUp);
    failed_ = std::move(failed);
    setUpDone_.Reset();
    setUpRun_ = opened_ = lost_ = false;
    {
        std::lock_guard lock(mutex_);
        running_ = true;
    }
    if (!thread_.Start([this](short) { return Turn(); })) {
        std::lock_guard lock(mutex_);
        running_ = false;
        return false;
    }
    return true;
}

// setUpDone_ is set by OpenAndSetUp or by Close, so this wait ends after either.
bool BusConnection::WaitUntilSetUp()
{
    setUpDone_.Wait(kInfinite);
    return opened_;
}

void BusConnection::Close(const Command& last)
{
    // The thread is stopped before running_ is cleared, so the caller alone touches bus_ from here
    // on, and later Posts run at once with a null bus.
    thread_.Stop();
    {
        std::lock_guard lock(mutex_);
        running_ = false;
    }
    sd_bus* live = opened_ && !lost_ ? bus_ : nullptr;
    RunCommands(live);
    if (last)
        last(live);
    sd_bus_flush_close_unref(bus_);
    bus_ = nullptr;
    opened_ = false;
    setUpDone_.Set();  // nobody waits for a set-up that will not come
}

void BusConnection::Post(Command command)
{
    {
        std::lock_guard lock(mutex_);
        if (running_) {
            commands_.push_back(std::move(command));
            thread_.Wake();
            return;
        }
    }
    command(nullptr);
}

std::optional<PollThread::Wait> BusConnection::Turn()
{
    // Set-up runs once per Start, on the thread's first turn.
    if (!setUpRun_) {
        setUpRun_ = true;
        OpenAndSetUp();
    }
    if (!opened_ || lost_) {
        RunCommands(nullptr);
        return PollThread::Wait{};  // commands only
    }
    return Serve();
}

void BusConnection::OpenAndSetUp()
{
    std::string why;
    {
        std::lock_guard guard(SetUpLock());
        if (SetUpHook())
            SetUpHook()();
        // A failure to open and a refusal by the set-up both fill `why`, which marks the
        // connection as not opened below.
        if (const int r = OpenAt(address_, &bus_); r < 0) {
            why = "no session bus" + (address_.empty() ? std::string() : " at " + address_) + " (" + ErrorText(r) +
                  ")";
        } else if (setUp_ && !setUp_(bus_)) {
            why = "the session bus refused the connection's objects";
        }
    }
    opened_ = why.empty();
    if (!opened_) {
        bus_ = sd_bus_flush_close_unref(bus_);
        if (failed_)
            failed_(why);
    }
    setUpDone_.Set();
}

std::optional<PollThread::Wait> BusConnection::Serve()
{
    RunCommands(bus_);
    // Positive means a message was handled and more may be pending, zero means nothing was left,
    // and negative means the connection broke.
    const int processed = sd_bus_process(bus_, nullptr);
    if (processed < 0) {
        Lose("connection lost (" + ErrorText(processed) + ")");
        return PollThread::Wait{.timeoutMs = 0};  // the commands queued meanwhile fail next
    }
    if (processed > 0)
        return PollThread::Wait{.timeoutMs = 0};  // more may be waiting
    // Waits on the bus's descriptor for the events sd-bus asks for, at most until its next
    // deadline.
    return PollThread::Wait{sd_bus_get_fd(bus_), static_cast<short>(sd_bus_get_events(bus_)), TimeoutMs(bus_)};
}

void BusConnection::Lose(const std::string& why)
{
    // Closing: each further round fails one call still waiting for an
    // answer, so that no sender waits for ever.
    while (sd_bus_process(bus_, nullptr) > 0) {
    }
    // From now on Turn runs the commands with a null bus.
    lost_ = true;
    if (failed_)
        failed_(why);
}

void BusConnection::RunCommands(sd_bus* bus)
{
    // Swaps the queue out under the lock and runs it outside, so a command may itself Post without
    // deadlock; those land in the next batch.
    std::deque<Command> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(commands_);
    }
    for (auto& command : batch)
        command(bus);
}

}  // namespace p905
