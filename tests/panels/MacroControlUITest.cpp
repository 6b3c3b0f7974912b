// The macro editor built from its own skin in a headless window, driven
// through the test driver as a user would: the macro list with its questions
// and notices, the action rows and their commands, mouse actions with the
// constant delay and move distances, the 60-row limit, import and export
// through the file dialog. What counts is what reaches the files.
#include "panels/CMacroControlUI.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "macros/MacroDocument.h"
#include "macros/MacroStore.h"
#include "panels/MacroActionRow.h"
#include "profiles/CBasicProfiledata.h"
#include "profiles/JsonDocument.h"
#include "support/RunUntil.h"
#include "support/TempFolder.h"
#include "ui/controls/CEditUI.h"
#include "ui/controls/CListUI.h"
#include "ui/core/CPaintManagerUI.h"
#include "ui/core/CResourceManager.h"
#include "ui/testing/CHeadlessWindowUI.h"
#include "ui/testing/CModalResponder.h"
#include "ui/testing/CScriptedFileChooser.h"
#include "ui/testing/CUiTestDriver.h"
#include "ui/window/CMenuWnd.h"
#include "ui/window/CMsgWnd.h"
#include "../macros/MacroTestSupport.h"

namespace p905 {
namespace {

using test::ReadBytes;
using test::WriteBytes;
using Names = IMacroPanel::Outcome::Names;

class PanelCallback : public IDialogBuilderCallback {
public:
    CControlUI* CreateControl(std::string_view name) override {
        // Returns null for every other class name, leaving those tags to the builder.
        return name == CMacroControlUI::kControlClass.className ? CMacroControlUI::kControlClass.create() : nullptr;
    }
};

// Hands every notification to the panel, as the page does, and keeps what it answered.
class PanelRouter : public INotifyUI {
public:
    // The router holds a reference to the fixture's pointer, not a copy. `router_` is built while
    // `panel_` is still null, yet it sees the value that SetUp assigns later.
    explicit PanelRouter(IMacroPanel*& panel) : panel_(panel) {}
    void Notify(TNotifyUI& msg) override {
        // Notifications that arrive before SetUp has set the panel are ignored.
        if (panel_ == nullptr) return;
        IMacroPanel::Outcome outcome = panel_->HandleNotify(msg);
        // Only clicks the panel claims are kept. `outcomes[i]` is therefore the i-th panel button
        // click, which is how the tests index it.
        if (outcome.mine && msg.sType == DUI_MSGTYPE_CLICK) outcomes.push_back(outcome);
    }
    std::vector<IMacroPanel::Outcome> outcomes;

private:
    IMacroPanel*& panel_;
};

// Every file of the folder with its bytes.
std::map<std::string, std::string> Files(const std::string& folder) {
    // The listing is not recursive. Comparing two of these maps shows any file added, removed or
    // rewritten in the folder.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        files[entry.path().filename().string()] = ReadBytes(entry.path().string());
    }
    return files;
}

MacroEvent Key(bool down, int32_t usage, uint16_t delay) {
    return MacroDocument::MakeEvent(MacroEventType::Key, down, usage, delay);
}

class MacroControlUITest : public ::testing::Test {
protected:
    void SetUp() override {
        oldResourcePath_ = CPaintManagerUI::GetResourcePath();
        // The resource type is set to plain files before the path, so the skin, `res.xml` and the
        // language file are read from the skin root.
        CPaintManagerUI::SetResourceType(CPaintManagerUI::UILIB_FILE);
        CPaintManagerUI::SetResourcePath(std::string(P905_SKIN_ROOT) + "/");
        ASSERT_TRUE(CResourceManager::GetInstance().LoadResource("res.xml"));
        ASSERT_TRUE(CResourceManager::GetInstance().LoadLanguage("lan_en.xml"));
        ASSERT_NE(window_.Build("XML\\CustomControlXML\\MacroControl.xml", &callback_), nullptr);
        control_ = dynamic_cast<CMacroControlUI*>(Manager().FindControl("MacroControlItem"));
        ASSERT_NE(control_, nullptr);
        // The interface lookup must yield the same object as a static cast of the control.
        panel_ = static_cast<IMacroPanel*>(control_->GetInterface(IMacroPanel::kInterfaceName));
        ASSERT_EQ(panel_, static_cast<IMacroPanel*>(control_));
        // The panel is bound to its controls, pointed at the empty temporary folder and loaded
        // before the router is attached. Nothing from setup reaches `outcomes`.
        panel_->BindControls();
        panel_->SetMacroFolder(folder_.Path());
        panel_->LoadMacroList();
        Manager().AddNotifier(&router_);
    }
    void TearDown() override {
        // The notifier is detached before the fixture's members go away, so the manager keeps no
        // pointer to it.
        Manager().RemoveNotifier(&router_);
        // Resources and the resource path are static, so they are released and restored for the
        // next test.
        CResourceManager::GetInstance().Release();
        CPaintManagerUI::SetResourcePath(oldResourcePath_);
    }

    CPaintManagerUI& Manager() { return window_.Manager(); }
    CListUI* List(const char* name) { return dynamic_cast<CListUI*>(Manager().FindControl(name)); }
    // Dereferences without a check, so every name passed to it must exist in the skin.
    bool Enabled(const char* name) { return Manager().FindControl(name)->IsEnabled(); }
    // Queues an answer for the next message window. Tests queue one per expected message, in
    // order, before the click that raises it. `responder_.Texts()` records each message shown.
    void Answer(const char* button) { responder_.Answer(CMsgWnd::kClassName, button); }
    std::string Index() { return ReadBytes(folder_.File("macro.config")); }

    // n macros made as the panel makes them; the first holds `events`.
    void MakeMacros(int n, std::vector<MacroEvent> events = {}) {
        // A second store on the same folder writes the macros, then the panel reloads its list, so
        // the panel starts from what is on disk.
        MacroStore store;
        store.SetFolder(folder_.Path());
        store.Load();
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(store.CreateMacro().ok());
        }
        if (!events.empty()) {
            // Only macro 0 receives events; the others stay empty.
            ASSERT_TRUE(store.StoreEvents(0, events).ok());
        }
        panel_->LoadMacroList();
    }
    void SelectMacro(int index) { ASSERT_TRUE(driver_.SelectListItem("macro_name_list", index)); }
    std::vector<MacroEvent> StoredEvents(int index = 0) {
        // A fresh store reads the folder, so the events returned are what reached the files, not
        // what the panel holds in memory.
        MacroStore store;
        store.SetFolder(folder_.Path());
        store.Load();
        return store.LoadEvents(index);
    }
    std::vector<MacroEvent> Rows() {
        std::vector<MacroEvent> rows;
        for (int row = 0; row < control_->RowCount(); ++row) rows.push_back(control_->ActionRowEvent(row));
        return rows;
    }

    // Declaration order matters: the folder outlives the window, `driver_` is built from `window_`
    // declared above it, and `router_` binds to `panel_` declared before it.
    test::TempFolder folder_;
    std::string oldResourcePath_;
    CModalResponder responder_;
    CHeadlessWindowUI window_{900, 460};
    PanelCallback callback_;
    CUiTestDriver driver_{window_.Manager()};
    CMacroControlUI* control_ = nullptr;
    IMacroPanel* panel_ = nullptr;
    PanelRouter router_{panel_};
};

::testing::AssertionResult IsEvent(const MacroEvent& e, bool down, int32_t type, int32_t button, uint16_t delay) {
    // All four fields must match. On a mismatch the actual direction, type, button and delay are
    // printed, so a failed `EXPECT_TRUE` shows what the row held.
    if (e.down == down && e.type == type && e.button == button && e.delay == delay) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << (e.down ? "down" : "up") << " type " << e.type << " button " << e.button
                                         << " delay " << e.delay;
}

TEST_F(MacroControlUITest, AddingAsksThenCreatesAndSelectsAnEmptyMacro) {
    // First the question is cancelled: no macro is listed and macro.config is never written.
    Answer("cancel_btn");
    ASSERT_TRUE(driver_.Click("macro_btn_name_add"));
    EXPECT_EQ(List("macro_name_list")->GetCount(), 0);
    EXPECT_FALSE(std::filesystem::exists(folder_.File("macro.config")));

    Answer("confirm_btn");
    ASSERT_TRUE(driver_.Click("macro_btn_name_add"));
    // Both clicks asked the same question, once cancelled and once confirmed.
    EXPECT_EQ(responder_.Texts(), (std::vector<std::string>{"message_text_29", "message_text_29"}));
    ASSERT_EQ(List("macro_name_list")->GetCount(), 1);
    EXPECT_EQ(control_->GetSelectedMacroIndex(), 0);
    EXPECT_EQ(Manager().FindControl("macro_edit_macroname")->GetText(), "macro_1");
    // The list item's user data carries the store's guid for that macro.
    EXPECT_EQ(List("macro_name_list")->GetItemAt(0)->GetUserData(), control_->Store().Entries()[0].guid);
    EXPECT_EQ(control_->RowCount(), 0);
    for (const char* name : {"macro_action_layout", "mouse_move_layout", "macro_btn_export", "macro_btn_name_sub",
                             "macro_btn_name_edit"}) {
        EXPECT_TRUE(Enabled(name)) << name;
    }
    // Both add clicks were claimed. The first (cancelled) is outcome 0; the confirmed one is
    // outcome 1 and reports `kAdded` with the new name.
    ASSERT_EQ(router_.outcomes.size(), 2u);
    EXPECT_EQ(router_.outcomes[1].names, Names::kAdded);
    EXPECT_EQ(router_.outcomes[1].name, "macro_1");
    EXPECT_EQ(panel_->GetMacroNames(), std::vector<std::string>{"macro_1"});
}

TEST_F(MacroControlUITest, AFiftyFirstMacroIsRefusedAndToldOnlyWhereTheNoticeIsShown) {
    // The list is filled to the limit through the store, not through the panel.
    MakeMacros(CMacroControlUI::kMaxMacros);
    const std::string index = Index();
    struct Case {
        bool notice;
        std::vector<std::string> told;
    };
    // With the notice on, the question is followed by message_text_33, so two answers are queued.
    // With it off, only the question is shown.
    for (const Case& c : {Case{true, {"message_text_29", "message_text_33"}}, Case{false, {"message_text_29"}}}) {
        const size_t before = responder_.Texts().size();
        Answer("confirm_btn");
        if (c.notice) Answer("confirm_btn");
        panel_->SetLimitNoticeShown(c.notice);
        ASSERT_TRUE(driver_.Click("macro_btn_name_add"));
        // Only the messages raised by this round are compared, counted from `before`.
        EXPECT_EQ(std::vector<std::string>(responder_.Texts().begin() + static_cast<ptrdiff_t>(before),
                                           responder_.Texts().end()),
                  c.told);
        EXPECT_EQ(List("macro_name_list")->GetCount(), CMacroControlUI::kMaxMacros);
        // The index is byte-for-byte unchanged: the refused add wrote nothing.
        EXPECT_EQ(Index(), index);
        EXPECT_EQ(router_.outcomes.back().names, Names::kSame);
    }
}

TEST_F(MacroControlUITest, RenamingToATakenNameIsToldAndChangesNothing) {
    MakeMacros(2);
    SelectMacro(0);
    const std::string index = Index();
    // Two answers for the two refusals expected below.
    Answer("confirm_btn");
    Answer("confirm_btn");
    // Its own name, and another's in other letter case.
    for (const char* name : {"macro_1", "MACRO_2"}) {
        Manager().FindControl("macro_edit_macroname")->SetText(name);
        ASSERT_TRUE(driver_.Click("macro_btn_name_edit"));
        EXPECT_EQ(Index(), index);
        EXPECT_EQ(router_.outcomes.back().names, Names::kSame);
    }
    EXPECT_EQ(responder_.Texts(), (std::vector<std::string>{"message_text_5", "message_text_5"}));
    // Blank: nothing at all.
    Manager().FindControl("macro_edit_macroname")->SetText("   ");
    ASSERT_TRUE(driver_.Click("macro_btn_name_edit"));
    EXPECT_EQ(responder_.Texts().size(), 2u);
    EXPECT_EQ(Index(), index);

    // An accepted name reaches the item's text and tooltip, the outcome, the name list and the
    // index file's `MacroName`.
    Manager().FindControl("macro_edit_macroname")->SetText("Reload");
    ASSERT_TRUE(driver_.Click("macro_btn_name_edit"));
    EXPECT_EQ(List("macro_name_list")->GetItemAt(0)->GetText(), "Reload");
    EXPECT_EQ(List("macro_name_list")->GetItemAt(0)->GetToolTip(), "Reload");
    EXPECT_EQ(router_.outcomes.back().names, Names::kRenamed);
    EXPECT_EQ(router_.outcomes.back().index, 0);
    EXPECT_EQ(panel_->GetMacroNames(), (std::vector<std::string>{"Reload", "macro_2"}));
    EXPECT_EQ(JsonDocument::ParseText(Index())["MacroInfo"][0]["MacroName"], "Reload");
}

TEST_F(MacroControlUITest, DeletingTheOnlyMacroEmptiesBothListsAndDisablesItsControls) {
    MakeMacros(1, {Key(true, 4, 10), Key(false, 4, 0)});
    SelectMacro(0);
    ASSERT_EQ(control_->RowCount(), 2);
    // The path is read while index 0 still exists, so the file can be checked after deletion.
    const std::string actionFile = control_->Store().ActionFilePath(0);
    ASSERT_TRUE(std::filesystem::exists(actionFile));
    Answer("confirm_btn");
    ASSERT_TRUE(driver_.Click("macro_btn_name_sub"));
    EXPECT_EQ(responder_.Texts(), std::vector<std::string>{"message_text_4"});
    EXPECT_EQ(List("macro_name_list")->GetCount(), 0);
    EXPECT_EQ(control_->RowCount(), 0);
    EXPECT_EQ(control_->GetSelectedMacroIndex(), -1);
    for (const char* name : {"macro_action_layout", "mouse_move_layout", "macro_btn_export", "macro_btn_name_sub",
                             "macro_btn_name_edit"}) {
        EXPECT_FALSE(Enabled(name)) << name;
    }
    // Deletion removes the macro's action file from disk, not just its list entry.
    EXPECT_FALSE(std::filesystem::exists(actionFile));
    EXPECT_EQ(router_.outcomes.back().names, Names::kRemoved);
    EXPECT_EQ(router_.outcomes.back().index, 0);
}

// The active profile runs macro 0 on its first key; a second profile too.
TEST_F(MacroControlUITest, DeletingAMacroAKeyRunsAsksAgainAndRenumbersOnlyWhenConfirmed) {
    MakeMacros(2, {Key(true, 4, 10)});
    // Each profile's first key holds 7340032 (0x700000) and its second 7340288 (0x700100), as the
    // trailing comment pairs them with macro 0 and macro 1.
    constexpr const char* kKeys = R"({"KeyList": [
        {"Assignment": 7340032, "DefaultAssignment": 1048832},
        {"Assignment": 7340288, "DefaultAssignment": 1049088}]})";  // macro 0, macro 1
    for (const char* name : {"A", "B"}) {
        Json::Value file(Json::objectValue);
        file["profilename"] = name;
        file["Device"].append(JsonDocument::ParseText(kKeys));
        ASSERT_TRUE(JsonDocument::SaveJsonDocument(folder_.File(std::string(name) + ".Json"), file).ok());
    }
    // The profile list names both profiles, so the key rewrite reaches B.Json even though only A
    // is loaded below.
    WriteBytes(folder_.File("ProfileList.ini"), R"({"profilelist": [{"profilename": "A", "profileUUID": "A"},
        {"profilename": "B", "profileUUID": "B"}], "profileselect": 0})");
    CBasicProfiledata profile;
    profile.SetProfilePath(folder_.File("A.Json"));
    profile.LoadProfile(folder_.File("A.Json"));
    panel_->SetProfile(&profile);
    SelectMacro(0);

    const auto before = Files(folder_.Path());
    // The delete question is confirmed, but the second question (message_text_2) is cancelled.
    // Every file must stay byte-identical and both macros remain.
    Answer("confirm_btn");
    Answer("cancel_btn");
    ASSERT_TRUE(driver_.Click("macro_btn_name_sub"));
    EXPECT_EQ(responder_.Texts(), (std::vector<std::string>{"message_text_4", "message_text_2"}));
    EXPECT_EQ(Files(folder_.Path()), before);
    EXPECT_EQ(List("macro_name_list")->GetCount(), 2);
    EXPECT_EQ(router_.outcomes.back().names, Names::kSame);

    // Both questions are confirmed, so the deletion goes ahead and reports that keys changed and
    // must be saved.
    Answer("confirm_btn");
    Answer("confirm_btn");
    ASSERT_TRUE(driver_.Click("macro_btn_name_sub"));
    const IMacroPanel::Outcome& deleted = router_.outcomes.back();
    EXPECT_EQ(deleted.names, Names::kRemoved);
    EXPECT_TRUE(deleted.keysChanged);
    EXPECT_TRUE(deleted.saveKeysAndMacros);
    // Macro 0's key returns to its default; macro 1 follows down to 0, in both profiles.
    for (const char* name : {"A", "B"}) {
        const Json::Value keys = JsonDocument::LoadJsonDocument(folder_.File(std::string(name) + ".Json"))["Device"][0]["KeyList"];
        // Key 0 takes its DefaultAssignment, 1048832 = 0x100100. Key 1 moves from 0x700100 down to
        // 0x700000, the value key 0 held.
        EXPECT_EQ(keys[0]["Assignment"].asInt(), 0x100100) << name;
        EXPECT_EQ(keys[1]["Assignment"].asInt(), 0x700000) << name;
    }
    // Only macro_2 remains. It is now index 0 and selected.
    EXPECT_EQ(panel_->GetMacroNames(), std::vector<std::string>{"macro_2"});
    EXPECT_EQ(control_->GetSelectedMacroIndex(), 0);
}

TEST_F(MacroControlUITest, MenuMouseActionsInsertAfterTheSelectionWithTheConstantDelay) {
    MakeMacros(1);
    SelectMacro(0);
    // An empty list: a click is a press then a release, 50 ms each on a fresh panel.
    EXPECT_TRUE(panel_->HandleMenuCommand("left_click").mine);
    ASSERT_EQ(control_->RowCount(), 2);
    EXPECT_TRUE(IsEvent(control_->ActionRowEvent(0), true, 1, 0x01, 50));
    EXPECT_TRUE(IsEvent(control_->ActionRowEvent(1), false, 1, 0x01, 50));
    EXPECT_EQ(control_->SelectedRow(), 1);
    const std::vector<MacroEvent> stored = StoredEvents();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_TRUE(IsEvent(stored[0], true, 1, 0x01, 50));
    EXPECT_TRUE(IsEvent(stored[1], false, 1, 0x01, 50));

    // Rows present, none selected: position 1.
    control_->SelectActionRow(-1);
    panel_->HandleMenuCommand("back_down");
    EXPECT_TRUE(IsEvent(control_->ActionRowEvent(1), true, 1, 0x08, 50));
    EXPECT_EQ(control_->SelectedRow(), 1);
    // After the selected row; each item's button and direction.
    struct Case {
        const char* item;
        bool down;
        int32_t button;
    };
    // Each item is inserted just after row 0 with its own button and direction: right_up (0x02,
    // up), middle_down (0x04, down), forward_up (0x10, up).
    for (const Case& c : {Case{"right_up", false, 0x02}, Case{"middle_down", true, 0x04}, Case{"forward_up", false, 0x10}}) {
        control_->SelectActionRow(0);
        panel_->HandleMenuCommand(c.item);
        EXPECT_TRUE(IsEvent(control_->ActionRowEvent(1), c.down, 1, c.button, 50)) << c.item;
    }
    // 2 from the click, 1 from back_down and 3 from the loop make 6 stored events.
    EXPECT_EQ(StoredEvents().size(), 6u);
    // A command that is not a mouse action is left unclaimed.
    EXPECT_FALSE(panel_->HandleMenuCommand("about_menu").mine);
}

TEST_F(MacroControlUITest, AMoveTakesTheLowEightBitsOfItsDistance) {
    MakeMacros(1);
    SelectMacro(0);
    struct Case {
        const char* edit;
        const char* button;
        const char* typed;
        bool down;
        int32_t type;
        int32_t distance;
    };
    // Only the low eight bits are kept: 300 & 0xFF = 44, 256 & 0xFF = 0, and 255 and 7 pass
    // unchanged. Left and up insert down rows, right and down insert up rows, with type 4 for X
    // and type 5 for Y.
    const Case cases[] = {
        {"mouse_x_left_edit", "macro_inset_moveleftkey_btn", "300", true, 4, 44},
        {"mouse_x_right_edit", "macro_inset_moverightkey_btn", "255", false, 4, 255},
        {"mouse_y_up_edit", "macro_inset_moveupkey_btn", "256", true, 5, 0},
        {"mouse_y_down_edit", "macro_inset_movedownkey_btn", "7", false, 5, 7},
    };
    for (const Case& c : cases) {
        // The edit is cleared first, so it holds only the text typed next.
        Manager().FindControl(c.edit)->SetText("");
        ASSERT_TRUE(driver_.TypeText(c.edit, c.typed));
        ASSERT_TRUE(driver_.Click(c.button));
        // Each insert lands after the selected last row and becomes the new last row, so the
        // stored count is `row + 1`.
        const int row = control_->SelectedRow();
        EXPECT_TRUE(IsEvent(control_->ActionRowEvent(row), c.down, c.type, c.distance, 50)) << c.typed;
        const std::vector<MacroEvent> stored = StoredEvents();
        ASSERT_EQ(static_cast<int>(stored.size()), row + 1);
        EXPECT_TRUE(IsEvent(stored[static_cast<size_t>(row)], c.down, c.type, c.distance, 50)) << c.typed;
    }
    // The action label shows the distance.
    auto* first = dynamic_cast<CContainerUI*>(List("macro_action_list")->GetItemAt(0));
    EXPECT_EQ(first->GetItemAt(1)->GetText(), "44");
}

TEST_F(MacroControlUITest, TheConstantDelayFieldIsKeptWithinItsRange) {
    struct Case {
        const char* typed;
        const char* shown;
        uint32_t delay;
        size_t told;  // notices so far
    };
    // "5" is raised to 10 with a notice, and "70000" is capped at 65535 with no new notice. "120"
    // is kept, and "abc" falls back to 10 with a second notice.
    const Case cases[] = {
        {"5", "10", 10, 1},
        {"70000", "65535", 65535, 1},
        {"120", "120", 120, 1},
        {"abc", "10", 10, 2},
    };
    auto* field = dynamic_cast<CEditUI*>(Manager().FindControl("macro_fixed_time_edit"));
    // Two answers for the two notices the table expects.
    Answer("confirm_btn");
    Answer("confirm_btn");
    for (const Case& c : cases) {
        field->SetText(c.typed);
        control_->ApplyConstantDelayField();
        EXPECT_EQ(field->GetText(), c.shown) << c.typed;
        // After the field is rewritten, the caret sits at the end of the text shown.
        EXPECT_EQ(field->GetCaret(), static_cast<long>(field->GetText().size()));
        EXPECT_EQ(control_->ConstantDelay(), c.delay) << c.typed;
        EXPECT_EQ(responder_.Texts().size(), c.told) << c.typed;
    }
    EXPECT_EQ(responder_.Texts().front(), "message_text_36");
    // Inserted actions take it.
    MakeMacros(1);
    SelectMacro(0);
    panel_->HandleMenuCommand("left_down");
    EXPECT_EQ(control_->ActionRowEvent(0).delay, 10);
}

TEST_F(MacroControlUITest, AFullListGrowsByBlankRowsThatStoringDrops) {
    std::vector<MacroEvent> sixty;
    // 60 key events alternating down and up, delay 20, usage 4 + i / 2. The last (i = 59) is an up
    // event with usage 33.
    for (int i = 0; i < CMacroControlUI::kMaxRows; ++i) sixty.push_back(Key(i % 2 == 0, 4 + i / 2, 20));
    MakeMacros(1, sixty);
    SelectMacro(0);
    ASSERT_EQ(control_->RowCount(), 60);
    Answer("confirm_btn");
    Answer("confirm_btn");
    // The list is already at 60 rows, so the two-row insert raises message_text_26_1. The rows are
    // trimmed back to 60, and the original 60th event is still the last one stored.
    panel_->HandleMenuCommand("left_down");  // stores at once: one blank row too many
    EXPECT_EQ(responder_.Texts(), std::vector<std::string>{"message_text_26_1"});
    EXPECT_EQ(control_->RowCount(), 60);
    const std::vector<MacroEvent> stored = StoredEvents();
    ASSERT_EQ(stored.size(), 60u);
    EXPECT_TRUE(IsEvent(stored.back(), false, 10, 4 + 29, 20));

    // A blank row among the first sixty ends the macro where it stands.
    control_->DeleteAction();  // none selected: nothing
    // Deleting row 59 leaves 59 rows, and the blank row and the key row bring it to 61. The blank
    // row sits at index 59.
    control_->SelectActionRow(59);
    control_->DeleteAction();
    control_->AppendBlankRow();
    control_->AppendActionRow(Key(true, 5, 0));
    EXPECT_TRUE(MacroActionRow::IsBlank(List("macro_action_list")->GetItemAt(59)));
    // Saving raises one more notice and trims the list to 60 rows. Only 59 events are stored,
    // because the blank row ends the macro.
    ASSERT_TRUE(driver_.Click("macro_btn_save"));
    EXPECT_EQ(responder_.Texts().size(), 2u);
    EXPECT_EQ(control_->RowCount(), 60);
    EXPECT_EQ(StoredEvents().size(), 59u);
}

TEST_F(MacroControlUITest, RowOperationsPlaceAndReplaceRows) {
    MakeMacros(1);
    SelectMacro(0);
    // Trace: [4], then [5,4], then select A (index 1) and insert after it for [5,4,6], insert
    // before it for [5,7,4,6], and position 99 clamps to the end for [5,7,4,6,8].
    control_->AppendActionRow(Key(true, 4, 1));           // A
    control_->InsertActionRowBefore(Key(true, 5, 2));     // none selected: first
    control_->SelectActionRow(1);
    control_->InsertActionRowAfter(Key(true, 6, 3));      // after A
    control_->InsertActionRowBefore(Key(true, 7, 4));     // before A
    control_->InsertEventRow(99, Key(true, 8, 5));       // clamped: last
    std::vector<int32_t> buttons;
    for (const MacroEvent& row : Rows()) buttons.push_back(row.button);
    EXPECT_EQ(buttons, (std::vector<int32_t>{5, 7, 4, 6, 8}));
    // The selection followed its row.
    EXPECT_EQ(control_->SelectedRow(), 2);

    // Replacing keeps the delay and the direction the row had, and members this program does not know.
    List("macro_action_list")->GetItemAt(2)->SetUserData(
        R"({"Action": "down", "Button": 4, "Delay": "1", "Type": 10, "Note": "kept"})");
    // Only the type and button change, to type 1 and button 0x02. The row keeps its down direction
    // and delay 1, and `Note` survives in the rewritten user data.
    control_->ReplaceRowInput(2, 1, 0x02);
    EXPECT_TRUE(IsEvent(control_->ActionRowEvent(2), true, 1, 0x02, 1));
    EXPECT_EQ(JsonDocument::ParseText(List("macro_action_list")->GetItemAt(2)->GetUserData())["Note"], "kept");
    // The recording's selection scrolls it into view.
    control_->SelectRow(4);
    EXPECT_EQ(control_->SelectedRow(), 4);
    // The new delay is written into the row's user data as the string "777".
    control_->SetRowDelay(2, 777);
    EXPECT_EQ(control_->ActionRowEvent(2).delay, 777);
    EXPECT_NE(List("macro_action_list")->GetItemAt(2)->GetUserData().find("\"777\""), std::string::npos);
}

TEST_F(MacroControlUITest, ReorderingAndDeletingRowsStoreAtOnce) {
    MakeMacros(1, {Key(true, 4, 1), Key(true, 5, 2), Key(true, 6, 3), Key(true, 7, 4)});
    SelectMacro(0);
    auto stored = [this] {
        std::vector<int32_t> buttons;
        for (const MacroEvent& e : StoredEvents()) buttons.push_back(e.button);
        return buttons;
    };
    struct Case {
        int select;
        const char* button;
        std::vector<int32_t> after;
        int selected;
    };
    // Trace from [4,5,6,7]: row 2 to top gives [6,4,5,7]. Top again and bottom-from-last change
    // nothing. Row 0 to bottom gives [4,5,7,6]. Row 1 down, then up, then deleting row 1 leaves
    // [7,5,6] with no selection.
    const Case cases[] = {
        {2, "macro_btn_uptop", {6, 4, 5, 7}, 0},
        {0, "macro_btn_uptop", {6, 4, 5, 7}, 0},  // already first
        {0, "macro_btn_downbottom", {4, 5, 7, 6}, 3},
        {3, "macro_btn_down", {4, 5, 7, 6}, 3},  // already last
        {1, "macro_btn_down", {4, 7, 5, 6}, 2},
        {1, "macro_btn_up", {7, 4, 5, 6}, 0},
        {1, "macro_btn_delete", {7, 5, 6}, -1},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(driver_.SelectListItem("macro_action_list", c.select)) << c.button;
        ASSERT_TRUE(driver_.Click(c.button));
        EXPECT_EQ(stored(), c.after) << c.button << " on " << c.select;
        EXPECT_EQ(control_->SelectedRow(), c.selected) << c.button;
    }
    // Each reorder and delete is stored at once and asks for keys and macros to be saved.
    EXPECT_TRUE(router_.outcomes.back().saveKeysAndMacros);
    // Delete-all empties both the rows on screen and the stored events.
    ASSERT_TRUE(driver_.Click("macro_btn_deleteall"));
    EXPECT_EQ(control_->RowCount(), 0);
    EXPECT_TRUE(stored().empty());
    EXPECT_TRUE(router_.outcomes.back().saveKeysAndMacros);
}

TEST_F(MacroControlUITest, ADelayIsEditedInPlaceAndStoredWhenItsFieldIsLeft) {
    MakeMacros(1, {Key(true, 4, 10), Key(false, 4, 20)});
    SelectMacro(0);
    struct Case {
        const char* typed;
        uint16_t stored;
    };
    // Leaving the field stores the typed delay into row 0 only. "99999" is capped at 65535 and an
    // empty field stores 0; row 1 keeps 20.
    for (const Case& c : {Case{"120", 120}, Case{"99999", 65535}, Case{"", 0}}) {
        Manager().FindControl("macro_delay")->SetText("");
        ASSERT_TRUE(driver_.TypeText("macro_delay", c.typed, CUiTestDriver::Leave::KillFocus));
        EXPECT_EQ(StoredEvents()[0].delay, c.stored) << c.typed;
        EXPECT_EQ(StoredEvents()[1].delay, 20);
    }
    // Typed but not stored: "macro_btn_cancel" brings the stored rows back.
    Manager().FindControl("macro_delay")->SetText("5");
    ASSERT_TRUE(driver_.Click("macro_btn_cancel"));
    EXPECT_EQ(control_->ActionRowEvent(0).delay, 0);
}

TEST_F(MacroControlUITest, ImportAndExportGoThroughTheFileDialog) {
    auto log = std::make_shared<CScriptedFileChooser::Log>();
    const std::string source = folder_.File("rec.mac");
    const std::string exported = folder_.File("out.mac");
    // The source file is a macro written by a separate store in another folder, copied to rec.mac.
    MacroStore other;
    test::TempFolder elsewhere;
    other.SetFolder(elsewhere.Path());
    std::vector<MacroEvent> events = {Key(true, 4, 30), Key(false, 4, 0)};
    ASSERT_TRUE(other.CreateMacro().ok());
    ASSERT_TRUE(other.StoreEvents(0, events).ok());
    WriteBytes(source, ReadBytes(other.ActionFilePath(0)));

    struct Step {
        FileDialogAnswer answer;
        const char* button;
    };
    // A cancelled import changes nothing. The chosen import adds a macro named after the file's
    // stem, "rec", and the export writes the selected macro to out.mac.
    const Step steps[] = {
        {FileDialogAnswer::Cancelled(), "macro_btn_import"},
        {FileDialogAnswer::Chosen(source), "macro_btn_import"},
        {FileDialogAnswer::Chosen(exported), "macro_btn_export"},
    };
    for (const Step& step : steps) {
        // Each step gets its own dialog, a local that dies at the end of the iteration, so the
        // panel's pointer to it is cleared before then. The shared log keeps every request.
        CFileDialog dialog({CScriptedFileChooser::Factory({"scripted", true, step.answer}, log)});
        panel_->SetFileDialog(&dialog);
        ASSERT_TRUE(driver_.Click(step.button));
        panel_->SetFileDialog(nullptr);
    }
    ASSERT_EQ(log->requests.size(), 3u);
    // The import request filters on *.mac, and the export is a save request.
    EXPECT_EQ(log->requests[0].filters.front().patterns, std::vector<std::string>{"*.mac"});
    EXPECT_EQ(log->requests[2].mode, FileDialogRequest::Mode::Save);
    EXPECT_EQ(panel_->GetMacroNames(), std::vector<std::string>{"rec"});
    EXPECT_EQ(control_->GetSelectedMacroIndex(), 0);
    ASSERT_EQ(control_->RowCount(), 2);
    EXPECT_TRUE(IsEvent(control_->ActionRowEvent(0), true, 10, 4, 30));
    // The export copies the macro's action file byte for byte.
    EXPECT_EQ(ReadBytes(exported), ReadBytes(control_->Store().ActionFilePath(0)));
    // The cancelled import was outcome 0; the chosen import is outcome 1 and reports a macro
    // added.
    EXPECT_EQ(router_.outcomes[1].names, Names::kAdded);
}

TEST_F(MacroControlUITest, AnInsertNearTheEndOfSixtyRowsScrollsItIntoView) {
    std::vector<MacroEvent> rows;
    for (int i = 0; i < 58; ++i) rows.push_back(Key(i % 2 == 0, 4, 20));
    MakeMacros(1, rows);
    SelectMacro(0);
    CListUI* list = List("macro_action_list");
    // Pumping lays the list out. With the selection at the top, nothing has scrolled yet.
    driver_.Pump();
    EXPECT_EQ(list->GetScrollPosY(), 0);
    control_->SelectActionRow(0);
    list->SetScrollPosY(0);
    control_->SelectActionRow(57);
    // The selection stays on row 57 while the view is back at the top.
    list->SetScrollPosY(0);  // as if the user scrolled back up
    // Two rows go in after row 57, making 60 rows with row 59 selected.
    panel_->HandleMenuCommand("left_click");
    ASSERT_EQ(control_->SelectedRow(), 59);
    // The scroll is applied later than the insert, so the test waits, up to the given limit, for
    // the list to move.
    ASSERT_TRUE(test::RunUntil([&] { return list->GetScrollPosY() > 0; }, 2000));
    driver_.Pump();
    // Once scrolled, row 59 lies wholly within the list's bounds.
    const CDuiRect& row = list->GetItemAt(59)->GetPos();
    EXPECT_LE(row.bottom, list->GetPos().bottom);
    EXPECT_GE(row.top, list->GetPos().top);
}

TEST_F(MacroControlUITest, ADoubleClickOnARowOpensTheActionMenu) {
    MakeMacros(1, {Key(true, 4, 10), Key(false, 4, 0)});
    SelectMacro(0);
    for (int i = 0; i < 2; ++i) {
        // Each double click must leave exactly one menu open, not one more per click, and that
        // menu offers the mouse actions.
        ASSERT_TRUE(driver_.DoubleClick(MacroActionRow::kRowName));
        driver_.Pump();
        const std::vector<CMenuWnd*> open = CMenuWnd::OpenMenus();
        ASSERT_EQ(open.size(), 1u) << "double click " << i;
        EXPECT_NE(open.front()->GetPaintManager().FindControl("left_click"), nullptr);
    }
    // Open menus are closed and the loop pumped, so no menu outlives the test.
    CMenuWnd::CloseAll();
    driver_.Pump();
}

}  // namespace
}  // namespace p905
