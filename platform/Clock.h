// Time: a monotonic millisecond tick count, local time with milliseconds, sleep.
// Tests may replace the clock's source to drive time by hand.
#pragma once

#include <cstdint>
#include <functional>

namespace p905 {

struct LocalTime {
    int year = 0;
    int month = 0;   // 1..12
    int day = 0;     // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    int dayOfWeek = 0;  // 0 = Sunday
};

class Clock {
public:
    static uint32_t TickCount();       // milliseconds, wraps like the 32-bit tick count
    static uint64_t TickCount64();
    static LocalTime Now();
    static LocalTime FromUnixMilliseconds(int64_t ms);  // in the local time zone
    static void Sleep(uint32_t ms);

    // Tests: a replacement for the wall clock behind Now() (milliseconds since
    // the Unix epoch); an empty function restores the real one.
    static void SetWallClockForTest(std::function<int64_t()> source);
};

}  // namespace p905
