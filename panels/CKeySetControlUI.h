// The key assignment panel (skin class "CKeySetControlUI", found by its page
// as "KeySetControlItem"): the function combo, one page of the tab layout
// "function_switch_tablayout" per function with its combos and edits, the
// key field with its five modifier options, and the edit buttons. The logic
// lives in KeyAssignmentModel; this control copies its form to and from the
// controls and answers the page's and the notifications' requests.
//
// The key field "keyset_keyboard_text_edit" takes the key pressed while it
// has the focus (every key, Tab and Enter too), decoded from the key
// message's USB usage through the macro key table.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "device/models/IKeyAssignmentPanel.h"
#include "panels/KeyAssignmentModel.h"
#include "ui/layout/CHorizontalLayoutUI.h"

namespace p905 {

class CButtonUI;
class CComboUI;
class CEditUI;
class COptionUI;
class CTabLayoutUI;

class CKeySetControlUI : public CHorizontalLayoutUI, public IKeyAssignmentPanel {
public:
    static constexpr ControlClass kControlClass{"CKeySetControlUI", "KeySetControl", &NewControl<CKeySetControlUI>};
    static constexpr std::string_view kModifierPrefix = "key_ComBox_check_";
    static constexpr int kMacroItemHeight = 30;

    std::string GetClass() const override { return "KeySetControl"; }
    void* GetInterface(std::string_view name) override;

    // ---- The page's requests. ----
    void BindControls() override;
    void SetDeviceKind(int kind) override;
    void SetMacroList(const std::vector<std::string>& names) override;
    void AppendMacroItem(const std::string& name) override;
    void RemoveMacroItem(int index) override;
    void RenameMacroItem(int index, const std::string& name) override;
    void ShowKey(const KeyAssignmentRecord& record) override;
    KeyAssignmentRecord EditedKey() const override;
    void ShowDefault() { ShowAssignment(model_.Default()); }
    void ShowCurrent() { ShowAssignment(model_.Current()); }
    void SetCurrent(uint16_t keyIndex, uint8_t type, uint8_t p1, uint16_t p2);
    // Builds the assignment from the controls; it becomes the current record.
    KeySetRecord BuildAssignment();
    // User data of function item `item` as a number; -1 when there is none.
    int GetFunctionCode(int item) const;
    // The first function item carrying the code; -1 when none does.
    int FindFunctionItem(int code) const;
    void SetModifierOption(int option);
    int GetModifierOption() const;
    // Shows the language text of the id in the key field.
    void SetKeyText(std::string_view textId);
    void ResetChoices() override;
    void EnableEditButtons(bool enabled) override;
    void ShowPanel(bool visible) override;
    Request HandleNotify(const TNotifyUI& msg) override;

    // ---- The requests of the panel's own controls. ----
    void SelectFunction();
    // A key from the input capture: scan code and extended flag.
    bool CaptureKey(int32_t scanCode, bool extended) override;

    const KeyAssignmentModel& Model() const { return model_; }
    int DeviceKind() const { return deviceKind_; }

private:
    void ShowAssignment(const KeySetRecord& record);
    void AddMacroChoice(const std::string& name);
    // Copies the controls' values into the model's form, and back.
    void ReadForm();
    void ShowForm();
    bool IsOwn(const CControlUI* control) const;
    CControlUI* FindOwn(std::string_view name) const;
    template <typename Control>
    Control* FindOwnAs(std::string_view name, std::string_view interfaceName) const;
    // The key field's events while it has the focus: keys are captured, not typed.
    bool OnKeyFieldEvent(TEventUI& event);

    KeyAssignmentModel model_;
    int deviceKind_ = 0;
    CEditUI* hookedKeyEdit_ = nullptr;  // the key field whose events the panel takes

    CControlUI* layout_ = nullptr;
    CComboUI* functionCombo_ = nullptr;
    CButtonUI* defaultButton_ = nullptr;
    CButtonUI* saveButton_ = nullptr;
    CButtonUI* cancelButton_ = nullptr;
    CButtonUI* saveAllButton_ = nullptr;
    CTabLayoutUI* pages_ = nullptr;
    CComboUI* mouseButtonCombo_ = nullptr;
    CComboUI* swingCombo_ = nullptr;
    CEditUI* swingCountEdit_ = nullptr;
    CEditUI* swingDelayEdit_ = nullptr;
    CEditUI* swingSpeedEdit_ = nullptr;
    CComboUI* wheelCombo_ = nullptr;
    CEditUI* wheelCountEdit_ = nullptr;
    CEditUI* wheelDelayEdit_ = nullptr;
    CEditUI* wheelSpeedEdit_ = nullptr;
    CComboUI* dpiCombo_ = nullptr;
    CEditUI* fireIntervalEdit_ = nullptr;
    CEditUI* fireCountEdit_ = nullptr;
    CEditUI* keyEdit_ = nullptr;
    CComboUI* mediaCombo_ = nullptr;
    CComboUI* systemCombo_ = nullptr;
    CComboUI* macroCombo_ = nullptr;
    CComboUI* macroModeCombo_ = nullptr;
    CControlUI* macroCycleLayout_ = nullptr;
    CEditUI* macroCycleEdit_ = nullptr;
    CComboUI* gunKeyCombo_ = nullptr;
    CComboUI* shortcutCombo_ = nullptr;
    std::array<COptionUI*, KeyAssignmentModel::kModifierOptions> modifierOptions_{};
};

}  // namespace p905
