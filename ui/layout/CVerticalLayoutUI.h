// Children stacked top to bottom: fixed heights first, the rest of the height
// shared equally among the children without one; child padding between them.
#pragma once

#include "ui/core/CContainerUI.h"

namespace p905 {

class CVerticalLayoutUI : public CContainerUI {
public:
    static constexpr ControlClass kControlClass{"CVerticalLayoutUI", "VerticalLayout", &NewControl<CVerticalLayoutUI>};
    std::string GetClass() const override { return "VerticalLayoutUI"; }
    void* GetInterface(std::string_view name) override;
    void SetPos(CDuiRect rc, bool needInvalidate = true) override;
};

}  // namespace p905
