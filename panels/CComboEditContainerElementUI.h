// A list row built from its own skin file (skin tag
// "ComboEditContainerElement"): two labels "text1" and "text2" and the edit
// "delay_edit". Enter activates the row and raises "return"; a release raises
// "itemclick". The row remembers that it was changed: by a "selectchanged"
// inside it or Enter in its delay edit.
#pragma once

#include <string>

#include "ui/controls/CListContainerElementUI.h"

namespace p905 {

class CComboEditContainerElementUI : public CListContainerElementUI, public INotifyUI {
public:
    static constexpr ControlClass kControlClass{"CComboEditContainerElementUI", "ComboEditContainerElement",
                                                &NewControl<CComboEditContainerElementUI>};
    static constexpr const char* kContentFile = "XML\\CustomControlXML\\ComboEditElementItem.xml";

    ~CComboEditContainerElementUI() override;

    std::string GetClass() const override { return "ComboEditContainerElement"; }
    void* GetInterface(std::string_view name) override;
    void SetAttribute(std::string_view name, std::string_view value) override;
    void DoInit() override;
    void DoEvent(TEventUI& event) override;
    // The row draws no state images or colours of its own.
    void PaintStatusImage(IRenderContext&) override {}

    void Notify(TNotifyUI& msg) override;
    bool IsChanged() const { return m_bChanged; }
    void SetChanged(bool changed) { m_bChanged = changed; }

    // The texts of the two labels and the delay edit; a part the skin lacks keeps only the text.
    void SetTexts(std::string_view text1, std::string_view text2, std::string_view delay);
    std::string GetText1() const { return m_sText1; }
    std::string GetText2() const { return m_sText2; }
    std::string GetDelayText() const;
    CControlUI* GetDelayEdit() const { return m_pDelayEdit; }

private:
    bool Contains(const CControlUI* control) const;

    std::string m_sText1;
    std::string m_sText2;
    std::string m_sDelay;
    CControlUI* m_pText1 = nullptr;
    CControlUI* m_pText2 = nullptr;
    CControlUI* m_pDelayEdit = nullptr;
    CPaintManagerUI* m_pNotifyManager = nullptr;
    bool m_bChanged = false;
};

}  // namespace p905
