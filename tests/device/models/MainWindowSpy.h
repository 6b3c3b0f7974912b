// The main window of a page test: a message handle that records the
// messages the page sends it.
#pragma once

#include <cstdint>
#include <tuple>
#include <vector>

#include "platform/WindowMessages.h"

namespace p905::test {

struct MainWindowSpy : IMessageTarget {
    std::vector<std::tuple<uint32_t, WParam, LParam>> received;
    LResult HandleMessage(uint32_t msg, WParam w, LParam l) override {
        received.emplace_back(msg, w, l);
        return 0;
    }
    // The first parameter of each message msg so far, messages waiting delivered first.
    std::vector<uint32_t> ParamsOf(uint32_t msg) {
        PumpPendingMessages();
        std::vector<uint32_t> params;
        for (const auto& [m, w, l] : received) {
            if (m == msg) params.push_back(static_cast<uint32_t>(w));
        }
        return params;
    }
};

}  // namespace p905::test
