/*
 * Answers the row's interface name, and drops hover state when the row is disabled.
 */
#include "ui/controls/CListElementUI.h"

namespace p905 {

void* CListElementUI::GetInterface(std::string_view name) {
    if (Text::EqualsIgnoreCase(name, "ListElement")) return this;
    return CListItemBase<CControlUI>::GetInterface(name);
}

void CListElementUI::SetEnabled(bool enabled) {
    CControlUI::SetEnabled(enabled);
    // Clearing the state drops UISTATE_HOT, so a disabled row no longer paints the hot colour.
    if (!enabled) m_uButtonState = 0;
}

}  // namespace p905
