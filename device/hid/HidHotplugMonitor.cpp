/*
 * Turns hidraw udev events and virtual-bus changes into sets of one Event. Start registers that
 * event with the virtual bus once. It then opens a udev netlink monitor filtered to the hidraw
 * subsystem and runs Watch on a poll thread over the monitor's socket. Stop undoes this in order:
 * it unregisters, stops the thread, then releases the monitor.
 */
#include "device/hid/HidHotplugMonitor.h"

#include <libudev.h>
#include <poll.h>

#include "device/hid/VirtualHidBus.h"
#include "platform/DebugOutput.h"

namespace p905 {

HidHotplugMonitor::HidHotplugMonitor(Event& wake) : wake_(wake) {}

HidHotplugMonitor::~HidHotplugMonitor() { Stop(); }

bool HidHotplugMonitor::Start(bool udev) {
    if (!registered_) {
        VirtualHidBus::Instance().AddChangeEvent(&wake_);
        registered_ = true;
    }
    // A second Start returns here, leaving the open monitor and running thread as they are.
    if (thread_.IsRunning()) return true;
    if (!udev) return false;
    if (!OpenMonitor()) {
        DebugOutput::Write("HidHotplugMonitor: no udev events, detection polls only\n");
        return false;
    }
    if (!thread_.Start([this](short revents) { return Watch(revents); })) {
        CloseMonitor();
        return false;
    }
    return true;
}

void HidHotplugMonitor::Stop() {
    if (registered_) {
        VirtualHidBus::Instance().RemoveChangeEvent(&wake_);
        registered_ = false;
    }
    // The thread is stopped before the monitor is released because Watch reads monitor_ on that
    // thread.
    thread_.Stop();
    CloseMonitor();
}

bool HidHotplugMonitor::OpenMonitor() {
    context_ = udev_new();
    monitor_ = context_ ? udev_monitor_new_from_netlink(context_, "udev") : nullptr;
    if (monitor_ && udev_monitor_filter_add_match_subsystem_devtype(monitor_, "hidraw", nullptr) >= 0 &&
        udev_monitor_enable_receiving(monitor_) >= 0)
        return true;
    CloseMonitor();
    return false;
}

void HidHotplugMonitor::CloseMonitor() {
    if (monitor_) udev_monitor_unref(monitor_);
    if (context_) udev_unref(context_);
    monitor_ = nullptr;
    context_ = nullptr;
}

std::optional<PollThread::Wait> HidHotplugMonitor::Watch(short revents) {
    if (revents & POLLIN) {
        // Receiving takes one queued event off the socket. Only the fact of a change is passed on,
        // so the device is released unread.
        if (udev_device* device = udev_monitor_receive_device(monitor_)) {
            udev_device_unref(device);
            wake_.Set();
        }
    } else if (revents != 0) {
        return std::nullopt;  // the monitor socket failed: leave it to the periodic poll
    }
    // Each turn asks to wait for input on the monitor socket again.
    return PollThread::Wait{udev_monitor_get_fd(monitor_), POLLIN, -1};
}

}  // namespace p905
