/*
 * Implements the colour chooser. The choice is held as hue 0-359, saturation 0-200 and brightness
 * 0-200, converted to and from opaque ARGB. FieldRect and BarRect split the item into the field (a
 * centred square for the wheel) and the brightness bar below it. DoEvent picks which region a
 * press tracks, and TrackPoint turns pointer positions into HSB. PaintStatusImage draws both
 * regions with a ring on each at the selected colour. A colour given to SetSelectColor is kept
 * exactly until tracking begins.
 */
#include "ui/controls/CColorPaletteUI.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/Text.h"
#include "ui/core/UiParse.h"

namespace p905 {

namespace {
// Upper bounds of hue, saturation and brightness as used throughout; saturation and brightness run
// 0-200 rather than 0-100.
constexpr int kHueRange = 360;
constexpr int kSatRange = 200;
constexpr int kBriRange = 200;
}  // namespace

void* CColorPaletteUI::GetInterface(std::string_view name) {
    if (Text::EqualsIgnoreCase(name, "ColorPalette")) return this;
    return CControlUI::GetInterface(name);
}

// HSV-to-RGB: h picks a sextant 0-5, c is the chroma, x the middle component, and m lifts every
// channel to the brightness. A negative hue counts as 0, hue wraps at 360, and s and v are
// clamped. Example: hue 120, sat 200, bri 200 gives h=2, c=1, x=0, m=0, so 0xFF00FF00.
uint32_t CColorPaletteUI::HsbToArgb(int hue, int saturation, int brightness) {
    double h = std::fmod(std::max(0, hue), kHueRange) / 60.0;
    double s = std::clamp(saturation, 0, kSatRange) / static_cast<double>(kSatRange);
    double v = std::clamp(brightness, 0, kBriRange) / static_cast<double>(kBriRange);
    double c = v * s;
    double x = c * (1 - std::fabs(std::fmod(h, 2.0) - 1));
    double r = 0, g = 0, b = 0;
    switch (static_cast<int>(h)) {
        case 0: r = c; g = x; break;
        case 1: r = x; g = c; break;
        case 2: g = c; b = x; break;
        case 3: g = x; b = c; break;
        case 4: r = x; b = c; break;
        default: r = c; b = x; break;
    }
    double m = v - c;
    // Each channel is rounded to 0-255 and masked to one byte; alpha is always forced opaque.
    auto channel = [m](double value) { return static_cast<uint32_t>(std::lround((value + m) * 255.0)) & 0xFF; };
    return 0xFF000000u | (channel(r) << 16) | (channel(g) << 8) | channel(b);
}

// Alpha is ignored. Hue comes from whichever channel is largest and stays 0 for greys (delta 0).
// The modulo wraps a rounded 360 back to 0. Example: pure red gives hue 0, saturation 200,
// brightness 200.
void CColorPaletteUI::ArgbToHsb(uint32_t argb, int& hue, int& saturation, int& brightness) {
    double r = ((argb >> 16) & 0xFF) / 255.0;
    double g = ((argb >> 8) & 0xFF) / 255.0;
    double b = (argb & 0xFF) / 255.0;
    double maxc = std::max({r, g, b});
    double minc = std::min({r, g, b});
    double delta = maxc - minc;
    double h = 0;
    if (delta > 0) {
        if (maxc == r) h = 60.0 * std::fmod((g - b) / delta, 6.0);
        else if (maxc == g) h = 60.0 * ((b - r) / delta + 2.0);
        else h = 60.0 * ((r - g) / delta + 4.0);
    }
    if (h < 0) h += 360.0;
    hue = static_cast<int>(std::lround(h)) % kHueRange;
    saturation = maxc > 0 ? static_cast<int>(std::lround(delta / maxc * kSatRange)) : 0;
    brightness = static_cast<int>(std::lround(maxc * kBriRange));
}

// Returns the exact SetSelectColor colour while it is held. After any tracking the colour is
// rebuilt from the rounded HSB fields, which can differ slightly from what was set.
uint32_t CColorPaletteUI::GetSelectColor() const {
    if (m_setColour) return *m_setColour;
    return HsbToArgb(m_nHue, m_nSaturation, m_nBrightness);
}

// Converts first so the rings land on this colour, then stores it with alpha forced opaque. No
// colorchanged notification is raised.
void CColorPaletteUI::SetSelectColor(uint32_t argb) {
    ArgbToHsb(argb, m_nHue, m_nSaturation, m_nBrightness);
    m_setColour = argb | 0xFF000000u;
    Invalidate();
}

int CColorPaletteUI::GetPalletHeight() const { return Scale(m_nPalletHeight); }
int CColorPaletteUI::GetBarHeight() const { return Scale(m_nBarHeight); }

// The wheel is the largest circle the field's height and the control's
// width allow, centred across; the bar below it is as wide as the wheel.
CDuiRect CColorPaletteUI::FieldRect() const {
    // The field's bottom is clamped to the item, so a short control gets a shorter field. Wheel
    // example: an item 300 wide with a pallet 200 high gives side 200 and a left offset of 50.
    const int bottom = std::min(m_rcItem.bottom, m_rcItem.top + GetPalletHeight());
    if (!m_bWheel) return {m_rcItem.left, m_rcItem.top, m_rcItem.right, bottom};
    const int side = std::max(0, std::min(m_rcItem.GetWidth(), bottom - m_rcItem.top));
    const int left = m_rcItem.left + (m_rcItem.GetWidth() - side) / 2;
    return {left, m_rcItem.top, left + side, m_rcItem.top + side};
}

CDuiRect CColorPaletteUI::BarRect() const {
    // The bar always starts at the scaled pallet height, so when a narrow control shrinks the
    // wheel there is a gap above the bar. Clamping to the item bottom can leave the bar empty.
    int top = std::min(m_rcItem.bottom, m_rcItem.top + GetPalletHeight());
    const CDuiRect field = FieldRect();
    const int left = m_bWheel ? field.left : m_rcItem.left;
    const int right = m_bWheel ? field.right : m_rcItem.right;
    return {left, top, right, std::min(m_rcItem.bottom, top + GetBarHeight())};
}

bool CColorPaletteUI::InField(CDuiPoint pt) const {
    const CDuiRect field = FieldRect();
    if (!field.Contains(pt)) return false;
    if (!m_bWheel) return true;
    // For the wheel the point must also lie within the circle; one pixel of slack on the radius
    // lets the rim count.
    const double radius = field.GetWidth() / 2.0;
    const double dx = pt.x - (field.left + radius);
    const double dy = pt.y - (field.top + radius);
    return dx * dx + dy * dy <= (radius + 1) * (radius + 1);
}

CDuiPoint CColorPaletteUI::FieldPointFor(uint32_t argb) const {
    int h, s, b;
    ArgbToHsb(argb, h, s, b);
    CDuiRect field = FieldRect();
    if (m_bWheel) {
        // Distance from the centre grows with saturation, and the angle is the hue in degrees,
        // matching TrackWheel's atan2 with y growing downward. In the rectangle, hue runs across
        // and saturation runs upward: 200 at the top, 0 at the bottom.
        const double radius = (field.GetWidth() - 1) / 2.0;
        const double distance = radius * s / kSatRange;
        const double angle = h * std::numbers::pi / 180.0;
        return {static_cast<int>(std::lround(field.left + radius + distance * std::cos(angle))),
                static_cast<int>(std::lround(field.top + radius + distance * std::sin(angle)))};
    }
    // Spans are at least 1 so the mapping stays defined on an empty or one-pixel field.
    int w = std::max(1, field.GetWidth() - 1);
    int ht = std::max(1, field.GetHeight() - 1);
    return {field.left + h * w / (kHueRange - 1), field.top + (kSatRange - s) * ht / kSatRange};
}

CDuiPoint CColorPaletteUI::BarPointFor(uint32_t argb) const {
    int h, s, b;
    ArgbToHsb(argb, h, s, b);
    CDuiRect bar = BarRect();
    int w = std::max(1, bar.GetWidth() - 1);
    // Brightness maps left to right across the bar; the ring sits at the bar's vertical middle.
    return {bar.left + b * w / kBriRange, bar.top + bar.GetHeight() / 2};
}

void CColorPaletteUI::TrackWheel(CDuiPoint pt) {
    const CDuiRect field = FieldRect();
    // The radius is at least 1, so the fraction never divides by zero. Points beyond the rim clamp
    // to full saturation, so a drag outside the circle keeps working.
    const double radius = std::max(1.0, (field.GetWidth() - 1) / 2.0);
    const double dx = pt.x - (field.left + radius);
    const double dy = pt.y - (field.top + radius);
    double degrees = std::atan2(dy, dx) * 180.0 / std::numbers::pi;
    // atan2 yields -180..180 degrees. Adding 360 to negatives and taking the rounded value mod 360
    // gives 0-359.
    if (degrees < 0) degrees += kHueRange;
    m_nHue = static_cast<int>(std::lround(degrees)) % kHueRange;
    const double fraction = std::min(1.0, std::hypot(dx, dy) / radius);
    m_nSaturation = static_cast<int>(std::lround(fraction * kSatRange));
}

void CColorPaletteUI::TrackPoint(CDuiPoint pt) {
    // Any tracking drops the exact SetSelectColor colour, so GetSelectColor switches to the HSB
    // fields.
    m_setColour.reset();
    if (m_nTracking == 1 && m_bWheel) {
        TrackWheel(pt);
    } else if (m_nTracking == 1) {
        CDuiRect field = FieldRect();
        int w = std::max(1, field.GetWidth() - 1);
        int ht = std::max(1, field.GetHeight() - 1);
        // Points outside the field are clamped to its edges, so dragging past an edge pins hue or
        // saturation at its end. Example: w 359 with x 179 gives hue 179, and y 0 gives saturation
        // 200.
        int x = std::clamp(pt.x - field.left, 0, w);
        int y = std::clamp(pt.y - field.top, 0, ht);
        m_nHue = std::clamp(static_cast<int>(std::lround(x * (kHueRange - 1) / static_cast<double>(w))), 0, kHueRange - 1);
        m_nSaturation = kSatRange - std::clamp(static_cast<int>(std::lround(y * kSatRange / static_cast<double>(ht))), 0, kSatRange);
    } else if (m_nTracking == 2) {
        CDuiRect bar = BarRect();
        // Brightness is linear across the bar and clamped to 0-200.
        int w = std::max(1, bar.GetWidth() - 1);
        int x = std::clamp(pt.x - bar.left, 0, w);
        m_nBrightness = std::clamp(static_cast<int>(std::lround(x * kBriRange / static_cast<double>(w))), 0, kBriRange);
    }
    // Brightness recolours the field, and hue and saturation recolour the bar, so the whole
    // control is repainted.
    Invalidate();
}

void CColorPaletteUI::DoEvent(TEventUI& event) {
    switch (event.Type) {
        case UIEVENT_BUTTONDOWN:
            if (IsEnabled()) {
                // The field is tested before the bar. A press on neither leaves m_nTracking at 0
                // and tracks nothing; presses while disabled are swallowed.
                if (InField(event.ptMouse)) m_nTracking = 1;
                else if (BarRect().Contains(event.ptMouse)) m_nTracking = 2;
                if (m_nTracking != 0) TrackPoint(event.ptMouse);
            }
            return;
        case UIEVENT_MOUSEMOVE:
            // The region chosen at the press stays fixed for the whole drag, even if the pointer
            // crosses into the other region.
            if (m_nTracking != 0) TrackPoint(event.ptMouse);
            return;
        case UIEVENT_BUTTONUP:
            if (m_nTracking != 0) {
                // The release point is applied before tracking stops, so colorchanged is sent once
                // per drag, not on each move.
                TrackPoint(event.ptMouse);
                m_nTracking = 0;
                Notify(DUI_MSGTYPE_COLORCHANGED);
            }
            return;
        default:
            break;
    }
    CControlUI::DoEvent(event);
}

const AttributeSetter<CColorPaletteUI> CColorPaletteUI::kAttributes[] = {
    {"palletheight", [](CColorPaletteUI& c, std::string_view v) { c.SetPalletHeight(UiParse::Int(v)); }},
    {"barheight", [](CColorPaletteUI& c, std::string_view v) { c.SetBarHeight(UiParse::Int(v)); }},
    {"thumbimage", [](CColorPaletteUI& c, std::string_view v) { c.m_sThumbImage = v; }},
    {"selectcolor", [](CColorPaletteUI& c, std::string_view v) { c.SetSelectColor(UiParse::Color(v)); }},
    {"wheel", [](CColorPaletteUI& c, std::string_view v) { c.SetWheel(UiParse::Bool(v)); }},
};

void CColorPaletteUI::SetAttribute(std::string_view name, std::string_view value) {
    if (!AttributeSetter<CColorPaletteUI>::Apply(kAttributes, *this, name, value)) CControlUI::SetAttribute(name, value);
}

void CColorPaletteUI::PaintStatusImage(IRenderContext& context) {
    const CDuiRect field = FieldRect();
    const CDuiRect bar = BarRect();
    // The render context draws the wheel itself, given the current brightness as a 0-1 fraction.
    if (m_bWheel && !field.IsEmpty()) {
        context.FillColourWheel(field, m_nBrightness / static_cast<double>(kBriRange));
    } else if (!field.IsEmpty()) {
        // One column strip per hue step with a vertical saturation gradient.
        const int width = field.GetWidth();
        // At most 120 strips, each coloured with the hue at its centre, capped at 359. Example: a
        // field 240 wide gives 120 strips of 2 px; strip 0 gets hue 1 and strip 119 gets hue 358.
        const int strips = std::min(width, 120);
        for (int i = 0; i < strips; ++i) {
            int left = field.left + i * width / strips;
            int right = field.left + (i + 1) * width / strips;
            int hue = std::min(kHueRange - 1, (i * kHueRange + kHueRange / 2) / strips);
            // Each strip runs from full saturation to none, at the current brightness.
            context.FillGradient({left, field.top, right, field.bottom}, HsbToArgb(hue, kSatRange, m_nBrightness),
                                 HsbToArgb(hue, 0, m_nBrightness), true);
        }
    }
    if (!bar.IsEmpty()) {
        const int width = bar.GetWidth();
        // At most 40 bar strips. Each is a gradient between the brightness values at its two
        // edges, for the current hue and saturation.
        const int strips = std::min(width, 40);
        for (int i = 0; i < strips; ++i) {
            int left = bar.left + i * width / strips;
            int right = bar.left + (i + 1) * width / strips;
            int from = i * kBriRange / strips;
            int to = (i + 1) * kBriRange / strips;
            context.FillGradient({left, bar.top, right, bar.bottom}, HsbToArgb(m_nHue, m_nSaturation, from),
                                 HsbToArgb(m_nHue, m_nSaturation, to), false);
        }
    }
    const uint32_t selected = GetSelectColor();
    // The ring radius is at least 3 pixels. A thumb image replaces the ring when it draws.
    // Otherwise a white ring is drawn, plus a half-transparent black outline one pixel larger;
    // both are rounded by their full diameter.
    const int radius = std::max(3, Scale(5));
    auto ring = [&](CDuiPoint pt) {
        CDuiRect rc{pt.x - radius, pt.y - radius, pt.x + radius, pt.y + radius};
        if (!m_sThumbImage.empty() && context.DrawImage(rc, m_sThumbImage)) return;
        context.DrawRect(rc, std::max(1, Scale(2)), 0xFFFFFFFF, {2 * radius, 2 * radius});
        context.DrawRect({rc.left - 1, rc.top - 1, rc.right + 1, rc.bottom + 1}, 1, 0x80000000,
                         {2 * radius + 2, 2 * radius + 2});
    };
    // Both rings are placed from the selected colour's rounded HSB, so after SetSelectColor they
    // sit at the nearest steps.
    if (!field.IsEmpty()) ring(FieldPointFor(selected));
    if (!bar.IsEmpty()) ring(BarPointFor(selected));
}

}  // namespace p905
