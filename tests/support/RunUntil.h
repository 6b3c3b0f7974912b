// Runs the calling thread's window messages until a condition holds or a
// bound passes: how a test waits for work posted to its own thread.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/WindowMessages.h"

namespace p905::test {

inline bool RunUntil(const std::function<bool()>& condition, uint32_t boundMs = 10000) {
    return RunNestedLoopFor(condition, boundMs);
}

}  // namespace p905::test
