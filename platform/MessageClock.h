// The time base of message queues: timer deadlines are milliseconds on this
// clock. It follows CLOCK_MONOTONIC unless a test switches it to manual time,
// where it stands still until Advance() moves it; every queue is woken then so
// that timers due at the new time fire.
#pragma once

#include <cstdint>

namespace p905 {

class MessageClock {
public:
    static uint64_t NowMs();

    // Tests: freeze the clock at startMs; it moves only through Advance().
    static void UseManualTime(uint64_t startMs = 0);
    static void Advance(uint64_t ms);
    // Back to the monotonic clock (and wake every queue to recompute its wait).
    static void UseRealTime();
    static bool IsManual();

    // RAII for tests: manual time while it lives.
    class ManualScope {
    public:
        explicit ManualScope(uint64_t startMs = 0) { UseManualTime(startMs); }
        ~ManualScope() { UseRealTime(); }
        ManualScope(const ManualScope&) = delete;
        ManualScope& operator=(const ManualScope&) = delete;
    };
};

}  // namespace p905
