#include "platform/DebugOutput.h"
#include "platform/WorkerThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace p905 {
namespace {

TEST(WorkerThreadTest, StopsOnItsExitEventWithinTheBound) {
    WorkerThread worker;
    std::atomic<int> passes{0};
    ASSERT_TRUE(worker.Start([&](Event& exit) {
        while (!exit.Wait(1)) ++passes;
    }));
    EXPECT_FALSE(worker.Start([](Event&) {})) << "only one body at a time";
    DebugOutput::Capture capture;
    EXPECT_EQ(worker.StopAndReport(1000), StopOutcome::Ended);
    EXPECT_TRUE(capture.Contains("线程退出：：对象处于激发状态"));
    EXPECT_FALSE(worker.IsRunning());
}

TEST(WorkerThreadTest, SlowThreadIsReportedAsTimedOutAndStillJoined) {
    WorkerThread worker;
    std::atomic<bool> finished{false};
    Event release(true);
    ASSERT_TRUE(worker.Start([&](Event&) {
        release.Wait(kInfinite);  // ignores its exit event on purpose
        finished = true;
    }));
    DebugOutput::Capture capture;
    // Released only once the time-out has been reported: the report comes
    // while the thread still runs, and the stop then waits on.
    std::thread releaser([&] {
        const bool reported = capture.WaitFor("线程退出：：对象处于非激发状态，超时", 10000);
        EXPECT_TRUE(reported);
        EXPECT_FALSE(finished.load());
        release.Set();
    });
    EXPECT_EQ(worker.StopAndReport(20), StopOutcome::TimedOut);
    EXPECT_TRUE(finished.load()) << "the stop waits on until the thread has really ended";
    EXPECT_FALSE(capture.Contains("线程退出：：对象处于激发状态\n"));
    releaser.join();
}

TEST(WorkerThreadTest, CanBeStartedAgainAfterAStop) {
    WorkerThread worker;
    std::atomic<int> runs{0};
    auto body = [&](Event& exit) { ++runs; exit.Wait(kInfinite); };
    ASSERT_TRUE(worker.Start(body));
    EXPECT_EQ(worker.Stop(1000), StopOutcome::Ended);
    ASSERT_TRUE(worker.Start(body));
    EXPECT_EQ(worker.Stop(1000), StopOutcome::Ended);
    EXPECT_EQ(runs.load(), 2);
    EXPECT_EQ(worker.Stop(1000), StopOutcome::NotRunning);
}

}  // namespace
}  // namespace p905
