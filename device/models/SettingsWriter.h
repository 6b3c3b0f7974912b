// A device page's settings writer: a worker thread that sends settings blocks
// so that the UI thread never waits on the device. At most one block waits
// while one is being written; a newer block replaces the waiting one, so a
// burst of changes costs the write in progress plus one write of the latest
// block. Each finished write is reported on the thread that made the writer,
// through its message queue. Other device work of the page (its reads) runs
// on the same worker, in the order it was handed over with the blocks, so
// the page talks to its device from one thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/Event.h"
#include "platform/WindowMessages.h"
#include "platform/WorkerThread.h"

namespace p905 {

class SettingsWriter : private IMessageTarget {
public:
    struct Block {
        std::vector<uint8_t> bytes;
        uint32_t offset = 0;
        uint64_t serial = 0;  // given by Submit, rising
    };
    // Sends one block to the device (on the worker); returns the command's result.
    using WriteFunction = std::function<int32_t(const Block& block)>;
    // Called on the creating thread after each write with its result and block serial.
    using WrittenFunction = std::function<void(int32_t result, uint64_t serial)>;

    static constexpr uint32_t kStopBoundMs = 1000;

    SettingsWriter(WriteFunction write, WrittenFunction written);
    ~SettingsWriter() override;  // Stop
    SettingsWriter(const SettingsWriter&) = delete;
    SettingsWriter& operator=(const SettingsWriter&) = delete;

    // Queues a block (starting the worker on first use) and returns its serial
    // at once; a block still waiting is dropped in its favour.
    uint64_t Submit(std::vector<uint8_t> bytes, uint32_t offset);
    // Queues a job for the worker, run after whatever was handed over before
    // it. A job reports its own result (by message).
    void Post(std::function<void()> job);
    // Ends the worker after the block in progress and the one waiting are
    // written; jobs not yet started are dropped.
    void Stop();
    // True once nothing waits or is being written (within the time-out).
    bool WaitIdle(uint32_t timeoutMs);

    uint64_t WritesStarted() const;

private:
    static constexpr uint32_t kWrittenMessage = WM_USER + 1;

    struct Job {
        std::function<void()> run;
        uint64_t serial = 0;
    };
    // The next piece of work in hand-over order: a job or the waiting block.
    struct Work {
        std::optional<Block> block;
        std::function<void()> job;
        bool Empty() const { return !block && !job; }
    };

    void Body(Event& exitEvent);
    void EnsureStarted();
    Work TakeNext(bool stopping);
    LResult HandleMessage(uint32_t msg, WParam wParam, LParam lParam) override;

    WriteFunction write_;
    WrittenFunction written_;
    WindowHandle window_ = 0;
    mutable std::mutex mutex_;
    std::optional<Block> waiting_;
    std::deque<Job> jobs_;
    uint64_t nextSerial_ = 1;
    uint64_t writesStarted_ = 0;
    Event queued_{false};
    Event idle_{true, true};
    WorkerThread thread_;
};

}  // namespace p905
