/*
 * Runs a page's device writes and jobs on one worker thread. Submit and Post stamp each with the
 * next serial under the mutex and wake the worker, and Body drains them through TakeNext in serial
 * order. Each write's result goes as a window message back to the creating thread, where
 * HandleMessage hands it to the written callback.
 */
#include "device/models/SettingsWriter.h"

#include <utility>

namespace p905 {

SettingsWriter::SettingsWriter(WriteFunction write, WrittenFunction written)
    : write_(std::move(write)), written_(std::move(written)) {
    // The window receives the worker's result messages on this thread.
    window_ = CreateWindowHandle(this);
}

SettingsWriter::~SettingsWriter() {
    // The worker posts to window_ until it ends, so the window is destroyed only after Stop.
    Stop();
    DestroyWindowHandle(window_);
}

uint64_t SettingsWriter::Submit(std::vector<uint8_t> bytes, uint32_t offset) {
    uint64_t serial = 0;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        serial = nextSerial_++;
        // Replaces any block not yet taken; the replaced block is never written or reported.
        waiting_ = Block{std::move(bytes), offset, serial};
        idle_.Reset();
    }
    EnsureStarted();
    return serial;
}

void SettingsWriter::Post(std::function<void()> job) {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        jobs_.push_back(Job{std::move(job), nextSerial_++});
        idle_.Reset();
    }
    EnsureStarted();
}

void SettingsWriter::EnsureStarted() {
    if (!thread_.IsRunning()) thread_.Start([this](Event& exitEvent) { Body(exitEvent); });
    // Set even when the worker already runs; Body drains everything on each wake, so one signal
    // covers any number of hand-overs.
    queued_.Set();
}

// A waiting block was handed over after the jobs older than it; it goes out
// once those have run.
SettingsWriter::Work SettingsWriter::TakeNext(bool stopping) {
    std::lock_guard<std::mutex> guard(mutex_);
    if (stopping) jobs_.clear();
    Work work;
    // With job 3 and block 5 waiting, the job runs first; with block 2 and job 4, the block goes
    // first.
    if (!jobs_.empty() && (!waiting_ || jobs_.front().serial < waiting_->serial)) {
        work.job = std::move(jobs_.front().run);
        jobs_.pop_front();
        return work;
    }
    work.block = std::move(waiting_);
    waiting_.reset();
    // idle_ is set only when neither a job nor a block was left.
    if (work.block) ++writesStarted_;
    else idle_.Set();
    return work;
}

void SettingsWriter::Body(Event& exitEvent) {
    for (;;) {
        const int woken = Event::WaitAny({&queued_, &exitEvent}, kInfinite);
        // Writes waiting when the exit comes still go out: the profile file
        // already holds them, and the next read of the device would otherwise
        // bring the old values back into it.
        for (Work work = TakeNext(woken == 1); !work.Empty(); work = TakeNext(exitEvent.IsSet())) {
            if (work.job) {
                work.job();
                continue;
            }
            const int32_t result = write_(*work.block);
            PostMessage(window_, kWrittenMessage, static_cast<WParam>(static_cast<uint32_t>(result)),
                        static_cast<LParam>(work.block->serial));
        }
        // Returns only after the drain, so a waiting block is still written on exit.
        if (woken == 1) return;
    }
}

void SettingsWriter::Stop() {
    thread_.Stop(kStopBoundMs);
}

bool SettingsWriter::WaitIdle(uint32_t timeoutMs) {
    return idle_.Wait(timeoutMs);
}

uint64_t SettingsWriter::WritesStarted() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return writesStarted_;
}

LResult SettingsWriter::HandleMessage(uint32_t msg, WParam wParam, LParam lParam) {
    if (msg == kWrittenMessage && written_) {
        // The result travels as uint32 in WParam so negatives survive: -101 goes out as 0xFFFFFF9B
        // and comes back as -101.
        written_(static_cast<int32_t>(static_cast<uint32_t>(wParam)), static_cast<uint64_t>(lParam));
    }
    return 0;
}

}  // namespace p905
