#include "ui/controls/CLabelUI.h"

#include "platform/Text.h"
#include "ui/core/UiParse.h"

namespace p905 {

CLabelUI::CLabelUI() = default;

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

CDuiRect CLabelUI::GetTextPadding() const { return Scale(m_rcTextPadding); }

void CLabelUI::SetTextPadding(CDuiRect padding) {
    m_rcTextPadding = padding;
    Invalidate();
}

void CLabelUI::SetShowHtml(bool show) {
    m_bShowHtml = show;
    Invalidate();
}

void CLabelUI::SetAttribute(std::string_view name, std::string_view value) {
    auto is = [&](std::string_view key) { return Text::EqualsIgnoreCase(name, key); };
    if (is("align")) {
        m_uTextStyle &= ~(DT_CENTER | DT_RIGHT);
        if (Text::EqualsIgnoreCase(value, "center")) m_uTextStyle |= DT_CENTER;
        else if (Text::EqualsIgnoreCase(value, "right")) m_uTextStyle |= DT_RIGHT;
    } else if (is("valign")) {
        m_uTextStyle &= ~(DT_VCENTER | DT_BOTTOM);
        if (Text::EqualsIgnoreCase(value, "vcenter") || Text::EqualsIgnoreCase(value, "center")) m_uTextStyle |= DT_VCENTER;
        else if (Text::EqualsIgnoreCase(value, "bottom")) m_uTextStyle |= DT_BOTTOM;
    } else if (is("endellipsis")) {
        if (UiParse::Bool(value)) m_uTextStyle |= DT_END_ELLIPSIS;
        else m_uTextStyle &= ~DT_END_ELLIPSIS;
    } else if (is("wordbreak") || is("multiline")) {
        if (UiParse::Bool(value)) {
            m_uTextStyle |= DT_WORDBREAK;
            m_uTextStyle &= ~DT_SINGLELINE;
        } else {
            m_uTextStyle &= ~DT_WORDBREAK;
            m_uTextStyle |= DT_SINGLELINE;
        }
    } else if (is("font")) SetFont(UiParse::Int(value));
    else if (is("textcolor")) SetTextColor(UiParse::Color(value));
    else if (is("disabledtextcolor")) SetDisabledTextColor(UiParse::Color(value));
    else if (is("textpadding")) SetTextPadding(UiParse::Rect(value));
    else if (is("showhtml")) SetShowHtml(UiParse::Bool(value));
    else CControlUI::SetAttribute(name, value);
}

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
    CDuiRect padding = GetTextPadding();
    return {m_rcItem.left + padding.left, m_rcItem.top + padding.top, m_rcItem.right - padding.right,
            m_rcItem.bottom - padding.bottom};
}

void CLabelUI::PaintText(IRenderContext& context) {
    std::string text = PlainText(GetText(), m_bShowHtml);
    if (text.empty()) return;
    uint32_t color = IsEnabled() ? (m_dwTextColor != 0 ? m_dwTextColor : kDefaultTextColor)
                                 : (m_dwDisabledTextColor != 0 ? m_dwDisabledTextColor : kDefaultDisabledTextColor);
    context.DrawText(GetTextRect(), text, color, m_iFont, m_uTextStyle);
}

}  // namespace p905
