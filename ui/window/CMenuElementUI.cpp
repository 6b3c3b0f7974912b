/*
 * Makes a list row usable as a menu item. It answers to the "MenuElement" interface and takes
 * "checked" from the skin. It accepts and discards a set of appearance attributes and passes every
 * other attribute to the list element. When the skin gives no fixed height, the row height is
 * Scale(28).
 */
#include "ui/window/CMenuElementUI.h"

#include "platform/Text.h"
#include "ui/core/UiParse.h"

namespace p905 {

void* CMenuElementUI::GetInterface(std::string_view name) {
    if (Text::EqualsIgnoreCase(name, "MenuElement")) return this;
    return CListContainerElementUI::GetInterface(name);
}

const AttributeSetter<CMenuElementUI> CMenuElementUI::kAttributes[] = {
    {"checked", [](CMenuElementUI& c, std::string_view v) { c.SetChecked(UiParse::Bool(v)); }},
    // Looks of the item that the rows of this menu do not take.
    {"checkitem", &AttributeSetter<CMenuElementUI>::Ignore},
    {"icon", &AttributeSetter<CMenuElementUI>::Ignore},
    {"iconsize", &AttributeSetter<CMenuElementUI>::Ignore},
    {"linetype", &AttributeSetter<CMenuElementUI>::Ignore},
    {"linecolor", &AttributeSetter<CMenuElementUI>::Ignore},
    {"textcolor", &AttributeSetter<CMenuElementUI>::Ignore},
    {"font", &AttributeSetter<CMenuElementUI>::Ignore},
    {"hotimage", &AttributeSetter<CMenuElementUI>::Ignore},
};

void CMenuElementUI::SetAttribute(std::string_view name, std::string_view value) {
    // Names outside the table go to the base class. Listing a name with Ignore keeps it from ever
    // reaching the base.
    if (!AttributeSetter<CMenuElementUI>::Apply(kAttributes, *this, name, value)) {
        CListContainerElementUI::SetAttribute(name, value);
    }
}

CDuiSize CMenuElementUI::EstimateSize(CDuiSize available) {
    CDuiSize size = CListContainerElementUI::EstimateSize(available);
    // A fixed height of 0 means the skin set none. Only the height is replaced, and the base's
    // width is kept.
    if (GetFixedHeight() == 0) size.cy = Scale(28);
    return size;
}

}  // namespace p905
