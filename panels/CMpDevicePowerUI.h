// The battery control of one product in the device strip (skin tag
// "MpDevicePower", built from "XML\CustomControlXML\MpDevicePower.xml"): the
// charge level as text and as a bar, the charge state, the wireless mark of a
// mouse behind its receiver and, on a charging pad, the phone lying on it.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "ui/layout/CHorizontalLayoutUI.h"

namespace p905 {

class CControlUI;

class CMpDevicePowerUI : public CHorizontalLayoutUI {
public:
    static constexpr ControlClass kControlClass{"CMpDevicePowerUI", "MpDevicePower", &NewControl<CMpDevicePowerUI>};
    static constexpr size_t kReportLength = 64;
    static constexpr int kHighestLevel = 100;

    std::string GetClass() const override { return "MpDevicePower"; }
    void* GetInterface(std::string_view name) override;
    bool Activate() override;

    void SetKindAndVariant(int kind, int variant);
    int Kind() const { return m_kind; }
    int Variant() const { return m_variant; }
    void ShowPowerLayout(bool show);

    // A battery report: byte 0 the level in percent (above 100 changes
    // nothing), byte 1 the charge state, byte 3 the wireless mark (mouse),
    // byte 5 the phone on a charging pad. Shorter reports count as zero-filled,
    // longer ones are cut to 64 bytes.
    void UpdateFromReport(std::span<const uint8_t> report);

    // The image string of a charge state and of a phone type.
    static std::string ChargeStateImage(uint8_t state);
    static std::string PhoneTypeName(uint8_t type);

private:
    CControlUI* FindChild(CControlUI*& cache, std::string_view name);

    int m_kind = 0;
    int m_variant = 0;
    CControlUI* m_value = nullptr;
    CControlUI* m_wirelessLogo = nullptr;
    CControlUI* m_progress = nullptr;
    CControlUI* m_status = nullptr;
    CControlUI* m_phoneType = nullptr;
    CControlUI* m_layout = nullptr;
};

}  // namespace p905
