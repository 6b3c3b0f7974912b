// Opens a page's command interface on a plugged virtual device as the main
// window does: under the channel's I/O lock, connected, in the connection's mode.
#pragma once

#include <gtest/gtest.h>

#include "device/protocol/CDeviceChannel.h"
#include "sim/VirtualDevice.h"

namespace p905::test {

inline void OpenCommandInterface(CDeviceChannel& channel, sim::VirtualDevice& device, sim::Connection connection) {
    const bool receiver = connection == sim::Connection::Receiver;
    CriticalSection::Guard guard(channel.IoLock());
    CHidDevice& hid = receiver ? channel.DongleInterface() : channel.CableInterface();
    EXPECT_TRUE(hid.Open(device.CommandPath(connection), true, true, true, false));
    channel.SetConnected(true);
    channel.SetConnectionMode(receiver ? CDeviceChannel::kModeReceiver : 1);
}

}  // namespace p905::test
