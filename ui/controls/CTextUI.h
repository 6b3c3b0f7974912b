// A multi-line text (a label that wraps its words).
#pragma once

#include "ui/controls/CLabelUI.h"

namespace p905 {

class CTextUI : public CLabelUI {
public:
    static constexpr ControlClass kControlClass{"CTextUI", "Text", &NewControl<CTextUI>};
    CTextUI() { m_uTextStyle = DT_WORDBREAK; }
    std::string GetClass() const override { return "TextUI"; }
    void* GetInterface(std::string_view name) override;
};

}  // namespace p905
