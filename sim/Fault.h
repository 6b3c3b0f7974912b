// A fault a test arms on a virtual device: what goes wrong, and on which
// request it happens.
#pragma once

#include <cstdint>

namespace p905::sim {

enum class FaultKind : uint8_t {
    None,
    NoReply,       // the request is carried out but its reply never comes (host time-out)
    WrongCode,     // the reply carries another command code than the request
    StatusFF,      // the device refuses the request with status 0xFF
    StatusFE,      // the device refuses the request with status 0xFE
    WriteFailure,  // the host's write of the request fails (stalled endpoint)
    Unplug,        // the device vanishes from the bus when the request arrives
};

struct Fault {
    FaultKind kind = FaultKind::None;
    uint32_t onPacket = 1;  // the n-th matching request (1 = the next one) counted from arming
    int code = -1;          // only requests with this command code count; -1 = any command
    uint32_t times = 1;     // how many matching requests in a row it hits; 0 = every one from then on

    static Fault OnPacket(FaultKind kind, uint32_t n, int commandCode = -1) {
        return Fault{kind, n, commandCode, 1};
    }
    static Fault Always(FaultKind kind, int commandCode = -1) {
        return Fault{kind, 1, commandCode, 0};
    }
};

}  // namespace p905::sim
