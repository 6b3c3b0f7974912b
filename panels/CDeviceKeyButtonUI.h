// A key or LED spot on the device picture (skin tag "DeviceKeyButton"): a
// button that can show the LED's colour over itself (the "lightimage" tinted
// by the colour, or a soft glow of the colour when the skin gives no light
// image), a key-set mark ("keysetimage") and the selection mark the picture's
// rubber band sets. The device page lights it through IDeviceLightSpot.
#pragma once

#include <cstdint>
#include <string>

#include "device/models/IDeviceLightSpot.h"
#include "ui/controls/CButtonUI.h"

namespace p905 {

class CDeviceKeyButtonUI : public CButtonUI, public IDeviceLightSpot {
public:
    static constexpr ControlClass kControlClass{"CDeviceKeyButtonUI", "DeviceKeyButton",
                                                &NewControl<CDeviceKeyButtonUI>};
    static constexpr uint32_t kInitialColour = 255;
    static constexpr uint8_t kInitialIntensity = 200;

    std::string GetClass() const override { return "DeviceKeyButton"; }
    void* GetInterface(std::string_view name) override;
    void SetAttribute(std::string_view name, std::string_view value) override;
    void DoEvent(TEventUI& event) override;
    void PaintStatusImage(IRenderContext& context) override;

    // colour: red in bits 0-7, blue in 8-15, green in 16-23. Repaints the spot
    // only when what it shows changes.
    void SetLight(uint32_t colour, uint8_t intensity, bool on) override;
    bool IsLightOn() const { return m_bLightOn; }
    uint32_t GetLightColour() const { return m_lightColour; }
    uint8_t GetLightIntensity() const { return m_lightIntensity; }
    // The light colour as 0xAARRGGBB with the intensity as alpha.
    uint32_t LightArgb() const;

    void SetKeySetMarkHidden(bool hidden);
    bool IsKeySetMarkHidden() const { return m_bKeySetMarkHidden; }
    void SetSelectedMark(bool selected) { m_bSelectedMark = selected; }
    bool IsSelectedMark() const override { return m_bSelectedMark; }

    std::string GetLightImage() const { return m_sLightImage; }
    void SetLightImage(std::string_view image);
    std::string GetKeySetImage() const { return m_sKeySetImage; }
    void SetKeySetImage(std::string_view image);

private:
    static const AttributeSetter<CDeviceKeyButtonUI> kAttributes[];

    std::string m_sLightImage;
    std::string m_sKeySetImage;
    bool m_bLightOn = false;
    uint32_t m_lightColour = kInitialColour;
    uint8_t m_lightIntensity = kInitialIntensity;
    bool m_bKeySetMarkHidden = true;
    bool m_bSelectedMark = false;
};

}  // namespace p905
