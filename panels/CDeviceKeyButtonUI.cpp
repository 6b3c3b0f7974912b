/*
 * Paints a device key spot as a button with two overlays: the LED light, drawn from the tinted
 * light image or as a glow of LightArgb, then the key-set mark when it is not hidden. The setters
 * repaint only when the change shows. A double click inside the spot marks it pushed and captured
 * and raises dbclick instead of the button's handling.
 */
#include "panels/CDeviceKeyButtonUI.h"

#include "platform/Text.h"

namespace p905 {

void* CDeviceKeyButtonUI::GetInterface(std::string_view name) {
    if (name == kInterfaceName) return static_cast<IDeviceLightSpot*>(this);
    if (Text::EqualsIgnoreCase(name, "DeviceKeyButton")) return this;
    return CButtonUI::GetInterface(name);
}

const AttributeSetter<CDeviceKeyButtonUI> CDeviceKeyButtonUI::kAttributes[] = {
    {"lightimage", [](CDeviceKeyButtonUI& c, std::string_view v) { c.SetLightImage(v); }},
    {"keysetimage", [](CDeviceKeyButtonUI& c, std::string_view v) { c.SetKeySetImage(v); }},
    // Older skins colour a name text with it; the spot shows no name.
    {"gmnametextcolor", &AttributeSetter<CDeviceKeyButtonUI>::Ignore},
};

void CDeviceKeyButtonUI::SetAttribute(std::string_view name, std::string_view value) {
    if (!AttributeSetter<CDeviceKeyButtonUI>::Apply(kAttributes, *this, name, value)) {
        CButtonUI::SetAttribute(name, value);
    }
}

void CDeviceKeyButtonUI::DoEvent(TEventUI& event) {
    // Only a double click inside the spot on an enabled button is taken here; every other event
    // goes to the button.
    if (event.Type == UIEVENT_DBLCLICK && m_rcItem.Contains(event.ptMouse) && IsEnabled()) {
        m_uButtonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
        Notify("dbclick");
        Invalidate();
        return;
    }
    CButtonUI::DoEvent(event);
}

void CDeviceKeyButtonUI::SetLight(uint32_t colour, uint8_t intensity, bool on) {
    // What shows changes when the light turns on or off, or when a lit spot changes colour.
    const bool visibleChange = on != m_bLightOn || (on && (colour != m_lightColour || intensity != m_lightIntensity));
    m_lightColour = colour;
    m_lightIntensity = intensity;
    m_bLightOn = on;
    if (visibleChange) Invalidate();
}

uint32_t CDeviceKeyButtonUI::LightArgb() const {
    const uint32_t red = m_lightColour & 0xFF;
    const uint32_t blue = (m_lightColour >> 8) & 0xFF;
    const uint32_t green = (m_lightColour >> 16) & 0xFF;
    // Example: colour 0x00332211 with intensity 200 gives red 0x11, blue 0x22 and green 0x33, so
    // the result is 0xC8113322.
    return uint32_t{m_lightIntensity} << 24 | red << 16 | green << 8 | blue;
}

void CDeviceKeyButtonUI::SetKeySetMarkHidden(bool hidden) {
    if (m_bKeySetMarkHidden == hidden) return;
    m_bKeySetMarkHidden = hidden;
    Invalidate();
}

void CDeviceKeyButtonUI::SetLightImage(std::string_view image) {
    if (m_sLightImage == image) return;
    m_sLightImage = image;
    // The light image is drawn only while the spot is lit, so an unlit spot need not repaint.
    if (m_bLightOn) Invalidate();
}

void CDeviceKeyButtonUI::SetKeySetImage(std::string_view image) {
    if (m_sKeySetImage == image) return;
    m_sKeySetImage = image;
    if (!m_bKeySetMarkHidden) Invalidate();
}

void CDeviceKeyButtonUI::PaintStatusImage(IRenderContext& context) {
    CButtonUI::PaintStatusImage(context);
    // An intensity of 0 draws no light even when the spot is on; the light goes over the button's
    // images and under the key-set mark.
    if (m_bLightOn && m_lightIntensity > 0) {
        const uint32_t argb = LightArgb();
        // A light image that cannot be drawn falls back to the glow, so the LED still shows.
        if (m_sLightImage.empty() ||
            !context.DrawImageTinted(m_rcItem, m_sLightImage, argb & 0xFFFFFF, m_lightIntensity)) {
            context.FillGlow(m_rcItem, argb);
        }
    }
    if (!m_bKeySetMarkHidden && !m_sKeySetImage.empty()) context.DrawImage(m_rcItem, m_sKeySetImage);
}

}  // namespace p905
