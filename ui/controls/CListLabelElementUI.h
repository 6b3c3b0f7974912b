// A row that shows one text (the items of combo boxes and plain lists).
#pragma once

#include "ui/controls/CListElementUI.h"

namespace p905 {

class CListLabelElementUI : public CListElementUI {
public:
    static constexpr ControlClass kControlClass{"CListLabelElementUI", "ListLabelElement", &NewControl<CListLabelElementUI>};
    std::string GetClass() const override { return "ListLabelElementUI"; }
    void* GetInterface(std::string_view name) override;
    CDuiSize EstimateSize(CDuiSize available) override;
    void PaintText(IRenderContext& context) override;
};

}  // namespace p905
