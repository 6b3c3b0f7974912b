// Pages on top of each other; only the selected page is visible, and every
// page gets the whole inner rectangle.
#pragma once

#include "ui/core/CContainerUI.h"

namespace p905 {

class CTabLayoutUI : public CContainerUI {
public:
    static constexpr ControlClass kControlClass{"CTabLayoutUI", "TabLayout", &NewControl<CTabLayoutUI>};
    std::string GetClass() const override { return "TabLayoutUI"; }
    void* GetInterface(std::string_view name) override;

    bool Add(CControlUI* control) override;
    bool AddAt(CControlUI* control, int index) override;
    bool Remove(CControlUI* control, bool doNotDestroy = false) override;
    bool RemoveAt(int index, bool doNotDestroy = false) override;
    void RemoveAll() override;

    int GetCurSel() const { return m_iCurSel; }
    // Shows page index; "tabselect" (wParam new, lParam old) when triggerEvent.
    virtual bool SelectItem(int index, bool triggerEvent = true);
    bool SelectItem(CControlUI* control, bool triggerEvent = true);

    void SetPos(CDuiRect rc, bool needInvalidate = true) override;
    void SetAttribute(std::string_view name, std::string_view value) override;

private:
    int m_iCurSel = -1;
    int m_iPendingSel = -1;
};

}  // namespace p905
