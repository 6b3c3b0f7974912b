// The base of the rows of lists and combo boxes: index, owner and selected
// state. A press selects the row (Ctrl toggles it in a multi-select list), a
// release raises "itemclick", a double click or Enter activates it
// ("itemactivate"). Keys and the wheel go on to the owner.
#pragma once

#include "ui/controls/IListUI.h"
#include "ui/core/CControlUI.h"

namespace p905 {

class CListElementUI : public CControlUI, public IListItemUI {
public:
    std::string GetClass() const override { return "ListElementUI"; }
    void* GetInterface(std::string_view name) override;

    int GetIndex() const override { return m_iIndex; }
    void SetIndex(int index) override { m_iIndex = index; }
    IListOwnerUI* GetOwner() const override { return m_pOwner; }
    void SetOwner(IListOwnerUI* owner) override { m_pOwner = owner; }
    bool IsSelected() const override { return m_bSelected; }
    bool Select(bool select = true, bool triggerEvent = true) override;
    bool SelectMulti(bool select = true) override;

    bool Activate() override;
    void SetVisible(bool visible = true) override;
    void SetEnabled(bool enabled = true) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(std::string_view name, std::string_view value) override;
    void PaintStatusImage(IRenderContext& context) override;

protected:
    int m_iIndex = -1;
    bool m_bSelected = false;
    uint32_t m_uButtonState = 0;
    IListOwnerUI* m_pOwner = nullptr;
};

}  // namespace p905
