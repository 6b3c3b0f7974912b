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

#include "device/models/IProfileSelectorPanel.h"
#include "profiles/ProfileListModel.h"
#include "profiles/ProfileNames.h"
#include "ui/layout/CHorizontalLayoutUI.h"

namespace p905 {

class CComboUI;
class CEditUI;
class COptionUI;

class CDeviceProfileUI : public CHorizontalLayoutUI, public IProfileSelectorPanel {
public:
    static constexpr ControlClass kControlClass{"CDeviceProfileUI", "DeviceProfile", &NewControl<CDeviceProfileUI>};
    static constexpr int kEntryHeight = 30;
    static constexpr int kOptionTabCount = ProfileNames::kOptionTabCount;

    CDeviceProfileUI();
    ~CDeviceProfileUI() override;

    std::string GetClass() const override { return "DeviceProfile"; }
    void* GetInterface(std::string_view name) override;

    void SetDeviceKind(int32_t kind) override { model_.SetDeviceKind(kind); }
    void SetFolders(const std::string& userFolder, const std::string& defaultProfilePath) override {
        model_.SetFolders(userFolder, defaultProfilePath);
    }
    // First-time creation when needed, fills the combo, selects the stored
    // profile and shows the option tabs of the device kind.
    void LoadProfileList() override;
    void SelectProfile(int index, bool notify);
    int GetSelectedIndex();
    std::string GetCurrentUUID() const override { return model_.GetCurrentUUID(); }
    // The selected profile's file; "" when its identifier is not a plain file name.
    std::string GetCurrentProfilePath() const { return model_.GetCurrentProfilePath(); }
    // The language key to show once after LoadProfileList ("" for none).
    std::string TakeNotice() { return model_.TakeNotice(); }
    int GetProfileCount() { return model_.GetProfileCount(); }
    std::string GetProfilePathAt(int index) const { return model_.GetProfilePathAt(index); }
    bool NewProfile();
    bool CopyProfile();
    bool ImportProfile(const std::string& sourcePath);
    Result ExportProfile(const std::string& destinationPath);
    void ResetProfile();
    void DeleteProfile();
    // ProfileListModel::kRenameNothing without a combo or a selection.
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
    // The device page this selector sits in: the nearest enclosing control
    // that is a device page (answers "DevicePage") or holds any option tab.
    // Its tabs are looked up there only, so that a page without one of them
    // never reaches another page's.
    CControlUI* OwnPage() const;
    // Points the model at the combo, or at nothing when the skin lacks it.
    void Attach();
    void ShowOptionTabs();

    ProfileListModel model_;
    std::unique_ptr<ComboSelector> selector_;
    CComboUI* combo_ = nullptr;
    CEditUI* nameEdit_ = nullptr;
    CControlUI* profileMenu_ = nullptr;
    std::array<COptionUI*, kOptionTabCount> optionTabs_{};
};

}  // namespace p905
