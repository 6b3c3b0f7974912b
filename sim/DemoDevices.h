// The demo mode: P905_SIMULATE names virtual devices that are plugged into
// the virtual HID bus at start, so that the program runs without hardware.
//
//   P905_SIMULATE=mouse,keyboard-receiver,pad,headset
//
// Each item is a product followed by options, joined with '-':
//   products: mouse, keyboard, pad (or mousepad), headset
//   connection: cable (the default), receiver, both
//   mouse sensor: 3104 (default), 3325, 8925; keyboard size: 104 (default), 126
//   fresh (layout version 0: the host initialises it), unlinked (receiver without its device), slow (50 ms per report)
// An item naming a product already listed adds that connection to the same
// device (its sensor or size options are then ignored: the first item made it). "1", "on", "yes", "demo" and "default" stand for the list above;
// "0", "off", "no" and an empty value leave simulation off.
#pragma once

#include <string>
#include <string_view>

#include "sim/VirtualDevice.h"

namespace p905::sim {

inline constexpr const char* kSimulateVariable = "P905_SIMULATE";
inline constexpr const char* kDefaultDemoDevices = "mouse,keyboard-receiver,pad,headset";

class DemoDevices {
public:
    // Reads P905_SIMULATE. When it asks for simulation: enables the virtual
    // bus (CHidDevice then finds these devices) and plugs the devices it
    // names. Returns the number of devices plugged; -1 when simulation is off.
    static int PlugFromEnvironment();
    // The same from a list; unknown items are reported to the debug output and skipped.
    static int Plug(std::string_view list);
    // The demo device of a product family, or null.
    static VirtualDevice* Find(DeviceFamily family);
    // Unplugs and destroys every demo device (program exit, tests).
    static void UnplugAll();
};

// For the program's entry point: DemoDevices::PlugFromEnvironment().
int PlugPresetFromEnvironment();

}  // namespace p905::sim
