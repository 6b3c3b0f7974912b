// A multi-line text field: Enter breaks the line unless "wantreturn" is off,
// in which case it raises "return" like a single-line field.
#pragma once

#include "ui/controls/CEditUI.h"

namespace p905 {

class CRichEditUI : public CEditUI {
public:
    static constexpr ControlClass kControlClass{"CRichEditUI", "RichEdit", &NewControl<CRichEditUI>};
    CRichEditUI();
    std::string GetClass() const override { return "RichEditUI"; }
    void* GetInterface(std::string_view name) override;
    bool IsWantReturn() const { return m_bWantReturn; }
    void SetWantReturn(bool want) { m_bWantReturn = want; }
    void SetAttribute(std::string_view name, std::string_view value) override;
    // Several lines, broken at words.
    void PaintText(IRenderContext& context) override { CLabelUI::PaintText(context); }

protected:
    void OnReturn() override;

private:
    static const AttributeSetter<CRichEditUI> kAttributes[];
    bool m_bWantReturn = true;
};

}  // namespace p905
