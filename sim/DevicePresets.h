// Ready-made virtual devices: the description of each product and the
// factory contents of its memory.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "sim/DeviceDescription.h"
#include "sim/DeviceFirmware.h"

namespace p905::sim {

class DevicePresets {
public:
    // Mouse with 11 buttons and 15 LEDs; sensor 0x3104, 0x3325 or 0x8925.
    static DeviceDescription Mouse(uint16_t sensorId = 0x3104);
    // Keyboard with 104 (ANSI) or 126 keys, one LED per key.
    static DeviceDescription Keyboard(uint8_t keyCount = 104);
    static DeviceDescription MousePad();
    static DeviceDescription Headset();
    // The same product straight from the factory line: valid signature but
    // layout version 0, until a host writes the information block back.
    static DeviceDescription Fresh(DeviceDescription description);

    // Fills the firmware's memory with the factory defaults of its product.
    static void LoadFactoryDefaults(DeviceFirmware& firmware);

    // The code a mouse button carries from the factory (buttons 0-10).
    static std::array<uint8_t, 3> MouseButtonCode(int button);
    // The code of a keyboard key position (0-169) from the factory.
    static std::array<uint8_t, 3> KeyboardKeyCode(int position);
    // Key positions a keyboard of that size carries, in device key order.
    static std::vector<int> KeyboardPositions(uint8_t keyCount);
    // The sensor's step index for a resolution, as the firmware stores DPI stages.
    static uint16_t DpiIndex(const DeviceDescription& description, int resolution);

    static constexpr int kMouseButtons = 11;
    static constexpr int kMouseSettingsStride = 128;
    static constexpr int kMouseSettingsBlock = 86;
    static constexpr int kKeyboardSettingsStride = 25;
    static constexpr int kKeyboardSettingsBlock = 45;
    static constexpr int kLightSettingsStride = 64;  // mouse pad and headset write stride
};

}  // namespace p905::sim
