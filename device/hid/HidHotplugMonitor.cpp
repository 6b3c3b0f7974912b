#include "device/hid/HidHotplugMonitor.h"

#include <libudev.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>

#include "device/hid/VirtualHidBus.h"
#include "platform/DebugOutput.h"

namespace p905 {

HidHotplugMonitor::HidHotplugMonitor(Event& wake) : wake_(wake) {}

HidHotplugMonitor::~HidHotplugMonitor() { Stop(); }

bool HidHotplugMonitor::Start() {
    if (!registered_) {
        VirtualHidBus::Instance().AddChangeEvent(&wake_);
        registered_ = true;
    }
    if (thread_.joinable()) return true;

    udev* context = udev_new();
    udev_monitor* monitor = context ? udev_monitor_new_from_netlink(context, "udev") : nullptr;
    if (!monitor || udev_monitor_filter_add_match_subsystem_devtype(monitor, "hidraw", nullptr) < 0 ||
        udev_monitor_enable_receiving(monitor) < 0) {
        if (monitor) udev_monitor_unref(monitor);
        if (context) udev_unref(context);
        DebugOutput::Write("HidHotplugMonitor: no udev events, detection polls only\n");
        return false;
    }
    stopFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stopFd_ < 0) {
        udev_monitor_unref(monitor);
        udev_unref(context);
        return false;
    }
    thread_ = std::thread([this, context, monitor] {
        pollfd fds[2] = {{stopFd_, POLLIN, 0}, {udev_monitor_get_fd(monitor), POLLIN, 0}};
        for (;;) {
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR) continue;
                break;
            }
            if (fds[0].revents != 0) break;
            if (fds[1].revents & POLLIN) {
                if (udev_device* device = udev_monitor_receive_device(monitor)) {
                    udev_device_unref(device);
                    wake_.Set();
                }
            } else if (fds[1].revents != 0) {
                break;  // the monitor socket failed: leave it to the periodic poll
            }
        }
        udev_monitor_unref(monitor);
        udev_unref(context);
    });
    return true;
}

void HidHotplugMonitor::Stop() {
    if (registered_) {
        VirtualHidBus::Instance().RemoveChangeEvent(&wake_);
        registered_ = false;
    }
    if (thread_.joinable()) {
        const uint64_t one = 1;
        while (::write(stopFd_, &one, sizeof one) < 0 && errno == EINTR) {
        }
        thread_.join();
    }
    if (stopFd_ >= 0) {
        ::close(stopFd_);
        stopFd_ = -1;
    }
}

}  // namespace p905
