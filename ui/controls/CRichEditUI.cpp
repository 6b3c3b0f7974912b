/*
 * Makes the edit field a word-wrapped, multi-line field where Enter inserts a line break, and adds
 * the "wantreturn" attribute ahead of the edit field's own attributes.
 */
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
    // With wantreturn off or the field read-only, Enter gets the plain edit field's handling.
    if (!m_bWantReturn || m_bReadOnly) {
        CEditUI::OnReturn();
        return;
    }
    // The text-changed notification goes out only when InsertTyped reports that the newline went
    // in.
    if (InsertTyped(u"\n")) Notify(DUI_MSGTYPE_TEXTCHANGED);
}

const AttributeSetter<CRichEditUI> CRichEditUI::kAttributes[] = {
    {"wantreturn", [](CRichEditUI& c, std::string_view v) { c.SetWantReturn(UiParse::Bool(v)); }},
    // Always multi-line here.
    {"multiline", &AttributeSetter<CRichEditUI>::Ignore},
    {"rich", &AttributeSetter<CRichEditUI>::Ignore},
};

void CRichEditUI::SetAttribute(std::string_view name, std::string_view value) {
    // Names missing from this table, including anything other than the three above, go to the edit
    // field.
    if (!AttributeSetter<CRichEditUI>::Apply(kAttributes, *this, name, value)) CEditUI::SetAttribute(name, value);
}

}  // namespace p905
