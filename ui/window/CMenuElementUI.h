// One item of a popup menu: a row with a text, an optional check mark, and
// user data; choosing it makes its menu send the command to the owner.
#pragma once

#include "ui/controls/CListContainerElementUI.h"

namespace p905 {

class CMenuElementUI : public CListContainerElementUI {
public:
    static constexpr ControlClass kControlClass{"CMenuElementUI", "MenuElement", &NewControl<CMenuElementUI>};
    std::string GetClass() const override { return "MenuElementUI"; }
    void* GetInterface(std::string_view name) override;
    bool GetChecked() const { return m_bChecked; }
    void SetChecked(bool checked) { m_bChecked = checked; Invalidate(); }
    void SetAttribute(std::string_view name, std::string_view value) override;
    CDuiSize EstimateSize(CDuiSize available) override;

private:
    static const AttributeSetter<CMenuElementUI> kAttributes[];
    bool m_bChecked = false;
};

}  // namespace p905
