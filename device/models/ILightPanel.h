// The lighting panel as device pages and the main window drive it: the panel
// control implements it and answers GetInterface(kInterfaceName) with a
// pointer to this interface. The panel only shows and reads values; the
// page's light info and profile stay the truth.
//
// Every control is looked up by name when first used and kept; a control the
// skin lacks makes a setter do nothing and a getter return its default (-1
// for combos, 0 for sliders, options and preset colours, "" for edits,
// 0xFF000000 for palettes).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "profiles/ProfileRecords.h"

namespace p905 {

class ILightPanel {
public:
    static constexpr std::string_view kInterfaceName = "LightPanel";
    static constexpr uint32_t kNoPaletteColour = 0xFF000000u;
    enum Component { kRed = 0, kGreen = 1, kBlue = 2 };

    // The opaque colour a light record shows.
    static constexpr uint32_t OpaqueColour(uint8_t red, uint8_t green, uint8_t blue) {
        return 0xFF000000u | uint32_t{red} << 16 | uint32_t{green} << 8 | blue;
    }

    virtual ~ILightPanel() = default;

    // The owning page's device kind; it chooses the layout table.
    virtual void SetDeviceKind(int kind) = 0;
    // Fills the mode combo (item i is mode i) and sets the slider maxima.
    virtual void SetModeList(const std::vector<std::string>& names, const std::vector<bool>& visible,
                             int maxBrightness, int maxSpeed) = 0;
    virtual void ShowLightInfo(const LightInfoRecord& info) = 0;

    // Selects without a notification, then lays the panel out for the mode.
    virtual void SelectMode(int mode) = 0;
    virtual int GetMode() = 0;
    virtual void SelectCustomMode(int index) = 0;
    virtual int GetCustomMode() = 0;
    virtual void SelectZZCCMode(int index) = 0;
    virtual int GetZZCCMode() = 0;
    virtual void SetBrightness(int value) = 0;
    virtual int GetBrightness() = 0;
    virtual void SetSpeed(int value) = 0;
    virtual int GetSpeed() = 0;
    virtual void SetColourText(Component component, std::string_view text) = 0;
    virtual std::string GetColourText(Component component) = 0;
    // Also sets the colour button.
    virtual void SetPaletteColour(uint32_t argb) = 0;
    virtual uint32_t GetPaletteColour() = 0;
    // The background colour of "color_option_" + n; 0 without that control.
    virtual uint32_t GetPresetColour(int n) = 0;
    virtual void SetColourButton(uint32_t argb) = 0;
    virtual void SetMultiColour(bool on) = 0;
    virtual bool GetMultiColour() = 0;
    // Left (non-zero) or right; no notification.
    virtual void SetDirection(int fx) = 0;
    // "deng_same_mode" shows exactly when this flag and the allowed flag are both set.
    virtual void ShowSameMode(bool show) = 0;
    // Whether the common lighting may be offered (two or more devices shown);
    // re-lays out the panel for the current mode.
    virtual void SetSameModeAllowed(bool allowed) = 0;
    virtual void UpdateLayout(int kind, int mode) = 0;

    // The audio-reactive lighting controls.
    virtual void SetAudioLightInfo(const AudioLightRecord& record) = 0;
    virtual AudioLightRecord GetAudioLightInfo(bool takeButtonColour) = 0;
    virtual uint32_t GetLightAudioColor(int n) = 0;
    virtual uint32_t GetAudioPaletteColour() = 0;
    virtual std::string GetLightAudioColorText(int component) = 0;
};

}  // namespace p905
