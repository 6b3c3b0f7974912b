#include "sim/DeferredQueue.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

namespace p905::sim {
namespace {

TEST(DeferredQueueTest, RunsJobsByDueTimeThenPostingOrder) {
    DeferredQueue queue;
    std::mutex mutex;
    std::vector<int> order;
    auto record = [&](int n) {
        return [&, n] {
            std::lock_guard lock(mutex);
            order.push_back(n);
        };
    };
    // Posted first but due a second after the others: a loaded machine may
    // pause this thread between posts for tens of milliseconds, not a second.
    ASSERT_TRUE(queue.Post(1000, record(3)));
    ASSERT_TRUE(queue.Post(0, record(1)));
    ASSERT_TRUE(queue.Post(0, record(2)));
    ASSERT_TRUE(queue.WaitIdle(60000));
    std::lock_guard lock(mutex);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(DeferredQueueTest, StopDropsWaitingJobsAndRefusesNewOnes) {
    DeferredQueue queue;
    bool ran = false;
    ASSERT_TRUE(queue.Post(60000, [&] { ran = true; }));
    EXPECT_EQ(queue.Pending(), 1u);
    queue.Stop();
    EXPECT_EQ(queue.Pending(), 0u);
    EXPECT_FALSE(queue.Post(0, [&] { ran = true; }));
    EXPECT_FALSE(ran);
    EXPECT_TRUE(queue.WaitIdle(0));
}

}  // namespace
}  // namespace p905::sim
