/*
 * Drives the lighting panel's controls through slots: each Slot indexes a skin control name in
 * kSlotNames, and the control is looked up on first use and cached in controls_. Setters copy a
 * light or audio record into combos, sliders, edits, options and palettes, and getters read them
 * back, giving a default when a control is absent or of another type. Whenever the mode is shown
 * or the same-mode permission changes, UpdateLayout picks a table by device kind, finds the row
 * listing the mode and enables or disables the groups; keyboards also switch extra groups on and
 * off. audio_ keeps the last audio record, so GetAudioLightInfo returns the fields no control
 * holds unchanged.
 */
#include "panels/CLightControlUI.h"

#include <algorithm>
#include <vector>

#include "device/hid/DeviceKinds.h"
#include "platform/DebugOutput.h"
#include "platform/Text.h"
#include "ui/controls/CColorPaletteUI.h"
#include "ui/controls/CComboUI.h"
#include "ui/controls/CListLabelElementUI.h"
#include "ui/controls/COptionUI.h"
#include "ui/controls/CSliderUI.h"
#include "ui/core/CPaintManagerUI.h"
#include "ui/layout/CTabLayoutUI.h"

namespace p905 {
namespace {

// The pair of texts the two direction options show.
enum Directions : int { kSideways, kClockwise, kUpwards, kInwards, kDownwards };

// Rows follow the Directions order; UpdateKeyboardLayout puts column 0 on the left direction
// option and column 1 on the right one.
constexpr std::string_view kDirectionTexts[][2] = {
    {"light_set_right_to_left_text", "light_set_left_to_right_text"},
    {"light_set_clockwise_text", "light_set_anticlockwise_text"},
    {"light_set_down_to_up_text", "light_set_up_to_down_text"},
    {"light_set_outside_to_inside_text", "light_set_inside_to_outside_text"},
    {"light_set_up_to_down_text", "light_set_down_to_up_text"},
};

}  // namespace

// What one mode enables: the seven-colour option, the colour and palette
// groups, brightness, speed and direction; "same" offers the common lighting.
// The keyboard's further changes follow.
struct CLightControlUI::ModeLayout {
    // This flag and the next five each enable one group in ApplyLayout; a false flag disables that
    // group.
    bool sevenColour = false;
    bool colour = false;
    bool palette = false;
    bool brightness = false;
    bool speed = false;
    bool direction = false;
    // ApplyLayout shows the same-mode option for this flag, but ShowSameMode still hides it unless
    // SetSameModeAllowed(true) was called.
    bool same = false;
    bool lightColourOff = false;  // "light_color_layout" disabled
    // This flag and the next two, like lightColourOff and audioShown, are read only by
    // UpdateKeyboardLayout; the mouse and pad tables leave them false.
    bool speedHidden = false;
    bool zzccShown = false;
    bool customShown = false;
    bool audioShown = false;  // and page 1 of the colour tabs
    int texts = kSideways;  // the row of kDirectionTexts
};

namespace {

using ModeLayout = CLightControlUI::ModeLayout;

// One layout shared by several mode numbers; a mode found in no row gets kAllOff.
struct LayoutRow {
    std::vector<int> modes;
    ModeLayout layout;
};

// Every group disabled and no same mode; also the fallback of LayoutOf.
constexpr ModeLayout kAllOff{};
// For example All(false) enables seven-colour, colour, palette, brightness and speed but leaves
// direction disabled.
constexpr ModeLayout All(bool direction, bool speed = true) {
    return {.sevenColour = true, .colour = true, .palette = true, .brightness = true, .speed = speed, .direction = direction};
}
constexpr ModeLayout BrightnessOnly(bool speed) { return {.brightness = true, .speed = speed}; }

// Modes 0 and 19 appear in no row, so they get kAllOff; lambdas are called at once to adjust a
// copy of a base layout.
const LayoutRow kKeyboardRows[] = {
    {{1, 2}, All(true)},
    {{3, 24}, [] { ModeLayout l = All(true); l.texts = Directions::kClockwise; return l; }()},
    {{4}, [] { ModeLayout l = BrightnessOnly(true); l.lightColourOff = true; l.same = true; return l; }()},
    {{5, 23}, [] { ModeLayout l = All(false); l.same = true; return l; }()},
    {{6}, [] { ModeLayout l = All(false, false); l.same = true; return l; }()},
    {{7, 8, 9, 10, 13, 14, 15, 22, 25}, All(false)},
    {{16}, All(false, false)},
    {{11, 26}, [] { ModeLayout l = BrightnessOnly(true); l.lightColourOff = true; return l; }()},
    {{12}, [] { ModeLayout l = BrightnessOnly(true); l.direction = true; l.texts = Directions::kUpwards; return l; }()},
    {{17}, [] {
         // Mode 17 keeps the speed group enabled but hides it, and shows the alternative-mode
         // combo layout.
         ModeLayout l = BrightnessOnly(true);
         l.speedHidden = true;
         l.lightColourOff = true;
         l.zzccShown = true;
         return l;
     }()},
    {{18}, [] {
         // Mode 18 has no speed and uses the inside/outside direction texts.
         ModeLayout l = BrightnessOnly(false);
         l.direction = true;
         l.lightColourOff = true;
         l.texts = Directions::kInwards;
         return l;
     }()},
    {{20}, [] {
         // Mode 20 offers no seven-colour, speed or direction, hides speed and shows the custom
         // combo layout.
         ModeLayout l{.colour = true, .palette = true, .brightness = true};
         l.speedHidden = true;
         l.customShown = true;
         return l;
     }()},
    {{21}, [] { ModeLayout l = All(true); l.texts = Directions::kDownwards; return l; }()},
    {{27}, BrightnessOnly(true)},
    {{28}, [] { ModeLayout l = kAllOff; l.same = true; return l; }()},
    {{29}, [] {
         // Mode 29 hides speed, shows the audio mode layout and turns the colour tabs to page 1.
         ModeLayout l = All(true, false);
         l.speedHidden = true;
         l.audioShown = true;
         return l;
     }()},
    {{30}, [] { ModeLayout l = BrightnessOnly(false); l.lightColourOff = true; return l; }()},
};

// Mouse modes 9 and above 10 fall to kAllOff.
const LayoutRow kMouseRows[] = {
    {{0}, ModeLayout{.colour = true, .palette = true, .brightness = true, .same = true}},
    {{1, 6, 7}, [] { ModeLayout l = All(false); l.same = true; return l; }()},
    {{2, 4}, All(true)},
    {{3}, [] { ModeLayout l = BrightnessOnly(true); l.same = true; return l; }()},
    {{5, 8}, BrightnessOnly(true)},
    {{10}, [] { ModeLayout l = kAllOff; l.same = true; return l; }()},
};

// The mouse pad and the headset.
const LayoutRow kPadRows[] = {
    {{0}, All(true)},
    {{1}, [] { ModeLayout l = BrightnessOnly(true); l.same = true; return l; }()},
    {{2, 4}, [] { ModeLayout l = All(false); l.same = true; return l; }()},
    {{3}, ModeLayout{.colour = true, .palette = true, .brightness = true, .same = true}},
    {{8}, [] { ModeLayout l = kAllOff; l.same = true; return l; }()},
};

// Linear search for the first row listing the mode; no mode appears twice in any table, so row
// order does not change the result. The reference points into static data and stays valid.
template <size_t N>
const ModeLayout& LayoutOf(const LayoutRow (&rows)[N], int mode) {
    for (const LayoutRow& row : rows) {
        if (std::find(row.modes.begin(), row.modes.end(), mode) != row.modes.end()) return row.layout;
    }
    return kAllOff;
}

// Plain decimal without padding, e.g. 7 gives "7".
std::string Decimal(int value) { return std::to_string(value); }

}  // namespace

// The order must match the Slot enum, since a slot's value is the index here: kSpeedSlider is 4
// and names "deng_speed_slider".
const std::array<std::string_view, CLightControlUI::kSlotCount> CLightControlUI::kSlotNames = {
    "light_combo_modeSelect", "light_combo_custommodeSelect", "light_combo_ZZCCmodeSelect", "deng_light_slider",
    "deng_speed_slider", "deng_edit_R", "deng_edit_G", "deng_edit_B", "deng_Color_Pallet", "deng_colordp_btn",
    "deng_7color_check", "deng_FXL_check", "deng_FXR_check", "deng_same_mode",
    "lighteffect_layout", "deng_color_layout", "colorpallet_layout", "deng_light_layout", "deng_speed_layout",
    "deng_fx_layout", "lightcustom_layout", "light_combo_ZZCCmodeSelectLayout", "light_color_layout",
    "light_combo_AudiomodeSelectLayout", "light_color_tablayout",
    "light_combo_audiomodeSelect", "audio_BkColor_check", "audio_FgColor_check", "deng_7audiocolor_check",
    "deng_audioedit_R", "deng_audioedit_G", "deng_audioedit_B", "deng_audioColor_Pallet", "deng_audiocolordp_btn",
    "light_audiocolor_layout", "audiocolorpallet_layout",
};

void* CLightControlUI::GetInterface(std::string_view name) {
    // "LightControl" matches in any letter case; kInterfaceName only exactly.
    if (Text::EqualsIgnoreCase(name, "LightControl")) return this;
    // The cast returns the address of the ILightPanel base, which callers of that interface need.
    if (name == kInterfaceName) return static_cast<ILightPanel*>(this);
    return CHorizontalLayoutUI::GetInterface(name);
}

CControlUI* CLightControlUI::Control(Slot slot) {
    // A reference into the cache, so a found control is stored; a null result (no manager yet or
    // no such name) is looked up again on the next call.
    CControlUI*& control = controls_[static_cast<size_t>(slot)];
    if (control == nullptr && GetManager() != nullptr) {
        control = GetManager()->FindSubControlByName(this, kSlotNames[static_cast<size_t>(slot)]);
    }
    return control;
}

// ---- Small accessors: a missing control does nothing or gives the default ----

void CLightControlUI::SetEnabledOf(Slot slot, bool enabled) {
    if (CControlUI* c = Control(slot); c != nullptr) c->SetEnabled(enabled);
}

void CLightControlUI::SetVisibleOf(Slot slot, bool visible) {
    if (CControlUI* c = Control(slot); c != nullptr) c->SetVisible(visible);
}

void CLightControlUI::SetTextOf(Slot slot, std::string_view text) {
    // Skips the call when the text is already equal.
    if (CControlUI* c = Control(slot); c != nullptr && c->GetText() != text) c->SetText(text);
}

int CLightControlUI::ComboSelection(Slot slot) {
    // The cast gives null when the slot holds no combo, so the caller sees -1 like an empty
    // selection.
    auto* combo = dynamic_cast<CComboUI*>(Control(slot));
    return combo != nullptr ? combo->GetCurSel() : -1;
}

void CLightControlUI::SelectComboItem(Slot slot, int index) {
    auto* combo = dynamic_cast<CComboUI*>(Control(slot));
    // Selects only when the index differs from the current one.
    if (combo != nullptr && combo->GetCurSel() != index) combo->SelectItem(index, false, false);
}

int CLightControlUI::SliderValue(Slot slot) {
    auto* slider = dynamic_cast<CSliderUI*>(Control(slot));
    return slider != nullptr ? slider->GetValue() : 0;
}

void CLightControlUI::SetSliderValue(Slot slot, int value) {
    if (auto* slider = dynamic_cast<CSliderUI*>(Control(slot)); slider != nullptr) slider->SetValue(value);
}

bool CLightControlUI::IsOptionSelected(Slot slot) {
    auto* option = dynamic_cast<COptionUI*>(Control(slot));
    return option != nullptr && option->IsSelected();
}

void CLightControlUI::SelectOption(Slot slot, bool selected) {
    auto* option = dynamic_cast<COptionUI*>(Control(slot));
    // Changes the option only when its state differs.
    if (option != nullptr && option->IsSelected() != selected) option->Selected(selected, false);
}

uint32_t CLightControlUI::PaletteColour(Slot slot) {
    auto* palette = dynamic_cast<CColorPaletteUI*>(Control(slot));
    return palette != nullptr ? palette->GetSelectColor() : kNoPaletteColour;
}

void CLightControlUI::SetPaletteSelection(Slot slot, uint32_t argb) {
    if (auto* palette = dynamic_cast<CColorPaletteUI*>(Control(slot)); palette != nullptr) palette->SetSelectColor(argb);
}

// Not cached: builds the name each call, e.g. prefix "color_option_" and 3 give "color_option_3",
// and returns its background colour or 0 when not found.
uint32_t CLightControlUI::NamedBackground(std::string_view prefix, int n) {
    CControlUI* c = GetManager() != nullptr
                        ? GetManager()->FindSubControlByName(this, std::string(prefix) + Decimal(n))
                        : nullptr;
    return c != nullptr ? c->GetBkColor() : 0;
}

// ---- The record ----

void CLightControlUI::SetModeList(const std::vector<std::string>& names, const std::vector<bool>& visible,
                                  int maxBrightness, int maxSpeed) {
    if (auto* combo = dynamic_cast<CComboUI*>(Control(kModeCombo)); combo != nullptr) {
        // Clears the old items, then adds one label per name whose text is a resource text id and
        // whose user data is the same name.
        combo->RemoveAll();
        for (size_t i = 0; i < names.size(); ++i) {
            auto* item = new CListLabelElementUI();
            item->SetFixedHeight(kModeItemHeight);
            item->SetResourceText(true);
            item->SetText(names[i]);
            item->SetUserData(names[i]);
            // Names past the end of visible stay visible: with five names and three flags, items 3
            // and 4 are shown.
            item->SetVisible(i < visible.size() ? visible[i] : true);
            combo->Add(item);
        }
    }
    // The slider maxima are set even when the mode combo is missing.
    if (auto* slider = dynamic_cast<CSliderUI*>(Control(kBrightnessSlider)); slider != nullptr) {
        slider->SetMaxValue(maxBrightness);
    }
    if (auto* slider = dynamic_cast<CSliderUI*>(Control(kSpeedSlider)); slider != nullptr) slider->SetMaxValue(maxSpeed);
}

void CLightControlUI::ShowLightInfo(const LightInfoRecord& info) {
    // The mode goes first, and the layout is applied again at the end with the record's mode after
    // all values are set.
    SelectMode(info.selectItem);
    SetBrightness(info.brightness);
    SetSpeed(info.speed);
    SetColourText(kRed, Decimal(info.red));
    SetColourText(kGreen, Decimal(info.green));
    SetColourText(kBlue, Decimal(info.blue));
    const uint32_t colour = OpaqueColour(info.red, info.green, info.blue);
    SetPaletteColour(colour);
    SetColourButton(colour);
    SetMultiColour(info.multiColor != 0);
    SelectZZCCMode(info.altLedMode);
    SetDirection(info.effectOption);
    UpdateLayout(deviceKind_, info.selectItem);
}

void CLightControlUI::SelectMode(int mode) {
    // The layout follows the passed mode even when the combo is missing.
    SelectComboItem(kModeCombo, mode);
    UpdateLayout(deviceKind_, mode);
}

void CLightControlUI::SetColourText(Component component, std::string_view text) {
    // Any component other than red and green addresses the blue edit.
    const Slot slot = component == kRed ? kEditRed : component == kGreen ? kEditGreen : kEditBlue;
    SetTextOf(slot, text);
}

std::string CLightControlUI::GetColourText(Component component) {
    const Slot slot = component == kRed ? kEditRed : component == kGreen ? kEditGreen : kEditBlue;
    CControlUI* edit = Control(slot);
    return edit != nullptr ? edit->GetText() : std::string();
}

void CLightControlUI::SetPaletteColour(uint32_t argb) {
    SetPaletteSelection(kPalette, argb);
    SetColourButton(argb);
}

void CLightControlUI::SetColourButton(uint32_t argb) {
    if (CControlUI* button = Control(kColourButton); button != nullptr) button->SetBkColor(argb);
}

void CLightControlUI::SetDirection(int fx) {
    // Exactly one option ends selected: a nonzero fx selects the left one, zero the right one.
    SelectOption(kDirectionLeft, fx != 0);
    SelectOption(kDirectionRight, fx == 0);
}

void CLightControlUI::ShowSameMode(bool show) {
    // Visible only when both the caller and the permission allow it.
    SetVisibleOf(kSameMode, show && sameModeAllowed_);
}

void CLightControlUI::SetSameModeAllowed(bool allowed) {
    sameModeAllowed_ = allowed;
    // Reapplies the layout to the current combo selection; with no combo GetMode gives -1, which
    // no table lists, so every group is disabled.
    UpdateLayout(deviceKind_, GetMode());
}

// ---- Layout by kind and mode ----

void CLightControlUI::UpdateLayout(int kind, int mode) {
    // Kinds other than these three change nothing.
    if (kind == kKindKeyboardCable) UpdateKeyboardLayout(mode);
    else if (kind == kKindMouseCable) UpdateMouseLayout(mode);
    else if (kind == kKindMousePad || kind == kKindHeadset) UpdatePadLayout(mode);
    // Any other kind (the receivers' too) keeps the skin's layout.
}

void CLightControlUI::UpdateKeyboardLayout(int mode) {
    // Resets the keyboard-only switches first so the extras of a previous mode do not remain.
    SetVisibleOf(kCustomLayout, false);
    SetVisibleOf(kSpeedLayout, true);
    SetVisibleOf(kZZCCLayout, false);
    SetEnabledOf(kLightColourLayout, true);
    SetVisibleOf(kAudioModeLayout, false);
    const ModeLayout& l = LayoutOf(kKeyboardRows, mode);
    ApplyLayout(l);
    if (l.lightColourOff) SetEnabledOf(kLightColourLayout, false);
    // Runs after ApplyLayout, which shows nothing, so a hidden speed group stays hidden while
    // possibly enabled.
    if (l.speedHidden) SetVisibleOf(kSpeedLayout, false);
    if (l.zzccShown) SetVisibleOf(kZZCCLayout, true);
    if (l.customShown) SetVisibleOf(kCustomLayout, true);
    if (l.audioShown) SetVisibleOf(kAudioModeLayout, true);
    // kAllOff uses row kSideways, so unlisted modes get the sideways texts.
    const auto& texts = kDirectionTexts[static_cast<size_t>(l.texts)];
    SetTextOf(kDirectionLeft, texts[0]);
    SetTextOf(kDirectionRight, texts[1]);
    if (auto* tabs = dynamic_cast<CTabLayoutUI*>(Control(kColourTabs)); tabs != nullptr) {
        tabs->SelectItem(l.audioShown ? 1 : 0, false);
    }
}

void CLightControlUI::UpdateMouseLayout(int mode) { ApplyLayout(LayoutOf(kMouseRows, mode)); }

void CLightControlUI::UpdatePadLayout(int mode) { ApplyLayout(LayoutOf(kPadRows, mode)); }

// The switches every kind shares: the common lighting off unless the mode
// offers it, then the six groups.
void CLightControlUI::ApplyLayout(const ModeLayout& l) {
    // The same-mode option is hidden first and shown again only for layouts with same set; the
    // effect layout is always enabled.
    ShowSameMode(false);
    SetEnabledOf(kEffectLayout, true);
    SetEnabledOf(kSevenColour, l.sevenColour);
    SetEnabledOf(kColourLayout, l.colour);
    SetEnabledOf(kPaletteLayout, l.palette);
    SetEnabledOf(kBrightnessLayout, l.brightness);
    SetEnabledOf(kSpeedLayout, l.speed);
    SetEnabledOf(kDirectionLayout, l.direction);
    if (l.same) ShowSameMode(true);
}

// ---- Audio lighting ----

void CLightControlUI::SetAudioLightInfo(const AudioLightRecord& record) {
    // Kept so GetAudioLightInfo can return the fields no control shows.
    audio_ = record;
    SelectComboItem(kAudioModeCombo, record.audioMode);
    // A nonzero colorTypeFlags means foreground: the foreground RGB is shown, otherwise the
    // background RGB.
    const bool foreground = record.colorTypeFlags != 0;
    const uint8_t red = foreground ? record.fgColorR : record.bkColorR;
    const uint8_t green = foreground ? record.fgColorG : record.bkColorG;
    const uint8_t blue = foreground ? record.fgColorB : record.bkColorB;
    SelectOption(kAudioBackground, !foreground);
    SelectOption(kAudioForeground, foreground);
    // The seven-colour option is enabled only for foreground, and its selection is changed only
    // then.
    SetEnabledOf(kAudioSevenColour, foreground);
    if (foreground) SelectOption(kAudioSevenColour, record.sevenColorFlags != 0);
    SetTextOf(kAudioEditRed, Decimal(red));
    SetTextOf(kAudioEditGreen, Decimal(green));
    SetTextOf(kAudioEditBlue, Decimal(blue));
    const uint32_t colour = OpaqueColour(red, green, blue);
    SetPaletteSelection(kAudioPalette, colour);
    if (CControlUI* button = Control(kAudioColourButton); button != nullptr) button->SetBkColor(colour);
    // Audio mode 3 disables colour editing; every other mode enables it.
    const bool colourEditable = record.audioMode != 3;
    SetEnabledOf(kAudioColourLayout, colourEditable);
    SetEnabledOf(kAudioPaletteLayout, colourEditable);
}

AudioLightRecord CLightControlUI::GetAudioLightInfo(bool takeButtonColour) {
    // Works on audio_ itself, so the result also becomes the stored record; a missing combo gives
    // mode 0.
    AudioLightRecord& r = audio_;
    r.audioMode = static_cast<uint8_t>(std::max(ComboSelection(kAudioModeCombo), 0));
    r.sevenColorFlags = IsOptionSelected(kAudioSevenColour) ? 1 : 0;
    const bool background = IsOptionSelected(kAudioBackground);
    const bool foreground = IsOptionSelected(kAudioForeground);
    // Background only gives 0; neither option gives 1; with both selected, a stored 1 becomes 0
    // and a stored 0 stays 1.
    r.colorTypeFlags = background && (r.colorTypeFlags == 1 || !foreground) ? 0 : 1;
    if (takeButtonColour) {
        CControlUI* button = Control(kAudioColourButton);
        const uint32_t colour = button != nullptr ? button->GetBkColor() : 0;
        // The button's colour is split by bytes: 0xFF336699 gives red 0x33, green 0x66, blue 0x99;
        // a missing button gives all zero.
        const auto red = static_cast<uint8_t>(colour >> 16);
        const auto green = static_cast<uint8_t>(colour >> 8);
        const auto blue = static_cast<uint8_t>(colour);
        // Goes to the triple chosen by the flag just computed.
        if (r.colorTypeFlags != 0) {
            r.fgColorR = red, r.fgColorG = green, r.fgColorB = blue;
        } else {
            r.bkColorR = red, r.bkColorG = green, r.bkColorB = blue;
        }
    }
    r.audioMode = static_cast<uint8_t>(std::max(ComboSelection(kAudioModeCombo), 0));
    return r;
}

uint32_t CLightControlUI::GetLightAudioColor(int n) {
    // Writes the control name and then the method name to the debug output before reading the
    // colour.
    const std::string name = std::string(kAudioPresetPrefix) + Decimal(n);
    DebugOutput::Write(name);
    DebugOutput::Write("GetLightAudioColor");
    return NamedBackground(kAudioPresetPrefix, n);
}

std::string CLightControlUI::GetLightAudioColorText(int component) {
    if (component < 0 || component > 2) return {};
    // Relies on kAudioEditRed, kAudioEditGreen and kAudioEditBlue being consecutive: component 1
    // reaches the green edit; values outside 0 to 2 return empty.
    CControlUI* edit = Control(static_cast<Slot>(kAudioEditRed + component));
    return edit != nullptr ? edit->GetText() : std::string();
}

}  // namespace p905
