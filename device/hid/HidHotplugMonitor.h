// Wakes the device detection early when HID interfaces come or go: udev
// events of the hidraw subsystem for real devices, plug and unplug on the
// virtual bus. The detection keeps its periodic poll as the fallback, so a
// missed event only delays it.
#pragma once

#include <optional>

#include "platform/Event.h"
#include "platform/PollThread.h"

struct udev;
struct udev_monitor;

namespace p905 {

class HidHotplugMonitor {
public:
    explicit HidHotplugMonitor(Event& wake);  // set on every change
    ~HidHotplugMonitor();                     // stops and joins the thread
    HidHotplugMonitor(const HidHotplugMonitor&) = delete;
    HidHotplugMonitor& operator=(const HidHotplugMonitor&) = delete;

    // Starts watching. Virtual-bus changes wake from here on in any case; the
    // result says whether udev events are watched too (false without netlink,
    // as in some containers, or when `udev` is false).
    bool Start(bool udev = true);
    void Stop();
    bool WatchesUdev() const { return thread_.IsRunning(); }

private:
    bool OpenMonitor();
    void CloseMonitor();
    // One turn of the watching thread: passes an event on, waits for the next.
    std::optional<PollThread::Wait> Watch(short revents);

    Event& wake_;
    bool registered_ = false;
    udev* context_ = nullptr;
    udev_monitor* monitor_ = nullptr;
    PollThread thread_;
};

}  // namespace p905
