/*
 * Binds a ProfileListModel to the combo and name edit inside this control through the nested
 * ComboSelector, which carries out each list change the model asks for on the combo. Child
 * controls are looked up by name on first use and then cached, and option tabs are searched only
 * inside the enclosing device page. Each public profile operation first calls Attach, which hands
 * the model the selector only when the combo exists, then forwards to the model. The rename paths
 * repaint the combo afterwards, and LoadProfileList also shows or hides the option tabs listed for
 * the model's device kind.
 */
#include "panels/CDeviceProfileUI.h"

#include <algorithm>

#include "platform/Text.h"
#include "ui/controls/CComboUI.h"
#include "ui/controls/CEditUI.h"
#include "ui/controls/CListLabelElementUI.h"
#include "ui/controls/COptionUI.h"
#include "ui/core/CPaintManagerUI.h"

namespace p905 {

// The combo and name edit as the profile list sees them.
class CDeviceProfileUI::ComboSelector : public IProfileSelector {
public:
    // The selector holds a reference to the panel that owns it through selector_, so it lives
    // exactly as long as that panel.
    explicit ComboSelector(CDeviceProfileUI& owner) : owner_(owner) {}

    // combo_ is read directly rather than through Combo(): the model gets this selector only from
    // Attach, and only after Combo() has found and cached the combo, so combo_ is set by then.
    int GetEntryCount() const override { return owner_.combo_->GetCount(); }
    std::string GetEntryText(int index) const override {
        // An index with no item reads as an empty string rather than failing.
        CControlUI* entry = owner_.combo_->GetItemAt(index);
        return entry != nullptr ? entry->GetText() : std::string();
    }
    void AddEntry(const std::string& name) override {
        // The entry is allocated here and deleted again when the combo's Add reports failure, so a
        // rejected entry is not left behind.
        auto* entry = new CListLabelElementUI();
        // A profile name is shown as written, never looked up as a language key.
        entry->SetResourceText(false);
        // The name goes into text, tooltip and user data alike, so a name too long for the combo
        // can still be read in its tooltip.
        Describe(entry, name);
        entry->SetFixedHeight(kEntryHeight);
        if (!owner_.combo_->Add(entry)) delete entry;
    }
    void SetEntryText(int index, const std::string& name) override {
        // Renaming changes the existing item in place, keeping its position and the selection, and
        // repaints only that item.
        if (CControlUI* entry = owner_.combo_->GetItemAt(index); entry != nullptr) {
            Describe(entry, name);
            entry->Invalidate();
        }
    }
    void RemoveEntry(int index) override { owner_.combo_->RemoveAt(index); }
    void RemoveAll() override { owner_.combo_->RemoveAll(); }
    int GetSelectedEntry() const override { return owner_.combo_->GetCurSel(); }
    void SelectEntry(int index, bool notify) override { owner_.combo_->SelectItem(index, true, notify); }
    // The name edit is reached through the owner so that its lazy lookup and null checks apply
    // here as well.
    std::string GetNameEditText() const override { return owner_.GetNameEditText(); }
    void SetNameEditText(const std::string& text) override { owner_.SetNameEditText(text); }

private:
    static void Describe(CControlUI* entry, const std::string& name) {
        entry->SetText(name);
        entry->SetToolTip(name);
        entry->SetUserData(name);
    }

    CDeviceProfileUI& owner_;
};

// The selector exists from construction, but the model sees it only once Attach has found the
// combo.
CDeviceProfileUI::CDeviceProfileUI() : selector_(std::make_unique<ComboSelector>(*this)) {}

CDeviceProfileUI::~CDeviceProfileUI() = default;

// The skin class name matches in any letter case, while kInterfaceName must match exactly. The
// cast returns the IProfileSelectorPanel base, whose address can differ from this under multiple
// inheritance.
void* CDeviceProfileUI::GetInterface(std::string_view name) {
    if (Text::EqualsIgnoreCase(name, "DeviceProfile")) return this;
    if (name == kInterfaceName) return static_cast<IProfileSelectorPanel*>(this);
    return CHorizontalLayoutUI::GetInterface(name);
}

// The search covers only this control's subtree, so another page's selector controls with the same
// names are never found. The result is null while the control has no manager. const_cast is needed
// because the manager's lookup takes a non-const scope.
CControlUI* CDeviceProfileUI::FindOwn(std::string_view name) const {
    CPaintManagerUI* manager = GetManager();
    return manager != nullptr ? manager->FindSubControlByName(const_cast<CDeviceProfileUI*>(this), name) : nullptr;
}

// Walks outward from the parent. At each ancestor it accepts a control that answers "DevicePage",
// or one whose subtree holds any option tab by name, and returns the first match. The result is
// null without a manager or a matching ancestor.
CControlUI* CDeviceProfileUI::OwnPage() const {
    CPaintManagerUI* manager = GetManager();
    if (manager == nullptr) return nullptr;
    for (CControlUI* scope = GetParent(); scope != nullptr; scope = scope->GetParent()) {
        if (scope->GetInterface("DevicePage") != nullptr) return scope;
        for (int number = 1; number <= kOptionTabCount; ++number) {
            if (manager->FindSubControlByName(scope, ProfileNames::OptionTab(number)) != nullptr) return scope;
        }
    }
    return nullptr;
}

// Until the combo is found the lookup is retried on every call; once found it stays cached. Asking
// for the "Combo" interface makes a same-named control of another type give null instead of a
// wrong cast.
CComboUI* CDeviceProfileUI::Combo() {
    if (combo_ == nullptr) {
        CControlUI* control = FindOwn("device_profile_combo");
        combo_ = control != nullptr ? static_cast<CComboUI*>(control->GetInterface("Combo")) : nullptr;
    }
    return combo_;
}

CEditUI* CDeviceProfileUI::NameEdit() {
    if (nameEdit_ == nullptr) {
        CControlUI* control = FindOwn("device_profile_name_edit");
        nameEdit_ = control != nullptr ? static_cast<CEditUI*>(control->GetInterface("Edit")) : nullptr;
    }
    return nameEdit_;
}

CControlUI* CDeviceProfileUI::ProfileMenu() {
    if (profileMenu_ == nullptr) profileMenu_ = FindOwn("profile_menu_layout");
    return profileMenu_;
}

// An empty name from ProfileNames::OptionTab ends the call before the cache is indexed with number
// − 1. For example, tab 3 is cached in optionTabs_[2].
COptionUI* CDeviceProfileUI::OptionTab(int number) {
    const std::string_view name = ProfileNames::OptionTab(number);
    if (name.empty()) return nullptr;
    COptionUI*& tab = optionTabs_[static_cast<size_t>(number - 1)];
    if (tab == nullptr) {
        CControlUI* page = OwnPage();
        // GetManager() is not null here, because OwnPage returns a page only when a manager
        // exists.
        CControlUI* control = page != nullptr ? GetManager()->FindSubControlByName(page, name) : nullptr;
        tab = control != nullptr ? static_cast<COptionUI*>(control->GetInterface("Option")) : nullptr;
    }
    return tab;
}

// Running this before every operation picks up a combo that appears only after the skin has
// loaded, and the model never holds a selector without a combo.
void CDeviceProfileUI::Attach() { model_.SetSelector(Combo() != nullptr ? selector_.get() : nullptr); }

void CDeviceProfileUI::LoadProfileList() {
    Attach();
    // Without a combo nothing is loaded and the tab visibility stays as the skin set it.
    if (combo_ == nullptr) return;
    model_.LoadProfileList();
    ShowOptionTabs();
}

void CDeviceProfileUI::ShowOptionTabs() {
    // A kind with no tab lists leaves every tab as it is.
    const ProfileNames::KindTabs* tabs = ProfileNames::TabsOfKind(model_.GetDeviceKind());
    if (tabs == nullptr) return;
    for (int number = 1; number <= kOptionTabCount; ++number) {
        COptionUI* tab = OptionTab(number);
        if (tab == nullptr) continue;
        const std::string_view name = ProfileNames::OptionTab(number);
        // Hiding runs before showing, so a name in both lists ends up visible; a tab in neither
        // list keeps its current visibility.
        if (std::find(tabs->hidden.begin(), tabs->hidden.end(), name) != tabs->hidden.end()) tab->SetVisible(false);
        if (std::find(tabs->shown.begin(), tabs->shown.end(), name) != tabs->shown.end()) tab->SetVisible(true);
    }
}

void CDeviceProfileUI::SelectProfile(int index, bool notify) {
    Attach();
    model_.SelectProfile(index, notify);
}

int CDeviceProfileUI::GetSelectedIndex() {
    Attach();
    return model_.GetSelectedIndex();
}

bool CDeviceProfileUI::NewProfile() {
    Attach();
    return model_.NewProfile();
}

bool CDeviceProfileUI::CopyProfile() {
    Attach();
    return model_.CopyProfile();
}

bool CDeviceProfileUI::ImportProfile(const std::string& sourcePath) {
    Attach();
    return model_.ImportProfile(sourcePath);
}

Result CDeviceProfileUI::ExportProfile(const std::string& destinationPath) {
    Attach();
    return model_.ExportProfile(destinationPath);
}

void CDeviceProfileUI::ResetProfile() {
    Attach();
    model_.ResetProfile();
}

void CDeviceProfileUI::DeleteProfile() {
    Attach();
    model_.DeleteProfile();
}

int CDeviceProfileUI::RenameProfile(const std::string& name) {
    Attach();
    const int result = model_.RenameProfile(name);
    // Other results leave the combo unrepainted, since the shown names did not change.
    if (result == ProfileListModel::kRenamed && combo_ != nullptr) combo_->Invalidate();
    return result;
}

std::string CDeviceProfileUI::RequestRename() {
    Attach();
    // The model decides from the edit's current text. The combo is repainted whatever the outcome,
    // because a granted request may have changed an entry's text.
    const std::string message = model_.RequestRename(GetNameEditText());
    if (combo_ != nullptr) combo_->Invalidate();
    return message;
}

std::string CDeviceProfileUI::GetNameEditText() {
    CEditUI* edit = NameEdit();
    return edit != nullptr ? edit->GetText() : std::string();
}

void CDeviceProfileUI::SetNameEditText(const std::string& text) {
    if (CEditUI* edit = NameEdit(); edit != nullptr) edit->SetText(text);
}

void CDeviceProfileUI::ShowProfileMenu(bool visible) {
    if (CControlUI* menu = ProfileMenu(); menu != nullptr) menu->SetVisible(visible);
}

bool CDeviceProfileUI::IsProfileMenuVisible() {
    CControlUI* menu = ProfileMenu();
    return menu != nullptr && menu->IsVisible();
}

void CDeviceProfileUI::SelectOptionTab(int number) {
    // A tab the page lacks is skipped and the others are still updated.
    for (int i = 1; i <= kOptionTabCount; ++i) {
        if (COptionUI* tab = OptionTab(i); tab != nullptr) tab->Selected(i == number, false);
    }
}

}  // namespace p905
