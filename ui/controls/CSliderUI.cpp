#include "ui/controls/CSliderUI.h"

#include <algorithm>

#include "platform/Text.h"
#include "ui/core/UiParse.h"

namespace p905 {

void* CSliderUI::GetInterface(std::string_view name) {
    if (Text::EqualsIgnoreCase(name, "Slider")) return this;
    return CProgressUI::GetInterface(name);
}

void CSliderUI::SetChangeStep(int step) {
    m_nStep = std::max(1, step);
}

CDuiSize CSliderUI::GetThumbSize() const { return {Scale(m_szThumb.cx), Scale(m_szThumb.cy)}; }

int CSliderUI::Quantize(int value) const {
    value = Clamp(value);
    if (m_nStep > 1) {
        int steps = (value - m_nMin + m_nStep / 2) / m_nStep;
        value = Clamp(m_nMin + steps * m_nStep);
    }
    return value;
}

CDuiRect CSliderUI::GetThumbRect() const {
    CDuiSize thumb = GetThumbSize();
    CDuiPoint centre = PointForValue(m_nValue);
    return {centre.x - thumb.cx / 2, centre.y - thumb.cy / 2, centre.x - thumb.cx / 2 + thumb.cx,
            centre.y - thumb.cy / 2 + thumb.cy};
}

CDuiPoint CSliderUI::PointForValue(int value) const {
    CDuiSize thumb = GetThumbSize();
    int range = std::max(1, m_nMax - m_nMin);
    value = Clamp(value);
    if (m_bHorizontal) {
        int travel = std::max(0, m_rcItem.GetWidth() - thumb.cx);
        int x = m_rcItem.left + thumb.cx / 2 +
                static_cast<int>((static_cast<long long>(value - m_nMin) * travel + range / 2) / range);
        return {x, m_rcItem.top + m_rcItem.GetHeight() / 2};
    }
    // Vertical sliders grow upwards.
    int travel = std::max(0, m_rcItem.GetHeight() - thumb.cy);
    int y = m_rcItem.bottom - thumb.cy / 2 -
            static_cast<int>((static_cast<long long>(value - m_nMin) * travel + range / 2) / range);
    return {m_rcItem.left + m_rcItem.GetWidth() / 2, y};
}

int CSliderUI::ValueAtPoint(CDuiPoint pt) const {
    CDuiSize thumb = GetThumbSize();
    long long range = m_nMax - m_nMin;
    long long offset;
    long long travel;
    if (m_bHorizontal) {
        travel = std::max(0, m_rcItem.GetWidth() - thumb.cx);
        offset = pt.x - (m_rcItem.left + thumb.cx / 2);
    } else {
        travel = std::max(0, m_rcItem.GetHeight() - thumb.cy);
        offset = (m_rcItem.bottom - thumb.cy / 2) - pt.y;
    }
    if (travel <= 0 || range <= 0) return m_nMin;
    offset = std::clamp<long long>(offset, 0, travel);
    return Quantize(m_nMin + static_cast<int>((offset * range + travel / 2) / travel));
}

void CSliderUI::DoEvent(TEventUI& event) {
    switch (event.Type) {
        case UIEVENT_BUTTONDOWN:
        case UIEVENT_DBLCLICK:
            if (IsEnabled() && m_rcItem.Contains(event.ptMouse)) {
                m_uButtonState |= UISTATE_CAPTURED | UISTATE_PUSHED;
                // A press beside the thumb jumps there; the change is reported on release.
                if (!GetThumbRect().Contains(event.ptMouse)) {
                    m_nValue = ValueAtPoint(event.ptMouse);
                    Invalidate();
                }
            }
            return;
        case UIEVENT_MOUSEMOVE:
            if ((m_uButtonState & UISTATE_CAPTURED) != 0) {
                int value = ValueAtPoint(event.ptMouse);
                if (value != m_nValue) {
                    m_nValue = value;
                    Invalidate();
                    if (m_bSendMove) Notify(DUI_MSGTYPE_MOVEVALUECHANGED);
                }
            }
            return;
        case UIEVENT_BUTTONUP:
            if ((m_uButtonState & UISTATE_CAPTURED) != 0) {
                m_uButtonState &= ~(UISTATE_CAPTURED | UISTATE_PUSHED);
                m_nValue = ValueAtPoint(event.ptMouse);
                Invalidate();
                Notify(DUI_MSGTYPE_VALUECHANGED);
            }
            return;
        case UIEVENT_SCROLLWHEEL:
            if (IsEnabled()) {
                int value = Quantize(m_nValue + (static_cast<intptr_t>(event.wParam) > 0 ? m_nStep : -m_nStep));
                if (value != m_nValue) {
                    m_nValue = value;
                    Invalidate();
                    Notify(DUI_MSGTYPE_VALUECHANGED);
                }
            }
            return;
        case UIEVENT_KEYDOWN:
            if (IsEnabled() && IsKeyboardEnabled()) {
                int delta = 0;
                if (event.chKey == VK_LEFT || event.chKey == VK_DOWN) delta = -m_nStep;
                else if (event.chKey == VK_RIGHT || event.chKey == VK_UP) delta = m_nStep;
                if (delta != 0) {
                    int value = Quantize(m_nValue + delta);
                    if (value != m_nValue) {
                        m_nValue = value;
                        Invalidate();
                        Notify(DUI_MSGTYPE_VALUECHANGED);
                    }
                    return;
                }
            }
            break;
        case UIEVENT_MOUSEENTER:
            m_uButtonState |= UISTATE_HOT;
            return;
        case UIEVENT_MOUSELEAVE:
            m_uButtonState &= ~UISTATE_HOT;
            return;
        default:
            break;
    }
    CProgressUI::DoEvent(event);
}

void CSliderUI::SetAttribute(std::string_view name, std::string_view value) {
    auto is = [&](std::string_view key) { return Text::EqualsIgnoreCase(name, key); };
    if (is("step")) SetChangeStep(UiParse::Int(value));
    else if (is("thumbsize")) SetThumbSize(UiParse::Size(value));
    else if (is("sendmove")) SetCanSendMove(UiParse::Bool(value));
    else if (is("thumbimage")) m_sThumbImage = value;
    else if (is("thumbhotimage")) m_sThumbHotImage = value;
    else if (is("thumbpushedimage")) m_sThumbPushedImage = value;
    else CProgressUI::SetAttribute(name, value);
}

}  // namespace p905
