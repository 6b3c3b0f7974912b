// A progress shown as a ring (skin tag "CircleProgress"): the whole ring in
// the background colour, then the value part in the fore colour, starting at
// the bottom and running clockwise. The middle stays transparent so the ring
// sits on any background.
#pragma once

#include "ui/controls/CProgressUI.h"

namespace p905 {

class CCircleProgressUI : public CProgressUI {
public:
    static constexpr ControlClass kControlClass{"CCircleProgressUI", "CircleProgress",
                                                &NewControl<CCircleProgressUI>};
    // Width of the ring in 96-DPI pixels.
    static constexpr int kRingWidth = 10;
    static constexpr double kStartDegrees = 90;  // clockwise from 3 o'clock: the bottom

    std::string GetClass() const override { return "CircleProgress"; }
    void* GetInterface(std::string_view name) override;

    // The value part in degrees, 0 to 360; 0 when the range is empty.
    double SweepDegrees() const;

    // The background colour paints the ring, not the rectangle.
    void PaintBkColor(IRenderContext&) override {}
    void PaintStatusImage(IRenderContext& context) override;
};

}  // namespace p905
