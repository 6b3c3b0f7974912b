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
    if (value == m_nValue) return;
    m_nValue = value;
    Invalidate();
}

void CProgressUI::SetAttribute(std::string_view name, std::string_view value) {
    auto is = [&](std::string_view key) { return Text::EqualsIgnoreCase(name, key); };
    if (is("hor")) SetHorizontal(UiParse::Bool(value));
    else if (is("min")) SetMinValue(UiParse::Int(value));
    else if (is("max")) SetMaxValue(UiParse::Int(value));
    else if (is("value")) SetValue(UiParse::Int(value));
    else CLabelUI::SetAttribute(name, value);
}

}  // namespace p905
