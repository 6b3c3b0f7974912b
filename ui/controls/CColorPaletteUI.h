// A colour chooser: a hue/saturation field above a brightness bar. The field
// is a rectangle (hue across, saturation down) or, with wheel="true", a
// colour wheel (hue round the circle, saturation out from the centre). A
// press or drag moves the choice; releasing the button raises
// "colorchanged". SetSelectColor moves the choice without a notification.
#pragma once

#include <optional>

#include "ui/core/CControlUI.h"

namespace p905 {

class CColorPaletteUI : public CControlUI {
public:
    static constexpr ControlClass kControlClass{"CColorPaletteUI", "ColorPalette", &NewControl<CColorPaletteUI>};
    std::string GetClass() const override { return "ColorPaletteUI"; }
    void* GetInterface(std::string_view name) override;

    // Opaque ARGB: exactly the colour last set, until the user moves the choice.
    uint32_t GetSelectColor() const;
    void SetSelectColor(uint32_t argb);
    int GetPalletHeight() const;
    void SetPalletHeight(int height) { m_nPalletHeight = height; NeedUpdate(); }
    int GetBarHeight() const;
    void SetBarHeight(int height) { m_nBarHeight = height; NeedUpdate(); }
    bool IsWheel() const { return m_bWheel; }
    void SetWheel(bool wheel) { m_bWheel = wheel; Invalidate(); }
    // Where a colour sits on the field (hue and saturation) and the bar (brightness).
    CDuiPoint FieldPointFor(uint32_t argb) const;
    CDuiPoint BarPointFor(uint32_t argb) const;

    void DoEvent(TEventUI& event) override;
    void SetAttribute(std::string_view name, std::string_view value) override;
    // The field (hue across, saturation down, at the current brightness),
    // the brightness bar below it, and a ring on each at the selected colour.
    void PaintStatusImage(IRenderContext& context) override;

    static uint32_t HsbToArgb(int hue, int saturation, int brightness);  // 0-359, 0-200, 0-200
    static void ArgbToHsb(uint32_t argb, int& hue, int& saturation, int& brightness);

private:
    // The skin attributes the class takes itself; SetAttribute hands any other to the base.
    static const AttributeSetter<CColorPaletteUI> kAttributes[];
    CDuiRect FieldRect() const;
    CDuiRect BarRect() const;
    void TrackPoint(CDuiPoint pt);
    bool InField(CDuiPoint pt) const;
    void TrackWheel(CDuiPoint pt);

    int m_nHue = 0;
    int m_nSaturation = 200;
    int m_nBrightness = 100;
    int m_nPalletHeight = 200;
    int m_nBarHeight = 10;
    int m_nTracking = 0;  // 0 none, 1 field, 2 bar
    bool m_bWheel = false;
    // The colour SetSelectColor gave; its hue, saturation and brightness only
    // place the rings, at their coarser steps.
    std::optional<uint32_t> m_setColour;
    std::string m_sThumbImage;
};

}  // namespace p905
