#include "device/models/SettingsWriter.h"

#include <utility>

namespace p905 {

SettingsWriter::SettingsWriter(WriteFunction write, WrittenFunction written)
    : write_(std::move(write)), written_(std::move(written)) {
    window_ = CreateWindowHandle(this);
}

SettingsWriter::~SettingsWriter() {
    Stop();
    DestroyWindowHandle(window_);
}

uint64_t SettingsWriter::Submit(std::vector<uint8_t> bytes, uint32_t offset) {
    uint64_t serial = 0;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        serial = nextSerial_++;
        waiting_ = Block{std::move(bytes), offset, serial};
        idle_.Reset();
    }
    if (!thread_.IsRunning()) thread_.Start([this](Event& exitEvent) { Body(exitEvent); });
    queued_.Set();
    return serial;
}

std::optional<SettingsWriter::Block> SettingsWriter::TakeWaiting() {
    std::lock_guard<std::mutex> guard(mutex_);
    std::optional<Block> block = std::move(waiting_);
    waiting_.reset();
    if (block) ++writesStarted_;
    else idle_.Set();
    return block;
}

void SettingsWriter::Body(Event& exitEvent) {
    for (;;) {
        const int woken = Event::WaitAny({&queued_, &exitEvent}, kInfinite);
        // Writes waiting when the exit comes still go out: the profile file
        // already holds them, and the next read of the device would otherwise
        // bring the old values back into it.
        while (std::optional<Block> block = TakeWaiting()) {
            const int32_t result = write_(*block);
            PostMessage(window_, kWrittenMessage, static_cast<WParam>(static_cast<uint32_t>(result)),
                        static_cast<LParam>(block->serial));
        }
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
        written_(static_cast<int32_t>(static_cast<uint32_t>(wParam)), static_cast<uint64_t>(lParam));
    }
    return 0;
}

}  // namespace p905
