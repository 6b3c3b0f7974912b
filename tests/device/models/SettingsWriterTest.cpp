// The settings writer: a burst of blocks while one is written costs one more
// write, of the latest block; results come back on the submitting thread;
// a block waiting at the stop still goes out; jobs run in hand-over order
// with the blocks, and those not started at the stop are dropped.
#include "device/models/SettingsWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "support/RunUntil.h"

namespace p905 {
namespace {

constexpr uint32_t kBoundMs = 10000;

struct Recorder {
    std::mutex mutex;
    std::vector<uint8_t> written;       // first byte of each block, in order
    std::thread::id writerThread;
    Event entered{false};
    Event gate{true, true};             // open unless a test closes it
    std::vector<std::pair<int32_t, uint64_t>> reported;
    std::thread::id reportThread;

    SettingsWriter::WriteFunction Write() {
        return [this](const SettingsWriter::Block& block) {
            {
                std::lock_guard<std::mutex> guard(mutex);
                written.push_back(block.bytes.at(0));
                writerThread = std::this_thread::get_id();
            }
            entered.Set();
            gate.Wait(kBoundMs);
            return block.bytes.at(0) == 0xEE ? 0 : 1;
        };
    }
    SettingsWriter::WrittenFunction Written() {
        return [this](int32_t result, uint64_t serial) {
            reported.emplace_back(result, serial);
            reportThread = std::this_thread::get_id();
        };
    }
    std::vector<uint8_t> WrittenBlocks() {
        std::lock_guard<std::mutex> guard(mutex);
        return written;
    }
};

TEST(SettingsWriterTest, BlocksArrivingDuringAWriteCollapseIntoTheLatest) {
    Recorder r;
    SettingsWriter writer(r.Write(), r.Written());
    r.gate.Reset();
    const uint64_t first = writer.Submit({1}, 0);
    ASSERT_TRUE(r.entered.Wait(kBoundMs));
    // While the first write hangs on the device, the submitter goes on at once.
    uint64_t last = 0;
    for (uint8_t value = 2; value <= 20; ++value) last = writer.Submit({value}, 0);
    EXPECT_FALSE(writer.WaitIdle(0));
    r.gate.Set();
    ASSERT_TRUE(writer.WaitIdle(kBoundMs));
    EXPECT_EQ(r.WrittenBlocks(), (std::vector<uint8_t>{1, 20}));
    EXPECT_EQ(writer.WritesStarted(), 2u);
    EXPECT_NE(r.writerThread, std::this_thread::get_id());

    ASSERT_TRUE(test::RunUntil([&] { return r.reported.size() == 2; }));
    EXPECT_EQ(r.reported[0], (std::pair<int32_t, uint64_t>{1, first}));
    EXPECT_EQ(r.reported[1], (std::pair<int32_t, uint64_t>{1, last}));
    EXPECT_EQ(r.reportThread, std::this_thread::get_id()) << "results come back on the submitting thread";

    writer.Submit({0xEE}, 0);
    ASSERT_TRUE(writer.WaitIdle(kBoundMs));
    ASSERT_TRUE(test::RunUntil([&] { return r.reported.size() == 3; }));
    EXPECT_EQ(r.reported[2].first, 0) << "a failed write is reported as such";
}

TEST(SettingsWriterTest, StopWritesTheBlockStillWaiting) {
    Recorder r;
    {
        SettingsWriter writer(r.Write(), r.Written());
        r.gate.Reset();
        writer.Submit({1}, 0);
        ASSERT_TRUE(r.entered.Wait(kBoundMs));
        writer.Submit({2}, 0);
        writer.Submit({3}, 0);
        std::thread opener([&] { r.gate.Set(); });
        writer.Stop();
        opener.join();
    }
    EXPECT_EQ(r.WrittenBlocks(), (std::vector<uint8_t>{1, 3}));
}

TEST(SettingsWriterTest, JobsRunInHandOverOrderWithTheBlocksAndUnstartedOnesDropAtTheStop) {
    Recorder r;
    // A job notes itself as 100 + its number in the same list as the blocks.
    auto job = [&r](uint8_t number) {
        return [&r, number] {
            std::lock_guard<std::mutex> guard(r.mutex);
            r.written.push_back(static_cast<uint8_t>(100 + number));
        };
    };
    {
        SettingsWriter writer(r.Write(), r.Written());
        r.gate.Reset();
        writer.Submit({1}, 0);
        ASSERT_TRUE(r.entered.Wait(kBoundMs));
        writer.Post(job(1));     // before block 2: runs first
        writer.Submit({2}, 0);   // replaced by 3, which still waits for job 1 only
        writer.Submit({3}, 0);
        writer.Post(job(2));     // after block 3
        r.gate.Set();
        ASSERT_TRUE(writer.WaitIdle(kBoundMs));
        EXPECT_EQ(r.WrittenBlocks(), (std::vector<uint8_t>{1, 101, 3, 102}));

        r.entered.Reset();
        r.gate.Reset();
        writer.Submit({4}, 0);
        ASSERT_TRUE(r.entered.Wait(kBoundMs));
        writer.Post(job(3));     // not started when the stop comes
        writer.Submit({5}, 0);
        // The gate opens once Stop has signalled the worker (it does so at once).
        std::thread opener([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            r.gate.Set();
        });
        writer.Stop();
        opener.join();
    }
    EXPECT_EQ(r.WrittenBlocks(), (std::vector<uint8_t>{1, 101, 3, 102, 4, 5}));
}

}  // namespace
}  // namespace p905
