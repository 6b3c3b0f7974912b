// The base of the rows of lists and combo boxes that are a single control:
// the row behaviour of CListItemBase on a plain control.
#pragma once

#include "ui/controls/CListItemBase.h"
#include "ui/core/CControlUI.h"

namespace p905 {

class CListElementUI : public CListItemBase<CControlUI> {
public:
    std::string GetClass() const override { return "ListElementUI"; }
    void* GetInterface(std::string_view name) override;
    void SetEnabled(bool enabled = true) override;
};

}  // namespace p905
