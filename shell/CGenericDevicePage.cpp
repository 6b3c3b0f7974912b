/*
 * Reads a device's status on any thread and hands it to the UI thread. PollStatus reads the
 * status, sets byte 3 to the receiver mode, packs the six bytes into one message word and posts it
 * to a hidden window made in the constructor. That window's receiver unpacks the bytes and updates
 * the battery control.
 */
#include "shell/CGenericDevicePage.h"

#include <array>

#include "panels/CMpDevicePowerUI.h"

namespace p905 {

namespace {
constexpr uint32_t kStatusMessage = WM_USER + 2;
}

CGenericDevicePage::CGenericDevicePage() : statusWindow_(CreateWindowHandle(&receiver_)) {}

CGenericDevicePage::~CGenericDevicePage() {
    // Threads stop before the status window is destroyed, so no poll posts to a handle that is
    // gone.
    StopThreads();
    DestroyWindowHandle(statusWindow_);
}

bool CGenericDevicePage::CheckLink() {
    CDeviceChannel& channel = Channel();
    if (!channel.IsConnected()) return false;
    return !channel.IsDongleMode() || channel.QueryLink();
}

void CGenericDevicePage::ShowProduct(const std::string& image, const std::string& nameKey) {
    if (CControlUI* picture = FindPageControl("device_page_picture"); picture != nullptr) picture->SetBkImage(image);
    if (CControlUI* name = FindPageControl("device_page_name"); name != nullptr) name->SetText(nameKey);
}

void CGenericDevicePage::PollStatus() {
    CDeviceChannel& channel = Channel();
    if (!channel.IsConnected() || !channel.QueryLink()) return;
    std::array<uint8_t, kStatusLength> status{};
    if (channel.ReadStatus(status.data(), 2, 0) != CDeviceChannel::kOk) return;
    status[3] = channel.IsDongleMode() ? 1 : 0;
    WParam packed = 0;  // the six bytes travel in one message word
    // Byte i fills bits 8i to 8i+7. For example, bytes {0x50, 0x01, 0, 1, 0, 0} pack to
    // 0x0100000150.
    for (size_t i = 0; i < status.size(); ++i) packed |= static_cast<WParam>(status[i]) << (8 * i);
    PostMessage(statusWindow_, kStatusMessage, packed, 0);
    NotifyStatusPolled();
}

LResult CGenericDevicePage::StatusReceiver::HandleMessage(uint32_t msg, WParam wParam, LParam) {
    // Without a battery control, the posted status is dropped.
    if (msg != kStatusMessage || page.battery_ == nullptr) return 0;
    std::array<uint8_t, kStatusLength> status{};
    for (size_t i = 0; i < status.size(); ++i) status[i] = static_cast<uint8_t>(wParam >> (8 * i));
    page.battery_->UpdateFromReport(status);
    return 0;
}

}  // namespace p905
