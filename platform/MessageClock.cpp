/*
 * Keeps one process-wide clock choice in two atomics. NowMs returns the frozen value while manual
 * mode is on, and CLOCK_MONOTONIC in milliseconds otherwise. Each switch or Advance wakes every
 * message queue, so that pending waits are recomputed against the new time.
 */
#include "platform/MessageClock.h"

#include <atomic>
#include <ctime>

#include "platform/MessageQueue.h"

namespace p905 {

namespace {

std::atomic<bool> g_manual{false};
std::atomic<uint64_t> g_manualNow{0};

uint64_t MonotonicMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // For example, tv_sec 5 and tv_nsec 250000000 give 5250.
    return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}

}  // namespace

uint64_t MessageClock::NowMs()
{
    return g_manual.load() ? g_manualNow.load() : MonotonicMs();
}

void MessageClock::UseManualTime(uint64_t startMs)
{
    // The start value is stored before the flag, so a reader that sees manual mode on never reads
    // an older manual time.
    g_manualNow.store(startMs);
    g_manual.store(true);
    MessageQueue::WakeAll();
}

void MessageClock::Advance(uint64_t ms)
{
    g_manualNow.fetch_add(ms);
    MessageQueue::WakeAll();
}

void MessageClock::UseRealTime()
{
    g_manual.store(false);
    MessageQueue::WakeAll();
}

bool MessageClock::IsManual()
{
    return g_manual.load();
}

}  // namespace p905
