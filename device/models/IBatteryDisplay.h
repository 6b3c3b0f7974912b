// What a device page needs of its device list entry to show a status poll:
// the entry returns it from GetInterface(IBatteryDisplay::kInterfaceName).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace p905 {

class IBatteryDisplay {
public:
    static constexpr std::string_view kInterfaceName = "BatteryDisplay";
    static constexpr size_t kStatusSize = 6;
    using Status = std::array<uint8_t, kStatusSize>;

    virtual ~IBatteryDisplay() = default;
    // Byte 0 battery level in percent (101 and up are not shown), byte 1
    // power state (0 powered, 1 charging, 2 on battery), byte 3 1 through the
    // receiver, byte 4 device-specific (0 for the mouse).
    virtual void ShowStatus(const Status& status) = 0;
};

}  // namespace p905
