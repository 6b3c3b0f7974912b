#include "shell/CGenericDevicePage.h"

#include <array>

#include "panels/CMpDevicePowerUI.h"

namespace p905 {

CGenericDevicePage::~CGenericDevicePage() { StopThreads(); }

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
    if (battery_ != nullptr) battery_->UpdateFromReport(status);
    NotifyStatusPolled();
}

}  // namespace p905
