// An option used as a check box.
#pragma once

#include "ui/controls/COptionUI.h"

namespace p905 {

class CCheckBoxUI : public COptionUI {
public:
    static constexpr ControlClass kControlClass{"CCheckBoxUI", "CheckBox", &NewControl<CCheckBoxUI>};
    std::string GetClass() const override { return "CheckBoxUI"; }
    void* GetInterface(std::string_view name) override;
    // The check state is simply the option's selection; triggerEvent is handed to Selected
    // unchanged.
    bool GetCheck() const { return IsSelected(); }
    void SetCheck(bool check, bool triggerEvent = true) { Selected(check, triggerEvent); }
};

}  // namespace p905
