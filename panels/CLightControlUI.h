// The lighting panel of a device page (skin class "CLightControlUI", tag
// "LightControl", found by its page as "LightControlItem"): the effect mode,
// brightness, speed, direction, colour and seven-colour flag of one light
// record, the keyboard's custom group and alternative mode, and the audio
// lighting controls. It enables, disables, shows and hides its groups by the
// device kind and the mode (the layout tables beside the class); receiver
// kinds keep the skin's layout. The main window reads changes from it and hands them to the page.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "device/models/ILightPanel.h"
#include "ui/layout/CHorizontalLayoutUI.h"

namespace p905 {

class CComboUI;
class CEditUI;
class COptionUI;
class CSliderUI;

class CLightControlUI : public CHorizontalLayoutUI, public ILightPanel {
public:
    struct ModeLayout;
    static constexpr ControlClass kControlClass{"CLightControlUI", "LightControl", &NewControl<CLightControlUI>};
    static constexpr std::string_view kPresetPrefix = "color_option_";
    static constexpr std::string_view kAudioPresetPrefix = "audiocolor_option_";
    static constexpr int kModeItemHeight = 30;

    // The controls the panel drives, by name.
    enum Slot {
        kModeCombo, kCustomCombo, kZZCCCombo, kBrightnessSlider, kSpeedSlider,
        kEditRed, kEditGreen, kEditBlue, kPalette, kColourButton, kSevenColour,
        kDirectionLeft, kDirectionRight, kSameMode,
        kEffectLayout, kColourLayout, kPaletteLayout, kBrightnessLayout, kSpeedLayout, kDirectionLayout,
        kCustomLayout, kZZCCLayout, kLightColourLayout, kAudioModeLayout, kColourTabs,
        kAudioModeCombo, kAudioBackground, kAudioForeground, kAudioSevenColour,
        kAudioEditRed, kAudioEditGreen, kAudioEditBlue, kAudioPalette, kAudioColourButton,
        kAudioColourLayout, kAudioPaletteLayout,
        kSlotCount
    };
    static const std::array<std::string_view, kSlotCount> kSlotNames;

    ~CLightControlUI() override = default;
    std::string GetClass() const override { return "LightControl"; }
    void* GetInterface(std::string_view name) override;

    void SetDeviceKind(int kind) override { deviceKind_ = kind; }
    int DeviceKind() const { return deviceKind_; }
    void SetModeList(const std::vector<std::string>& names, const std::vector<bool>& visible, int maxBrightness,
                     int maxSpeed) override;
    void ShowLightInfo(const LightInfoRecord& info) override;

    void SelectMode(int mode) override;
    int GetMode() override { return ComboSelection(kModeCombo); }
    void SelectCustomMode(int index) override { SelectComboItem(kCustomCombo, index); }
    int GetCustomMode() override { return ComboSelection(kCustomCombo); }
    void SelectZZCCMode(int index) override { SelectComboItem(kZZCCCombo, index); }
    int GetZZCCMode() override { return ComboSelection(kZZCCCombo); }
    void SetBrightness(int value) override { SetSliderValue(kBrightnessSlider, value); }
    int GetBrightness() override { return SliderValue(kBrightnessSlider); }
    void SetSpeed(int value) override { SetSliderValue(kSpeedSlider, value); }
    int GetSpeed() override { return SliderValue(kSpeedSlider); }
    void SetColourText(Component component, std::string_view text) override;
    std::string GetColourText(Component component) override;
    void SetPaletteColour(uint32_t argb) override;
    uint32_t GetPaletteColour() override { return PaletteColour(kPalette); }
    uint32_t GetPresetColour(int n) override { return NamedBackground(kPresetPrefix, n); }
    void SetColourButton(uint32_t argb) override;
    void SetMultiColour(bool on) override { SelectOption(kSevenColour, on); }
    bool GetMultiColour() override { return IsOptionSelected(kSevenColour); }
    void SetDirection(int fx) override;
    void ShowSameMode(bool show) override;
    void SetSameModeAllowed(bool allowed) override;
    bool IsSameModeAllowed() const { return sameModeAllowed_; }
    void UpdateLayout(int kind, int mode) override;

    void SetAudioLightInfo(const AudioLightRecord& record) override;
    AudioLightRecord GetAudioLightInfo(bool takeButtonColour) override;
    uint32_t GetLightAudioColor(int n) override;
    uint32_t GetAudioPaletteColour() override { return PaletteColour(kAudioPalette); }
    std::string GetLightAudioColorText(int component) override;

    // The control in a slot, looked up again while the skin has none.
    CControlUI* Control(Slot slot);

private:
    void SetEnabledOf(Slot slot, bool enabled);
    void SetVisibleOf(Slot slot, bool visible);
    void SetTextOf(Slot slot, std::string_view text);
    int ComboSelection(Slot slot);
    void SelectComboItem(Slot slot, int index);
    int SliderValue(Slot slot);
    void SetSliderValue(Slot slot, int value);
    bool IsOptionSelected(Slot slot);
    void SelectOption(Slot slot, bool selected);
    uint32_t PaletteColour(Slot slot);
    void SetPaletteSelection(Slot slot, uint32_t argb);
    uint32_t NamedBackground(std::string_view prefix, int n);
    void UpdateKeyboardLayout(int mode);
    void UpdateMouseLayout(int mode);
    void UpdatePadLayout(int mode);
    void ApplyLayout(const ModeLayout& layout);

    int deviceKind_ = 0;
    bool sameModeAllowed_ = false;
    AudioLightRecord audio_{};
    std::array<CControlUI*, kSlotCount> controls_{};
};

}  // namespace p905
