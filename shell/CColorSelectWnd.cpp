/*
 * Drives the colour picker. At start it loads the colour options, paints the preset and collected
 * option controls from them and selects the saved ones. A new colour from the wheel, the R/G/B
 * edits or a preset goes through Collect. Collect stores the colour in the selected collected slot
 * when that option is selected, saves the options file, shows the colour and turns the
 * seven-colour choice off. Picking a filled collected slot only shows its colour. OK copies the
 * shown colour into result_ before closing.
 */
#include "shell/CColorSelectWnd.h"

#include <algorithm>
#include <cstdlib>

#include "platform/DebugOutput.h"
#include "platform/Text.h"
#include "shell/MainWndMessages.h"
#include "ui/controls/CColorPaletteUI.h"
#include "ui/controls/COptionUI.h"
#include "ui/core/CControlUI.h"
#include "ui/core/UIMessages.h"

namespace p905 {
namespace {

constexpr std::string_view kPresetPrefix = "color_option_";
constexpr std::string_view kCollectedPrefix = "collect_color_option_";
constexpr std::array<std::string_view, 3> kEdits = {"color_edit_r", "color_edit_g", "color_edit_b"};
// Background every collected option gets first, so an empty slot keeps it.
constexpr uint32_t kEmptySlot = 0xFFFFFFFFu;

// Builds control names such as "color_option_3".
std::string Named(std::string_view prefix, int n) { return std::string(prefix) + std::to_string(n); }

}  // namespace

CColorSelectWnd::CColorSelectWnd(std::string optionsPath, std::string defaultOptionsPath)
    : optionsPath_(std::move(optionsPath)), defaultOptionsPath_(std::move(defaultOptionsPath)) {}

void CColorSelectWnd::InitWindow() {
    // The cast gives null when the skin's "Pallet" control is missing or is not a CColorPaletteUI;
    // each later use checks for that.
    palette_ = dynamic_cast<CColorPaletteUI*>(m_pm.FindControl("Pallet"));
    options_ = ColourOptions::Load(optionsPath_, defaultOptionsPath_);
    ShowPresets();
    ShowCollected();
}

// ---- Showing the lists ----

void CColorSelectWnd::SelectOption(std::string_view name, bool selected) {
    auto* option = dynamic_cast<COptionUI*>(m_pm.FindControl(name));
    // The state is set only when it differs from the one shown.
    if (option != nullptr && option->IsSelected() != selected) option->Selected(selected, false);
}

void CColorSelectWnd::ShowPresets() {
    for (int i = 0; i < ColourOptions::kCount; ++i) {
        CControlUI* option = m_pm.FindControl(Named(kPresetPrefix, i));
        if (option != nullptr) option->SetBkColor(options_.presets[static_cast<size_t>(i)]);
    }
    SelectOption(Named(kPresetPrefix, options_.selectedPreset), true);
}

void CColorSelectWnd::ShowCollected() {
    for (int i = 0; i < ColourOptions::kCount; ++i) {
        auto* option = dynamic_cast<COptionUI*>(m_pm.FindControl(Named(kCollectedPrefix, i)));
        if (option == nullptr) continue;
        const ColourOptions::Slot& slot = options_.collected[static_cast<size_t>(i)];
        // Each slot is reset to the empty background, and only filled slots then get their colour
        // and lose their border. The UserData "1" or "0" is how OnCollected later tells a filled
        // slot from an empty one.
        option->SetBkColor(kEmptySlot);
        option->SetUserData(slot.filled ? "1" : "0");
        if (slot.filled) {
            option->SetBkColor(slot.colour);
            option->SetSelectedBkColor(slot.colour);
            option->SetBorderSize(0);
        }
    }
    SelectOption(Named(kCollectedPrefix, options_.selectedCollected), true);
}

void CColorSelectWnd::ShowColour(uint32_t argb) {
    if (CControlUI* show = m_pm.FindControl("color_show_btn"); show != nullptr) show->SetBkColor(argb);
}

void CColorSelectWnd::ShowEdits(uint32_t argb) {
    for (size_t i = 0; i < kEdits.size(); ++i) {
        // Shifts of 16, 8 and 0 give red, green and blue; e.g. 0xFF336699 shows 51, 102, 153.
        const int component = static_cast<int>((argb >> (16 - 8 * i)) & 0xFF);
        if (CControlUI* edit = m_pm.FindControl(kEdits[i]); edit != nullptr) edit->SetText(std::to_string(component));
    }
}

void CColorSelectWnd::SelectOnPalette(uint32_t argb) {
    if (palette_ != nullptr) palette_->SetSelectColor(argb);
}

// ---- The caller's settings ----

void CColorSelectWnd::SetDpi(int dpi) {
    const bool supported = std::find(kSupportedDpis.begin(), kSupportedDpis.end(), dpi) != kSupportedDpis.end();
    if (!supported) DebugOutput::Write(kDpiErrorLine);
    // E.g. SetDpi(100) writes kDpiErrorLine and uses 96.
    dpi_ = supported ? dpi : kDefaultDpi;
    m_pm.SetDPI(dpi_);
    FitToSkin();
}

void CColorSelectWnd::FitToSkin() {
    const CDuiSize size = m_pm.GetInitSize();
    // Resizes only when the skin gives a positive initial size.
    if (size.cx > 0 && size.cy > 0) ResizeClient(size.cx, size.cy);
}

void CColorSelectWnd::SetColour(uint32_t argb) {
    current_ = argb;
    if (CControlUI* show = m_pm.FindControl("color_show_btn"); show != nullptr) {
        show->SetBkColor(argb);
        // Clearing the image removes the seven-colour picture so the plain colour shows.
        show->SetBkImage("");
    }
    SelectOnPalette(argb);
    ShowEdits(argb);
}

void CColorSelectWnd::EnableSevenColour(bool enabled) {
    if (CControlUI* option = m_pm.FindControl("7color"); option != nullptr) option->SetEnabled(enabled);
    if (CControlUI* layout = m_pm.FindControl("7color_layout"); layout != nullptr) layout->SetVisible(enabled);
    if (!enabled) SelectOption("7color", false);
}

void CColorSelectWnd::SetSevenColour(bool on) {
    sevenColour_ = on;
    SelectOption("7color", on);
    if (CControlUI* show = m_pm.FindControl("color_show_btn"); show != nullptr) {
        show->SetBkImage(on ? kSevenColourImage : "");
    }
}

// ---- Choosing ----

void CColorSelectWnd::SaveOptions() {
    // A failed save is only logged, and the in-memory options stay as they are.
    if (const Result saved = options_.Save(optionsPath_); !saved) {
        DebugOutput::Write("colour options not written: " + saved.message);
    }
}

void CColorSelectWnd::Collect() {
    const int n = options_.selectedCollected;
    auto* slot = dynamic_cast<COptionUI*>(m_pm.FindControl(Named(kCollectedPrefix, n)));
    // The slot takes the colour only while its option is selected. Otherwise the colour is just
    // shown.
    if (slot != nullptr && slot->IsSelected()) {
        slot->SetBkColor(current_);
        slot->SetSelectedBkColor(current_);
        slot->SetUserData("1");
        slot->SetBorderSize(0);
        // Both the control's UserData and options_ are updated, so OnCollected and the saved file
        // agree.
        options_.collected[static_cast<size_t>(n)] = {current_, true};
        SaveOptions();
    }
    ShowColour(current_);
    SetSevenColour(false);
}

void CColorSelectWnd::OnEdited() {
    // Alpha is fixed at FF, and the edits supply only red, green and blue.
    uint32_t colour = 0xFF000000u;
    for (size_t i = 0; i < kEdits.size(); ++i) {
        CControlUI* edit = m_pm.FindControl(kEdits[i]);
        const std::string text = edit != nullptr ? edit->GetText() : std::string();
        // Text that is not a number reads as 0, and values are clamped; e.g. "300" becomes 255 and
        // "abc" becomes 0.
        const long typed = std::clamp(std::strtol(text.c_str(), nullptr, 10), 0L, 255L);
        // The edit is rewritten only when its text differs from the clamped value; e.g. "007" is
        // shown as "7".
        if (edit != nullptr && text != std::to_string(typed)) edit->SetText(std::to_string(typed));
        colour |= static_cast<uint32_t>(typed) << (16 - 8 * i);
    }
    current_ = colour;
    SelectOnPalette(colour);
    Collect();
}

void CColorSelectWnd::OnPreset(int n) {
    CControlUI* option = m_pm.FindControl(Named(kPresetPrefix, n));
    // The index is checked after the lookup, so an index at or above kCount is refused even when a
    // control with that name exists.
    if (option == nullptr || n >= ColourOptions::kCount) return;
    options_.selectedPreset = n;
    SaveOptions();
    // The colour comes from the option's background, which ShowPresets set from options_.presets.
    current_ = option->GetBkColor();
    SelectOnPalette(current_);
    Collect();
    ShowEdits(current_);
}

void CColorSelectWnd::OnCollected(int n) {
    CControlUI* option = m_pm.FindControl(Named(kCollectedPrefix, n));
    if (option == nullptr || n >= ColourOptions::kCount) return;
    // The index is recorded before the empty check and without a save, so for an empty slot it
    // reaches the file only with the next save.
    options_.selectedCollected = n;
    if (option->GetUserData() != "1") return;  // an empty slot waits for the next colour
    SaveOptions();
    current_ = option->GetBkColor();
    ShowColour(current_);
    SetSevenColour(false);
    SelectOnPalette(current_);
    ShowEdits(current_);
}

void CColorSelectWnd::OnClick(const std::string& name) {
    if (Text::EqualsIgnoreCase(name, "okbtn")) {
        CControlUI* show = m_pm.FindControl("color_show_btn");
        // Without a wheel, OK closes with kChosenWithoutPalette and leaves result_ unchanged.
        if (palette_ == nullptr) {
            Close(kChosenWithoutPalette);
            return;
        }
        // The shown button's background becomes the result; current_ is used only when that
        // control is missing.
        result_ = show != nullptr ? show->GetBkColor() : current_;
        Close(kChosen);
    } else if (Text::EqualsIgnoreCase(name, "closebtn") || Text::EqualsIgnoreCase(name, "laterbtn")) {
        Close(kClosed);
    } else if (Text::EqualsIgnoreCase(name, "minbtn")) {
        SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    } else if (Text::EqualsIgnoreCase(name, "maxbtn")) {
        SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    } else if (Text::EqualsIgnoreCase(name, "restorebtn")) {
        SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    } else if (const IndexedName indexed = Text::SplitIndexedName(name); indexed.number >= 0) {
        if (Text::EqualsIgnoreCase(indexed.prefix, kPresetPrefix)) OnPreset(indexed.number);
        else if (Text::EqualsIgnoreCase(indexed.prefix, kCollectedPrefix)) OnCollected(indexed.number);
    }
}

void CColorSelectWnd::Notify(TNotifyUI& msg) {
    const std::string name = msg.pSender != nullptr ? msg.pSender->GetName() : std::string();
    if (msg.sType == DUI_MSGTYPE_CLICK) {
        OnClick(name);
    } else if (msg.sType == DUI_MSGTYPE_COLORCHANGED && msg.pSender == palette_ && palette_ != nullptr) {
        current_ = palette_->GetSelectColor();
        Collect();
        ShowEdits(current_);
    } else if ((msg.sType == DUI_MSGTYPE_KILLFOCUS || msg.sType == DUI_MSGTYPE_RETURN) &&
               std::any_of(kEdits.begin(), kEdits.end(), [&](std::string_view e) { return Text::EqualsIgnoreCase(name, e); })) {
        OnEdited();
    } else if (msg.sType == DUI_MSGTYPE_SELECTCHANGED && Text::EqualsIgnoreCase(name, "7color")) {
        // The option's own selected state decides the new value, and a sender that is not an
        // option turns it off.
        auto* option = dynamic_cast<COptionUI*>(msg.pSender);
        SetSevenColour(option != nullptr && option->IsSelected());
    }
    WindowImplBase::Notify(msg);
}

// ---- Window messages ----

LResult CColorSelectWnd::HandleCustomMessage(uint32_t uMsg, WParam wParam, LParam lParam, bool& bHandled) {
    bHandled = false;
    if (uMsg == WM_DPICHANGED) {
        // The new DPI is the low word of wParam, and lParam points to the suggested window
        // rectangle.
        dpi_ = static_cast<int>(wParam & 0xFFFF);
        m_pm.SetDPI(dpi_);
        m_pm.ResetDPIAssets();
        if (const auto* suggested = reinterpret_cast<const CDuiRect*>(lParam); suggested != nullptr) {
            SetWindowPos(HWND_TOP, suggested->left, suggested->top, suggested->GetWidth(), suggested->GetHeight(),
                         SWP_NOZORDER | SWP_NOACTIVATE);
        }
        m_pm.NeedUpdate();
        // Only a DPI change is marked handled; a language change still goes on to the base class.
        bHandled = true;
    } else if (uMsg == UWM_LANGUAGE_CHANGED) {
        m_pm.NeedUpdate();
        m_pm.Invalidate();
    }
    return 0;
}

LResult CColorSelectWnd::OnSysCommand(uint32_t uMsg, WParam wParam, LParam lParam, bool& bHandled) {
    // A close by the window system closes this window only, with nothing chosen.
    bHandled = true;
    const bool wasZoomed = IsZoomed();
    const LResult result = DefWindowProc(uMsg, wParam, lParam);
    // The buttons are swapped only when the default handling actually changed the zoom state, and
    // only while the window still has a handle.
    if (m_hWnd != 0 && IsZoomed() != wasZoomed) {
        if (CControlUI* max = m_pm.FindControl("maxbtn"); max != nullptr) max->SetVisible(!IsZoomed());
        if (CControlUI* restore = m_pm.FindControl("restorebtn"); restore != nullptr) restore->SetVisible(IsZoomed());
    }
    return result;
}

}  // namespace p905
