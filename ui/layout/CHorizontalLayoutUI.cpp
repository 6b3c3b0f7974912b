/*
 * Places children in a row by handing the inner rectangle to the shared linear arrangement.
 * Floating children are then placed on their own from their float settings.
 */
#include "ui/layout/CHorizontalLayoutUI.h"

#include "platform/Text.h"
#include "ui/layout/LinearLayout.h"

namespace p905 {

void* CHorizontalLayoutUI::GetInterface(std::string_view name) {
    if (Text::EqualsIgnoreCase(name, "HorizontalLayout")) return this;
    return CContainerUI::GetInterface(name);
}

void CHorizontalLayoutUI::SetPos(CDuiRect rc, bool needInvalidate) {
    CControlUI::SetPos(rc, needInvalidate);
    // A scroll offset of 0 keeps the row fixed in place, and m_iChildVAlign picks each child's
    // vertical position.
    LinearLayout::Arrange(m_items, InnerRect(), false, GetChildPadding(), 0, m_iChildVAlign);
    for (int i = 0; i < GetCount(); ++i) {
        if (m_items[static_cast<size_t>(i)]->IsFloat()) SetFloatPos(i);
    }
}

}  // namespace p905
