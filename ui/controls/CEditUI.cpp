#include "ui/controls/CEditUI.h"

#include <algorithm>

#include "platform/Text.h"
#include "ui/core/CPaintManagerUI.h"
#include "ui/core/UiParse.h"

namespace p905 {

CEditUI::CEditUI() {
    // What the user types is never a language key.
    m_bResourceText = false;
}

void* CEditUI::GetInterface(std::string_view name) {
    if (Text::EqualsIgnoreCase(name, "Edit")) return this;
    return CLabelUI::GetInterface(name);
}

void CEditUI::SetText(std::string_view text) {
    CLabelUI::SetText(text);
    long length = static_cast<long>(Text::ToUtf16(m_sText).size());
    m_nSelStart = m_nSelEnd = length;
}

void CEditUI::SetEnabled(bool enabled) {
    CLabelUI::SetEnabled(enabled);
    if (!enabled) m_uButtonState = 0;
}

void CEditUI::SetMaxChar(unsigned maxChar) { m_uMaxChar = maxChar; }

void CEditUI::SetReadOnly(bool readOnly) {
    m_bReadOnly = readOnly;
    Invalidate();
}

void CEditUI::SetNumberOnly(bool numberOnly) { m_bNumberOnly = numberOnly; }

void CEditUI::SetSel(long start, long end) {
    long length = static_cast<long>(Text::ToUtf16(m_sText).size());
    if (start < 0 || start > length) start = length;
    if (end < 0 || end > length) end = length;
    m_nSelStart = std::min(start, end);
    m_nSelEnd = std::max(start, end);
}

void CEditUI::SetReplaceSel(std::string_view text) {
    std::u16string current = Text::ToUtf16(m_sText);
    std::u16string inserted = Text::ToUtf16(text);
    long start = std::clamp<long>(m_nSelStart, 0, static_cast<long>(current.size()));
    long end = std::clamp<long>(m_nSelEnd, start, static_cast<long>(current.size()));
    current.replace(static_cast<size_t>(start), static_cast<size_t>(end - start), inserted);
    m_sText = Text::ToUtf8(current);
    m_nSelStart = m_nSelEnd = start + static_cast<long>(inserted.size());
    Invalidate();
}

bool CEditUI::InsertTyped(std::u16string_view typed) {
    if (m_bNumberOnly) {
        for (char16_t c : typed) {
            if (c < u'0' || c > u'9') return false;
        }
    }
    std::u16string current = Text::ToUtf16(m_sText);
    long start = std::clamp<long>(m_nSelStart, 0, static_cast<long>(current.size()));
    long end = std::clamp<long>(m_nSelEnd, start, static_cast<long>(current.size()));
    size_t newLength = current.size() - static_cast<size_t>(end - start) + typed.size();
    if (m_uMaxChar > 0 && newLength > m_uMaxChar) return false;
    current.replace(static_cast<size_t>(start), static_cast<size_t>(end - start), typed);
    m_sText = Text::ToUtf8(current);
    m_nSelStart = m_nSelEnd = start + static_cast<long>(typed.size());
    Invalidate();
    return true;
}

void CEditUI::ApplyRange() {
    if (!m_bNumberOnly || !HasRange() || m_sText.empty()) return;
    long long value = 0;
    if (!UiParse::TryInt(m_sText, value)) value = m_nMaxValue;  // too many digits to hold: over the top
    long long clamped = std::clamp<long long>(value, m_nMinValue, m_nMaxValue);
    std::string text = std::to_string(clamped);
    if (text != m_sText) SetText(text);
}

void CEditUI::OnReturn() {
    Notify(DUI_MSGTYPE_RETURN);
}

void CEditUI::DoEvent(TEventUI& event) {
    switch (event.Type) {
        case UIEVENT_BUTTONDOWN:
        case UIEVENT_DBLCLICK:
            if (IsEnabled() && m_rcItem.Contains(event.ptMouse)) {
                m_uButtonState |= UISTATE_CAPTURED;
                SetFocus();
                if (event.Type == UIEVENT_DBLCLICK) SetSelAll();
            }
            return;
        case UIEVENT_BUTTONUP:
            m_uButtonState &= ~UISTATE_CAPTURED;
            return;
        case UIEVENT_MOUSEMOVE:
            return;
        case UIEVENT_MOUSEENTER:
            if (IsEnabled()) m_uButtonState |= UISTATE_HOT;
            return;
        case UIEVENT_MOUSELEAVE:
            m_uButtonState &= ~UISTATE_HOT;
            return;
        case UIEVENT_SETFOCUS:
            CLabelUI::DoEvent(event);
            return;
        case UIEVENT_KILLFOCUS:
            ApplyRange();
            CLabelUI::DoEvent(event);
            return;
        case UIEVENT_CHAR: {
            if (!IsEnabled() || m_bReadOnly || !m_bFocused) return;
            char32_t ch = event.chKey;
            if (ch == VK_BACK) {
                std::u16string current = Text::ToUtf16(m_sText);
                long start = std::clamp<long>(m_nSelStart, 0, static_cast<long>(current.size()));
                long end = std::clamp<long>(m_nSelEnd, start, static_cast<long>(current.size()));
                if (start == end && start > 0) --start;
                if (start == end) return;
                current.erase(static_cast<size_t>(start), static_cast<size_t>(end - start));
                m_sText = Text::ToUtf8(current);
                m_nSelStart = m_nSelEnd = start;
                Invalidate();
                Notify(DUI_MSGTYPE_TEXTCHANGED);
                return;
            }
            if (ch < 0x20 || ch == 0x7F) return;  // other control characters are keys, not text
            std::u16string typed;
            if (ch >= 0x10000 && ch <= 0x10FFFF) {
                typed.push_back(static_cast<char16_t>(0xD800 + ((ch - 0x10000) >> 10)));
                typed.push_back(static_cast<char16_t>(0xDC00 + ((ch - 0x10000) & 0x3FF)));
            } else if (ch < 0xD800 || (ch > 0xDFFF && ch < 0x10000)) {
                typed.push_back(static_cast<char16_t>(ch));
            } else {
                return;
            }
            if (InsertTyped(typed)) Notify(DUI_MSGTYPE_TEXTCHANGED);
            return;
        }
        case UIEVENT_KEYDOWN: {
            if (!IsEnabled() || !m_bFocused) break;
            long length = static_cast<long>(Text::ToUtf16(m_sText).size());
            switch (event.chKey) {
                case VK_RETURN:
                    OnReturn();
                    return;
                case VK_LEFT:
                    m_nSelStart = m_nSelEnd = std::max(0L, (m_nSelStart == m_nSelEnd ? m_nSelEnd - 1 : m_nSelStart));
                    return;
                case VK_RIGHT:
                    m_nSelStart = m_nSelEnd = std::min(length, (m_nSelStart == m_nSelEnd ? m_nSelEnd + 1 : m_nSelEnd));
                    return;
                case VK_HOME:
                    m_nSelStart = m_nSelEnd = 0;
                    return;
                case VK_END:
                    m_nSelStart = m_nSelEnd = length;
                    return;
                case VK_DELETE: {
                    if (m_bReadOnly) return;
                    std::u16string current = Text::ToUtf16(m_sText);
                    long start = std::clamp<long>(m_nSelStart, 0, length);
                    long end = std::clamp<long>(m_nSelEnd, start, length);
                    if (start == end && end < length) ++end;
                    if (start == end) return;
                    current.erase(static_cast<size_t>(start), static_cast<size_t>(end - start));
                    m_sText = Text::ToUtf8(current);
                    m_nSelStart = m_nSelEnd = start;
                    Invalidate();
                    Notify(DUI_MSGTYPE_TEXTCHANGED);
                    return;
                }
                default:
                    break;
            }
            break;
        }
        default:
            break;
    }
    CLabelUI::DoEvent(event);
}

void CEditUI::SetAttribute(std::string_view name, std::string_view value) {
    auto is = [&](std::string_view key) { return Text::EqualsIgnoreCase(name, key); };
    if (is("readonly")) SetReadOnly(UiParse::Bool(value));
    else if (is("numberonly")) SetNumberOnly(UiParse::Bool(value));
    else if (is("password")) SetPasswordMode(UiParse::Bool(value));
    else if (is("maxchar")) SetMaxChar(static_cast<unsigned>(std::max(0, UiParse::Int(value))));
    else if (is("minvalue") || is("min")) SetMinValue(UiParse::Int(value));
    else if (is("maxvalue") || is("max")) SetMaxValue(UiParse::Int(value));
    else if (is("nativebkcolor") || is("nativetextcolor") || is("tipvalue") || is("tipvaluecolor")) {
        // Look-only attributes of the text field; painting reads them later.
    } else CLabelUI::SetAttribute(name, value);
}

}  // namespace p905
