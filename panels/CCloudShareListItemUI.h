// A list row that holds other controls and shows when the pointer is over it:
// enter and leave redraw it, and while it is hot (and not selected) it draws
// its list's hot image ("itemhotimage") with a one-pixel frame in the list's
// hot colour around it.
// Activation raises "itemactivate", a right click "menu" when the row's
// context menu is on.
#pragma once

#include "ui/controls/CListContainerElementUI.h"

namespace p905 {

class CCloudShareListItemUI : public CListContainerElementUI {
public:
    static constexpr ControlClass kControlClass{"CCloudShareListItemUI", "CloudShareListItem",
                                                &NewControl<CCloudShareListItemUI>};
    std::string GetClass() const override { return "CloudShareListItemUI"; }
    void* GetInterface(std::string_view name) override;

    bool IsHotItem() const { return IsHot(); }
    void PaintStatusImage(IRenderContext& context) override;
};

}  // namespace p905
