#include "ui/controls/CRichEditUI.h"

#include "platform/Text.h"
#include "ui/core/UiParse.h"

namespace p905 {

CRichEditUI::CRichEditUI() {
    m_uMaxChar = 0;
    m_uTextStyle = DT_WORDBREAK;
}

void* CRichEditUI::GetInterface(std::string_view name) {
    if (Text::EqualsIgnoreCase(name, "RichEdit")) return this;
    return CEditUI::GetInterface(name);
}

void CRichEditUI::OnReturn() {
    if (!m_bWantReturn || m_bReadOnly) {
        CEditUI::OnReturn();
        return;
    }
    if (InsertTyped(u"\n")) Notify(DUI_MSGTYPE_TEXTCHANGED);
}

void CRichEditUI::SetAttribute(std::string_view name, std::string_view value) {
    if (Text::EqualsIgnoreCase(name, "wantreturn")) SetWantReturn(UiParse::Bool(value));
    else if (Text::EqualsIgnoreCase(name, "multiline") || Text::EqualsIgnoreCase(name, "rich")) {
        // Always multi-line here.
    } else CEditUI::SetAttribute(name, value);
}

}  // namespace p905
