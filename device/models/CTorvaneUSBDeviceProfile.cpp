// What every page with a profile and a worker does the same way: where the
// profile lives and how it is loaded and saved, the profile selector's
// binding, the device reads that run on the worker and come back to the UI
// thread, and the status a poll shows.
#include <algorithm>

#include "device/models/CTorvaneUSBDevice.h"
#include "device/models/IProfileSelectorPanel.h"
#include "device/models/SettingsWriter.h"
#include "profiles/CBasicProfiledata.h"

namespace p905 {

// ---- Profile ----

void CTorvaneUSBDevice::SetProfileLocation(const std::string& userFolder, const std::string& profileName) {
    location_.Set(userFolder, profileName);
}

void CTorvaneUSBDevice::SetProfilePaths() {
    if (CBasicProfiledata* profile = PageProfile(); profile != nullptr) location_.ApplyTo(*profile);
}

void CTorvaneUSBDevice::LoadProfile() {
    CBasicProfiledata* profile = PageProfile();
    if (profile == nullptr) return;
    location_.Load(*profile);
    TakeProfileIntoPage();
}

void CTorvaneUSBDevice::LoadDefaultProfile() {
    CBasicProfiledata* profile = PageProfile();
    if (profile == nullptr) return;
    profile->LoadProfile(profile->GetDefaultProfilePath());
    TakeProfileIntoPage();
}

void CTorvaneUSBDevice::StoreProfile() {
    if (CBasicProfiledata* profile = PageProfile(); profile != nullptr) ProfileLocation::Store(*profile, modelFolder_);
}

// The selector names the profile the page shows from the start.
void CTorvaneUSBDevice::InitProfileSelector() {
    CBasicProfiledata* profile = PageProfile();
    if (profile == nullptr) return;
    BindProfileSelector(location_.UserFolder(), profile->GetDefaultProfilePath());
    ReloadProfileSelector();
    if (ProfileSelector() != nullptr) LoadProfile();
}

// ---- Work carried to the UI thread ----

void CTorvaneUSBDevice::RunOnUiThread(UiStep step) {
    {
        std::lock_guard<std::mutex> guard(uiStepsMutex_);
        uiSteps_.push_back(std::move(step));
    }
    PostMessage(ownWindow_, kUiStepsMessage, 0, 0);
}

void CTorvaneUSBDevice::RunUiSteps() {
    std::vector<UiStep> steps;
    {
        std::lock_guard<std::mutex> guard(uiStepsMutex_);
        steps.swap(uiSteps_);
    }
    for (UiStep& step : steps) step();
}

void CTorvaneUSBDevice::ReadOnWorker(SettingsWriter& worker, std::function<UiStep()> read) {
    ++readsStarted_;
    worker.Post([this, read = std::move(read)] {
        RunOnUiThread([this, take = read()] {
            if (take) take();
            ++readsTaken_;
        });
    });
}

bool CTorvaneUSBDevice::ReadActiveSettings(std::span<uint8_t> block, uint32_t stride, uint8_t& index, bool linkTest) {
    channel_.SetLightPaused(false);
    if (!channel_.IsConnected()) return false;
    if (linkTest && !channel_.QueryLink()) return false;
    if (channel_.ReadSettings(&index, 1, 0) != CDeviceChannel::kOk) return false;
    return channel_.ReadSettings(block.data(), static_cast<uint32_t>(block.size()), uint32_t{index} * stride) ==
           CDeviceChannel::kOk;
}

// ---- Status ----

void CTorvaneUSBDevice::PostStatus(const IBatteryDisplay::Status& status) {
    RunOnUiThread([this, status] {
        lastStatus_ = status;
        CControlUI* entry = DeviceEntry();
        auto* display = entry != nullptr
                            ? static_cast<IBatteryDisplay*>(entry->GetInterface(IBatteryDisplay::kInterfaceName))
                            : nullptr;
        if (display != nullptr) display->ShowStatus(status);
        NotifyStatusPolled(status[4]);
    });
}

}  // namespace p905
