#include "ui/controls/CListLabelElementUI.h"

#include "platform/Text.h"

namespace p905 {

void* CListLabelElementUI::GetInterface(std::string_view name) {
    if (Text::EqualsIgnoreCase(name, "ListLabelElement")) return this;
    return CListElementUI::GetInterface(name);
}

CDuiSize CListLabelElementUI::EstimateSize(CDuiSize available) {
    // Rows without a height take a line's height rather than a share of the list.
    CDuiSize size = CListElementUI::EstimateSize(available);
    if (size.cy == 0) size.cy = Scale(24);
    return size;
}

void CListLabelElementUI::PaintText(IRenderContext& context) {
    PaintRowText(context);
}

}  // namespace p905
