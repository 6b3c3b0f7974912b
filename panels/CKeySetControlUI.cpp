/*
 * Edits one key's assignment. Every operation reads the controls into the KeyAssignmentModel form
 * with ReadForm, lets the model change the form, and writes it back with ShowForm, so the model
 * always works on edits not yet applied. BindControls looks up the child controls by name, and
 * each helper skips a control it did not find. HandleNotify handles only notifications from this
 * panel's subtree. Apply, a choice in a function's own combo, or leaving a number field builds the
 * assignment and asks the caller to store the key. Default and Cancel reload the form, and Save
 * all is passed to the caller.
 */
#include "panels/CKeySetControlUI.h"

#include "platform/Text.h"
#include "ui/controls/CButtonUI.h"
#include "ui/controls/CComboUI.h"
#include "ui/controls/CEditUI.h"
#include "ui/controls/CListLabelElementUI.h"
#include "ui/controls/COptionUI.h"
#include "ui/core/CPaintManagerUI.h"
#include "ui/core/CResourceManager.h"
#include "ui/core/ControlName.h"
#include "ui/core/UIMessages.h"
#include "ui/layout/CTabLayoutUI.h"

namespace p905 {
namespace {

using T = KeyFunctionTables;

template <typename Control>
Control* As(CControlUI* control) {
    // dynamic_cast turns a control of another type under the expected name into null rather than a
    // wrong pointer.
    return dynamic_cast<Control*>(control);
}

void Select(CComboUI* combo, int index) {
    // Selection happens only on a change and without notification, so writing the form back raises
    // no item-select that would re-enter HandleNotify.
    if (combo != nullptr && combo->GetCurSel() != index) combo->SelectItem(index, false, false);
}

void ReadChoice(const CComboUI* combo, int& value) {
    // With no combo the form value keeps what it held.
    if (combo != nullptr) value = combo->GetCurSel();
}

void ReadText(const CEditUI* edit, std::string& value) {
    if (edit != nullptr) value = edit->GetText();
}

void ShowText(CEditUI* edit, const std::string& value) {
    // The text is set only when it differs, so an unchanged field is left alone.
    if (edit != nullptr && edit->GetText() != value) edit->SetText(value);
}

void Describe(CControlUI* item, const std::string& name) {
    item->SetText(name);
    item->SetToolTip(name);
    item->Invalidate();
}

}  // namespace

void* CKeySetControlUI::GetInterface(std::string_view name) {
    if (Text::EqualsIgnoreCase(name, "KeySetControl")) return this;
    // As with the class name, the interface name must match exactly, and the cast returns the
    // IKeyAssignmentPanel base.
    if (name == kInterfaceName) return static_cast<IKeyAssignmentPanel*>(this);
    return CHorizontalLayoutUI::GetInterface(name);
}

CControlUI* CKeySetControlUI::FindOwn(std::string_view name) const {
    CPaintManagerUI* manager = GetManager();
    return manager != nullptr ? manager->FindSubControlByName(const_cast<CKeySetControlUI*>(this), name) : nullptr;
}

// Walks up the parent chain, so the result is true for this control and for any control under it.
bool CKeySetControlUI::IsOwn(const CControlUI* control) const {
    for (const CControlUI* scope = control; scope != nullptr; scope = scope->GetParent()) {
        if (scope == this) return true;
    }
    return false;
}

// Every pointer is looked up again on each call, so rebinding after the skin changes replaces the
// old ones.
void CKeySetControlUI::BindControls() {
    layout_ = FindOwn("keyset_layout");
    functionCombo_ = As<CComboUI>(FindOwn("keyset_function_combo"));
    defaultButton_ = As<CButtonUI>(FindOwn("key_butt_keydefalut"));
    saveButton_ = As<CButtonUI>(FindOwn("key_butt_keysave"));
    cancelButton_ = As<CButtonUI>(FindOwn("key_butt_keycancel"));
    saveAllButton_ = As<CButtonUI>(FindOwn("key_butt_prosave"));
    pages_ = As<CTabLayoutUI>(FindOwn("function_switch_tablayout"));
    mouseButtonCombo_ = As<CComboUI>(FindOwn("keyset_mousekey_combo"));
    swingCombo_ = As<CComboUI>(FindOwn("keyset_mouseswing_combo"));
    swingCountEdit_ = As<CEditUI>(FindOwn("keyset_mouseswing_num_edit"));
    swingDelayEdit_ = As<CEditUI>(FindOwn("keyset_mouseswing_delay_edit"));
    swingSpeedEdit_ = As<CEditUI>(FindOwn("keyset_mouseswing_speed_edit"));
    wheelCombo_ = As<CComboUI>(FindOwn("keyset_mousewheel_combo"));
    wheelCountEdit_ = As<CEditUI>(FindOwn("keyset_mousewheel_num_edit"));
    wheelDelayEdit_ = As<CEditUI>(FindOwn("keyset_mousewheel_delay_edit"));
    wheelSpeedEdit_ = As<CEditUI>(FindOwn("keyset_mousewheel_speed_edit"));
    dpiCombo_ = As<CComboUI>(FindOwn("keyset_mousedpi_combo"));
    fireIntervalEdit_ = As<CEditUI>(FindOwn("keyset_mousefire_interval_edit"));
    fireCountEdit_ = As<CEditUI>(FindOwn("keyset_mousefire_num_edit"));
    keyEdit_ = As<CEditUI>(FindOwn("keyset_keyboard_text_edit"));
    mediaCombo_ = As<CComboUI>(FindOwn("keyset_media_combo"));
    systemCombo_ = As<CComboUI>(FindOwn("keyset_system_combo"));
    macroCombo_ = As<CComboUI>(FindOwn("keyset_macro_combo"));
    macroModeCombo_ = As<CComboUI>(FindOwn("keyset_macro_over_combo"));
    macroCycleLayout_ = FindOwn("keyset_macro_cycle_layout");
    macroCycleEdit_ = As<CEditUI>(FindOwn("keyset_macro_cycle_edit"));
    gunKeyCombo_ = As<CComboUI>(FindOwn("keyset_gunkey_combo"));
    shortcutCombo_ = As<CComboUI>(FindOwn("keyset_combokey_combo"));
    for (int n = 0; n < KeyAssignmentModel::kModifierOptions; ++n) {
        // Option n is found under the indexed name built from kModifierPrefix and n; a missing
        // option stays null.
        modifierOptions_[static_cast<size_t>(n)] = As<COptionUI>(FindOwn(ControlName::Indexed(kModifierPrefix, n)));
    }
    // hookedKeyEdit_ remembers which edit already carries the hook, so rebinding the same edit
    // does not add a second hook, while a new edit gets its own.
    if (keyEdit_ != nullptr && hookedKeyEdit_ != keyEdit_) {
        hookedKeyEdit_ = keyEdit_;
        keyEdit_->AddEventHook([this](TEventUI& event) { return OnKeyFieldEvent(event); });
    }
    // Without a macro combo the model is told there are no macros.
    model_.SetMacroCount(macroCombo_ != nullptr ? macroCombo_->GetCount() : 0);
}

bool CKeySetControlUI::OnKeyFieldEvent(TEventUI& event) {
    switch (event.Type) {
        case UIEVENT_KEYDOWN:
            // Only key down with a usage other than 0 is captured. ReadForm runs first so that the
            // capture merges with unapplied edits, and the form is shown again only when the model
            // accepts the key.
            if (const uint32_t usage = KeyUsageOfLParam(event.lParam); usage != 0) {
                ReadForm();
                if (model_.CaptureKeyUsage(usage)) {
                    ShowForm();
                    EnableEditButtons(true);  // the captured key waits for Apply
                }
            }
            return false;
        case UIEVENT_KEYUP:
        case UIEVENT_CHAR:
            return false;
        default:
            return true;
    }
}

void CKeySetControlUI::SetDeviceKind(int kind) {
    // The kind is stored even without a function combo, but item visibility can only change when
    // the combo exists.
    deviceKind_ = kind;
    if (functionCombo_ == nullptr) return;
    for (int item = 0; item < functionCombo_->GetCount(); ++item) {
        const int code = GetFunctionCode(item);
        if (code == T::kDpi || code == T::kGunKey) {
            // DPI and gun-key items are hidden for kKeyboardByCable and shown for every other
            // kind; the other items are untouched.
            functionCombo_->GetItemAt(item)->SetVisible(kind != T::kKeyboardByCable);
        }
    }
}

void CKeySetControlUI::SetMacroList(const std::vector<std::string>& names) {
    if (macroCombo_ == nullptr) return;
    macroCombo_->RemoveAll();
    for (const std::string& name : names) AddMacroChoice(name);
    // The model's count follows the combo, so it is smaller than the list when the combo rejects
    // an item.
    model_.SetMacroCount(macroCombo_->GetCount());
}

void CKeySetControlUI::AddMacroChoice(const std::string& name) {
    auto* item = new CListLabelElementUI();
    item->SetResourceText(false);  // a macro name is shown as written
    item->SetFixedHeight(kMacroItemHeight);
    Describe(item, name);
    if (!macroCombo_->Add(item)) delete item;
}

void CKeySetControlUI::AppendMacroItem(const std::string& name) {
    if (macroCombo_ == nullptr) return;
    AddMacroChoice(name);
    model_.SetMacroCount(macroCombo_->GetCount());
}

void CKeySetControlUI::RemoveMacroItem(int index) {
    if (macroCombo_ == nullptr || index < 0) return;
    macroCombo_->RemoveAt(index);
    // The count is taken after removal, so an index with no item changes nothing in the model.
    model_.SetMacroCount(macroCombo_->GetCount());
}

void CKeySetControlUI::RenameMacroItem(int index, const std::string& name) {
    // Empty names are ignored, and only the text and tooltip of the item change.
    if (macroCombo_ == nullptr || index < 0 || name.empty()) return;
    if (CControlUI* item = macroCombo_->GetItemAt(index); item != nullptr) Describe(item, name);
}

void CKeySetControlUI::ShowKey(const KeyAssignmentRecord& record) {
    // The form is read first so that unapplied edits reach the model before it takes the new key's
    // record.
    ReadForm();
    model_.ShowKey(record);
    ShowAssignment(model_.Current());
}

KeyAssignmentRecord CKeySetControlUI::EditedKey() const { return model_.KeyRecord(); }

void CKeySetControlUI::SetCurrent(uint16_t keyIndex, uint8_t type, uint8_t p1, uint16_t p2) {
    // Only the low 8 bits of p2 are kept; for example, 0x1234 becomes 0x34.
    model_.SetCurrent({keyIndex, {type, p1, static_cast<uint8_t>(p2)}});
}

void CKeySetControlUI::ShowAssignment(const KeySetRecord& record) {
    ReadForm();
    // The model returns the function code of the assignment; a negative code means it names no
    // function.
    const int code = model_.ShowAssignment(record);
    ShowForm();
    const int item = code >= 0 ? FindFunctionItem(code) : -1;
    CControlUI* entry = item >= 0 ? functionCombo_->GetItemAt(item) : nullptr;
    // An item the device kind hides cannot be shown either.
    if (entry == nullptr || !entry->IsVisibleSelf()) {
        // With no visible item for the code, the panel is hidden and the function combo keeps its
        // current selection.
        ShowPanel(false);
        return;
    }
    ShowPanel(true);
    Select(functionCombo_, item);
    // The page index is the function code itself, so the tab layout's pages must be in code order.
    if (pages_ != nullptr) pages_->SelectItem(code, false);
}

KeySetRecord CKeySetControlUI::BuildAssignment() {
    ReadForm();
    // Without a function combo, the model builds with kNoCode.
    const int code = functionCombo_ != nullptr ? GetFunctionCode(functionCombo_->GetCurSel()) : T::kNoCode;
    const KeySetRecord record = model_.BuildAssignment(code);
    // The form is written back because the model may have changed its values while building.
    ShowForm();
    return record;
}

int CKeySetControlUI::GetFunctionCode(int item) const {
    CControlUI* entry = functionCombo_ != nullptr ? functionCombo_->GetItemAt(item) : nullptr;
    // The function code is stored in each item's user data and parsed by ReadNumber; an item
    // without user data counts as kNoCode.
    if (entry == nullptr || entry->GetUserData().empty()) return T::kNoCode;
    return KeyAssignmentModel::ReadNumber(entry->GetUserData());
}

int CKeySetControlUI::FindFunctionItem(int code) const {
    if (functionCombo_ == nullptr) return -1;
    for (int item = 0; item < functionCombo_->GetCount(); ++item) {
        // The first item carrying the code wins.
        if (GetFunctionCode(item) == code) return item;
    }
    return -1;
}

void CKeySetControlUI::SetModifierOption(int option) {
    // Selection is exclusive: −1 or a number with no option clears every option. Selected is
    // called only on a change, and without notification.
    for (size_t n = 0; n < modifierOptions_.size(); ++n) {
        COptionUI* control = modifierOptions_[n];
        if (control == nullptr) continue;
        const bool selected = static_cast<int>(n) == option;
        if (control->IsSelected() != selected) control->Selected(selected, false);
    }
}

int CKeySetControlUI::GetModifierOption() const {
    for (size_t n = 0; n < modifierOptions_.size(); ++n) {
        // The first selected option wins; −1 means none is selected.
        if (modifierOptions_[n] != nullptr && modifierOptions_[n]->IsSelected()) return static_cast<int>(n);
    }
    return -1;
}

// An empty id clears the field instead of looking up an empty key.
void CKeySetControlUI::SetKeyText(std::string_view textId) {
    // The field shows the language's text for the key, not its id.
    ShowText(keyEdit_, textId.empty() ? std::string() : CResourceManager::GetInstance().GetText(textId));
}

void CKeySetControlUI::ResetChoices() {
    // Each function combo goes back to its first item; the macro and macro-mode combos are left as
    // they are.
    for (CComboUI* combo : {mouseButtonCombo_, swingCombo_, wheelCombo_, dpiCombo_, mediaCombo_, systemCombo_,
                            gunKeyCombo_, shortcutCombo_}) {
        Select(combo, 0);
    }
}

void CKeySetControlUI::EnableEditButtons(bool enabled) {
    // The Default button is not in this list, so it stays enabled.
    for (CButtonUI* button : {saveButton_, cancelButton_, saveAllButton_}) {
        if (button != nullptr) button->SetEnabled(enabled);
    }
}

void CKeySetControlUI::ShowPanel(bool visible) {
    if (layout_ != nullptr) layout_->SetVisible(visible);
}

void CKeySetControlUI::SelectFunction() {
    if (functionCombo_ == nullptr) return;
    const int code = GetFunctionCode(functionCombo_->GetCurSel());
    // A negative code leaves the page as it is. Only kKeyboardKey goes through the model, which
    // may fill in the key fields.
    if (pages_ != nullptr && code >= 0) pages_->SelectItem(code, false);
    if (code == T::kKeyboardKey) {
        ReadForm();
        model_.SelectFunction(code);
        ShowForm();
    }
}

bool CKeySetControlUI::CaptureKey(int32_t scanCode, bool extended) {
    ReadForm();
    // When the model refuses the key, the controls keep what they showed, although the form has
    // already been read from them.
    if (!model_.CaptureKey(scanCode, extended)) return false;
    ShowForm();
    return true;
}

IKeyAssignmentPanel::Request CKeySetControlUI::HandleNotify(const TNotifyUI& msg) {
    CControlUI* sender = msg.pSender;
    // A foreign sender gets kNotMine so that the caller can route the notification elsewhere.
    if (sender == nullptr || !IsOwn(sender)) return Request::kNotMine;
    const std::string& type = msg.sType;
    if (type == DUI_MSGTYPE_CLICK) {
        if (sender == saveButton_) {
            // Apply builds the assignment first, so the record is ready when the caller acts on
            // kStoreKey.
            BuildAssignment();
            EnableEditButtons(true);
            return Request::kStoreKey;
        }
        if (sender == defaultButton_) {
            ShowDefault();
            EnableEditButtons(true);
        } else if (sender == cancelButton_) {
            // Cancel restores the stored assignment and disables the buttons, since nothing is
            // left to apply.
            ShowCurrent();
            EnableEditButtons(false);
        } else if (sender == saveAllButton_) {
            // Save all leaves the form untouched and only asks the caller to save.
            return Request::kSaveKeysAndMacros;
        }
        return Request::kHandled;
    }
    if (type == DUI_MSGTYPE_ITEMSELECT) {
        if (sender == functionCombo_) {
            SelectFunction();
            EnableEditButtons(true);  // a function without choices (the default) is applied with Apply
            return Request::kHandled;
        }
        if (sender == macroModeCombo_) {
            // The cycle field is shown only for kRepeatMode and hidden for every other mode.
            if (macroCycleLayout_ != nullptr) macroCycleLayout_->SetVisible(macroModeCombo_->GetCurSel() == T::kRepeatMode);
            return Request::kHandled;
        }
        // A choice in a function's own combo applies to the key at once.
        for (CComboUI* combo : {mouseButtonCombo_, swingCombo_, wheelCombo_, dpiCombo_, mediaCombo_, systemCombo_,
                                macroCombo_, gunKeyCombo_, shortcutCombo_}) {
            if (sender == combo) {
                BuildAssignment();
                EnableEditButtons(true);
                return Request::kStoreKey;
            }
        }
        return Request::kHandled;
    }
    if (type == DUI_MSGTYPE_SELECTCHANGED) {
        for (COptionUI* option : modifierOptions_) {
            // A modifier change only enables the buttons; it is stored when Apply is pressed.
            if (sender == option) EnableEditButtons(true);
        }
        return Request::kHandled;
    }
    if (type == DUI_MSGTYPE_KILLFOCUS || type == DUI_MSGTYPE_RETURN) {
        // An edited number takes effect when the field is left or Enter is pressed.
        for (CEditUI* edit : {swingCountEdit_, swingDelayEdit_, swingSpeedEdit_, wheelCountEdit_, wheelDelayEdit_,
                              wheelSpeedEdit_, fireIntervalEdit_, fireCountEdit_, macroCycleEdit_}) {
            // Edits not in this list, including the key field, fall through to kHandled without
            // storing.
            if (sender == edit) {
                BuildAssignment();
                EnableEditButtons(true);
                return Request::kStoreKey;
            }
        }
    }
    return Request::kHandled;
}

// This covers the same fields as ShowForm except the key text, which is only shown, because the
// field holds language text rather than the id.
void CKeySetControlUI::ReadForm() {
    KeyAssignmentModel::Form& form = model_.GetForm();
    ReadChoice(mouseButtonCombo_, form.mouseButton);
    ReadChoice(dpiCombo_, form.dpi);
    ReadChoice(mediaCombo_, form.media);
    ReadChoice(systemCombo_, form.system);
    ReadChoice(shortcutCombo_, form.shortcut);
    ReadChoice(gunKeyCombo_, form.gunKey);
    ReadChoice(swingCombo_, form.swingDirection);
    ReadText(swingDelayEdit_, form.swingDelay);
    ReadText(swingSpeedEdit_, form.swingSpeed);
    ReadText(swingCountEdit_, form.swingCount);
    ReadChoice(wheelCombo_, form.wheelDirection);
    ReadText(wheelDelayEdit_, form.wheelDelay);
    ReadText(wheelSpeedEdit_, form.wheelSpeed);
    ReadText(wheelCountEdit_, form.wheelCount);
    ReadText(fireIntervalEdit_, form.fireInterval);
    ReadText(fireCountEdit_, form.fireCount);
    form.modifierOption = GetModifierOption();
    ReadChoice(macroCombo_, form.macro);
    ReadChoice(macroModeCombo_, form.macroMode);
    ReadText(macroCycleEdit_, form.macroCycle);
    // IsVisibleSelf reads the layout's own flag, so a hidden parent does not clear cycleShown.
    if (macroCycleLayout_ != nullptr) form.cycleShown = macroCycleLayout_->IsVisibleSelf();
}

void CKeySetControlUI::ShowForm() {
    const KeyAssignmentModel::Form& form = model_.GetForm();
    Select(mouseButtonCombo_, form.mouseButton);
    Select(dpiCombo_, form.dpi);
    Select(mediaCombo_, form.media);
    Select(systemCombo_, form.system);
    Select(shortcutCombo_, form.shortcut);
    Select(gunKeyCombo_, form.gunKey);
    Select(swingCombo_, form.swingDirection);
    ShowText(swingDelayEdit_, form.swingDelay);
    ShowText(swingSpeedEdit_, form.swingSpeed);
    ShowText(swingCountEdit_, form.swingCount);
    Select(wheelCombo_, form.wheelDirection);
    ShowText(wheelDelayEdit_, form.wheelDelay);
    ShowText(wheelSpeedEdit_, form.wheelSpeed);
    ShowText(wheelCountEdit_, form.wheelCount);
    ShowText(fireIntervalEdit_, form.fireInterval);
    ShowText(fireCountEdit_, form.fireCount);
    SetModifierOption(form.modifierOption);
    // The key field shows the language text for the form's key id.
    SetKeyText(form.keyTextId);
    Select(macroCombo_, form.macro);
    Select(macroModeCombo_, form.macroMode);
    ShowText(macroCycleEdit_, form.macroCycle);
    if (macroCycleLayout_ != nullptr) macroCycleLayout_->SetVisible(form.cycleShown);
}

}  // namespace p905
