// A spot of the device picture that shows one LED: the picture's key-button
// control implements it and answers GetInterface(kInterfaceName) with a
// pointer to this interface, so that the device page can light the spot
// without knowing the control's class.
#pragma once

#include <cstdint>
#include <string_view>

namespace p905 {

class IDeviceLightSpot {
public:
    static constexpr std::string_view kInterfaceName = "DeviceLightSpot";

    virtual ~IDeviceLightSpot() = default;

    // colour: the LED's red in bits 0-7, blue in bits 8-15, green in bits
    // 16-23; intensity 0-255. The spot only stores them: the page repaints.
    virtual void SetLight(uint32_t colour, uint8_t intensity, bool on) = 0;
    // Whether the picture's rubber band has marked the spot.
    virtual bool IsSelectedMark() const { return false; }
};

}  // namespace p905
