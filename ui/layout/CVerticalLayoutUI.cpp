/*
 * Stacks children top to bottom with the shared linear arrangement. With vertical scrolling on, it
 * shifts them up by the scroll offset and keeps the scroll range equal to how far the content
 * overflows the inner height.
 */
#include "ui/layout/CVerticalLayoutUI.h"

#include <algorithm>

#include "platform/Text.h"
#include "ui/layout/LinearLayout.h"

namespace p905 {

void* CVerticalLayoutUI::GetInterface(std::string_view name) {
    if (Text::EqualsIgnoreCase(name, "VerticalLayout")) return this;
    return CContainerUI::GetInterface(name);
}

void CVerticalLayoutUI::SetPos(CDuiRect rc, bool needInvalidate) {
    CControlUI::SetPos(rc, needInvalidate);
    CDuiRect inner = InnerRect();
    int offset = m_bVScroll ? m_nScrollY : 0;
    int needed = LinearLayout::Arrange(m_items, inner, true, GetChildPadding(), offset, m_iChildAlign);
    // For example, content needing 500 px in an inner height of 300 gives a range of 200. With
    // scrolling off the range is 0.
    m_nScrollRangeY = m_bVScroll ? std::max(0, needed - inner.GetHeight()) : 0;
    if (m_nScrollY > m_nScrollRangeY) {
        // The content shrank below the offset: lay out again at the new end.
        m_nScrollY = m_nScrollRangeY;
        // The children must be placed again because every position depends on the offset passed to
        // Arrange.
        LinearLayout::Arrange(m_items, inner, true, GetChildPadding(), m_nScrollY, m_iChildAlign);
    }
    for (int i = 0; i < GetCount(); ++i) {
        if (m_items[static_cast<size_t>(i)]->IsFloat()) SetFloatPos(i);
    }
}

}  // namespace p905
