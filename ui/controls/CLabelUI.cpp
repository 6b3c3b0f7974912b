/*
 * Implements the label's style setters, skin attributes and text painting. Each setter stores its
 * value and invalidates so the next paint uses it. Skin attributes are looked up in kAttributes
 * and otherwise go to the control. The align, valign, endellipsis, wordbreak and multiline entries
 * rewrite m_uTextStyle bit by bit through the With helpers. PaintText strips markup through
 * PlainText when showhtml is set and draws inside GetTextRect.
 */
#include "ui/controls/CLabelUI.h"

#include "platform/Text.h"
#include "ui/core/UiParse.h"

namespace p905 {

CLabelUI::CLabelUI() = default;

uint32_t CLabelUI::WithAlign(uint32_t style, std::string_view value) {
    // Both horizontal bits are cleared first so a new value replaces the old; "left" or any other
    // word leaves the text left-aligned (0).
    style &= ~(DT_CENTER | DT_RIGHT);
    if (Text::EqualsIgnoreCase(value, "center")) return style | DT_CENTER;
    if (Text::EqualsIgnoreCase(value, "right")) return style | DT_RIGHT;
    return style;
}

uint32_t CLabelUI::WithVAlign(uint32_t style, std::string_view value) {
    // As with align, "top" or any unrecognised word leaves top alignment (0).
    style &= ~(DT_VCENTER | DT_BOTTOM);
    if (Text::EqualsIgnoreCase(value, "vcenter") || Text::EqualsIgnoreCase(value, "center")) return style | DT_VCENTER;
    if (Text::EqualsIgnoreCase(value, "bottom")) return style | DT_BOTTOM;
    return style;
}

void* CLabelUI::GetInterface(std::string_view name) {
    if (Text::EqualsIgnoreCase(name, "Label")) return this;
    return CControlUI::GetInterface(name);
}

void CLabelUI::SetTextColor(uint32_t color) {
    m_dwTextColor = color;
    Invalidate();
}

void CLabelUI::SetDisabledTextColor(uint32_t color) {
    m_dwDisabledTextColor = color;
    Invalidate();
}

void CLabelUI::SetFont(int font) {
    m_iFont = font;
    Invalidate();
}

void CLabelUI::SetTextStyle(uint32_t style) {
    m_uTextStyle = style;
    Invalidate();
}

// The padding is stored unscaled and scaled on each read.
CDuiRect CLabelUI::GetTextPadding() const { return Scale(m_rcTextPadding); }

void CLabelUI::SetTextPadding(CDuiRect padding) {
    m_rcTextPadding = padding;
    Invalidate();
}

void CLabelUI::SetShowHtml(bool show) {
    m_bShowHtml = show;
    Invalidate();
}

const AttributeSetter<CLabelUI> CLabelUI::kAttributes[] = {
    {"font", [](CLabelUI& c, std::string_view v) { c.SetFont(UiParse::Int(v)); }},
    {"textcolor", [](CLabelUI& c, std::string_view v) { c.SetTextColor(UiParse::Color(v)); }},
    {"disabledtextcolor", [](CLabelUI& c, std::string_view v) { c.SetDisabledTextColor(UiParse::Color(v)); }},
    {"textpadding", [](CLabelUI& c, std::string_view v) { c.SetTextPadding(UiParse::Rect(v)); }},
    {"showhtml", [](CLabelUI& c, std::string_view v) { c.SetShowHtml(UiParse::Bool(v)); }},
    {"align", [](CLabelUI& c, std::string_view v) { c.m_uTextStyle = WithAlign(c.m_uTextStyle, v); }},
    {"valign", [](CLabelUI& c, std::string_view v) { c.m_uTextStyle = WithVAlign(c.m_uTextStyle, v); }},
    {"endellipsis",
     [](CLabelUI& c, std::string_view v) {
         c.m_uTextStyle = WithFlag(c.m_uTextStyle, DT_END_ELLIPSIS, UiParse::Bool(v));
     }},
    {"wordbreak", [](CLabelUI& c, std::string_view v) { c.m_uTextStyle = WithWordBreak(c.m_uTextStyle, UiParse::Bool(v)); }},
    {"multiline", [](CLabelUI& c, std::string_view v) { c.m_uTextStyle = WithWordBreak(c.m_uTextStyle, UiParse::Bool(v)); }},
};

void CLabelUI::SetAttribute(std::string_view name, std::string_view value) {
    if (!AttributeSetter<CLabelUI>::Apply(kAttributes, *this, name, value)) CControlUI::SetAttribute(name, value);
}

// Each {...} or <...> pair is dropped, and an exact {n} or <br> becomes a newline; an opener with
// no closer is kept as text. "a{b}c<br>d" gives "ac", a newline, then "d".
std::string CLabelUI::PlainText(std::string_view text, bool html) {
    if (!html) return std::string(text);
    std::string plain;
    plain.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '{' || c == '<') {
            char close = c == '{' ? '}' : '>';
            size_t end = text.find(close, i + 1);
            if (end != std::string_view::npos) {
                std::string_view tag = text.substr(i + 1, end - i - 1);
                if (tag == "n" || tag == "br") plain += '\n';
                i = end;
                continue;
            }
        }
        plain += c;
    }
    return plain;
}

CDuiRect CLabelUI::GetTextRect() const {
    // m_rcItem shrunk on each side by the scaled padding.
    CDuiRect padding = GetTextPadding();
    return {m_rcItem.left + padding.left, m_rcItem.top + padding.top, m_rcItem.right - padding.right,
            m_rcItem.bottom - padding.bottom};
}

void CLabelUI::PaintText(IRenderContext& context) {
    std::string text = PlainText(GetText(), m_bShowHtml);
    // Empty text, or text made only of tags, draws nothing.
    if (text.empty()) return;
    // A colour of 0 counts as unset and takes the class default.
    uint32_t color = IsEnabled() ? (m_dwTextColor != 0 ? m_dwTextColor : kDefaultTextColor)
                                 : (m_dwDisabledTextColor != 0 ? m_dwDisabledTextColor : kDefaultDisabledTextColor);
    context.DrawText(GetTextRect(), text, color, m_iFont, m_uTextStyle);
}

}  // namespace p905
