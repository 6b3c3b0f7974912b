/*
 * Edits the macros of the page's macro folder through MacroStore, and shows the selected macro's
 * actions as rows of a list control. Notifications from controls inside the panel go through three
 * name tables (commands, row edits, move inserts) and through a few message types. Each edit of
 * the rows is written back with StoreSelectedMacro. Mouse actions are built from MacroTables'
 * mouse table, and their delay comes from the constant-delay field. Recording is handed to a
 * MacroPanelRecording, which adds rows through this panel's row methods. BindControls must run
 * before the other calls, and every method checks its control pointers for null.
 */
#include "panels/CMacroControlUI.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include <json/value.h>

#include "macros/MacroDocument.h"
#include "macros/MacroNames.h"
#include "macros/MacroReferences.h"
#include "macros/MacroTables.h"
#include "panels/MacroActionRow.h"
#include "platform/DebugOutput.h"
#include "platform/Text.h"
#include "profiles/CBasicProfiledata.h"
#include "profiles/JsonDocument.h"
#include "profiles/ProfileListModel.h"
#include "ui/controls/CButtonUI.h"
#include "ui/controls/CEditUI.h"
#include "ui/controls/CListContainerElementUI.h"
#include "ui/controls/CListLabelElementUI.h"
#include "ui/controls/CListUI.h"
#include "ui/controls/COptionUI.h"
#include "ui/core/CPaintManagerUI.h"
#include "ui/core/UIMessages.h"
#include "ui/window/CFileDialog.h"
#include "ui/window/CMenuWnd.h"
#include "ui/window/CMsgWnd.h"

namespace p905 {
namespace {

// Parsed by FileDialogRequest::ParseFilterText in ChooseFile for both the open and the save
// dialog.
constexpr const char* kMacroFilter = "Macro Files(*.mac)|*.mac;||";
// The order matches MoveVariant (left 0, right 1, up 2, down 3). BindControls fills moveEdits_ in
// this order, and InsertMouseAction indexes moveEdits_ by the variant.
constexpr std::array<std::string_view, 4> kMoveEdits = {"mouse_x_left_edit", "mouse_x_right_edit", "mouse_y_up_edit",
                                                        "mouse_y_down_edit"};
// HandleMenuCommand takes each release message as press + 1, so 0x0201 is released by 0x0202.
constexpr uint32_t kLeftDown = 0x0201;
constexpr uint32_t kRightDown = 0x0204;
constexpr uint32_t kMiddleDown = 0x0207;

// The action menu's mouse items: name prefix, press message, variant. The
// release message follows the press.
struct MouseMenuItem {
    std::string_view prefix;
    uint32_t down;
    int variant;
};
// The prefixes do not overlap, so the first match in HandleMenuCommand is the only one. Forward
// and back share kXButtonDown and differ only by variant; MouseRowFor ignores the variant of the
// other three.
constexpr MouseMenuItem kMouseMenuItems[] = {
    {"left_", kLeftDown, 0},
    {"middle_", kMiddleDown, 0},
    {"right_", kRightDown, 0},
    {"forward_", CMacroControlUI::kXButtonDown, CMacroControlUI::kForward},
    {"back_", CMacroControlUI::kXButtonDown, CMacroControlUI::kBack},
};

// An unsigned decimal number at the start of the text; 0 when there is none,
// saturated far above every limit.
uint64_t DecimalOf(const std::string& text) {
    // Leading spaces and tabs are skipped, and parsing stops at the first non-digit: "  12ms"
    // gives 12, and "ms" or "" gives 0.
    const size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos) return 0;
    uint64_t value = 0;
    for (size_t i = start; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Capping at UINT32_MAX + 1 keeps value * 10 + 9 far inside uint64_t, so a long run of
        // digits cannot wrap around.
        value = std::min<uint64_t>(value * 10 + static_cast<uint64_t>(text[i] - '0'), UINT32_MAX + uint64_t{1});
    }
    return value;
}

// An outcome that marks the notification as handled by this panel, optionally asking the page to
// save keys and macros.
IMacroPanel::Outcome Mine(bool saveKeysAndMacros = false) {
    IMacroPanel::Outcome outcome;
    outcome.mine = true;
    outcome.saveKeysAndMacros = saveKeysAndMacros;
    return outcome;
}

bool SameKeys(const std::vector<KeyAssignmentRecord>& a, const std::vector<KeyAssignmentRecord>& b) {
    // Compares the raw bytes of both arrays. The empty case skips memcmp so that it never sees an
    // empty vector's data pointer.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0);
}

// The mouse table row an inserted action stands for; -1 when none.
int MouseRowFor(uint32_t message, int variant) {
    // Rows 0 to 5 are plain button presses and releases, found by message. X-button rows are fixed
    // here, and move rows start at kFirstMoveRow.
    const auto& table = MacroTables::MacroMouseTable();
    if (message == CMacroControlUI::kMouseMove) {
        // Only the four MoveVariant values are accepted; for example, kMoveUp (2) gives
        // kFirstMoveRow + 2.
        return variant >= 0 && variant < 4 ? MacroTables::kFirstMoveRow + variant : -1;
    }
    if (message == CMacroControlUI::kXButtonDown || message == CMacroControlUI::kXButtonUp) {
        if (variant != CMacroControlUI::kForward && variant != CMacroControlUI::kBack) return -1;
        // Forward uses rows 6 (down) and 7 (up), and back uses rows 8 and 9; for example, back
        // released gives 9.
        const int first = variant == CMacroControlUI::kForward ? 6 : 8;
        return message == CMacroControlUI::kXButtonDown ? first : first + 1;
    }
    for (int row = 0; row < 6; ++row) {
        if (table[static_cast<size_t>(row)].message == message) return row;
    }
    return -1;
}

}  // namespace

// Matched case-insensitively in HandleNotify, and the handler's outcome is returned as it is.
const CMacroControlUI::ClickRoute CMacroControlUI::kClickRoutes[] = {
    {"macro_btn_name_add", &CMacroControlUI::OnAdd},
    {"macro_btn_name_edit", &CMacroControlUI::OnRename},
    {"macro_btn_name_sub", &CMacroControlUI::OnDelete},
    {"macro_btn_import", &CMacroControlUI::OnImport},
    {"macro_btn_export", &CMacroControlUI::OnExport},
    {"macro_btn_save", &CMacroControlUI::OnSave},
    {"macro_btn_cancel", &CMacroControlUI::OnCancel},
};

// Edits of the action list; each stores the macro after it.
const CMacroControlUI::RowEditRoute CMacroControlUI::kRowEditRoutes[] = {
    {"macro_btn_uptop", &CMacroControlUI::MoveActionToTop, false},
    {"macro_btn_downbottom", &CMacroControlUI::MoveActionToBottom, false},
    {"macro_btn_up", &CMacroControlUI::MoveActionUp, false},
    {"macro_btn_down", &CMacroControlUI::MoveActionDown, false},
    {"macro_btn_delete", &CMacroControlUI::DeleteAction, true},
    {"macro_btn_deleteall", &CMacroControlUI::DeleteAllActions, true},
};

// The move buttons, compared to the letter; each stores the macro after its insert.
const CMacroControlUI::MoveRoute CMacroControlUI::kMoveRoutes[] = {
    {"macro_inset_moveleftkey_btn", CMacroControlUI::kMoveLeft},
    {"macro_inset_moverightkey_btn", CMacroControlUI::kMoveRight},
    {"macro_inset_moveupkey_btn", CMacroControlUI::kMoveUp},
    {"macro_inset_movedownkey_btn", CMacroControlUI::kMoveDown},
};

CMacroControlUI::CMacroControlUI() = default;

CMacroControlUI::~CMacroControlUI() {
    // menu_ may point to a menu that has already closed, so it is closed only while it is still
    // listed as open.
    const auto open = CMenuWnd::OpenMenus();
    if (menu_ != nullptr && std::find(open.begin(), open.end(), menu_) != open.end()) menu_->Close();
}

void* CMacroControlUI::GetInterface(std::string_view name) {
    // "MacroControl" is matched without case; the two interface names must match exactly.
    if (Text::EqualsIgnoreCase(name, "MacroControl")) return this;
    if (name == IMacroPanel::kInterfaceName) return static_cast<IMacroPanel*>(this);
    if (name == IMacroRecordingPanel::kInterfaceName) return static_cast<IMacroRecordingPanel*>(this);
    return CHorizontalLayoutUI::GetInterface(name);
}

void CMacroControlUI::DoEvent(TEventUI& event) {
    // The timer is killed on its first tick, so the scroll runs once, kScrollDelayMs after
    // ScrollToSelectionSoon, when the list has had time to lay out the new row.
    if (event.Type == UIEVENT_TIMER && event.wParam == kScrollTimerId) {
        if (m_pManager != nullptr) m_pManager->KillTimer(this, kScrollTimerId);
        if (actionList_ != nullptr && actionList_->GetCurSel() >= 0) actionList_->EnsureVisible(actionList_->GetCurSel());
        return;
    }
    CHorizontalLayoutUI::DoEvent(event);
}

CControlUI* CMacroControlUI::FindOwn(std::string_view name) const {
    // Searches only the controls under this panel, so controls elsewhere in the window with the
    // same names are not found; without a manager nothing is found.
    return m_pManager != nullptr ? m_pManager->FindSubControlByName(const_cast<CMacroControlUI*>(this), name) : nullptr;
}

// ---- binding and routing ------------------------------------------------------

void CMacroControlUI::BindControls() {
    // Any of these stays null when the skin has no control of that name or type; the methods skip
    // the missing controls.
    nameList_ = dynamic_cast<CListUI*>(FindOwn("macro_name_list"));
    nameEdit_ = dynamic_cast<CEditUI*>(FindOwn("macro_edit_macroname"));
    actionList_ = dynamic_cast<CListUI*>(FindOwn("macro_action_list"));
    actionLayout_ = FindOwn("macro_action_layout");
    mouseMoveLayout_ = FindOwn("mouse_move_layout");
    exportButton_ = dynamic_cast<CButtonUI*>(FindOwn("macro_btn_export"));
    deleteButton_ = dynamic_cast<CButtonUI*>(FindOwn("macro_btn_name_sub"));
    renameButton_ = dynamic_cast<CButtonUI*>(FindOwn("macro_btn_name_edit"));
    constantDelayOption_ = dynamic_cast<COptionUI*>(FindOwn("macro_check_time"));
    constantDelayEdit_ = dynamic_cast<CEditUI*>(FindOwn("macro_fixed_time_edit"));
    for (size_t i = 0; i < kMoveEdits.size(); ++i) moveEdits_[i] = dynamic_cast<CEditUI*>(FindOwn(kMoveEdits[i]));
    // The recording finds its own controls later, through the same scoped lookup.
    recording_.Bind([this](std::string_view name) { return FindOwn(name); });
}

IMacroPanel::Outcome CMacroControlUI::HandleNotify(const TNotifyUI& msg) {
    Outcome outcome;
    bool own = false;
    // Walks up from the sender; messages from controls outside the panel return an outcome not
    // marked as handled, so the page can route them elsewhere.
    for (const CControlUI* scope = msg.pSender; scope != nullptr && !own; scope = scope->GetParent()) own = scope == this;
    if (!own) return outcome;
    outcome.mine = true;
    const std::string name = msg.pSender->GetName();
    // Clicks are tried in this order: commands, row edits, then move buttons (the move buttons
    // need an exact-case match). An unmatched click is still reported as handled and does nothing.
    if (msg.sType == DUI_MSGTYPE_CLICK) {
        for (const ClickRoute& route : kClickRoutes) {
            if (Text::EqualsIgnoreCase(name, route.name)) return (this->*route.handler)();
        }
        for (const RowEditRoute& route : kRowEditRoutes) {
            if (!Text::EqualsIgnoreCase(name, route.name)) continue;
            (this->*route.edit)();
            // The row edits themselves write nothing, so the macro is stored here; only the two
            // deletions ask the page to save keys and macros.
            StoreSelectedMacro();
            return Mine(route.saveKeysAndMacros);
        }
        for (const MoveRoute& route : kMoveRoutes) {
            if (name != route.name) continue;
            InsertMouseAction(kMouseMove, route.variant);
            StoreSelectedMacro();
            // Returns the shared outcome: handled, with no save request.
            return outcome;
        }
    } else if (msg.sType == DUI_MSGTYPE_ITEMSELECT && msg.pSender == nameList_) {
        // Only a selection in the name list reloads the action rows; selections in the action list
        // do not.
        SelectMacro();
    } else if ((msg.sType == DUI_MSGTYPE_KILLFOCUS || msg.sType == DUI_MSGTYPE_RETURN) &&
               Text::EqualsIgnoreCase(name, MacroActionRow::kDelayName)) {
        StoreSelectedMacro();
    } else if (msg.sType == DUI_MSGTYPE_ITEMACTIVATE && Text::EqualsIgnoreCase(name, MacroActionRow::kRowName)) {
        // Activating a row opens the action menu at the mouse.
        OpenActionMenu();
    }
    return outcome;
}

IMacroPanel::Outcome CMacroControlUI::HandleMenuCommand(std::string_view item) {
    Outcome outcome;
    // For "left_click", the prefix "left_" leaves "click", which inserts 0x0201 and then 0x0202.
    // An unknown suffix moves on to the next entry, and an item that no entry matches is left
    // unhandled.
    for (const MouseMenuItem& entry : kMouseMenuItems) {
        if (!Text::StartsWithIgnoreCase(item, entry.prefix)) continue;
        const std::string_view action = item.substr(entry.prefix.size());
        const uint32_t up = entry.down + 1;
        if (Text::EqualsIgnoreCase(action, "down")) {
            InsertMouseAction(entry.down, entry.variant);
        } else if (Text::EqualsIgnoreCase(action, "up")) {
            InsertMouseAction(up, entry.variant);
        } else if (Text::EqualsIgnoreCase(action, "click")) {
            InsertMouseAction(entry.down, entry.variant);
            InsertMouseAction(up, entry.variant);
        } else {
            continue;
        }
        // The one or two inserted rows are stored together, once.
        StoreSelectedMacro();
        outcome.mine = true;
        return outcome;
    }
    // The recording items ("redio_...", "macro_action_edit") are the main
    // window's: it holds the input hooks and starts the recording here.
    return outcome;
}

int CMacroControlUI::AskUser(const char* text, bool question) const {
    // Without a manager the box has no owner window and uses the default DPI; callers compare the
    // result with CMsgWnd::kConfirm.
    const WindowHandle owner = m_pManager != nullptr ? m_pManager->GetPaintWindow() : 0;
    const int dpi = m_pManager != nullptr ? m_pManager->GetDPI() : CMsgWnd::kDefaultDpi;
    return CMsgWnd::MessageBox(owner, "", text, dpi, true, question ? CMsgWnd::kModeOkCancel : CMsgWnd::kModeOk);
}

// ---- the macro list -----------------------------------------------------------

void CMacroControlUI::SetMacroFolder(const std::string& folder) { store_.SetFolder(folder); }

void CMacroControlUI::LoadMacroList() {
    const MacroIndex::State state = store_.Load();
    // A damaged index is only logged; the rows below come from whatever entries Load produced.
    if (state == MacroIndex::State::kDamaged) DebugOutput::Write("macro.config was damaged and rebuilt\n");
    if (nameList_ != nullptr) nameList_->RemoveAll();
    for (const MacroIndexEntry& entry : store_.Entries()) AppendNameRow(entry.name, entry.guid);
    // No macro is selected after a load, so the action rows are cleared and the editing controls
    // stay disabled until SelectMacro.
    ClearActionRows();
    EnableMacroControls(false);
}

void CMacroControlUI::AppendNameRow(const std::string& name, const std::string& guid) {
    if (nameList_ == nullptr) return;
    auto* row = new CListLabelElementUI();
    row->SetResourceText(false);  // a macro name is shown as written
    row->SetFixedHeight(kNameRowHeight);
    row->SetText(name);
    row->SetToolTip(name);
    // The Guid is kept in the row's user data, and the row text is the name.
    row->SetUserData(guid);
    // The list owns the row once Add succeeds; when Add refuses it, the row is deleted here.
    if (!nameList_->Add(row)) delete row;
}

// Rebuilds every row from the index. Selecting with no notification means callers must call
// SelectMacro themselves when the action rows should follow.
void CMacroControlUI::ShowNameRows(int select) {
    if (nameList_ == nullptr) return;
    nameList_->RemoveAll();
    for (const MacroIndexEntry& entry : store_.Entries()) AppendNameRow(entry.name, entry.guid);
    if (select >= 0) nameList_->SelectItem(select, false, false);
}

int CMacroControlUI::GetSelectedMacroIndex() const {
    // An empty list gives -1 even if the list still reports a stale current selection.
    if (nameList_ == nullptr || nameList_->GetCount() == 0) return -1;
    return nameList_->GetCurSel();
}

void CMacroControlUI::EnableMacroControls(bool enabled) {
    for (CControlUI* control : {actionLayout_, mouseMoveLayout_, static_cast<CControlUI*>(exportButton_),
                                static_cast<CControlUI*>(deleteButton_), static_cast<CControlUI*>(renameButton_)}) {
        if (control != nullptr) control->SetEnabled(enabled);
    }
}

void CMacroControlUI::SelectMacro() {
    const int index = GetSelectedMacroIndex();
    if (index < 0) {
        // With no selection the name edit is set to a single space and the action rows are
        // emptied.
        if (nameEdit_ != nullptr) nameEdit_->SetText(" ");
        ClearActionRows();
        return;
    }
    ClearActionRows();
    const MacroIndexEntry& entry = store_.Entries()[static_cast<size_t>(index)];
    if (nameEdit_ != nullptr) nameEdit_->SetText(entry.name);
    // Without a usable Guid the macro has no actions to show or store.
    const bool usable = !store_.ActionFilePath(index).empty();
    // Delete and rename stay enabled even when the macro has no usable action file, so such an
    // entry can still be renamed or removed.
    EnableMacroControls(usable);
    if (deleteButton_ != nullptr) deleteButton_->SetEnabled(true);
    if (renameButton_ != nullptr) renameButton_->SetEnabled(true);
    if (!usable) return;
    // One row per stored event, in file order.
    for (const MacroEvent& event : store_.LoadEvents(index)) AppendActionRow(event);
}

std::string CMacroControlUI::AddMacro() {
    // The limit is checked before anything is created; Added later tells the user about it when
    // limitNotice_ is set.
    if (store_.Count() >= kMaxMacros) return {};
    const MacroOutcome made = store_.CreateMacro();
    if (!made.ok()) {
        DebugOutput::Write("macro not created: " + made.message + "\n");
        // On failure the rows are rebuilt and the current selection kept, so the list matches
        // whatever the index now holds.
        ShowNameRows(GetSelectedMacroIndex());
        return {};
    }
    // The new macro is selected and its (usually empty) actions are shown.
    ShowNameRows(made.index);
    SelectMacro();
    return made.name;
}

std::pair<std::string, int> CMacroControlUI::RenameSelectedMacro() {
    const int index = GetSelectedMacroIndex();
    // No selection, no name edit, or a blank name changes nothing and returns an empty name.
    if (index < 0 || nameEdit_ == nullptr || MacroNames::IsBlank(nameEdit_->GetText())) return {{}, index};
    const MacroOutcome renamed = store_.RenameMacro(index, nameEdit_->GetText());
    if (renamed.status == MacroStatus::kNameTaken) {
        Tell(kNameTaken);
        return {{}, index};
    }
    if (!renamed.ok()) {
        DebugOutput::Write("macro not renamed: " + renamed.message + "\n");
        return {{}, index};
    }
    ShowNameRows(index);
    // The store returns the name it actually saved, which is written back into the edit.
    nameEdit_->SetText(renamed.name);
    return {renamed.name, index};
}

std::vector<std::string> CMacroControlUI::OtherProfilePaths() const {
    ProfileListModel list;
    // Lists the profiles found in the macro folder, so that DeleteMacro can also handle references
    // in profiles other than the current one.
    list.SetFolders(store_.GetFolder(), "");
    std::vector<std::string> paths;
    const int count = list.GetProfileCount();
    for (int i = 0; i < count; ++i) paths.push_back(list.GetProfilePathAt(i));
    return paths;
}

int CMacroControlUI::DeleteSelectedMacro() {
    const int index = GetSelectedMacroIndex();
    if (index < 0) return -1;
    const int before = store_.Count();
    // Other profiles are passed only when a current profile is set.
    const MacroOutcome deleted = store_.DeleteMacro(index, profile_, profile_ != nullptr ? OtherProfilePaths()
                                                                                       : std::vector<std::string>{});
    if (!deleted.ok()) DebugOutput::Write("macro deletion: " + deleted.message + "\n");
    // Removal is judged by the count dropping, not by ok(), so a failed outcome that still removed
    // the entry counts as removed.
    const bool removed = store_.Count() < before;
    ShowNameRows(-1);
    ClearActionRows();
    if (nameList_ != nullptr && nameList_->GetCount() > 0) {
        // After a removal the first row is selected; otherwise the old index is kept, clamped to
        // the last row.
        nameList_->SelectItem(removed ? 0 : std::min(index, nameList_->GetCount() - 1), false, false);
    }
    SelectMacro();
    // With no macros left, SelectMacro has already emptied the rows, and the editing controls are
    // disabled.
    if (store_.Count() == 0) EnableMacroControls(false);
    return removed ? index : -1;
}

std::string CMacroControlUI::ImportMacro(const std::string& path) {
    if (store_.Count() >= kMaxMacros) return {};
    const MacroOutcome imported = store_.ImportMacro(path);
    if (!imported.ok()) {
        DebugOutput::Write("macro not imported: " + imported.message + "\n");
        return {};
    }
    ShowNameRows(imported.index);
    SelectMacro();
    return imported.name;
}

void CMacroControlUI::ExportSelectedMacro(const std::string& path) {
    // With no selection the index passed is -1, and the outcome decides; failures are only logged.
    const MacroOutcome exported = store_.ExportMacro(GetSelectedMacroIndex(), path);
    if (!exported.ok()) DebugOutput::Write("macro not exported: " + exported.message + "\n");
}

int CMacroControlUI::StoreSelectedMacro() {
    const int index = GetSelectedMacroIndex();
    // With no selection nothing is stored and 0 is returned; a Guid that has no file returns -1.
    if (index < 0) return 0;
    if (store_.ActionFilePath(index).empty()) return -1;
    if (RowCount() > kMaxRows) {
        while (RowCount() > kMaxRows) actionList_->RemoveAt(kMaxRows);
        Tell(kTooManyRows);
    }
    std::vector<MacroEvent> events;
    for (int row = 0; row < RowCount(); ++row) events.push_back(ActionRowEvent(row));
    const MacroOutcome stored = store_.StoreEvents(index, events);
    if (!stored.ok()) {
        DebugOutput::Write("macro not stored: " + stored.message + "\n");
        return 0;
    }
    // Copies back the event texts the store filled in, row by row, and stops at the first event
    // with no text.
    for (size_t row = 0; row < events.size() && !events[row].text.empty(); ++row) {
        MacroActionRow::SetEventText(actionList_->GetItemAt(static_cast<int>(row)), events[row].text);
    }
    return 0;
}

bool CMacroControlUI::ChooseFile(bool save, std::string& path) const {
    // Returns false with no dialog, on cancel, or on an empty answer; path is written only when
    // true is returned.
    if (fileDialog_ == nullptr) return false;
    FileDialogRequest request;
    request.mode = save ? FileDialogRequest::Mode::Save : FileDialogRequest::Mode::Open;
    request.filters = FileDialogRequest::ParseFilterText(kMacroFilter);
    if (save) request.defaultExtension = "mac";
    const WindowHandle owner = m_pManager != nullptr ? m_pManager->GetPaintWindow() : 0;
    const int dpi = m_pManager != nullptr ? m_pManager->GetDPI() : CMsgWnd::kDefaultDpi;
    const FileDialogAnswer answer = fileDialog_->Show(owner, request, dpi);
    if (answer.outcome != FileDialogAnswer::Outcome::Chosen || answer.path.empty()) return false;
    // The chosen path is completed by the request, which holds the filters and the default
    // extension "mac" when saving.
    path = request.Complete(answer.path);
    return true;
}

// ---- the action rows ----------------------------------------------------------

int CMacroControlUI::RowCount() const { return actionList_ != nullptr ? actionList_->GetCount() : 0; }

int CMacroControlUI::SelectedRow() const { return actionList_ != nullptr ? actionList_->GetCurSel() : -1; }

void CMacroControlUI::SelectActionRow(int row, bool takeFocus) {
    if (actionList_ != nullptr) actionList_->SelectItem(row, takeFocus, false);
}

MacroEvent CMacroControlUI::ActionRowEvent(int row) const {
    return actionList_ != nullptr ? MacroActionRow::Read(actionList_->GetItemAt(row)) : MacroEvent{};
}

void CMacroControlUI::ClearActionRows() {
    if (actionList_ != nullptr) actionList_->RemoveAll();
}

void CMacroControlUI::InsertEventRow(int position, const MacroEvent& event) {
    if (actionList_ == nullptr) return;
    CListContainerElementUI* row = MacroActionRow::Build(event, m_pManager);
    // The position is clamped: 99 with 3 rows inserts at 3 (the end), and -1 inserts at 0. The row
    // is deleted if the list refuses it.
    if (!actionList_->AddAt(row, std::clamp(position, 0, RowCount()))) delete row;
}

void CMacroControlUI::InsertActionRowBefore(const MacroEvent& event) {
    // Inserting at the selected index pushes the selected row down by one; with no selection the
    // row goes first.
    InsertEventRow(std::max(SelectedRow(), 0), event);
}

void CMacroControlUI::InsertActionRowAfter(const MacroEvent& event) {
    const int selected = SelectedRow();
    // Goes just after the selection, or at the end when nothing is selected.
    InsertEventRow(selected >= 0 ? selected + 1 : RowCount(), event);
}

void CMacroControlUI::ReplaceRowInput(int row, int32_t type, int32_t button) {
    CControlUI* control = actionList_ != nullptr ? actionList_->GetItemAt(row) : nullptr;
    // Blank rows and rows whose user data is not a JSON object are left unchanged.
    if (control == nullptr || MacroActionRow::IsBlank(control)) return;
    Json::Value element = JsonDocument::ParseText(control->GetUserData());
    if (!element.isObject()) return;
    // Only Button and Type are overwritten, so the other members of the row's JSON stay as they
    // were.
    element["Button"] = button;
    element["Type"] = type;
    MacroEvent shown = MacroDocument::EventFrom(element);
    // The delay shown in the row's field wins over the one in the JSON.
    shown.delay = MacroActionRow::Read(control).delay;
    MacroActionRow::Show(control, shown, m_pManager);
}

void CMacroControlUI::SelectRow(int row) {
    SelectActionRow(row, true);
    ScrollToSelectionSoon();
}

void CMacroControlUI::AppendBlankRow() {
    if (actionList_ == nullptr) return;
    CListContainerElementUI* row = MacroActionRow::BuildBlank();
    if (!actionList_->Add(row)) delete row;
}

void CMacroControlUI::SetRowDelay(int row, uint16_t delay) {
    if (actionList_ != nullptr) MacroActionRow::SetDelay(actionList_->GetItemAt(row), delay);
}

void CMacroControlUI::ScrollToSelectionSoon() {
    if (m_pManager != nullptr) m_pManager->SetTimer(this, kScrollTimerId, kScrollDelayMs);
}

bool CMacroControlUI::MoveActionRow(int from, int to) {
    CControlUI* row = actionList_ != nullptr ? actionList_->GetItemAt(from) : nullptr;
    // False when there is no list, when the row does not exist, or when the list refuses the move.
    return row != nullptr && actionList_->SetItemIndex(row, to);
}

void CMacroControlUI::MoveActionToTop() {
    const int selected = SelectedRow();
    // The top row cannot move further up, so moving starts only from index 1 and above.
    if (selected > 0) MoveActionRow(selected, 0);
}

void CMacroControlUI::MoveActionToBottom() {
    const int selected = SelectedRow();
    // The last row and the no-selection case (-1) are skipped.
    if (selected >= 0 && selected < RowCount() - 1) MoveActionRow(selected, RowCount() - 1);
}

void CMacroControlUI::MoveActionUp() {
    const int selected = SelectedRow();
    if (selected > 0) MoveActionRow(selected, selected - 1);
}

void CMacroControlUI::MoveActionDown() {
    const int selected = SelectedRow();
    if (selected >= 0 && selected < RowCount() - 1) MoveActionRow(selected, selected + 1);
}

void CMacroControlUI::DeleteAction() {
    const int selected = SelectedRow();
    // SelectedRow returns -1 when actionList_ is null, so the list is only used when it exists.
    if (selected >= 0) actionList_->RemoveAt(selected);
}

void CMacroControlUI::DeleteAllActions() { ClearActionRows(); }

void CMacroControlUI::InsertMouseAction(uint32_t message, int variant) {
    const int tableRow = MouseRowFor(message, variant);
    if (tableRow < 0 || actionList_ == nullptr) return;
    // At the 60-row limit a blank row is appended instead of the action.
    if (RowCount() >= kMaxRows) {
        AppendBlankRow();
        return;
    }
    const MacroMouseRow& mouse = MacroTables::MacroMouseTable()[static_cast<size_t>(tableRow)];
    int32_t button = mouse.button;
    if (message == kMouseMove) {
        const CEditUI* field = moveEdits_[static_cast<size_t>(variant)];
        // The move distance is the field's number kept to its low 8 bits: "300" gives 300 & 0xFF =
        // 44, and "" gives 0.
        button = static_cast<int32_t>(DecimalOf(field != nullptr ? field->GetText() : std::string()) & 0xFF);
    }
    // The table code carries the direction in its top bit and the event type in its low 7 bits;
    // 0x81 gives a press of type 1.
    const bool down = (mouse.code & 0x80) != 0;
    const auto type = static_cast<MacroEventType>(mouse.code & 0x7F);
    const MacroEvent event =
        MacroDocument::MakeEvent(type, down, button, static_cast<uint16_t>(std::min<uint32_t>(constantDelay_, 65535)));
    const int selected = SelectedRow();
    // An empty list inserts at 0, a selection at s inserts at s + 1, and rows with nothing
    // selected insert at 1.
    const int position = RowCount() == 0 ? 0 : (selected >= 0 ? selected : 0) + 1;
    InsertEventRow(position, event);
    // The new row becomes the selection, so the next insert follows it.
    SelectActionRow(position, true);
    ScrollToSelectionSoon();
}

// ---- delays -------------------------------------------------------------------

bool CMacroControlUI::IsConstantDelaySelected() const {
    return constantDelayOption_ != nullptr && constantDelayOption_->IsSelected();
}

void CMacroControlUI::ApplyConstantDelayField() {
    if (constantDelayEdit_ == nullptr) return;
    // The raw parsed number is compared before clamping, so an unchanged value returns early and
    // leaves the field's text as it is.
    uint64_t value = DecimalOf(constantDelayEdit_->GetText());
    if (value == constantDelay_) return;
    value = std::min<uint64_t>(value, MacroDocument::kMaxDelay);
    // For example, "5" becomes 10 and the user is told, while a value above
    // MacroDocument::kMaxDelay is lowered to it silently.
    if (value < kMinConstantDelay) {
        value = kMinConstantDelay;
        Tell(kDelayTooShort);
    }
    const std::string text = std::to_string(value);
    constantDelayEdit_->SetText(text);
    // The text is rewritten and the caret is put after its last digit.
    constantDelayEdit_->SetSel(static_cast<long>(text.size()), static_cast<long>(text.size()));
    constantDelay_ = static_cast<uint32_t>(value);
}

// ---- recording ----------------------------------------------------------------

void CMacroControlUI::SetRecordMode(int recordMode, bool systemWide) {
    // Only the constant-delay mode reads the field; other modes pass the delay already stored.
    if (recordMode == MacroRecorder::kConstantDelay) ApplyConstantDelayField();
    const auto delay = static_cast<uint16_t>(std::min<uint32_t>(constantDelay_, MacroDocument::kMaxDelay));
    recording_.SetRecordMode(recordMode, delay, systemWide);
}

void CMacroControlUI::EndRecording() { recording_.EndRecording(); }

bool CMacroControlUI::TakeHookMessage(uint32_t msg, WParam wParam, LParam lParam) {
    // The panel passes itself as the rows, so captured input lands in the action list through the
    // public row methods.
    return recording_.TakeHookMessage(msg, wParam, lParam, *this);
}

// ---- commands -----------------------------------------------------------------

IMacroPanel::Outcome CMacroControlUI::OnAdd() {
    // Nothing is created unless the user confirms; declining is still reported as handled.
    if (AskUser(kAskAdd, true) != CMsgWnd::kConfirm) return Mine();
    return Added(AddMacro());
}

IMacroPanel::Outcome CMacroControlUI::Added(const std::string& name) const {
    Outcome outcome = Mine();
    if (name.empty()) {
        // An empty name is a refusal; the user is told only when the page asked for the notice and
        // the store is at the limit.
        if (limitNotice_ && store_.Count() >= kMaxMacros) Tell(kTooManyMacros);
        return outcome;
    }
    outcome.names = Outcome::Names::kAdded;
    // The new macro is reported at the last index of the store.
    outcome.index = store_.Count() - 1;
    outcome.name = name;
    return outcome;
}

IMacroPanel::Outcome CMacroControlUI::OnRename() {
    Outcome outcome = Mine();
    // An empty name means nothing was renamed, and the outcome has no names change.
    auto [name, index] = RenameSelectedMacro();
    if (name.empty()) return outcome;
    outcome.names = Outcome::Names::kRenamed;
    outcome.index = index;
    outcome.name = name;
    return outcome;
}

IMacroPanel::Outcome CMacroControlUI::OnDelete() {
    Outcome outcome = Mine();
    if (AskUser(kAskDelete, true) != CMsgWnd::kConfirm) return outcome;
    const int index = GetSelectedMacroIndex();
    if (index < 0) return outcome;
    // The key list is copied before the delete so that changes made by DeleteMacro can be found by
    // comparing it afterwards.
    const std::vector<KeyAssignmentRecord> keysBefore =
        profile_ != nullptr ? profile_->GetKeyList() : std::vector<KeyAssignmentRecord>{};
    // When a key of the current profile runs this macro, the user must confirm a second time.
    if (MacroReferences::RunsMacro(keysBefore, index) && AskUser(kAskDeleteUsed, true) != CMsgWnd::kConfirm) {
        return outcome;
    }
    const int removed = DeleteSelectedMacro();
    if (removed < 0) return outcome;
    outcome.names = Outcome::Names::kRemoved;
    outcome.index = removed;
    // Keys and macros are saved only when the profile's key list really changed.
    outcome.keysChanged = profile_ != nullptr && !SameKeys(keysBefore, profile_->GetKeyList());
    outcome.saveKeysAndMacros = outcome.keysChanged;
    return outcome;
}

IMacroPanel::Outcome CMacroControlUI::OnImport() {
    std::string path;
    // A cancelled dialog is handled with no change.
    if (!ChooseFile(false, path)) return Mine();
    return Added(ImportMacro(path));
}

IMacroPanel::Outcome CMacroControlUI::OnExport() {
    std::string path;
    // The save dialog opens only when a macro is selected.
    if (GetSelectedMacroIndex() >= 0 && ChooseFile(true, path)) ExportSelectedMacro(path);
    return Mine();
}

IMacroPanel::Outcome CMacroControlUI::OnSave() {
    StoreSelectedMacro();
    return Mine();
}

IMacroPanel::Outcome CMacroControlUI::OnCancel() {
    // Drops unsaved row edits by reloading the selected macro from its file.
    ReloadSelectedMacro();
    return Mine();
}

void CMacroControlUI::OpenActionMenu() {
    const auto open = CMenuWnd::OpenMenus();
    // Any menu still open from an earlier activation is closed first, so at most one action menu
    // exists at a time.
    if (menu_ != nullptr && std::find(open.begin(), open.end(), menu_) != open.end()) menu_->Close();
    menu_ = nullptr;
    if (m_pManager == nullptr) return;
    CDuiPoint point = m_pManager->GetMousePos();
    if (const CWindowWnd* window = CWindowWnd::FromHandle(m_pManager->GetPaintWindow()); window != nullptr) {
        // The mouse position is in client coordinates, so the window's top-left corner is added to
        // place the menu on screen.
        point.x += window->GetWindowRect().left;
        point.y += window->GetWindowRect().top;
    }
    menu_ = CMenuWnd::CreateMenu(nullptr, kActionMenu, point, m_pManager);
}

}  // namespace p905
