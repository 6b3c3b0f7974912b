// The profile selector that every device page embeds (skin class
// "DeviceProfile", found by the page as "DeviceProfileItem"): the profile combo
// "device_profile_combo", the name edit "device_profile_name_edit", the profile
// menu "profile_menu_layout" and the page's nine option tabs. The profile set
// itself (files, list, operations) is ProfileListModel; this control binds it
// to its combo and edit and shows the option tabs of the device kind.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "profiles/ProfileListModel.h"
#include "ui/layout/CHorizontalLayoutUI.h"

namespace p905 {

class CComboUI;
class CEditUI;
class COptionUI;

class CDeviceProfileUI : public CHorizontalLayoutUI {
public:
    static constexpr ControlClass kControlClass{"CDeviceProfileUI", "DeviceProfile", &NewControl<CDeviceProfileUI>};
    static constexpr int kEntryHeight = 30;

    CDeviceProfileUI();
    ~CDeviceProfileUI() override;

    std::string GetClass() const override { return "DeviceProfile"; }
    void* GetInterface(std::string_view name) override;

    void SetDeviceKind(int32_t kind) { model_.SetDeviceKind(kind); }
    void SetFolders(const std::string& userFolder, const std::string& defaultProfilePath) {
        model_.SetFolders(userFolder, defaultProfilePath);
    }
    // First-time creation when needed, fills the combo, selects the stored
    // profile and shows the option tabs of the device kind.
    void LoadProfileList();
    void SelectProfile(int index, bool notify);
    int GetSelectedIndex();
    std::string GetCurrentUUID() const { return model_.GetCurrentUUID(); }
    int GetProfileCount() { return model_.GetProfileCount(); }
    std::string GetProfilePathAt(int index) const { return model_.GetProfilePathAt(index); }
    bool NewProfile();
    bool CopyProfile();
    bool ImportProfile(const std::string& sourcePath);
    Result ExportProfile(const std::string& destinationPath);
    void ResetProfile();
    void DeleteProfile();
    int RenameProfile(const std::string& name);
    // The name-change request on the name edit's text: the message key to show, "" for none.
    std::string RequestRename();

    std::string GetNameEditText();
    void SetNameEditText(const std::string& text);
    void ShowProfileMenu(bool visible);
    bool IsProfileMenuVisible();
    // Selects option tab 1-9 (without notification) and clears the others;
    // any other number clears all nine.
    void SelectOptionTab(int number);

    ProfileListModel& Model() { return model_; }

private:
    class ComboSelector;

    // The cached controls, looked up on first use.
    CComboUI* Combo();
    CEditUI* NameEdit();
    CControlUI* ProfileMenu();
    COptionUI* OptionTab(int number);
    // A control of this selector's subtree.
    CControlUI* FindOwn(std::string_view name) const;
    // A control of the nearest enclosing container that has it (the device
    // page's option tabs), so that several pages in one window stay apart.
    CControlUI* FindNearest(std::string_view name) const;
    // Points the model at the combo, or at nothing when the skin lacks it.
    void Attach();
    void ShowOptionTabs();

    ProfileListModel model_;
    std::unique_ptr<ComboSelector> selector_;
    CComboUI* combo_ = nullptr;
    CEditUI* nameEdit_ = nullptr;
    CControlUI* profileMenu_ = nullptr;
    std::array<COptionUI*, 9> optionTabs_{};
};

}  // namespace p905
