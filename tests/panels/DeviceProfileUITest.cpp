// The profile selector control in a headless window: its combo, name edit,
// profile menu and the device page's option tabs.
#include "panels/CDeviceProfileUI.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "profiles/ProfileTestSupport.h"
#include "support/TempFolder.h"
#include "ui/controls/CComboUI.h"
#include "ui/controls/CEditUI.h"
#include "ui/controls/COptionUI.h"
#include "ui/core/CPaintManagerUI.h"
#include "ui/core/CResourceManager.h"
#include "ui/testing/CHeadlessWindowUI.h"
#include "ui/testing/CNotifyRecorder.h"
#include "ui/testing/CUiTestDriver.h"

namespace p905 {
namespace {

// Makes the builder turn each DeviceProfile tag into a CDeviceProfileUI; for every other tag name
// it returns null.
class DeviceProfileCallback : public IDialogBuilderCallback {
public:
    CControlUI* CreateControl(std::string_view name) override {
        return name == "DeviceProfile" ? new CDeviceProfileUI() : nullptr;
    }
};

// The nine tabs in skin order. SelectOptionTab counts from 1 in this order: SelectOptionTab(3)
// selects kTabs[2] (macro_Op_tab), 9 selects kTabs[8], and 0 selects none.
const char* kTabs[] = {"deng_Op_tab",   "key_Op_tab",        "macro_Op_tab", "system_Op_tab",    "cursor_Op_tab",
                       "6533_voice_Op_tab", "magic_Op_tab", "Virtual7.1_Op_tab", "otherset_Op_tab"};

// One device page: the option tabs (the headset's three hidden by the skin)
// and the profile selector with its combo, edit and menu.
std::string Page(const std::string& prefix, const std::string& without = "") {
    std::string page = "<VerticalLayout name=\"" + prefix + "page\" height=\"200\"><HorizontalLayout height=\"30\">";
    for (const char* tab : kTabs) {
        const std::string name = tab;
        // Skipping one name lets a test build a page whose skin lacks that tab.
        if (name == without) continue;
        const bool headsetOnly = name == "6533_voice_Op_tab" || name == "magic_Op_tab" || name == "Virtual7.1_Op_tab";
        // Each page's options share a group named after its prefix, so the two pages keep separate
        // selections.
        page += "<Option name=\"" + name + "\" group=\"" + prefix + "tabs\"" + (headsetOnly ? " visible=\"false\"" : "") + "/>";
    }
    // The selector finds its combo, edit and menu layout by these names, which both pages repeat.
    page += "</HorizontalLayout><DeviceProfile name=\"" + prefix +
            "DeviceProfileItem\" height=\"40\"><Combo name=\"device_profile_combo\" width=\"150\"/>"
            "<Edit name=\"device_profile_name_edit\" width=\"150\"/>"
            "<VerticalLayout name=\"profile_menu_layout\" visible=\"false\"/></DeviceProfile></VerticalLayout>";
    return page;
}

class DeviceProfileUITest : public ::testing::Test {
protected:
    void SetUp() override {
        // Two identical pages, a_ and b_, let each test check that the a_ selector leaves the b_
        // page untouched.
        const std::string skin = "<Window><VerticalLayout>" + Page("a_") + Page("b_") + "</VerticalLayout></Window>";
        // The callback is required; without it the DeviceProfile tags would not become selectors.
        ASSERT_NE(window_.Build(skin, &callback_), nullptr);
        selector_ = Selector("a_");
        ASSERT_NE(selector_, nullptr);
        defaultPath_ = folder_.File("Default.Json");
        test::WriteProfileFile(defaultPath_, R"({"LightInfo": {"SelectItem": 1}})");
        std::filesystem::create_directories(folder_.File("a"));
        // The a_ selector keeps its profiles in folder a and reads defaults from the Default.Json
        // written just above.
        selector_->SetFolders(folder_.File("a"), defaultPath_);
        // Drops the notifications raised while the window was built, so each test's counts start
        // at zero.
        spy_.Clear();
    }
    CDeviceProfileUI* Selector(const std::string& prefix) {
        return dynamic_cast<CDeviceProfileUI*>(window_.Manager().FindControl(prefix + "DeviceProfileItem"));
    }
    template <typename T>
    T* Own(CControlUI* parent, const char* name) {
        // Searching under a given parent resolves names that both pages share to the control of
        // that page.
        return dynamic_cast<T*>(window_.Manager().FindSubControlByName(parent, name));
    }
    CComboUI* Combo(const std::string& prefix = "a_") { return Own<CComboUI>(Selector(prefix), "device_profile_combo"); }
    COptionUI* Tab(const std::string& prefix, const char* name) {
        return Own<COptionUI>(window_.Manager().FindControl(prefix + "page"), name);
    }

    test::TempFolder folder_;
    std::string defaultPath_;
    DeviceProfileCallback callback_;
    // Members are initialised in declaration order. window_ must stay above spy_ and driver_,
    // because both are built from its manager.
    CHeadlessWindowUI window_{600, 600};
    CNotifyRecorder spy_{window_.Manager()};
    CUiTestDriver driver_{window_.Manager()};
    CDeviceProfileUI* selector_ = nullptr;
};

TEST_F(DeviceProfileUITest, LoadFillsItsOwnComboAndShowsTheTabsOfTheKind) {
    // With the headset kind, the combo gets one entry, Profile1, with the same text, tooltip and
    // user data. Loading raises no itemselect.
    selector_->SetDeviceKind(kKindHeadset);
    selector_->LoadProfileList();
    CComboUI* combo = Combo();
    ASSERT_EQ(combo->GetCount(), 1);
    CControlUI* entry = combo->GetItemAt(0);
    EXPECT_EQ(entry->GetText(), "Profile1");
    EXPECT_EQ(entry->GetToolTip(), "Profile1");
    EXPECT_EQ(entry->GetUserData(), "Profile1");
    EXPECT_EQ(entry->GetFixedHeight(), 30);
    EXPECT_EQ(combo->GetCurSel(), 0);
    EXPECT_EQ(selector_->GetNameEditText(), "Profile1");
    EXPECT_EQ(spy_.Count("itemselect"), 0);
    EXPECT_EQ(Combo("b_")->GetCount(), 0) << "the other page's combo is untouched";

    for (const char* hidden : {"cursor_Op_tab", "macro_Op_tab", "system_Op_tab", "key_Op_tab"}) {
        // The headset kind hides these four tabs on its own page only; the b_ page keeps them
        // visible.
        EXPECT_FALSE(Tab("a_", hidden)->IsVisible()) << hidden;
        EXPECT_TRUE(Tab("b_", hidden)->IsVisible()) << hidden;
    }
    // The three tabs the skin hid for the headset are shown, but only on the a_ page.
    for (const char* shown : {"6533_voice_Op_tab", "magic_Op_tab", "Virtual7.1_Op_tab"}) {
        EXPECT_TRUE(Tab("a_", shown)->IsVisible()) << shown;
        EXPECT_FALSE(Tab("b_", shown)->IsVisible()) << shown;
    }
    EXPECT_TRUE(Tab("a_", "deng_Op_tab")->IsVisible());
}

TEST_F(DeviceProfileUITest, SelectionNotifiesOnlyWhenAsked) {
    selector_->SetDeviceKind(kKindMouseCable);
    selector_->LoadProfileList();
    ASSERT_FALSE(selector_->NewProfile());
    ASSERT_FALSE(selector_->NewProfile());
    // The loaded entry plus two NewProfile calls give three entries, so index 2 is profile3.
    EXPECT_EQ(Combo()->GetCount(), 3);
    // A false second argument selects silently. Pump delivers any queued notification before spy_
    // counts it.
    selector_->SelectProfile(2, false);
    driver_.Pump();
    EXPECT_EQ(spy_.Count("itemselect"), 0);
    EXPECT_EQ(selector_->GetSelectedIndex(), 2);
    EXPECT_EQ(selector_->GetNameEditText(), "profile3");
    // With true, the combo itself raises itemselect, and the current UUID is the one at that index
    // in the model's profilelist.
    selector_->SelectProfile(1, true);
    driver_.Pump();
    EXPECT_EQ(spy_.Count("itemselect", "device_profile_combo"), 1);
    EXPECT_EQ(selector_->GetCurrentUUID(), selector_->Model().GetProfileList()["profilelist"][1]["profileUUID"].asString());

    // The user's own choice in the combo reaches the main window the same way.
    spy_.Clear();
    EXPECT_TRUE(driver_.SelectComboItem("device_profile_combo", 0));
    EXPECT_EQ(spy_.Count("itemselect", "device_profile_combo"), 1);
}

TEST_F(DeviceProfileUITest, OptionTabsAreSelectedOneAtATimeWithoutNotifications) {
    // Worked through kTabs: 3 selects only macro_Op_tab, 9 only otherset_Op_tab, and 0 clears them
    // all. None of these raises selectchanged.
    selector_->SelectOptionTab(3);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(Tab("a_", kTabs[i])->IsSelected(), i == 2) << kTabs[i];
    selector_->SelectOptionTab(9);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(Tab("a_", kTabs[i])->IsSelected(), i == 8) << kTabs[i];
    selector_->SelectOptionTab(0);
    for (int i = 0; i < 9; ++i) EXPECT_FALSE(Tab("a_", kTabs[i])->IsSelected()) << kTabs[i];
    driver_.Pump();
    EXPECT_EQ(spy_.Count("selectchanged"), 0);
    EXPECT_FALSE(Tab("b_", "macro_Op_tab")->IsSelected());
}

TEST_F(DeviceProfileUITest, NameChangeRequestTakesTheEditText) {
    selector_->LoadProfileList();
    // Typing appends to the edit's current text, Profile1, which gives Profile1Sniper.
    ASSERT_TRUE(driver_.TypeText("device_profile_name_edit", "Sniper"));
    // Both pages have an edit of that name; the driver typed into the first (this page's).
    ASSERT_EQ(selector_->GetNameEditText(), "Profile1Sniper");
    selector_->SetNameEditText("Sniper");
    // An empty return means the rename was taken. The entry's text and tooltip both follow the new
    // name.
    EXPECT_EQ(selector_->RequestRename(), "");
    EXPECT_EQ(Combo()->GetItemAt(0)->GetText(), "Sniper");
    EXPECT_EQ(Combo()->GetItemAt(0)->GetToolTip(), "Sniper");
    // Nine of these characters are refused with message_text_34, and a name containing a space
    // with message_text_35.
    selector_->SetNameEditText("一二三四五六七八九");
    EXPECT_EQ(selector_->RequestRename(), "message_text_34");
    selector_->SetNameEditText("a b");
    EXPECT_EQ(selector_->RequestRename(), "message_text_35");
    // An empty name also returns an empty string, yet the entry keeps its previous name.
    selector_->SetNameEditText("");
    EXPECT_EQ(selector_->RequestRename(), "");
    EXPECT_EQ(Combo()->GetItemAt(0)->GetText(), "Sniper");
}

TEST_F(DeviceProfileUITest, RenameWithNothingSelectedDoesNothing) {
    // Before LoadProfileList the combo is empty: there is no profile to rename.
    EXPECT_EQ(selector_->RenameProfile("Sniper"), ProfileListModel::kRenameNothing);
    selector_->SetNameEditText("Sniper");
    // With no entry selected, RequestRename returns an empty string for any text and writes no
    // file.
    EXPECT_EQ(selector_->RequestRename(), "") << "no false name clash";
    selector_->SetNameEditText("a b");
    EXPECT_EQ(selector_->RequestRename(), "");
    EXPECT_TRUE(std::filesystem::is_empty(folder_.File("a")));
}

// A page whose skin lacks one of the tabs must not reach the tab of the same
// name on another page.
TEST(DeviceProfileUIPagesTest, OptionTabsAreLookedUpInTheOwnPageOnly) {
    test::TempFolder folder;
    DeviceProfileCallback callback;
    CHeadlessWindowUI window{600, 600};
    const std::string skin =
        "<Window><VerticalLayout>" + Page("a_", "cursor_Op_tab") + Page("b_") + "</VerticalLayout></Window>";
    ASSERT_NE(window.Build(skin, &callback), nullptr);
    auto* selector = dynamic_cast<CDeviceProfileUI*>(window.Manager().FindControl("a_DeviceProfileItem"));
    ASSERT_NE(selector, nullptr);
    COptionUI* otherCursor = dynamic_cast<COptionUI*>(
        window.Manager().FindSubControlByName(window.Manager().FindControl("b_page"), "cursor_Op_tab"));
    ASSERT_NE(otherCursor, nullptr);

    selector->SetFolders(folder.Path(), folder.File("none.Json"));
    selector->SetDeviceKind(kKindKeyboardCable);  // hides the cursor tab
    selector->LoadProfileList();
    EXPECT_TRUE(otherCursor->IsVisible());
    // Tab 5 is cursor_Op_tab, which page a_ lacks. The b_ page's tab of that name must stay
    // unselected.
    selector->SelectOptionTab(5);
    EXPECT_FALSE(otherCursor->IsSelected());
}

TEST_F(DeviceProfileUITest, ProfileMenuVisibility) {
    // The skin starts the menu layout hidden, and ShowProfileMenu switches it both ways.
    EXPECT_FALSE(selector_->IsProfileMenuVisible());
    selector_->ShowProfileMenu(true);
    EXPECT_TRUE(selector_->IsProfileMenuVisible());
    selector_->ShowProfileMenu(false);
    EXPECT_FALSE(selector_->IsProfileMenuVisible());
}

// What the user is told about a damaged or unreadable profile list is a key
// that every language file the program ships defines.
TEST(DeviceProfileUINoticeTest, NoticesAreKeysOfEveryShippedLanguage) {
    // The language files are found under the skin root. The path is reset at the end so later
    // tests do not inherit it.
    CPaintManagerUI::SetResourcePath(P905_SKIN_ROOT);
    for (const char* language : {"lan_cn.xml", "lan_en.xml"}) {
        CResourceManager& resources = CResourceManager::GetInstance();
        ASSERT_TRUE(resources.LoadLanguage(language)) << language;
        for (const char* key : {ProfileNames::kListRebuiltMessage, ProfileNames::kListUnreadableMessage}) {
            const std::string text = resources.GetText(key);
            EXPECT_FALSE(text.empty()) << language << " " << key;
            // A text that merely repeats the key counts as a missing entry.
            EXPECT_NE(text, key) << language;
        }
        // The resource manager is one shared instance, so it is released before the next language
        // loads.
        resources.Release();
    }
    CPaintManagerUI::SetResourcePath("");
}

TEST(DeviceProfileUIMissingControlsTest, OperationsDoNothingWithoutTheCombo) {
    test::TempFolder folder;
    DeviceProfileCallback callback;
    CHeadlessWindowUI window{300, 200};
    // A selector with none of its named children: operations fall back to -1, an empty text or
    // false, and nothing is written to the folder.
    ASSERT_NE(window.Build("<Window><VerticalLayout><DeviceProfile name=\"p\"/></VerticalLayout></Window>", &callback),
              nullptr);
    auto* selector = dynamic_cast<CDeviceProfileUI*>(window.Manager().FindControl("p"));
    ASSERT_NE(selector, nullptr);
    selector->SetFolders(folder.Path(), folder.File("none.Json"));
    selector->LoadProfileList();
    EXPECT_FALSE(selector->NewProfile());
    EXPECT_EQ(selector->GetSelectedIndex(), -1);
    EXPECT_EQ(selector->GetNameEditText(), "");
    selector->SelectOptionTab(1);
    selector->ShowProfileMenu(true);
    EXPECT_FALSE(selector->IsProfileMenuVisible());
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path())) << "no files without a combo";
}

}  // namespace
}  // namespace p905
