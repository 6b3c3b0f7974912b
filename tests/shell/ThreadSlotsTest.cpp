// The main window's worker slots: workers get the main window and their
// own exit event; stopping signals every slot before waiting on any, and a
// worker that ignores its exit event is reported and still waited for.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/DebugOutput.h"
#include "shell/ThreadSlots.h"

namespace p905 {
namespace {

TEST(ThreadSlotsTest, WorkersGetTheWindowAndTheirOwnExitEvent) {
    ThreadSlots slots;
    EXPECT_FALSE(slots.Start(0, [](WindowHandle, Event&) {}));  // no events before Create
    slots.Create(42);
    Event started(true);
    std::atomic<WindowHandle> seen{0};
    std::atomic<Event*> exitSeen{nullptr};
    ASSERT_TRUE(slots.Start(8, [&](WindowHandle window, Event& exit) {
        seen = window;
        exitSeen = &exit;
        started.Set();
        exit.Wait(kInfinite);
    }));
    EXPECT_FALSE(slots.Start(8, [](WindowHandle, Event&) {}));  // runs already
    EXPECT_FALSE(slots.Start(ThreadSlots::kCount, [](WindowHandle, Event&) {}));
    EXPECT_FALSE(slots.Start(3, nullptr));
    ASSERT_TRUE(started.Wait(5000));
    EXPECT_EQ(seen.load(), 42u);
    EXPECT_EQ(exitSeen.load(), slots.ExitEvent(8));
    EXPECT_FALSE(slots.ExitEvent(7)->IsSet());
    EXPECT_TRUE(slots.IsRunning(8));
    EXPECT_FALSE(slots.IsRunning(0));

    EXPECT_TRUE(slots.StopAll().empty());
    EXPECT_FALSE(slots.IsRunning(8));
}

TEST(ThreadSlotsTest, EveryExitEventIsSignalledBeforeTheFirstWait) {
    ThreadSlots slots;
    slots.Create(1);
    // Slot 0 waits for slot 19's exit event: a stop that waited for slot 0
    // before signalling slot 19 would see it time out.
    ASSERT_TRUE(slots.Start(19, [](WindowHandle, Event& exit) { exit.Wait(kInfinite); }));
    Event* last = slots.ExitEvent(19);
    std::atomic<bool> sawLast{false};
    ASSERT_TRUE(slots.Start(0, [last, &sawLast](WindowHandle, Event&) { sawLast = last->Wait(3000); }));
    EXPECT_TRUE(slots.StopAll(2000).empty());
    EXPECT_TRUE(sawLast);
}

TEST(ThreadSlotsTest, AWorkerThatIgnoresItsExitEventIsReportedAndStillWaitedFor) {
    DebugOutput::Capture capture;
    ThreadSlots slots;
    slots.Create(1);
    Event release(true);
    std::atomic<bool> ended{false};
    ASSERT_TRUE(slots.Start(5, [&](WindowHandle, Event&) {
        release.Wait(kInfinite);
        ended = true;
    }));
    std::thread releaser([&] {
        capture.WaitFor("超时 5", 10000);
        release.Set();
    });
    const std::vector<size_t> late = slots.StopAll(50);
    releaser.join();
    EXPECT_EQ(late, std::vector<size_t>{5});
    EXPECT_TRUE(ended);  // the stop returned only after the worker had ended
    EXPECT_TRUE(capture.Contains("所有对象处于非激发状态，超时 5"));
}

}  // namespace
}  // namespace p905
