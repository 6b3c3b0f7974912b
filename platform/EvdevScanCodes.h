// Linux input key codes (linux/input-event-codes.h; an X server with evdev
// key codes reports them plus 8) translated into the PC scan codes and
// extended flags that the keyboard hook's key records carry.
#pragma once

#include <cstdint>
#include <optional>

namespace p905 {

struct PcScanCode {
    uint16_t code = 0;
    bool extended = false;
    friend bool operator==(const PcScanCode&, const PcScanCode&) = default;
};

class EvdevScanCodes {
public:
    // Codes at or above this have no scan code here.
    static constexpr uint32_t kCodeCount = 256;
    // The key's scan code; none for codes without one (unknown keys).
    static std::optional<PcScanCode> Of(uint32_t evdevCode);
    // X servers with evdev key codes number keys 8 above the kernel.
    static constexpr uint32_t kX11KeycodeOffset = 8;
};

}  // namespace p905
