#include "platform/CriticalSection.h"
#include "platform/Event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <latch>
#include <mutex>
#include <thread>

namespace p905 {
namespace {

TEST(EventTest, AutoResetReleasesOneWaitAndResets) {
    Event event(false);
    event.Set();
    EXPECT_TRUE(event.Wait(0));
    EXPECT_FALSE(event.Wait(0)) << "the first wait consumed the signal";
    EXPECT_FALSE(event.IsSet());
}

TEST(EventTest, ManualResetStaysSetUntilReset) {
    Event event(true);
    event.Set();
    EXPECT_TRUE(event.Wait(0));
    EXPECT_TRUE(event.Wait(0));
    event.Reset();
    EXPECT_FALSE(event.Wait(0));
}

TEST(EventTest, WaitTimesOutAfterRoughlyItsLimit) {
    Event event(true);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(event.Wait(30));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
}

TEST(EventTest, SetFromAnotherThreadWakesAnUnlimitedWait) {
    Event event(false);
    std::latch waiting(1);
    auto waiter = std::async(std::launch::async, [&] {
        waiting.count_down();
        return event.Wait(kInfinite);
    });
    waiting.wait();
    event.Set();
    EXPECT_TRUE(waiter.get());
    EXPECT_FALSE(event.IsSet()) << "the woken wait took the signal";
}

TEST(EventTest, WaitAnyReturnsFirstSignalledInArgumentOrder) {
    Event first(true), second(false), third(true);
    second.Set();
    third.Set();
    EXPECT_EQ(Event::WaitAny({&first, &second, &third}, 0), 1);
    // The auto-reset second event was consumed; the manual-reset third was not.
    EXPECT_EQ(Event::WaitAny({&first, &second, &third}, 0), 2);
    EXPECT_EQ(Event::WaitAny({&first, &second, &third}, 0), 2);
}

TEST(EventTest, WaitAnyConsumesOnlyTheReturnedAutoResetEvent) {
    Event a(false), b(false);
    a.Set();
    b.Set();
    EXPECT_EQ(Event::WaitAny({&a, &b}, 0), 0);
    EXPECT_TRUE(b.IsSet());
}

TEST(EventTest, WaitAnyTimesOutAndWakesOnLateSet) {
    Event a(false), b(false);
    EXPECT_EQ(Event::WaitAny({&a, &b}, 20), kWaitTimeout);
    std::latch waiting(1);
    auto waiter = std::async(std::launch::async, [&] {
        waiting.count_down();
        return Event::WaitAny({&a, &b}, kInfinite);
    });
    waiting.wait();
    b.Set();
    EXPECT_EQ(waiter.get(), 1);
    EXPECT_FALSE(a.IsSet());
    EXPECT_FALSE(b.IsSet());
}

// Both waiters have reached their wait before the first signal. Had it released both,
// the second signal would find no waiter and stay set.
TEST(EventTest, OneAutoResetSignalReleasesExactlyOneOfTwoWaiters) {
    Event event(false);
    std::latch waiting(2);
    std::mutex mutex;
    std::condition_variable changed;
    int released = 0;
    auto waiter = [&] {
        waiting.count_down();
        const bool woke = event.Wait(60000);
        std::lock_guard lock(mutex);
        released += woke ? 1 : 0;
        changed.notify_all();
    };
    std::thread t1(waiter), t2(waiter);
    waiting.wait();
    event.Set();
    {
        std::unique_lock lock(mutex);
        EXPECT_TRUE(changed.wait_for(lock, std::chrono::seconds(60), [&] { return released >= 1; }));
    }
    EXPECT_FALSE(event.IsSet()) << "the released waiter took the signal";
    event.Set();
    t1.join();
    t2.join();
    EXPECT_EQ(released, 2);
    EXPECT_FALSE(event.IsSet()) << "the second signal found the other waiter still waiting";
}

// A waiter that leaves (its wait satisfied) while a Set is still waking the
// waiters it saw must not be touched after it has gone. The window is narrow:
// this runs it many times, and ThreadSanitizer or ASan report the stale access.
TEST(EventTest, SetRacingAWaiterThatLeavesNeverTouchesItAfterwards) {
    Event shared(false);
    std::atomic<bool> done{false};
    std::thread setter([&] {
        while (!done.load()) shared.Set();
    });
    int woken = 0;
    for (int i = 0; i < 20000; ++i) {
        Event own(false);
        woken += Event::WaitAny({&own, &shared}, 1000) == 1;
    }
    done = true;
    setter.join();
    EXPECT_EQ(woken, 20000);
}

TEST(CriticalSectionTest, SameThreadMayEnterAgainOtherThreadWaits) {
    CriticalSection section;
    CriticalSection::Guard outer(section);
    {
        CriticalSection::Guard inner(section);  // recursive: must not deadlock
    }
    std::atomic<bool> otherGotIn{false};
    std::thread other([&] { otherGotIn = section.TryEnter(); if (otherGotIn) section.Leave(); });
    other.join();
    EXPECT_FALSE(otherGotIn.load()) << "held by this thread, so another thread cannot enter";
}

}  // namespace
}  // namespace p905
