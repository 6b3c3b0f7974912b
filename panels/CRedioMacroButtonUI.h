// A button that can pulse its image (skin tag "RedioMacroButton"): while
// pulsing, every 50 ms its normal image becomes the "redioimage" at the next
// fade level, falling by 20 to 80 and rising by 20 to 255 again.
#pragma once

#include <string>

#include "ui/controls/CButtonUI.h"

namespace p905 {

class CRedioMacroButtonUI : public CButtonUI {
public:
    static constexpr ControlClass kControlClass{"CRedioMacroButtonUI", "RedioMacroButton",
                                                &NewControl<CRedioMacroButtonUI>};
    static constexpr uintptr_t kPulseTimer = 100;
    static constexpr uint32_t kPulseMs = 50;
    static constexpr int kFadeStep = 20;
    static constexpr int kFadeLow = 80;
    static constexpr int kFadeHigh = 255;

    std::string GetClass() const override { return "RedioMacroButton"; }
    void* GetInterface(std::string_view name) override;
    void SetAttribute(std::string_view name, std::string_view value) override;
    void DoEvent(TEventUI& event) override;

    std::string GetRedioImage() const { return m_sRedioImage; }
    void SetRedioImage(std::string_view image) { m_sRedioImage = image; }
    int GetFadeLevel() const { return m_fade; }
    bool IsPulsing() const { return m_bPulsing; }
    // Starts or stops the pulse (its timer on the window's manager).
    void SetPulsing(bool pulsing);

private:
    static const AttributeSetter<CRedioMacroButtonUI> kAttributes[];
    void StepFade();

    std::string m_sRedioImage;
    int m_fade = kFadeHigh;
    bool m_bRising = false;
    bool m_bPulsing = false;
};

}  // namespace p905
