// Runs the calling thread's window messages until a condition holds or a
// bound passes: how a test waits for work posted to its own thread.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/WindowMessages.h"

namespace p905::test {

inline bool RunUntil(const std::function<bool()>& condition, uint32_t boundMs = 10000) {
    struct Bound : IMessageTarget {
        bool expired = false;
        LResult HandleMessage(uint32_t msg, WParam, LParam) override {
            if (msg == WM_TIMER) expired = true;
            return 0;
        }
    } bound;
    const WindowHandle timerWindow = CreateWindowHandle(&bound);
    SetTimer(timerWindow, 1, boundMs);
    if (!condition()) RunNestedLoop([&] { return condition() || bound.expired; });
    DestroyWindowHandle(timerWindow);
    return condition();
}

}  // namespace p905::test
