// A label that can be pressed: hot, pushed and captured states, the images
// and colours of each state, "click" when activated, and an optional bound
// tab layout whose page it shows when clicked.
#pragma once

#include "ui/controls/CLabelUI.h"

namespace p905 {

class CButtonUI : public CLabelUI {
public:
    static constexpr ControlClass kControlClass{"CButtonUI", "Button", &NewControl<CButtonUI>};
    std::string GetClass() const override { return "ButtonUI"; }
    void* GetInterface(std::string_view name) override;

    bool Activate() override;
    void SetEnabled(bool enabled = true) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(std::string_view name, std::string_view value) override;
    void PaintStatusImage(IRenderContext& context) override;
    void PaintForeImage(IRenderContext& context) override;
    void PaintText(IRenderContext& context) override;

    uint32_t GetButtonState() const { return m_uButtonState; }
    void SetButtonState(uint32_t state) { m_uButtonState = state; }

    std::string GetNormalImage() const { return m_sNormalImage; }
    void SetNormalImage(std::string_view image);
    std::string GetHotImage() const { return m_sHotImage; }
    void SetHotImage(std::string_view image);
    std::string GetPushedImage() const { return m_sPushedImage; }
    void SetPushedImage(std::string_view image);
    std::string GetFocusedImage() const { return m_sFocusedImage; }
    void SetFocusedImage(std::string_view image);
    std::string GetDisabledImage() const { return m_sDisabledImage; }
    void SetDisabledImage(std::string_view image);
    std::string GetHotForeImage() const { return m_sHotForeImage; }
    void SetHotForeImage(std::string_view image);
    uint32_t GetHotBkColor() const { return m_dwHotBkColor; }
    void SetHotBkColor(uint32_t color) { m_dwHotBkColor = color; Invalidate(); }
    uint32_t GetHotTextColor() const { return m_dwHotTextColor; }
    void SetHotTextColor(uint32_t color) { m_dwHotTextColor = color; Invalidate(); }
    uint32_t GetPushedTextColor() const { return m_dwPushedTextColor; }
    void SetPushedTextColor(uint32_t color) { m_dwPushedTextColor = color; Invalidate(); }

    // Selecting page index of the named tab layout when the control is clicked or selected.
    void BindTabIndex(int index) { m_iBindTabIndex = index; }
    void BindTabLayoutName(std::string_view name) { m_sBindTabLayoutName = name; }
    int GetBindTabLayoutIndex() const { return m_iBindTabIndex; }
    std::string GetBindTabLayoutName() const { return m_sBindTabLayoutName; }
    void BindTriggerTabSel(int index = -1);

protected:
    // The text colour of the current state.
    virtual uint32_t StateTextColor() const;

    uint32_t m_uButtonState = 0;
    std::string m_sNormalImage;
    std::string m_sHotImage;
    std::string m_sPushedImage;
    std::string m_sFocusedImage;
    std::string m_sDisabledImage;
    std::string m_sHotForeImage;
    std::string m_sPushedForeImage;
    uint32_t m_dwHotBkColor = 0;
    uint32_t m_dwPushedBkColor = 0;
    uint32_t m_dwHotTextColor = 0;
    uint32_t m_dwPushedTextColor = 0;
    uint32_t m_dwFocusedTextColor = 0;
    int m_iBindTabIndex = -1;
    std::string m_sBindTabLayoutName;

private:
    // The skin attributes the class takes itself; SetAttribute hands any other to the base.
    static const AttributeSetter<CButtonUI> kAttributes[];
};

}  // namespace p905
