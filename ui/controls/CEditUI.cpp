/*
 * Implements the single-line field's editing on top of the label. The text stays UTF-8 in m_sText,
 * while the caret and selection (m_nSelStart <= m_nSelEnd) count UTF-16 units, so each edit
 * converts the text to UTF-16, changes it there and converts it back. DoEvent sends presses to
 * OnPress, characters to OnChar (which inserts through InsertTyped or erases through EraseAtCaret)
 * and keys to OnKeyDown. Keys it declines, focus loss and other events go on to the label, with
 * ApplyRange run first on focus loss. PaintText draws the selection, text and caret itself and
 * scrolls the line so the caret stays visible.
 */
#include "ui/controls/CEditUI.h"

#include <algorithm>

#include "platform/Text.h"
#include "ui/core/CPaintManagerUI.h"
#include "ui/core/UiParse.h"

namespace p905 {

namespace {

// One typed character as UTF-16; empty for a surrogate or a value past Unicode.
std::u16string Utf16Of(char32_t ch) {
    std::u16string typed;
    // A code point above U+FFFF becomes a surrogate pair from its offset past 0x10000: for ch =
    // 0x10000 the offset is 0, giving 0xD800 then 0xDC00.
    if (ch >= 0x10000 && ch <= 0x10FFFF) {
        typed.push_back(static_cast<char16_t>(0xD800 + ((ch - 0x10000) >> 10)));
        typed.push_back(static_cast<char16_t>(0xDC00 + ((ch - 0x10000) & 0x3FF)));
    } else if (ch < 0xD800 || (ch > 0xDFFF && ch < 0x10000)) {
        typed.push_back(static_cast<char16_t>(ch));
    }
    // A lone surrogate value or one above 0x10FFFF matches neither branch and comes back empty,
    // which OnChar treats as nothing to insert.
    return typed;
}

}  // namespace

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
    // Putting new text puts the caret at its end with no selection; the length is in UTF-16 units,
    // so a character above U+FFFF counts as 2.
    long length = static_cast<long>(Text::ToUtf16(m_sText).size());
    m_nSelStart = m_nSelEnd = length;
}

void CEditUI::SetEnabled(bool enabled) {
    CLabelUI::SetEnabled(enabled);
    // Clears the hot and captured flags; while disabled, MOUSEENTER and presses do not set them
    // again.
    if (!enabled) m_uButtonState = 0;
}

void CEditUI::SetMaxChar(unsigned maxChar) { m_uMaxChar = maxChar; }

void CEditUI::SetReadOnly(bool readOnly) {
    m_bReadOnly = readOnly;
    Invalidate();
}

void CEditUI::SetNumberOnly(bool numberOnly) { m_bNumberOnly = numberOnly; }

// An out-of-range bound, -1 included, means the text's end, and the bounds are put in order:
// SetSel(5, 2) on a 10-unit text gives 2..5, and SetSel(0, -1) selects all.
void CEditUI::SetSel(long start, long end) {
    long length = static_cast<long>(Text::ToUtf16(m_sText).size());
    if (start < 0 || start > length) start = length;
    if (end < 0 || end > length) end = length;
    m_nSelStart = std::min(start, end);
    m_nSelEnd = std::max(start, end);
}

// Replaces the selection without checking read-only, number-only or the maximum length, raises no
// notification, and leaves the caret after the inserted units; the stored selection is clamped
// first because the text may be shorter than it.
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
    // A single non-digit unit refuses the whole insertion, so a minus sign or a decimal point
    // cannot be typed.
    if (m_bNumberOnly) {
        for (char16_t c : typed) {
            if (c < u'0' || c > u'9') return false;
        }
    }
    std::u16string current = Text::ToUtf16(m_sText);
    long start = std::clamp<long>(m_nSelStart, 0, static_cast<long>(current.size()));
    long end = std::clamp<long>(m_nSelEnd, start, static_cast<long>(current.size()));
    // Length after replacing the selection: a 10-unit text with 3 units selected and 1 typed gives
    // 8, which a maximum of 8 accepts and a maximum of 7 refuses.
    size_t newLength = current.size() - static_cast<size_t>(end - start) + typed.size();
    if (m_uMaxChar > 0 && newLength > m_uMaxChar) return false;
    current.replace(static_cast<size_t>(start), static_cast<size_t>(end - start), typed);
    m_sText = Text::ToUtf8(current);
    m_nSelStart = m_nSelEnd = start + static_cast<long>(typed.size());
    Invalidate();
    return true;
}

void CEditUI::ApplyRange() {
    // With range 1..100, a text of 250 becomes 100 and a text of 0 becomes 1; SetText puts the
    // caret at the end and raises no textchanged, and an in-range text is not put back.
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
        // Presses and double clicks are consumed here and never reach the label.
        case UIEVENT_DBLCLICK: OnPress(event); return;
        case UIEVENT_BUTTONUP: m_uButtonState &= ~UISTATE_CAPTURED; return;
        case UIEVENT_MOUSEMOVE: return;
        case UIEVENT_MOUSEENTER:
            if (IsEnabled()) m_uButtonState |= UISTATE_HOT;
            return;
        case UIEVENT_MOUSELEAVE: m_uButtonState &= ~UISTATE_HOT; return;
        // break rather than return: after clamping, the label still handles the focus loss.
        case UIEVENT_KILLFOCUS: ApplyRange(); break;
        case UIEVENT_CHAR: OnChar(event.chKey); return;
        case UIEVENT_KEYDOWN:
            // A key OnKeyDown declines falls through to the label.
            if (OnKeyDown(event.chKey)) return;
            break;
        default: break;
    }
    CLabelUI::DoEvent(event);
}

void CEditUI::OnPress(const TEventUI& event) {
    if (!IsEnabled() || !m_rcItem.Contains(event.ptMouse)) return;
    m_uButtonState |= UISTATE_CAPTURED;
    SetFocus();
    // A double click selects the whole text; a single press takes no caret position from the mouse
    // point.
    if (event.Type == UIEVENT_DBLCLICK) SetSelAll();
}

void CEditUI::OnChar(char32_t ch) {
    if (!IsEnabled() || m_bReadOnly || !m_bFocused) return;
    // Backspace is handled before the control-character filter below, which would otherwise drop
    // it.
    if (ch == VK_BACK) {
        EraseAtCaret(true);
        return;
    }
    if (ch < 0x20 || ch == 0x7F) return;  // other control characters are keys, not text
    const std::u16string typed = Utf16Of(ch);
    // Only an accepted insertion notifies; a refused one changes nothing and raises nothing.
    if (!typed.empty() && InsertTyped(typed)) Notify(DUI_MSGTYPE_TEXTCHANGED);
}

bool CEditUI::OnKeyDown(uint32_t key) {
    if (!IsEnabled() || !m_bFocused) return false;
    const long length = static_cast<long>(Text::ToUtf16(m_sText).size());
    switch (key) {
        case VK_RETURN: OnReturn(); return true;
        case VK_LEFT:
            // With a selection, Left collapses to its start and Right to its end; without one,
            // each moves one UTF-16 unit, so crossing a surrogate pair takes two presses. For a
            // selection of 2..5, Left gives 2 and Right gives 5.
            m_nSelStart = m_nSelEnd = std::max(0L, (m_nSelStart == m_nSelEnd ? m_nSelEnd - 1 : m_nSelStart));
            return true;
        case VK_RIGHT:
            m_nSelStart = m_nSelEnd = std::min(length, (m_nSelStart == m_nSelEnd ? m_nSelEnd + 1 : m_nSelEnd));
            return true;
        case VK_HOME: m_nSelStart = m_nSelEnd = 0; return true;
        case VK_END: m_nSelStart = m_nSelEnd = length; return true;
        // Delete is consumed even when read-only, so the label never receives it.
        case VK_DELETE:
            if (!m_bReadOnly) EraseAtCaret(false);
            return true;
        default: return false;
    }
}

void CEditUI::EraseAtCaret(bool before) {
    std::u16string current = Text::ToUtf16(m_sText);
    const long length = static_cast<long>(current.size());
    long start = std::clamp<long>(m_nSelStart, 0, length);
    long end = std::clamp<long>(m_nSelEnd, start, length);
    // With no selection the range grows one unit toward the erased side; Backspace at the start or
    // Delete at the end leaves it empty and nothing changes. With the caret at 3, Backspace erases
    // 2..3. Read-only is checked by the callers, not here.
    if (start == end && before && start > 0) --start;
    if (start == end && !before && end < length) ++end;
    if (start == end) return;
    current.erase(static_cast<size_t>(start), static_cast<size_t>(end - start));
    m_sText = Text::ToUtf8(current);
    m_nSelStart = m_nSelEnd = start;
    Invalidate();
    Notify(DUI_MSGTYPE_TEXTCHANGED);
}

// min and minvalue, max and maxvalue are synonyms; a negative maxchar becomes 0, meaning no limit.
const AttributeSetter<CEditUI> CEditUI::kAttributes[] = {
    {"readonly", [](CEditUI& c, std::string_view v) { c.SetReadOnly(UiParse::Bool(v)); }},
    {"numberonly", [](CEditUI& c, std::string_view v) { c.SetNumberOnly(UiParse::Bool(v)); }},
    {"password", [](CEditUI& c, std::string_view v) { c.SetPasswordMode(UiParse::Bool(v)); }},
    {"maxchar",
     [](CEditUI& c, std::string_view v) { c.SetMaxChar(static_cast<unsigned>(std::max(0, UiParse::Int(v)))); }},
    {"minvalue", [](CEditUI& c, std::string_view v) { c.SetMinValue(UiParse::Int(v)); }},
    {"min", [](CEditUI& c, std::string_view v) { c.SetMinValue(UiParse::Int(v)); }},
    {"maxvalue", [](CEditUI& c, std::string_view v) { c.SetMaxValue(UiParse::Int(v)); }},
    {"max", [](CEditUI& c, std::string_view v) { c.SetMaxValue(UiParse::Int(v)); }},
    // Looks of text fields elsewhere that this field does not take.
    {"nativebkcolor", &AttributeSetter<CEditUI>::Ignore},
    {"nativetextcolor", &AttributeSetter<CEditUI>::Ignore},
    {"tipvalue", &AttributeSetter<CEditUI>::Ignore},
    {"tipvaluecolor", &AttributeSetter<CEditUI>::Ignore},
};

void CEditUI::SetAttribute(std::string_view name, std::string_view value) {
    if (!AttributeSetter<CEditUI>::Apply(kAttributes, *this, name, value)) CLabelUI::SetAttribute(name, value);
}

void CEditUI::PaintText(IRenderContext& context) {
    std::u16string text = Text::ToUtf16(m_sText);
    // One bullet per UTF-16 unit keeps the measured widths and caret positions matched to the
    // masked text.
    if (m_bPasswordMode) text.assign(text.size(), u'\u2022');
    const CDuiRect rc = GetTextRect();
    // Forced onto one unwrapped line without an ellipsis, so prefix widths add up along a single
    // row.
    const uint32_t style = (m_uTextStyle | DT_SINGLELINE) & ~(DT_WORDBREAK | DT_END_ELLIPSIS);
    uint32_t color = IsEnabled() ? (m_dwTextColor != 0 ? m_dwTextColor : kDefaultTextColor)
                                 : (m_dwDisabledTextColor != 0 ? m_dwDisabledTextColor : kDefaultDisabledTextColor);
    const long length = static_cast<long>(text.size());
    const long selStart = std::clamp<long>(m_nSelStart, 0, length);
    const long selEnd = std::clamp<long>(m_nSelEnd, selStart, length);
    auto prefixWidth = [&](long units) {
        if (units <= 0) return 0;
        return context.MeasureText(Text::ToUtf8(text.substr(0, static_cast<size_t>(units))), m_iFont, 0, style).cx;
    };
    // Left-aligned single line; the text scrolls so that the caret stays visible.
    const int fullWidth = prefixWidth(length);
    int origin = rc.left;
    // Alignment sets where the whole line starts: a 200-wide rect holding 120-wide centred text
    // starts 40 in.
    if (style & DT_CENTER) origin = rc.left + (rc.GetWidth() - fullWidth) / 2;
    else if (style & DT_RIGHT) origin = rc.right - fullWidth;
    const int caretX = prefixWidth(selEnd);
    // A focused caret past the right edge shifts the line left so the caret sits on the last
    // column: rc.right 200, caretX 250 gives origin 200 - 1 - 250 = -51.
    if (IsFocused() && origin + caretX > rc.right - 1) origin = rc.right - 1 - caretX;
    // Height measured from a sample string, so the selection and caret get a height even when the
    // text is empty.
    const int lineHeight = context.MeasureText("Ag", m_iFont, 0, style).cy;
    const int lineTop = rc.top + (rc.GetHeight() - lineHeight) / 2;
    context.PushClip(rc);
    if (IsFocused() && selEnd > selStart) {
        int from = origin + prefixWidth(selStart);
        int to = origin + caretX;
        context.FillRect({from, lineTop, to, lineTop + lineHeight}, kSelectionColor);
    }
    if (!text.empty()) {
        // Drawn left-aligned from origin in a rect widened to the full text, so alignment is not
        // applied twice and the text is not cut short; the pushed clip trims it to the field.
        CDuiRect textRc{origin, rc.top, std::max(rc.right, origin + fullWidth + 1), rc.bottom};
        context.DrawText(textRc, Text::ToUtf8(text), color, m_iFont, (style & ~(DT_CENTER | DT_RIGHT)) | DT_VCENTER);
    }
    if (IsFocused() && !m_bReadOnly && IsEnabled()) {
        int x = origin + caretX;
        // The caret is at least one pixel wide after scaling.
        context.FillRect({x, lineTop, x + std::max(1, Scale(1)), lineTop + lineHeight}, color);
    }
    context.PopClip();
}

}  // namespace p905
