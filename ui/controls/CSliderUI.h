// A progress bar with a thumb the user drags. Dragging raises
// "movevaluechanged" for every change of value (when "sendmove" is on, the
// default), releasing the thumb raises "valuechanged"; so do the wheel and
// the arrow keys. SetValue raises nothing.
#pragma once

#include "ui/controls/CProgressUI.h"

namespace p905 {

class CSliderUI : public CProgressUI {
public:
    static constexpr ControlClass kControlClass{"CSliderUI", "Slider", &NewControl<CSliderUI>};
    std::string GetClass() const override { return "SliderUI"; }
    void* GetInterface(std::string_view name) override;

    int GetChangeStep() const { return m_nStep; }
    void SetChangeStep(int step);
    CDuiSize GetThumbSize() const;
    void SetThumbSize(CDuiSize size) { m_szThumb = size; Invalidate(); }
    bool IsSendMove() const { return m_bSendMove; }
    void SetCanSendMove(bool send) { m_bSendMove = send; }
    // The thumb's rectangle for the current value.
    CDuiRect GetThumbRect() const;
    // The value the thumb takes with its centre at the point, and the point for a value.
    int ValueAtPoint(CDuiPoint pt) const;
    CDuiPoint PointForValue(int value) const;

    void DoEvent(TEventUI& event) override;
    void SetAttribute(std::string_view name, std::string_view value) override;
    uint32_t GetThumbColor() const { return m_dwThumbColor; }
    void SetThumbColor(uint32_t color) { m_dwThumbColor = color; Invalidate(); }
    // Without images the slider draws a rounded track (the background
    // colour, the value part in the fore colour) and a round thumb.
    CDuiRect GetTrackRect() const;
    void PaintBkColor(IRenderContext& context) override;
    void PaintStatusImage(IRenderContext& context) override;

protected:
    int Quantize(int value) const;

    int m_nStep = 1;
    CDuiSize m_szThumb{10, 10};
    uint32_t m_uButtonState = 0;
    bool m_bSendMove = true;
    uint32_t m_dwThumbColor = 0xFFFFFFFF;
    std::string m_sThumbImage;
    std::string m_sThumbHotImage;
    std::string m_sThumbPushedImage;

private:
    // The skin attributes the class takes itself; SetAttribute hands any other to the base.
    static const AttributeSetter<CSliderUI> kAttributes[];
};

}  // namespace p905
