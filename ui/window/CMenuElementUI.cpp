#include "ui/window/CMenuElementUI.h"

#include "platform/Text.h"
#include "ui/core/UiParse.h"

namespace p905 {

void* CMenuElementUI::GetInterface(std::string_view name) {
    if (Text::EqualsIgnoreCase(name, "MenuElement")) return this;
    return CListContainerElementUI::GetInterface(name);
}

void CMenuElementUI::SetAttribute(std::string_view name, std::string_view value) {
    if (Text::EqualsIgnoreCase(name, "checked")) SetChecked(UiParse::Bool(value));
    else if (Text::EqualsIgnoreCase(name, "checkitem") || Text::EqualsIgnoreCase(name, "icon") ||
             Text::EqualsIgnoreCase(name, "iconsize") || Text::EqualsIgnoreCase(name, "linetype") ||
             Text::EqualsIgnoreCase(name, "linecolor") || Text::EqualsIgnoreCase(name, "textcolor") ||
             Text::EqualsIgnoreCase(name, "font") || Text::EqualsIgnoreCase(name, "hotimage")) {
        // Looks of the item; painting reads them later.
    } else CListContainerElementUI::SetAttribute(name, value);
}

CDuiSize CMenuElementUI::EstimateSize(CDuiSize available) {
    CDuiSize size = CListContainerElementUI::EstimateSize(available);
    if (GetFixedHeight() == 0) size.cy = Scale(28);
    return size;
}

}  // namespace p905
