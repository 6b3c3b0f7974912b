// The painting seam: controls paint into a render context that the drawing
// layer provides (cairo on a window surface or an off-screen PNG). Headless
// builds that never paint never create one.
//
// Coordinates are client pixels of the window (already DPI-scaled, like the
// controls' rectangles). Colours are 0xAARRGGBB; an alpha of 0 draws nothing.
#pragma once

#include <cstdint>
#include <string_view>

#include "ui/core/UIDefines.h"

namespace p905 {

class IRenderContext {
public:
    virtual ~IRenderContext() = default;

    // The window's DPI (96 = unscaled); image strings scale "dest" and "corner" by it.
    virtual int GetDPI() const = 0;

    // Drawing stays inside the rectangle (with rounded corners when round is
    // not zero) until the matching PopClip. Clips nest.
    virtual void PushClip(const CDuiRect& rc, CDuiSize round = {}) = 0;
    virtual void PopClip() = 0;

    virtual void FillRect(const CDuiRect& rc, uint32_t argb, CDuiSize round = {}) = 0;
    // A linear gradient from the first colour (top or left) to the second.
    virtual void FillGradient(const CDuiRect& rc, uint32_t argbFrom, uint32_t argbTo, bool vertical,
                              CDuiSize round = {}) = 0;
    // A frame of the given width inside the rectangle.
    virtual void DrawRect(const CDuiRect& rc, int width, uint32_t argb, CDuiSize round = {}) = 0;
    virtual void DrawLine(CDuiPoint from, CDuiPoint to, int width, uint32_t argb) = 0;
    virtual void FillEllipse(const CDuiRect& rc, uint32_t argb) = 0;
    // A pie slice of the ellipse in the rectangle: angles in degrees,
    // clockwise from the positive x axis (90 points down).
    virtual void FillPie(const CDuiRect& rc, double startDegrees, double sweepDegrees, uint32_t argb) = 0;
    // A band of the given thickness along the inside of the ellipse in the
    // rectangle, from the start angle over the sweep (angles as FillPie);
    // the middle stays untouched. A thickness of half the smaller side or
    // more fills the whole pie.
    virtual void FillRing(const CDuiRect& rc, int thickness, double startDegrees, double sweepDegrees,
                          uint32_t argb) = 0;
    // A soft light in the ellipse of the rectangle: the colour at its centre,
    // fading to nothing at the edge.
    virtual void FillGlow(const CDuiRect& rc, uint32_t argb) = 0;
    // A colour wheel in the ellipse of the rectangle at one brightness
    // (0-1): the hue follows the angle (as FillPie: 0 at the positive x axis,
    // clockwise), the saturation grows from the centre (0) to the edge (1).
    virtual void FillColourWheel(const CDuiRect& rc, double brightness) = 0;

    // Draws an image attribute (a file name below the skin folder or an image
    // string, see docs/skin.md) into the control's rectangle. False, with
    // nothing drawn, when the image cannot be loaded.
    virtual bool DrawImage(const CDuiRect& rcItem, std::string_view image) = 0;
    // The same image tinted: its colours multiplied by rgb (0xRRGGBB, alpha
    // ignored), its opacity scaled by opacity / 255.
    virtual bool DrawImageTinted(const CDuiRect& rcItem, std::string_view image, uint32_t rgb, uint8_t opacity) = 0;

    // Text in the window's font `font` (-1: the default font) with the label
    // style flags (DT_CENTER, DT_VCENTER, DT_SINGLELINE, DT_END_ELLIPSIS, ...).
    virtual void DrawText(const CDuiRect& rc, std::string_view utf8, uint32_t argb, int font, uint32_t style) = 0;
    // The size the text takes; maxWidth <= 0 means unbounded.
    virtual CDuiSize MeasureText(std::string_view utf8, int font, int maxWidth, uint32_t style) = 0;
};

}  // namespace p905
