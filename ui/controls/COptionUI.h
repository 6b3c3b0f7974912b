// A button with a selected state. Options with a group name behave as radio
// buttons within their window (selecting one unselects the others, and only
// the newly selected one raises "selectchanged"); options without a group
// toggle like check boxes. A bound tab layout shows its page on selection.
#pragma once

#include "ui/controls/CButtonUI.h"

namespace p905 {

class COptionUI : public CButtonUI {
public:
    static constexpr ControlClass kControlClass{"COptionUI", "Option", &NewControl<COptionUI>};
    ~COptionUI() override;
    std::string GetClass() const override { return "OptionUI"; }
    void* GetInterface(std::string_view name) override;

    void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true) override;
    bool Activate() override;
    void SetEnabled(bool enabled = true) override;
    void SetAttribute(std::string_view name, std::string_view value) override;
    void PaintStatusImage(IRenderContext& context) override;
    void PaintForeImage(IRenderContext& context) override;

    std::string GetGroup() const { return m_sGroupName; }
    void SetGroup(std::string_view group);
    bool IsSelected() const { return m_bSelected; }
    // Changes the state; "selectchanged" only when triggerEvent.
    virtual void Selected(bool selected, bool triggerEvent = true);

    std::string GetSelectedImage() const { return m_sSelectedImage; }
    void SetSelectedImage(std::string_view image) { m_sSelectedImage = image; Invalidate(); }
    std::string GetSelectedHotImage() const { return m_sSelectedHotImage; }
    void SetSelectedHotImage(std::string_view image) { m_sSelectedHotImage = image; Invalidate(); }
    uint32_t GetSelectedTextColor() const { return m_dwSelectedTextColor; }
    void SetSelectedTextColor(uint32_t color) { m_dwSelectedTextColor = color; Invalidate(); }
    uint32_t GetSelectBkColor() const { return m_dwSelectedBkColor; }
    void SetSelectedBkColor(uint32_t color) { m_dwSelectedBkColor = color; Invalidate(); }

protected:
    uint32_t StateTextColor() const override;

    bool m_bSelected = false;
    std::string m_sGroupName;
    std::string m_sSelectedImage;
    std::string m_sSelectedHotImage;
    std::string m_sSelectedForeImage;
    uint32_t m_dwSelectedTextColor = 0;
    uint32_t m_dwSelectedBkColor = 0;

private:
    // The skin attributes the class takes itself; SetAttribute hands any other to the base.
    static const AttributeSetter<COptionUI> kAttributes[];
};

}  // namespace p905
