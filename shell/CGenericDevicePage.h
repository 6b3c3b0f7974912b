// The page of a product family whose own page class is not part of the
// program yet: it shows the product's picture and name, answers the link
// check through the receiver and polls the battery, so that the product's
// entry, its connection and its battery already work.
#pragma once

#include <string>

#include "device/models/CTorvaneUSBDevice.h"

namespace p905 {

class CMpDevicePowerUI;

class CGenericDevicePage : public CTorvaneUSBDevice {
public:
    static constexpr uint32_t kStatusLength = 6;

    CGenericDevicePage();  // on the UI thread
    ~CGenericDevicePage() override;

    void SetBatteryControl(CMpDevicePowerUI* battery) { battery_ = battery; }
    // The product's picture and name (a language key) on the page.
    void ShowProduct(const std::string& image, const std::string& nameKey);
    // True by cable; through the receiver only while the device behind it answers.
    bool CheckLink() override;
    // Reads the status (battery level and state) and shows it on the battery
    // control. Any thread: the control is updated on the UI thread.
    void PollStatus() override;

private:
    // Carries a status from any thread to the UI thread.
    struct StatusReceiver : ::p905::IMessageTarget {
        explicit StatusReceiver(CGenericDevicePage& page) : page(page) {}
        LResult HandleMessage(uint32_t msg, WParam wParam, LParam lParam) override;
        CGenericDevicePage& page;
    };

    CMpDevicePowerUI* battery_ = nullptr;
    StatusReceiver receiver_{*this};
    WindowHandle statusWindow_ = 0;
};

}  // namespace p905
