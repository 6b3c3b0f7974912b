// A row that holds other controls, laid out horizontally. Events of its
// children that they do not use (a press on a label inside the row) reach
// the row, which selects itself.
#pragma once

#include "ui/controls/CListItemBase.h"
#include "ui/layout/CHorizontalLayoutUI.h"

namespace p905 {

class CListContainerElementUI : public CListItemBase<CHorizontalLayoutUI> {
public:
    static constexpr ControlClass kControlClass{"CListContainerElementUI", "ListContainerElement", &NewControl<CListContainerElementUI>};
    std::string GetClass() const override { return "ListContainerElementUI"; }
    void* GetInterface(std::string_view name) override;
    // A row with a text of its own (menu items) draws it like a list label.
    void PaintText(IRenderContext& context) override { PaintRowText(context); }
    CDuiSize EstimateSize(CDuiSize available) override;

protected:
    // The children draw over the row; only selection and hover colour it.
    uint32_t RowBaseColour(const TListInfoUI&) const override { return 0; }
};

}  // namespace p905
