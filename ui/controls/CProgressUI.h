// A bar showing a value between a minimum and a maximum. Setting the value
// clamps it into the range and raises no notification.
#pragma once

#include "ui/controls/CLabelUI.h"

namespace p905 {

class CProgressUI : public CLabelUI {
public:
    static constexpr ControlClass kControlClass{"CProgressUI", "Progress", &NewControl<CProgressUI>};
    std::string GetClass() const override { return "ProgressUI"; }
    void* GetInterface(std::string_view name) override;

    bool IsHorizontal() const { return m_bHorizontal; }
    void SetHorizontal(bool horizontal = true);
    int GetMinValue() const { return m_nMin; }
    void SetMinValue(int min);
    int GetMaxValue() const { return m_nMax; }
    void SetMaxValue(int max);
    int GetValue() const { return m_nValue; }
    virtual void SetValue(int value);

    void SetAttribute(std::string_view name, std::string_view value) override;
    uint32_t GetForeColor() const { return m_dwForeColor; }
    void SetForeColor(uint32_t color) { m_dwForeColor = color; Invalidate(); }
    // The part of the rectangle that shows the value.
    CDuiRect GetValueRect() const;
    void PaintStatusImage(IRenderContext& context) override;
    void PaintForeImage(IRenderContext&) override {}

protected:
    int Clamp(int value) const;

    bool m_bHorizontal = true;
    int m_nMin = 0;
    int m_nMax = 100;
    int m_nValue = 0;
    uint32_t m_dwForeColor = 0;

private:
    // The skin attributes the class takes itself; SetAttribute hands any other to the base.
    static const AttributeSetter<CProgressUI> kAttributes[];
};

}  // namespace p905
