#include "platform/Event.h"

#include <algorithm>
#include <chrono>

namespace p905 {

// A wait on several events parks on its own condition variable; every event
// it watches pokes that variable when set.
struct Event::Waiter {
    std::mutex mutex;
    std::condition_variable cv;
    bool poked = false;

    void Poke() {
        std::lock_guard lock(mutex);
        poked = true;
        cv.notify_all();
    }
};

Event::Event(bool manualReset, bool initiallySet) : manualReset_(manualReset), signalled_(initiallySet) {}

Event::~Event() = default;

// The waiters are poked under the event's lock: a waiter leaves only through
// RemoveWaiter, which takes that lock, so none is poked after it has gone.
// (A waiter never holds its own lock while taking an event's.)
void Event::Set() {
    std::lock_guard lock(mutex_);
    signalled_ = true;
    for (Waiter* waiter : waiters_) waiter->Poke();
}

void Event::Reset() {
    std::lock_guard lock(mutex_);
    signalled_ = false;
}

bool Event::IsSet() const {
    std::lock_guard lock(mutex_);
    return signalled_;
}

bool Event::TryConsume() {
    std::lock_guard lock(mutex_);
    if (!signalled_) return false;
    if (!manualReset_) signalled_ = false;
    return true;
}

void Event::AddWaiter(Waiter* waiter) {
    std::lock_guard lock(mutex_);
    waiters_.push_back(waiter);
}

void Event::RemoveWaiter(Waiter* waiter) {
    std::lock_guard lock(mutex_);
    waiters_.erase(std::remove(waiters_.begin(), waiters_.end(), waiter), waiters_.end());
}

bool Event::Wait(uint32_t timeoutMs) {
    Event* self = this;
    return WaitAny(std::span<Event* const>(&self, 1), timeoutMs) == 0;
}

int Event::WaitAny(std::initializer_list<Event*> events, uint32_t timeoutMs) {
    return WaitAny(std::span<Event* const>(events.begin(), events.size()), timeoutMs);
}

int Event::WaitAny(std::span<Event* const> events, uint32_t timeoutMs) {
    auto firstSignalled = [&]() -> int {
        for (size_t i = 0; i < events.size(); ++i) {
            if (events[i]->TryConsume()) return static_cast<int>(i);
        }
        return kWaitTimeout;
    };

    if (int index = firstSignalled(); index != kWaitTimeout || timeoutMs == 0) return index;

    using Clock = std::chrono::steady_clock;
    const bool unlimited = timeoutMs == kInfinite;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);

    Waiter waiter;
    for (Event* event : events) event->AddWaiter(&waiter);
    int result = kWaitTimeout;
    for (;;) {
        // Registered before checking, so a Set between check and sleep still pokes us.
        result = firstSignalled();
        if (result != kWaitTimeout) break;
        std::unique_lock lock(waiter.mutex);
        if (unlimited) {
            waiter.cv.wait(lock, [&] { return waiter.poked; });
        } else if (!waiter.cv.wait_until(lock, deadline, [&] { return waiter.poked; })) {
            lock.unlock();
            result = firstSignalled();  // a last look at the deadline
            break;
        }
        waiter.poked = false;
    }
    for (Event* event : events) event->RemoveWaiter(&waiter);
    return result;
}

}  // namespace p905
