// Manual-reset and auto-reset events, and a wait on several of them that
// returns the first signalled one in argument order.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <span>
#include <vector>

namespace p905 {

inline constexpr uint32_t kInfinite = 0xFFFFFFFFu;  // a time-out with every bit set waits without limit
inline constexpr int kWaitTimeout = -1;

class Event {
public:
    explicit Event(bool manualReset, bool initiallySet = false);
    ~Event();
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void Set();
    void Reset();
    bool IsSet() const;

    // True when the event was signalled within the time-out. An auto-reset
    // event is reset by the wait that takes it.
    bool Wait(uint32_t timeoutMs);

    // Index of the first signalled event (argument order), or kWaitTimeout.
    // Only the returned event is consumed when it is auto-reset.
    static int WaitAny(std::span<Event* const> events, uint32_t timeoutMs);
    static int WaitAny(std::initializer_list<Event*> events, uint32_t timeoutMs);

private:
    struct Waiter;
    bool TryConsume();
    void AddWaiter(Waiter* waiter);
    void RemoveWaiter(Waiter* waiter);

    const bool manualReset_;
    mutable std::mutex mutex_;
    bool signalled_;
    std::vector<Waiter*> waiters_;
};

}  // namespace p905
