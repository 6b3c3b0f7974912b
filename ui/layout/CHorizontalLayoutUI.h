// Children placed left to right: fixed widths first, the rest of the width
// shared equally among the children without one; child padding between them.
#pragma once

#include "ui/core/CContainerUI.h"

namespace p905 {

class CHorizontalLayoutUI : public CContainerUI {
public:
    static constexpr ControlClass kControlClass{"CHorizontalLayoutUI", "HorizontalLayout", &NewControl<CHorizontalLayoutUI>};
    std::string GetClass() const override { return "HorizontalLayoutUI"; }
    void* GetInterface(std::string_view name) override;
    void SetPos(CDuiRect rc, bool needInvalidate = true) override;
};

}  // namespace p905
