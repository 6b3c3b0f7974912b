// What a virtual device records about each report the host sent it.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <ostream>
#include <vector>

#include "sim/CommandReport.h"
#include "sim/Fault.h"

namespace p905::sim {

// How a request reached the device.
enum class Route : uint8_t { Cable, Receiver };

struct TrafficEntry {
    uint64_t sequence = 0;                // running number over the device's whole life
    std::chrono::steady_clock::time_point received{};  // when the request reached the device
    Route route = Route::Cable;
    CommandReport request;
    std::optional<CommandReport> reply;   // empty: the device did not answer
    bool answeredByReceiver = false;      // the receiver answered for an unreachable device
    bool accepted = true;                 // false: the host's write was made to fail
    FaultKind fault = FaultKind::None;    // the armed fault this request met
};

// The header fields of a request, for compact comparisons in tests.
struct Packet {
    uint8_t code = 0;
    uint8_t length = 0;
    uint16_t offset = 0;
    bool operator==(const Packet&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Packet& packet) {
    return out << "{code " << unsigned(packet.code) << ", length " << unsigned(packet.length)
               << ", offset " << packet.offset << "}";
}

}  // namespace p905::sim
