/*
 * Turns notifications from a device page's light panel into changes to the page's light record.
 * Route picks a handler by notification type and sender name. Most handlers read one control and
 * then call Apply, which copies the page's record, edits it and stores the profile. Apply then
 * reloads, lets the panel show the reloaded values and applies the settings. The custom group and
 * custom fill requests act only on a keyboard by cable and do not use Apply. A handler's true
 * means the notification belonged to this panel, even when nothing changed.
 */
#include "panels/LightRequests.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include "device/hid/DeviceKinds.h"
#include "device/models/CTorvaneKeyboardDevice.h"
#include "device/models/CTorvaneUSBDevice.h"
#include "device/models/ILightPanel.h"
#include "platform/Text.h"
#include "ui/controls/COptionUI.h"

namespace p905 {
namespace {

// Out-of-range values are pinned, not wrapped: 300 gives 255 and -5 gives 0.
uint8_t Level(int value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }

using Edit = std::function<void(LightInfoRecord&)>;
using AfterReload = std::function<void(const LightInfoRecord&)>;

// One change: the record as the page holds it, edited, then applied; what
// the panel shows afterwards comes from the record the page reloaded.
void Apply(CTorvaneUSBDevice& page, const Edit& edit, bool leavesCommonLighting = true,
           const AfterReload& afterReload = {}) {
    LightInfoRecord record = page.LightInfo();
    // Unless the caller passes false, lighting is unpaused before the edit; presets and the ZZCC
    // mode combo pass false.
    if (leavesCommonLighting) page.Channel().SetLightPaused(false);
    edit(record);
    page.SetLightInfo(record);
    // The profile is stored before LoadLightInfo. afterReload then receives the reloaded record,
    // not the edited copy, so the panel shows what the page kept.
    page.StoreProfile();
    page.LoadLightInfo();
    if (afterReload) afterReload(page.LightInfo());
    // The settings go out last, after the panel has been updated.
    page.ApplySettings(0, 0);
}

uint32_t ColourOf(const LightInfoRecord& r) { return ILightPanel::OpaqueColour(r.red, r.green, r.blue); }

void ShowColourEdits(ILightPanel& panel, const LightInfoRecord& r) {
    panel.SetColourText(ILightPanel::kRed, std::to_string(r.red));
    panel.SetColourText(ILightPanel::kGreen, std::to_string(r.green));
    panel.SetColourText(ILightPanel::kBlue, std::to_string(r.blue));
}

void SetColour(LightInfoRecord& r, uint32_t argb) {
    // Alpha is dropped: 0xFF336699 gives red 0x33, green 0x66 and blue 0x99. Choosing a single
    // colour also turns multi-colour off.
    r.red = static_cast<uint8_t>(argb >> 16);
    r.green = static_cast<uint8_t>(argb >> 8);
    r.blue = static_cast<uint8_t>(argb);
    r.multiColor = 0;
}

// A colour edit's value: its leading decimal number, 0 for an empty or
// non-numeric text, at most 255. The edit then shows the value taken.
uint8_t TakeColourEdit(ILightPanel& panel, ILightPanel::Component component) {
    const std::string text = panel.GetColourText(component);
    // strtol skips leading white space and stops at the first non-digit. Clamping as a long before
    // narrowing keeps a huge number from wrapping: "300" gives 255, while "-4" and "abc" give 0.
    const long typed = std::strtol(text.c_str(), nullptr, 10);
    const uint8_t value = Level(static_cast<int>(std::clamp<long>(typed, 0, 255)));
    panel.SetColourText(component, std::to_string(value));
    return value;
}

bool OnColourEdit(CTorvaneUSBDevice& page, ILightPanel& panel, ILightPanel::Component component) {
    // The edit is rewritten before the change is applied, so it shows the clamped value.
    const uint8_t value = TakeColourEdit(panel, component);
    Apply(page, [&](LightInfoRecord& r) {
                     // The component value selects which of the three fields receives the number.
                     uint8_t* fields[] = {&r.red, &r.green, &r.blue};
                     *fields[component] = value;
                     r.multiColor = 0;
                 },
                 true,
                 [&](const LightInfoRecord& r) {
                     // After a component edit the multi-colour check is cleared and the palette
                     // follows the reloaded colour.
                     panel.SetMultiColour(false);
                     panel.SetPaletteColour(ColourOf(r));
                 });
    return true;
}

bool OnSelectChanged(CTorvaneUSBDevice& page, ILightPanel& panel, const std::string& name, CControlUI* sender) {
    if (Text::EqualsIgnoreCase(name, "deng_7color_check")) {
        const bool on = panel.GetMultiColour();
        Apply(page, [on](LightInfoRecord& r) { r.multiColor = on ? 1 : 0; });
        return true;
    }
    const bool left = Text::EqualsIgnoreCase(name, "deng_FXL_check");
    if (!left && !Text::EqualsIgnoreCase(name, "deng_FXR_check")) return false;
    // Only the option that became selected speaks for the pair.
    auto* option = dynamic_cast<COptionUI*>(sender);
    // The deselect notification of the other option still counts as handled, so no other handler
    // sees it.
    if (option == nullptr || !option->IsSelected()) return true;
    // The left option stores effect option 1 and the right one stores 0; the panel's direction is
    // set before the change is applied.
    const int fx = left ? 1 : 0;
    panel.SetDirection(fx);
    Apply(page, [fx](LightInfoRecord& r) { r.effectOption = static_cast<uint8_t>(fx); });
    return true;
}

// The keyboard's requests (by cable); on any other page they do nothing.
CTorvaneKeyboardDevice* KeyboardByCable(CTorvaneUSBDevice& page) {
    // Every other device kind gets nullptr, so the custom requests do nothing there.
    if (page.DeviceKind() != kKindKeyboardCable) return nullptr;
    return dynamic_cast<CTorvaneKeyboardDevice*>(&page);
}

// The custom group: the page switches to its custom page first; the page
// stays in the common lighting and keeps its light info as it is (no
// reload); once the block is on its way the group's colours follow.
void OnCustomGroup(CTorvaneUSBDevice& page, ILightPanel& panel) {
    CTorvaneKeyboardDevice* keyboard = KeyboardByCable(page);
    const int group = panel.GetCustomMode();
    // A negative group means nothing is chosen; that, or another device kind, leaves everything
    // unchanged.
    if (keyboard == nullptr || group < 0) return;
    // The custom page switches before the group is stored, and ReloadCustomPage runs only after
    // the settings have gone out.
    keyboard->SetCustomPage(group);
    LightInfoRecord record = keyboard->LightInfo();
    record.customGroup = Level(group);
    keyboard->SetLightInfo(record);
    keyboard->StoreProfile();
    keyboard->ApplySettings(0, 0);
    keyboard->ReloadCustomPage();
}

// Every key of the custom page in the lighting colour, or off; the page is
// kept as the group the combo shows, when it shows one.
void OnCustomFill(CTorvaneUSBDevice& page, ILightPanel& panel, bool bright) {
    CTorvaneKeyboardDevice* keyboard = KeyboardByCable(page);
    if (keyboard == nullptr) return;
    const LightInfoRecord light = keyboard->LightInfo();
    // The off button passes a default-constructed colour; the bright button passes the record's
    // red, green and blue.
    const light::Rgb colour = bright ? light::Rgb{light.red, light.green, light.blue} : light::Rgb{};
    // The combo's group is passed on as it is, including a negative value when nothing is chosen.
    keyboard->FillCustomPage(colour, panel.GetCustomMode());
}

bool OnItemSelect(CTorvaneUSBDevice& page, ILightPanel& panel, const std::string& name) {
    if (Text::EqualsIgnoreCase(name, "light_combo_modeSelect")) {
        const int mode = panel.GetMode();
        // With no mode chosen, the notification is handled but nothing changes.
        if (mode < 0) return true;
        panel.SelectMode(mode);
        Apply(page, [mode](LightInfoRecord& r) { r.selectItem = Level(mode); });
        return true;
    }
    if (Text::EqualsIgnoreCase(name, "light_combo_ZZCCmodeSelect")) {
        const int mode = panel.GetZZCCMode();
        // The mode is stored only on a keyboard by cable and only when one is chosen. Passing
        // false leaves the lighting's pause state as it is.
        if (page.DeviceKind() != kKindKeyboardCable || mode < 0) return true;
        Apply(page, [mode](LightInfoRecord& r) { r.altLedMode = Level(mode); }, false);
        return true;
    }
    if (Text::EqualsIgnoreCase(name, "light_combo_custommodeSelect")) {
        OnCustomGroup(page, panel);
        return true;
    }
    return false;
}

bool OnValueChanged(CTorvaneUSBDevice& page, ILightPanel& panel, const std::string& name) {
    if (Text::EqualsIgnoreCase(name, "deng_light_slider")) {
        const uint8_t value = Level(panel.GetBrightness());
        Apply(page, [value](LightInfoRecord& r) { r.brightness = value; });
        return true;
    }
    if (Text::EqualsIgnoreCase(name, "deng_speed_slider")) {
        const uint8_t value = Level(panel.GetSpeed());
        Apply(page, [value](LightInfoRecord& r) { r.speed = value; });
        return true;
    }
    return false;
}

bool OnColourChanged(CTorvaneUSBDevice& page, ILightPanel& panel, const std::string& name) {
    if (!Text::EqualsIgnoreCase(name, "deng_Color_Pallet")) return false;
    const uint32_t colour = panel.GetPaletteColour();
    // Once the palette colour is applied, the colour edits and the colour button show the reloaded
    // colour, and the multi-colour check is cleared.
    Apply(page, [colour](LightInfoRecord& r) { SetColour(r, colour); }, true, [&](const LightInfoRecord& r) {
                     ShowColourEdits(panel, r);
                     panel.SetMultiColour(false);
                     panel.SetColourButton(ColourOf(r));
                 });
    return true;
}

bool OnClick(CTorvaneUSBDevice& page, ILightPanel& panel, const std::string& name) {
    if (Text::EqualsIgnoreCase(name, "deng_same_mode")) return true;  // the common lighting starts elsewhere
    const bool bright = Text::EqualsIgnoreCase(name, "custom_bright_color_btn");
    if (bright || Text::EqualsIgnoreCase(name, "custom_off_color_btn")) {
        OnCustomFill(page, panel, bright);
        return true;
    }
    const IndexedName indexed = Text::SplitIndexedName(name);
    // Only names with the color_option_ prefix and a non-negative number are presets; the number
    // picks the preset colour.
    if (indexed.number < 0 || !Text::EqualsIgnoreCase(indexed.prefix, "color_option_")) return false;
    const uint32_t colour = panel.GetPresetColour(indexed.number);
    // A preset keeps the page in the common lighting.
    Apply(page, [colour](LightInfoRecord& r) { SetColour(r, colour); }, false, [&](const LightInfoRecord& r) {
                     ShowColourEdits(panel, r);
                     panel.SetMultiColour(false);
                     panel.SetPaletteColour(ColourOf(r));
                 });
    return true;
}

bool OnKillFocus(CTorvaneUSBDevice& page, ILightPanel& panel, const std::string& name) {
    // A colour edit is applied when it loses focus, not on each keystroke.
    constexpr std::pair<const char*, ILightPanel::Component> kEdits[] = {
        {"deng_edit_R", ILightPanel::kRed}, {"deng_edit_G", ILightPanel::kGreen}, {"deng_edit_B", ILightPanel::kBlue}};
    for (const auto& [editName, component] : kEdits) {
        if (Text::EqualsIgnoreCase(name, editName)) return OnColourEdit(page, panel, component);
    }
    return false;
}

}  // namespace

bool LightRequests::Route(const TNotifyUI& msg, CTorvaneUSBDevice* page) {
    // Without a page, a sender or a light panel, nothing is handled.
    if (page == nullptr || msg.pSender == nullptr) return false;
    ILightPanel* panel = page->LightPanel();
    if (panel == nullptr) return false;
    // Each handler compares this name ignoring case.
    const std::string name = msg.pSender->GetName();
    const std::string& type = msg.sType;
    // Each type goes to exactly one handler, whose answer becomes Route's answer; any other type
    // is not handled.
    if (type == DUI_MSGTYPE_ITEMSELECT) return OnItemSelect(*page, *panel, name);
    if (type == DUI_MSGTYPE_VALUECHANGED) return OnValueChanged(*page, *panel, name);
    if (type == DUI_MSGTYPE_SELECTCHANGED) return OnSelectChanged(*page, *panel, name, msg.pSender);
    if (type == DUI_MSGTYPE_COLORCHANGED) return OnColourChanged(*page, *panel, name);
    if (type == DUI_MSGTYPE_CLICK) return OnClick(*page, *panel, name);
    if (type == DUI_MSGTYPE_KILLFOCUS) return OnKillFocus(*page, *panel, name);
    return false;
}

}  // namespace p905
