#include "ui/controls/CListLabelElementUI.h"

#include "platform/Text.h"
#include "ui/controls/CLabelUI.h"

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
    std::string text = GetText();
    if (text.empty()) return;
    const TListInfoUI* info = m_pOwner != nullptr ? m_pOwner->GetListInfo() : nullptr;
    TListInfoUI defaults;
    if (info == nullptr) info = &defaults;
    uint32_t color = info->textColor != 0 ? info->textColor : CLabelUI::kDefaultTextColor;
    if (!IsEnabled()) {
        color = info->disabledTextColor != 0 ? info->disabledTextColor : CLabelUI::kDefaultDisabledTextColor;
    } else if (m_bSelected && info->selectedTextColor != 0) {
        color = info->selectedTextColor;
    } else if ((m_uButtonState & UISTATE_HOT) != 0 && info->hotTextColor != 0) {
        color = info->hotTextColor;
    }
    const CDuiRect padding = Scale(info->textPadding);
    CDuiRect rc{m_rcItem.left + padding.left, m_rcItem.top + padding.top, m_rcItem.right - padding.right,
                m_rcItem.bottom - padding.bottom};
    context.DrawText(rc, text, color, info->font, info->textStyle);
}

}  // namespace p905
