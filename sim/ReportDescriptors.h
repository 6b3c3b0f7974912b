// The HID report descriptors of the virtual devices' USB interfaces.
//
// Mouse, keyboard and mouse pad have two HID interfaces:
//   interface 0 (events): keyboard or mouse, system control, and third the
//     consumer control collection (usage page 0x000C, usage 0x0001) whose
//     report 3 carries the device's notifications as one 16-bit usage;
//   interface 1 (commands): boot-style collections first, the vendor
//     collection (usage page 0xFF1C, usage 0x92, report 4, 63 bytes each way)
//     second on the mouse and fourth on the keyboard and pad.
// The headset has one HID interface (3) with a single consumer control
// collection holding its volume keys, the vendor report 4 and the 16-byte
// LED output report 0xFF.
#pragma once

#include <cstdint>
#include <vector>

#include "sim/CommandReport.h"
#include "sim/DeviceDescription.h"

namespace p905::sim {

inline constexpr uint8_t kNotificationReportId = 3;
inline constexpr uint8_t kEventInterfaceNumber = 0;

class ReportDescriptors {
public:
    static std::vector<uint8_t> EventInterface(DeviceFamily family);    // empty for the headset
    static std::vector<uint8_t> CommandInterface(DeviceFamily family);
    static uint8_t CommandInterfaceNumber(DeviceFamily family);         // 1, or 3 for the headset
    static bool HasEventInterface(DeviceFamily family);
};

}  // namespace p905::sim
