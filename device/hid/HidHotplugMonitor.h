// Wakes the device detection early when HID interfaces come or go: udev
// events of the hidraw subsystem for real devices, plug and unplug on the
// virtual bus. The detection keeps its periodic poll as the fallback, so a
// missed event only delays it.
#pragma once

#include <thread>

#include "platform/Event.h"

namespace p905 {

class HidHotplugMonitor {
public:
    explicit HidHotplugMonitor(Event& wake);  // set on every change
    ~HidHotplugMonitor();                     // stops and joins the thread
    HidHotplugMonitor(const HidHotplugMonitor&) = delete;
    HidHotplugMonitor& operator=(const HidHotplugMonitor&) = delete;

    // Starts watching. Virtual-bus changes wake from here on in any case; the
    // result says whether udev events are watched too (false without netlink,
    // as in some containers).
    bool Start();
    void Stop();
    bool WatchesUdev() const { return thread_.joinable(); }

private:
    Event& wake_;
    bool registered_ = false;
    int stopFd_ = -1;
    std::thread thread_;
};

}  // namespace p905
