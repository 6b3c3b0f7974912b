// What a virtual device is: its USB identity, the facts its information block
// reports and the sizes of its memory regions. The presets fill these in.
#pragma once

#include <cstdint>
#include <string>

namespace p905::sim {

inline constexpr uint16_t kVendorId = 0x3A5C;
inline constexpr uint16_t kMouseCableProductId = 0x0905;
inline constexpr uint16_t kMouseReceiverProductId = 0x0906;
inline constexpr uint16_t kKeyboardCableProductId = 0x0910;
inline constexpr uint16_t kKeyboardReceiverProductId = 0x0911;
inline constexpr uint16_t kMousePadProductId = 0x0920;
inline constexpr uint16_t kHeadsetProductId = 0x0930;

inline constexpr uint16_t kInfoSignature = 0x55AA;
inline constexpr uint8_t kLayoutVersionInitialised = 11;
inline constexpr size_t kInfoBlockSize = 34;
inline constexpr size_t kKeyColourPageSize = 512;

enum class DeviceFamily : uint8_t { Mouse, Keyboard, MousePad, Headset };

struct DeviceDescription {
    DeviceFamily family = DeviceFamily::Mouse;
    std::string name;                  // short name, also the unique part of the paths
    uint16_t cableProductId = 0;
    uint16_t receiverProductId = 0;    // 0: the product has no receiver
    uint16_t versionNumber = 0x0100;   // HID version (firmware release)

    // Information block facts.
    uint8_t keyCount = 0;
    uint8_t macroCapacity = 0;         // in units of 128 bytes
    uint8_t layoutVersion = kLayoutVersionInitialised;  // 0 on a device never set up
    uint16_t sensorId = 0;
    uint8_t dpiStep = 0;
    uint16_t dpiStepCount = 0;
    uint16_t dpiBase = 0;

    // Other hardware facts.
    uint8_t ledCount = 0;
    uint16_t settingsSize = 0;         // bytes of settings memory (every profile's block)
    uint8_t profileCount = 4;          // profiles the device button steps through
    uint8_t keyColourPages = 0;        // pages of 512 bytes of per-key colours
    uint16_t lightFrameSize = 0;       // bytes of the host-driven light frame (0: no stream)
    uint16_t recoilSize = 0;           // bytes of recoil-pattern memory
    uint8_t statusSize = 6;            // bytes of status (battery, power state, ...)
};

}  // namespace p905::sim
