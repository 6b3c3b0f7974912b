/*
 * Sends debug text to every live Capture and, when P905_DEBUG was set, to stderr. One mutex guards
 * both the capture list and every capture's lines. Write appends under that mutex, then wakes
 * WaitFor callers through a shared condition variable, and each caller re-checks its own lines.
 */
#include "platform/DebugOutput.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/Text.h"

namespace p905 {
namespace {

std::mutex& SinkMutex() {
    static std::mutex mutex;
    return mutex;
}

// Woken whenever a capture takes a line.
std::condition_variable& LineAdded() {
    static std::condition_variable added;
    return added;
}

bool AnyLineHolds(const std::vector<std::string>& lines, std::string_view fragment) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(fragment) != std::string::npos; });
}

std::vector<DebugOutput::Capture*>& Captures() {
    static std::vector<DebugOutput::Capture*> captures;
    return captures;
}

bool WritesToStderr() {
    // Read once, so setting or clearing P905_DEBUG after the first write has no effect.
    static const bool enabled = std::getenv("P905_DEBUG") != nullptr;
    return enabled;
}

}  // namespace

void DebugOutput::Write(std::string_view text) {
    std::lock_guard lock(SinkMutex());
    for (Capture* capture : Captures()) capture->Add(text);
    if (!Captures().empty()) LineAdded().notify_all();
    if (WritesToStderr()) {
        std::fwrite(text.data(), 1, text.size(), stderr);
        // Every stderr line ends in a newline, which is added when the text lacks one.
        if (text.empty() || text.back() != '\n') std::fputc('\n', stderr);
    }
}

void DebugOutput::Write(std::u16string_view text) {
    Write(Text::ToUtf8(text));
}

DebugOutput::Capture::Capture() {
    std::lock_guard lock(SinkMutex());
    // Registers its own address, and the destructor removes it again. Until then Write appends to
    // this capture from any thread.
    Captures().push_back(this);
}

DebugOutput::Capture::~Capture() {
    std::lock_guard lock(SinkMutex());
    auto& all = Captures();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void DebugOutput::Capture::Add(std::string_view text) {
    // Takes no lock because only Write calls it, and Write already holds the sink mutex.
    lines_.emplace_back(text);
}

std::vector<std::string> DebugOutput::Capture::Lines() const {
    std::lock_guard lock(SinkMutex());
    return lines_;
}

bool DebugOutput::Capture::Contains(std::string_view fragment) const {
    std::lock_guard lock(SinkMutex());
    return AnyLineHolds(lines_, fragment);
}

bool DebugOutput::Capture::WaitFor(std::string_view fragment, uint32_t timeoutMs) const {
    std::unique_lock lock(SinkMutex());
    return LineAdded().wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                [&] { return AnyLineHolds(lines_, fragment); });
}

}  // namespace p905
