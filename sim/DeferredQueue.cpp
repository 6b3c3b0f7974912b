/*
 * Keeps jobs in a multimap keyed by due tick under one mutex shared by Post, Stop, WaitIdle,
 * Pending and the worker loop. Post starts the thread lazily and sets the wake event. Run takes
 * due jobs one at a time and otherwise sleeps until the next due tick, a wake or the exit event.
 */
#include "sim/DeferredQueue.h"

#include <chrono>

#include "platform/Clock.h"

namespace p905::sim {

DeferredQueue::~DeferredQueue() { Stop(); }

bool DeferredQueue::Post(uint32_t delayMs, std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        if (stopped_) return false;
        jobs_.emplace(Clock::TickCount64() + delayMs, std::move(job));
        if (!thread_.IsRunning()) {
            thread_.Start([this](Event& exitEvent) { Run(exitEvent); });
        }
    }
    // The worker recomputes its wait after a wake, which matters when the new job falls due before
    // the one it was sleeping for.
    wake_.Set();
    return true;
}

void DeferredQueue::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    thread_.Stop(kInfinite);
    // After thread_.Stop returns, leftover jobs are dropped and waiters in WaitIdle are woken.
    std::lock_guard lock(mutex_);
    jobs_.clear();
    idle_.notify_all();
}

bool DeferredQueue::WaitIdle(uint32_t timeoutMs) {
    std::unique_lock lock(mutex_);
    return idle_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                          [this] { return jobs_.empty() && !running_; });
}

size_t DeferredQueue::Pending() const {
    std::lock_guard lock(mutex_);
    return jobs_.size();
}

void DeferredQueue::Run(Event& exitEvent) {
    for (;;) {
        uint32_t waitMs = kInfinite;
        {
            std::unique_lock lock(mutex_);
            const uint64_t now = Clock::TickCount64();
            if (!jobs_.empty() && jobs_.begin()->first <= now) {
                std::function<void()> job = std::move(jobs_.begin()->second);
                jobs_.erase(jobs_.begin());
                running_ = true;
                lock.unlock();
                // Runs without the lock so the job can Post; running_ keeps WaitIdle from
                // reporting idle meanwhile.
                job();
                lock.lock();
                running_ = false;
                if (jobs_.empty()) idle_.notify_all();
                continue;
            }
            // Example: next job due at tick 1050 with now at 1000 gives a 50 ms wait.
            if (!jobs_.empty()) waitMs = static_cast<uint32_t>(jobs_.begin()->first - now);
        }
        // A result of 0, the exit event listed first, ends the loop; a wake or a time-out goes
        // back to check the jobs.
        if (Event::WaitAny({&exitEvent, &wake_}, waitMs) == 0) return;
    }
}

}  // namespace p905::sim
