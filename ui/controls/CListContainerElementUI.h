// A row that holds other controls, laid out horizontally. Events of its
// children that they do not use (a press on a label inside the row) reach
// the row, which selects itself.
#pragma once

#include "ui/controls/IListUI.h"
#include "ui/layout/CHorizontalLayoutUI.h"

namespace p905 {

class CListContainerElementUI : public CHorizontalLayoutUI, public IListItemUI {
public:
    std::string GetClass() const override { return "ListContainerElementUI"; }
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
    void DoEvent(TEventUI& event) override;
    void SetAttribute(std::string_view name, std::string_view value) override;
    void PaintStatusImage(IRenderContext& context) override;
    // A row with a text of its own (menu items) draws it like a list label.
    void PaintText(IRenderContext& context) override;
    CDuiSize EstimateSize(CDuiSize available) override;

protected:
    int m_iIndex = -1;
    bool m_bSelected = false;
    uint32_t m_uButtonState = 0;
    IListOwnerUI* m_pOwner = nullptr;
};

}  // namespace p905
