/*
 * Checks that the tick count advances by at least a sleep's length, and that Now splits an
 * injected wall-clock time in milliseconds into local date, time and millisecond fields.
 */
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <ctime>

#include "support/TempFolder.h"

namespace p905 {
namespace {

TEST(ClockTest, TickCountIsMonotonicAndAdvancesWithSleep) {
    const uint64_t before = Clock::TickCount64();
    Clock::Sleep(15);
    EXPECT_GE(Clock::TickCount64() - before, 15u);
}

TEST(ClockTest, LocalTimeCarriesMillisecondsFromTheWallClock) {
    test::ScopedEnv tz("TZ", "UTC");
    // The C library reads TZ again only when tzset is called.
    tzset();
    Clock::SetWallClockForTest([] { return int64_t{1'781'182'845'123}; });  // 2026-06-11 13:00:45.123 UTC
    const LocalTime t = Clock::Now();
    // An empty function puts the real wall clock back for later tests.
    Clock::SetWallClockForTest({});
    EXPECT_EQ(t.year, 2026);
    EXPECT_EQ(t.month, 6);
    EXPECT_EQ(t.day, 11);
    EXPECT_EQ(t.hour, 13);
    EXPECT_EQ(t.minute, 0);
    EXPECT_EQ(t.second, 45);
    EXPECT_EQ(t.millisecond, 123);
}

}  // namespace
}  // namespace p905
