// The waiting thread under the bus connections, the hot-plug monitor and the
// termination signals: its turn runs when the descriptor is ready, when it is
// woken or when the time limit passes.
#include "platform/PollThread.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace p905 {
namespace {

constexpr uint32_t kBoundMs = 10000;

class Pipe {
public:
    Pipe() { ok_ = pipe(fds_) == 0; }
    ~Pipe() {
        if (ok_) {
            close(fds_[0]);
            close(fds_[1]);
        }
    }
    bool Ok() const { return ok_; }
    int ReadEnd() const { return fds_[0]; }
    bool Put(char c) { return write(fds_[1], &c, 1) == 1; }
    char Take() {
        char c = 0;
        return read(fds_[0], &c, 1) == 1 ? c : 0;
    }

private:
    int fds_[2] = {-1, -1};
    bool ok_ = false;
};

TEST(PollThreadTest, TurnRunsWhenTheDescriptorIsReadyOrWhenWoken) {
    Pipe pipe;
    ASSERT_TRUE(pipe.Ok());
    std::mutex lock;
    std::vector<char> read;
    std::atomic<int> turns{0};
    Event gotByte(false);
    Event woken(false);
    PollThread thread;
    ASSERT_TRUE(thread.Start([&](short revents) -> std::optional<PollThread::Wait> {
        EXPECT_TRUE(thread.IsCurrentThread());
        if (++turns > 1 && (revents & POLLIN) == 0) woken.Set();
        if ((revents & POLLIN) != 0) {
            std::lock_guard guard(lock);
            read.push_back(pipe.Take());
            gotByte.Set();
        }
        return PollThread::Wait{pipe.ReadEnd(), POLLIN, -1};
    }));
    EXPECT_FALSE(thread.Start([](short) { return std::nullopt; })) << "one turn function at a time";
    EXPECT_FALSE(thread.IsCurrentThread());

    for (char c : {'a', 'b'}) {
        ASSERT_TRUE(pipe.Put(c));
        ASSERT_TRUE(gotByte.Wait(kBoundMs));
    }
    thread.Wake();
    EXPECT_TRUE(woken.Wait(kBoundMs));

    thread.Stop();
    EXPECT_FALSE(thread.IsRunning());
    std::lock_guard guard(lock);
    EXPECT_EQ(read, (std::vector<char>{'a', 'b'}));
}

TEST(PollThreadTest, TurnThatGivesUpEndsTheThreadAndATimeLimitRunsItAgain) {
    std::atomic<int> turns{0};
    Event ended(true);
    PollThread thread;
    // No descriptor and no wake-up: only the time limit brings the next turn.
    ASSERT_TRUE(thread.Start([&](short revents) -> std::optional<PollThread::Wait> {
        EXPECT_EQ(revents, 0);
        if (++turns == 3) {
            ended.Set();
            return std::nullopt;
        }
        return PollThread::Wait{.timeoutMs = 1};
    }));
    ASSERT_TRUE(ended.Wait(kBoundMs));
    thread.Stop();
    EXPECT_EQ(turns.load(), 3);
    // It can run again after a stop.
    Event again(true);
    ASSERT_TRUE(thread.Start([&](short) -> std::optional<PollThread::Wait> {
        again.Set();
        return std::nullopt;
    }));
    EXPECT_TRUE(again.Wait(kBoundMs));
}

}  // namespace
}  // namespace p905
