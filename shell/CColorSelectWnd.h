// The colour picker (class "ColorSelectWnd", skin "PalletDialog.xml"): a
// modal window made for one choice, with a colour wheel "Pallet", R/G/B
// edits, twenty preset colours and twenty collected slots kept in the colour
// options file (ColourOptions). The selected collected slot takes every new
// current colour. "okbtn" closes with 1 and the shown colour, "closebtn" and
// "laterbtn" with 0; a close by the window system closes this window only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "shell/ColourOptions.h"
#include "ui/window/WindowImplBase.h"

namespace p905 {

class CColorPaletteUI;
class COptionUI;

class CColorSelectWnd : public WindowImplBase {
public:
    static constexpr const char* kClassName = "ColorSelectWnd";
    static constexpr const char* kSkin = "PalletDialog.xml";
    static constexpr const char* kWindowName = "PalletDialog";
    static constexpr const char* kDpiErrorLine = "SET_WND DPI SET ERROR";
    static constexpr const char* kSevenColourImage = "common/base1.png";
    static constexpr int kDefaultDpi = 96;
    static constexpr std::array<int, 7> kSupportedDpis = {48, 72, 96, 120, 144, 168, 192};
    // Close codes.
    static constexpr int kClosed = 0;
    static constexpr int kChosen = 1;
    static constexpr int kChosenWithoutPalette = 2;

    // The options file and its default copy (the user's and the program's by default).
    explicit CColorSelectWnd(std::string optionsPath = ColourOptions::UserPath(),
                             std::string defaultOptionsPath = ColourOptions::DefaultPath());

    std::string GetWindowClassName() const override { return kClassName; }
    std::string GetSkinFile() override { return kSkin; }
    void InitWindow() override;
    void Notify(TNotifyUI& msg) override;

    // Unsupported values use 96 and say so on the debug output.
    void SetDpi(int dpi);
    int Dpi() const { return dpi_; }
    // The start colour: shown, on the wheel, in the edits.
    void SetColour(uint32_t argb);
    void EnableSevenColour(bool enabled);
    void SetSevenColour(bool on);
    bool IsSevenColour() const { return sevenColour_; }
    uint32_t CurrentColour() const { return current_; }
    // The colour shown when OK was pressed.
    uint32_t ResultColour() const { return result_; }
    const ColourOptions& Options() const { return options_; }

protected:
    LResult HandleCustomMessage(uint32_t uMsg, WParam wParam, LParam lParam, bool& bHandled) override;
    LResult OnSysCommand(uint32_t uMsg, WParam wParam, LParam lParam, bool& bHandled) override;

private:
    void ShowPresets();
    void ShowCollected();
    void SelectOption(std::string_view name, bool selected);
    void ShowColour(uint32_t argb);  // "color_show_btn"
    void ShowEdits(uint32_t argb);
    void SelectOnPalette(uint32_t argb);
    // The current colour goes into the selected collected slot (when one is
    // selected) and is shown; the seven-colour choice goes off.
    void Collect();
    void OnClick(const std::string& name);
    void OnEdited();
    void OnPreset(int n);
    void OnCollected(int n);
    void SaveOptions();
    void FitToSkin();

    std::string optionsPath_;
    std::string defaultOptionsPath_;
    ColourOptions options_;
    CColorPaletteUI* palette_ = nullptr;
    uint32_t current_ = 0xFFFFFFFFu;
    uint32_t result_ = 0;
    bool sevenColour_ = false;
    int dpi_ = kDefaultDpi;
};

}  // namespace p905
