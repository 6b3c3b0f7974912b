/*
 * Keeps a value clamped to the range from m_nMin to m_nMax and paints the share of the control it
 * stands for. Every setter clamps again, so changing the range pulls the value back inside it.
 * GetValueRect turns the value into a rectangle that grows from the left, or from the bottom when
 * not horizontal, and painting clips the fore colour and fore image to that rectangle.
 */
#include "ui/controls/CProgressUI.h"

#include <algorithm>

#include "platform/Text.h"
#include "ui/core/UiParse.h"

namespace p905 {

void* CProgressUI::GetInterface(std::string_view name) {
    if (Text::EqualsIgnoreCase(name, "Progress")) return this;
    return CLabelUI::GetInterface(name);
}

int CProgressUI::Clamp(int value) const {
    // The upper bound is never below the minimum; with min 50 and max 10, every value becomes 50.
    return std::clamp(value, m_nMin, std::max(m_nMin, m_nMax));
}

void CProgressUI::SetHorizontal(bool horizontal) {
    m_bHorizontal = horizontal;
    Invalidate();
}

void CProgressUI::SetMinValue(int min) {
    m_nMin = min;
    m_nValue = Clamp(m_nValue);
    Invalidate();
}

void CProgressUI::SetMaxValue(int max) {
    m_nMax = max;
    m_nValue = Clamp(m_nValue);
    Invalidate();
}

void CProgressUI::SetValue(int value) {
    value = Clamp(value);
    // An unchanged value skips the repaint.
    if (value == m_nValue) return;
    m_nValue = value;
    Invalidate();
}

const AttributeSetter<CProgressUI> CProgressUI::kAttributes[] = {
    {"hor", [](CProgressUI& c, std::string_view v) { c.SetHorizontal(UiParse::Bool(v)); }},
    {"min", [](CProgressUI& c, std::string_view v) { c.SetMinValue(UiParse::Int(v)); }},
    {"max", [](CProgressUI& c, std::string_view v) { c.SetMaxValue(UiParse::Int(v)); }},
    {"value", [](CProgressUI& c, std::string_view v) { c.SetValue(UiParse::Int(v)); }},
    {"forecolor", [](CProgressUI& c, std::string_view v) { c.SetForeColor(UiParse::Color(v)); }},
};

void CProgressUI::SetAttribute(std::string_view name, std::string_view value) {
    if (!AttributeSetter<CProgressUI>::Apply(kAttributes, *this, name, value)) CLabelUI::SetAttribute(name, value);
}

CDuiRect CProgressUI::GetValueRect() const {
    // The range is at least 1 to avoid dividing by zero, and long long keeps part times width from
    // overflowing. Example: min 0, max 200, value 50, width 300 gives 50*300/200 = 75, so right =
    // left + 75.
    const long long range = std::max(1, m_nMax - m_nMin);
    const long long part = Clamp(m_nValue) - m_nMin;
    CDuiRect rc = m_rcItem;
    if (m_bHorizontal) rc.right = rc.left + static_cast<int>(part * rc.GetWidth() / range);
    else rc.top = rc.bottom - static_cast<int>(part * rc.GetHeight() / range);
    return rc;
}

void CProgressUI::PaintStatusImage(IRenderContext& context) {
    CDuiRect value = GetValueRect();
    // A value at the minimum gives an empty rectangle, and nothing is painted.
    if (value.IsEmpty()) return;
    const CDuiSize round{Scale(m_cxyBorderRound.cx), Scale(m_cxyBorderRound.cy)};
    // The value part: the fore colour, then the fore image cut at the value.
    context.PushClip(value);
    if (m_dwForeColor != 0) context.FillRect(m_rcItem, m_dwForeColor, round);
    if (!m_sForeImage.empty()) context.DrawImage(m_rcItem, m_sForeImage);
    context.PopClip();
}

}  // namespace p905
