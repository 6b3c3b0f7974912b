#include "shell/DeviceDetection.h"

#include <algorithm>

#include "device/hid/CHidDevice.h"
#include "device/hid/HidHotplugMonitor.h"
#include "device/hid/SupportedDeviceTable.h"
#include "platform/AppMessages.h"
#include "platform/DebugOutput.h"
#include "shell/MainWndMessages.h"

namespace p905 {

DeviceDetection::DeviceDetection(SupportedDeviceTable& table, std::shared_ptr<IHidBackend> backend)
    : table_(table), backend_(std::move(backend)) {}

DeviceDetection::~DeviceDetection() = default;

void DeviceDetection::RequestRescan() {
    rescanAsked_ = true;
    wake_.Set();
}

bool DeviceDetection::SendAndWait(WindowHandle window, uint32_t msg, WParam wParam, Event& exitEvent) {
    // The window may be shutting down and waiting for this thread: never
    // wait for it without also watching the exit event.
    auto handled = std::make_shared<Event>(true);
    if (!SendMessageCallback(window, msg, wParam, 0, [handled](LResult) { handled->Set(); })) return false;
    return Event::WaitAny({&exitEvent, handled.get()}, kInfinite) == 1;
}

void DeviceDetection::Run(WindowHandle mainWindow, Event& exitEvent) {
    // The exit event is not reset here: a stop that came before this thread
    // got going would be lost, and the stop would wait for ever.
    if (!probe_) probe_ = backend_ ? std::make_unique<CHidDevice>(backend_) : std::make_unique<CHidDevice>();
    HidHotplugMonitor monitor(wake_);
    const bool udev = monitor.Start(watchUdev_);

    bool changed = true;  // the first pass
    for (;;) {
        bool openFailed = false;
        if (changed || rescanAsked_.exchange(false)) {
            if (HasFreeRow() && !BindNewPaths(mainWindow, exitEvent, &openFailed)) {
                DebugOutput::Write("设备枚举失败");
                openFailed = true;  // tried again like a path that could not be opened
            }
            if (!firstPassDone_.exchange(true)) PostMessage(mainWindow, UWM_INSTANCE_MSG, 0, 0);
            CheckBoundRows(mainWindow, exitEvent);
        }
        if (exitEvent.IsSet()) break;
        const uint32_t wait = openFailed ? NextWait() : (udev ? kInfinite : fallbackMs_);
        if (!openFailed) retryMs_ = kRetryMs;
        const int woken = Event::WaitAny({&exitEvent, &wake_}, wait);
        if (woken == 0) break;
        changed = true;
    }
    DebugOutput::Write("抓取设备线程设定退出");
}

bool DeviceDetection::HasFreeRow() const {
    const std::vector<SupportedDeviceRow> rows = table_.Rows();
    return std::any_of(rows.begin(), rows.end(), [](const SupportedDeviceRow& row) { return row.path.empty(); });
}

uint32_t DeviceDetection::NextWait() {
    const uint32_t wait = retryMs_;
    retryMs_ = std::min(retryMs_ * 2, fallbackMs_);
    return wait;
}

bool DeviceDetection::BindNewPaths(WindowHandle mainWindow, Event& exitEvent, bool* openFailed) {
    ++enumerations_;
    if (!probe_->Enumerate()) return false;
    while (const std::optional<std::string> path = probe_->NextPath()) {
        if (exitEvent.IsSet()) break;
        if (table_.PreMatch(*path) < 0) continue;
        if (!probe_->Open(*path, true, false, true, false)) {
            // Gone since the listing, or not yet ours to open: next time.
            *openFailed = true;
            continue;
        }
        const int row = table_.Bind(*path, *probe_);
        probe_->Close();
        if (row >= 0) table_.SetConnected(row, true);
        if (row >= 0) SendAndWait(mainWindow, UWM_DEVICE_ARRIVED, static_cast<WParam>(row), exitEvent);
    }
    probe_->FreePathList();
    return true;
}

void DeviceDetection::CheckBoundRows(WindowHandle mainWindow, Event& exitEvent) {
    for (size_t i = 0; i < table_.Size() && !exitEvent.IsSet(); ++i) {
        const SupportedDeviceRow row = table_.Row(i);
        if (row.path.empty()) continue;
        if (StillPresent(row.path, row.vendorId, row.productId)) continue;
        enumerationsAtRemoval_ = enumerations_.load();
        table_.Unbind(static_cast<int>(i));
        SendAndWait(mainWindow, UWM_DEVICE_REMOVED, i, exitEvent);
    }
}

bool DeviceDetection::StillPresent(const std::string& path, uint16_t vendorId, uint16_t productId) {
    // Opened without access rights, as a presence test; a node number that
    // another device took over meanwhile is not the bound interface.
    if (!probe_->Open(path, false, false, true, false)) return false;
    const bool same = probe_->VendorID() == vendorId && probe_->ProductID() == productId;
    probe_->Close();
    return same;
}

}  // namespace p905
