/*
 * Turns a battery report into the look of one device's power controls. UpdateFromReport copies the
 * report into a fixed zero-filled buffer, ignores levels above 100, then sets the bar, the percent
 * text, the wireless logo, the charge-state image and the phone picture, each from one byte.
 * FindChild looks a child up by name once and keeps it in its own field, and a failed lookup is
 * retried on the next call. The kind set by SetKindAndVariant decides whether the logo and the
 * phone are touched.
 */
#include "panels/CMpDevicePowerUI.h"

#include <algorithm>
#include <array>

#include "device/hid/DeviceKinds.h"
#include "platform/Text.h"
#include "ui/controls/CProgressUI.h"
#include "ui/core/CPaintManagerUI.h"

namespace p905 {

void* CMpDevicePowerUI::GetInterface(std::string_view name) {
    if (Text::EqualsIgnoreCase(name, "MpDevicePower")) return this;
    return CHorizontalLayoutUI::GetInterface(name);
}

bool CMpDevicePowerUI::Activate() {
    if (!CHorizontalLayoutUI::Activate()) return false;
    // The selection change is sent only when the base class accepted the activation and the
    // control has a manager.
    if (m_pManager != nullptr) m_pManager->SendNotify(this, DUI_MSGTYPE_SELECTCHANGED);
    return true;
}

void CMpDevicePowerUI::SetKindAndVariant(int kind, int variant) {
    m_kind = kind;
    m_variant = variant;
}

CControlUI* CMpDevicePowerUI::FindChild(CControlUI*& cache, std::string_view name) {
    // A null cache means the child has not been found yet; a control without a manager looks
    // nothing up and gets null.
    if (cache == nullptr && m_pManager != nullptr) cache = m_pManager->FindSubControlByName(this, name);
    return cache;
}

void CMpDevicePowerUI::ShowPowerLayout(bool show) {
    if (CControlUI* layout = FindChild(m_layout, "device_power_Layout"); layout != nullptr) layout->SetVisible(show);
}

std::string CMpDevicePowerUI::ChargeStateImage(uint8_t state) {
    switch (state) {
        case 0: return "file='power/powered.png'";
        case 1: return "file='power/powering.png'";
        case 2: return "file='power/power.png'";
        default: return {};
    }
}

std::string CMpDevicePowerUI::PhoneTypeName(uint8_t type) {
    switch (type) {
        case 1: return "Phone_type_iphone";
        case 2: return "Phone_type_samsung";
        case 3: return "Phone_type_other";
        default: return "Phone_type_no_device";
    }
}

void CMpDevicePowerUI::UpdateFromReport(std::span<const uint8_t> report) {
    std::array<uint8_t, kReportLength> bytes{};
    // At most kReportLength bytes are copied and the rest stay zero, so a 2-byte report reads byte
    // 5 as 0, which gives "Phone_type_no_device".
    std::copy_n(report.begin(), std::min(report.size(), bytes.size()), bytes.begin());
    const int level = bytes[0];
    // A byte holds 0 to 255, and a level above 100 returns before any control changes.
    if (level > kHighestLevel) return;

    // The bar shows the part that is used up.
    if (auto* bar = static_cast<CProgressUI*>(
            FindChild(m_progress, "device_Power_progress") != nullptr ? m_progress->GetInterface("Progress") : nullptr);
        bar != nullptr) {
        // Level 70 sets the bar to 30.
        bar->SetValue(kHighestLevel - level);
    }
    if (CControlUI* value = FindChild(m_value, "device_power_value"); value != nullptr) {
        value->SetText(Text::Format("%d%s", level, "%"));
    }
    if (m_kind == kKindMouseCable) {
        if (CControlUI* logo = FindChild(m_wirelessLogo, "device_wuxian_logo"); logo != nullptr) {
            logo->SetVisible(bytes[3] != 0);
        }
    }
    if (const std::string image = ChargeStateImage(bytes[1]); !image.empty()) {
        if (CControlUI* status = FindChild(m_status, "device_power_status"); status != nullptr) status->SetBkImage(image);
        // Only a known charge state (0, 1 or 2) makes the bar visible; any other state leaves the
        // status image and the bar as they were.
        if (m_progress != nullptr) m_progress->SetVisible(true);
    }
    if (m_kind == kKindMousePad) {
        if (CControlUI* phone = FindChild(m_phoneType, "device_phone_type"); phone != nullptr) {
            const std::string name = PhoneTypeName(bytes[5]);
            phone->SetToolTip(name);
            phone->SetBkImage("file='power/" + name + ".png'");
        }
    }
}

}  // namespace p905
