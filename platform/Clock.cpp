/*
 * Supplies a monotonic millisecond tick from the steady clock and local calendar time from the
 * system clock. A test hook, guarded by a mutex, can swap the wall-clock source behind Now.
 */
#include "platform/Clock.h"

#include <chrono>
#include <ctime>
#include <mutex>
#include <thread>

namespace p905 {
namespace {

std::mutex& SourceMutex() {
    static std::mutex mutex;
    return mutex;
}

std::function<int64_t()>& WallSource() {
    static std::function<int64_t()> source;
    return source;
}

int64_t RealUnixMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

uint64_t Clock::TickCount64() {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

uint32_t Clock::TickCount() {
    // Keeps only the low 32 bits, so the count returns to 0 about every 49.7 days.
    return static_cast<uint32_t>(TickCount64());
}

LocalTime Clock::FromUnixMilliseconds(int64_t ms) {
    const time_t seconds = static_cast<time_t>(ms / 1000);
    struct tm parts {};
    // localtime_r fills the caller's struct, so concurrent calls do not share the C library's
    // static buffer.
    localtime_r(&seconds, &parts);
    LocalTime t;
    t.year = parts.tm_year + 1900;
    t.month = parts.tm_mon + 1;
    t.day = parts.tm_mday;
    t.hour = parts.tm_hour;
    t.minute = parts.tm_min;
    t.second = parts.tm_sec;
    t.millisecond = static_cast<int>(ms % 1000);
    t.dayOfWeek = parts.tm_wday;
    return t;
}

LocalTime Clock::Now() {
    int64_t ms;
    {
        std::lock_guard lock(SourceMutex());
        // The test source runs with the lock held, so it must not call Now or SetWallClockForTest
        // itself.
        ms = WallSource() ? WallSource()() : RealUnixMilliseconds();
    }
    return FromUnixMilliseconds(ms);
}

void Clock::Sleep(uint32_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void Clock::SetWallClockForTest(std::function<int64_t()> source) {
    std::lock_guard lock(SourceMutex());
    WallSource() = std::move(source);
}

}  // namespace p905
