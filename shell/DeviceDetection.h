// The device detection that runs in the main window's thread slot 0. It binds
// newly present HID interfaces to free rows of the working device table and
// notices when a bound interface has gone, telling the main window with
// UWM_DEVICE_ARRIVED and UWM_DEVICE_REMOVED (sent: it waits while the window
// builds or updates the page). After its first pass it posts
// UWM_INSTANCE_MSG, which first shows the window.
//
// It does not poll: it waits on its exit event and on the hot-plug monitor
// (udev events of hidraw, plug and unplug on the virtual bus), enumerates
// only when something changed (and once at start) and only while a row is
// free, and checks the bound paths on every change. A path that matched but
// could not be opened is tried again after 100 ms, then less and less often;
// without udev events a slow fallback pass covers what the monitor cannot see.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Event.h"
#include "platform/WindowMessages.h"

namespace p905 {

class CHidDevice;
class IHidBackend;
class SupportedDeviceTable;

class DeviceDetection {
public:
    static constexpr uint32_t kRetryMs = 100;
    static constexpr uint32_t kFallbackMs = 3000;

    // The table must outlive the detection. A null backend: the process-wide selection.
    explicit DeviceDetection(SupportedDeviceTable& table, std::shared_ptr<IHidBackend> backend = nullptr);
    ~DeviceDetection();
    DeviceDetection(const DeviceDetection&) = delete;
    DeviceDetection& operator=(const DeviceDetection&) = delete;

    // The thread's body: runs until the exit event is set.
    void Run(WindowHandle mainWindow, Event& exitEvent);

    // Another pass soon: the main window could not open a bound interface
    // and freed its row again.
    void RequestRescan();
    // With `udev` false the hot-plug monitor watches the virtual bus only,
    // as where netlink is missing (tests of the fallback).
    void SetWatchUdev(bool udev) { watchUdev_ = udev; }
    void SetFallbackMs(uint32_t ms) { fallbackMs_ = ms; }

    // Measurements: enumerations of the HID paths, the count when the last
    // removal was found, and whether the first pass is done.
    uint64_t Enumerations() const { return enumerations_; }
    uint64_t EnumerationsAtLastRemoval() const { return enumerationsAtRemoval_; }
    bool FirstPassDone() const { return firstPassDone_; }

private:
    // Enumerates and binds every free row it can; false when the paths could
    // not be listed. `openFailed` tells whether a matching path could not be opened.
    bool BindNewPaths(WindowHandle mainWindow, Event& exitEvent, bool* openFailed);
    // Frees every bound row whose interface has gone and tells the window.
    void CheckBoundRows(WindowHandle mainWindow, Event& exitEvent);
    bool StillPresent(const std::string& path, uint16_t vendorId, uint16_t productId);
    // Sends to the main window and waits until it was handled, or the exit event is set.
    static bool SendAndWait(WindowHandle window, uint32_t msg, WParam wParam, Event& exitEvent);
    // The wait before trying a path that could not be opened again: 100 ms, then doubling.
    uint32_t NextWait();
    bool HasFreeRow() const;

    SupportedDeviceTable& table_;
    std::shared_ptr<IHidBackend> backend_;
    std::unique_ptr<CHidDevice> probe_;  // made on first use, kept for the run
    Event wake_{false};
    std::atomic<bool> rescanAsked_{false};
    bool watchUdev_ = true;
    uint32_t fallbackMs_ = kFallbackMs;
    uint32_t retryMs_ = kRetryMs;
    std::atomic<uint64_t> enumerations_{0};
    std::atomic<uint64_t> enumerationsAtRemoval_{0};
    std::atomic<bool> firstPassDone_{false};
};

}  // namespace p905
