// The settings writer: a burst of blocks while one is written costs one more
// write, of the latest block; results come back on the submitting thread;
// a block waiting at the stop still goes out.
#include "device/models/SettingsWriter.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace p905
