/*
 * Pulses a button's image. SetPulsing starts or stops a timer on the manager, and each tick of
 * that timer moves the fade level one step and sets the normal image to the redio image at that
 * fade. The timer is killed on every tick and set again only while pulsing, so a SetPulsing(false)
 * between ticks ends the pulse.
 */
#include "panels/CRedioMacroButtonUI.h"

#include <string>

#include "platform/Text.h"
#include "ui/core/CPaintManagerUI.h"

namespace p905 {

void* CRedioMacroButtonUI::GetInterface(std::string_view name) {
    if (Text::EqualsIgnoreCase(name, "RedioMacroButton")) return this;
    return CButtonUI::GetInterface(name);
}

const AttributeSetter<CRedioMacroButtonUI> CRedioMacroButtonUI::kAttributes[] = {
    {"redioimage", [](CRedioMacroButtonUI& c, std::string_view v) { c.SetRedioImage(v); }},
};

void CRedioMacroButtonUI::SetAttribute(std::string_view name, std::string_view value) {
    // Any attribute other than "redioimage" falls through to the button.
    if (!AttributeSetter<CRedioMacroButtonUI>::Apply(kAttributes, *this, name, value)) {
        CButtonUI::SetAttribute(name, value);
    }
}

void CRedioMacroButtonUI::SetPulsing(bool pulsing) {
    m_bPulsing = pulsing;
    if (m_pManager == nullptr) return;
    if (pulsing) m_pManager->SetTimer(this, kPulseTimer, kPulseMs);
    else m_pManager->KillTimer(this, kPulseTimer);
}

void CRedioMacroButtonUI::StepFade() {
    if (m_bRising) {
        m_fade += kFadeStep;
        // Rising from 240 gives 260, which is over 254, so it is clamped to 255 and the direction
        // flips.
        if (m_fade > kFadeHigh - 1) {
            m_fade = kFadeHigh;
            m_bRising = false;
        }
    } else {
        m_fade -= kFadeStep;
        // Falling runs 255, 235, and on to 95; the next step gives 75, which is clamped to 80, and
        // rising begins.
        if (m_fade <= kFadeLow) {
            m_fade = kFadeLow;
            m_bRising = true;
        }
    }
}

void CRedioMacroButtonUI::DoEvent(TEventUI& event) {
    // Every event except this control's own pulse timer goes to the button unchanged.
    if (event.Type != UIEVENT_TIMER || event.wParam != kPulseTimer) {
        CButtonUI::DoEvent(event);
        return;
    }
    if (m_pManager != nullptr) m_pManager->KillTimer(this, kPulseTimer);
    // Without a redio image a tick changes nothing, but the timer is still set again below.
    if (!m_sRedioImage.empty()) {
        StepFade();
        SetNormalImage("res='" + m_sRedioImage + "' fade='" + std::to_string(m_fade) + "'");
    }
    if (m_bPulsing && m_pManager != nullptr) m_pManager->SetTimer(this, kPulseTimer, kPulseMs);
}

}  // namespace p905
