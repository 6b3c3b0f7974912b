/*
 * Gives the container row its own interface name and a default height when its horizontal layout
 * estimates none.
 */
#include "ui/controls/CListContainerElementUI.h"

namespace p905 {

void* CListContainerElementUI::GetInterface(std::string_view name) {
    if (Text::EqualsIgnoreCase(name, "ListContainerElement")) return this;
    return CListItemBase<CHorizontalLayoutUI>::GetInterface(name);
}

CDuiSize CListContainerElementUI::EstimateSize(CDuiSize available) {
    CDuiSize size = CHorizontalLayoutUI::EstimateSize(available);
    // A row with no height of its own estimates 0, so it takes Scale(24) instead of a share of the
    // list.
    if (size.cy == 0) size.cy = Scale(24);
    return size;
}

}  // namespace p905
