// The macro editor (skin class "CMacroControlUI", found by its page as
// "MacroControlItem"): the page's macro list with rename, add, delete, import
// and export, and the action list of the selected macro, one row per action
// with its delay field, reordered, deleted and extended by mouse actions from
// the buttons and the action menu. The files are MacroStore's; the rows hold
// the selected macro's events until it is stored, and every command stores.
//
// The row operations (insert at a position, before or after the selection,
// replace, append, blank rows, select) are public and small: recording adds
// the captured input through them. A recording is started and ended by the
// main window, which holds the input hooks and hands the panel their
// messages (IMacroRecordingPanel).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "device/models/IMacroPanel.h"
#include "macros/IMacroActionRows.h"
#include "macros/MacroEvent.h"
#include "macros/MacroStore.h"
#include "panels/IMacroRecordingPanel.h"
#include "panels/MacroPanelRecording.h"
#include "ui/layout/CHorizontalLayoutUI.h"

namespace p905 {

class CButtonUI;
class CEditUI;
class CListUI;
class CMenuWnd;
class COptionUI;

class CMacroControlUI : public CHorizontalLayoutUI,
                        public IMacroPanel,
                        public IMacroActionRows,
                        public IMacroRecordingPanel {
public:
    static constexpr ControlClass kControlClass{"CMacroControlUI", "MacroControl", &NewControl<CMacroControlUI>};
    static constexpr const char* kActionMenu = "XML\\Menus\\macro_action_menu.xml";
    static constexpr int kMaxMacros = MacroStore::kMaxMacros;
    static constexpr int kMaxRows = 60;
    static constexpr int kNameRowHeight = 30;
    static constexpr uint32_t kInitialConstantDelay = 50;
    static constexpr uint32_t kMinConstantDelay = 10;
    // The UI timer that scrolls the selected row into view after an insert.
    static constexpr uintptr_t kScrollTimerId = 4101;
    static constexpr uint32_t kScrollDelayMs = 50;
    // Mouse messages of the inserted actions.
    static constexpr uint32_t kMouseMove = 0x0200;
    static constexpr uint32_t kXButtonDown = 0x020B;
    static constexpr uint32_t kXButtonUp = 0x020C;
    // Move variants and X-button variants.
    enum MoveVariant { kMoveLeft = 0, kMoveRight = 1, kMoveUp = 2, kMoveDown = 3 };
    enum XButtonVariant { kForward = 0, kBack = 1 };

    // Message texts (language keys).
    static constexpr const char* kAskAdd = "message_text_29";
    static constexpr const char* kTooManyMacros = "message_text_33";
    static constexpr const char* kNameTaken = "message_text_5";
    static constexpr const char* kAskDelete = "message_text_4";
    static constexpr const char* kAskDeleteUsed = "message_text_2";
    static constexpr const char* kTooManyRows = "message_text_26_1";
    static constexpr const char* kDelayTooShort = "message_text_36";

    CMacroControlUI();
    ~CMacroControlUI() override;

    std::string GetClass() const override { return "MacroControl"; }
    void* GetInterface(std::string_view name) override;
    void DoEvent(TEventUI& event) override;

    // ---- The page's requests (IMacroPanel). ----
    void BindControls() override;
    void SetMacroFolder(const std::string& folder) override;
    void LoadMacroList() override;
    std::vector<std::string> GetMacroNames() const override { return store_.Names(); }
    void SetProfile(CBasicProfiledata* profile) override { profile_ = profile; }
    void SetLimitNoticeShown(bool shown) override { limitNotice_ = shown; }
    void SetFileDialog(CFileDialog* dialog) override { fileDialog_ = dialog; }
    Outcome HandleNotify(const TNotifyUI& msg) override;
    Outcome HandleMenuCommand(std::string_view item) override;

    // ---- The macro list. ----
    void SelectMacro();
    // The selected row of "macro_name_list"; -1 when none.
    int GetSelectedMacroIndex() const;
    // Empty when refused (50 macros, or the index cannot be written).
    std::string AddMacro();
    // The new name and the index; an empty name when nothing was renamed.
    std::pair<std::string, int> RenameSelectedMacro();
    // The index removed; -1 when nothing was.
    int DeleteSelectedMacro();
    std::string ImportMacro(const std::string& path);
    void ExportSelectedMacro(const std::string& path);
    // 0, or -1 for a macro whose Guid names no file.
    int StoreSelectedMacro() override;
    void ReloadSelectedMacro() { SelectMacro(); }
    const MacroStore& Store() const { return store_; }

    // ---- The action rows (IMacroActionRows for the recording). ----
    int RowCount() const override;
    // The selected row; -1 when none.
    int SelectedRow() const override;
    // Selects the row and scrolls it into view once the list is laid out.
    void SelectRow(int row) override;
    // Selects a row (taking the focus when asked) without a notification.
    void SelectActionRow(int row, bool takeFocus = false);
    // The event a row holds, with its field's delay; no text for a blank row.
    MacroEvent ActionRowEvent(int row) const;
    // Inserts a row for the event at the position (clamped to the list).
    void InsertEventRow(int position, const MacroEvent& event) override;
    void AppendActionRow(const MacroEvent& event) { InsertEventRow(RowCount(), event); }
    void InsertActionRowBefore(const MacroEvent& event);  // at the selected row, or first
    void InsertActionRowAfter(const MacroEvent& event);   // after the selected row, or last
    // The row takes the key, button or move; its direction, delay and the
    // members of its text this program does not know stay.
    void ReplaceRowInput(int row, int32_t type, int32_t button) override;
    void AppendBlankRow() override;
    // Shows a delay in a row's field and event text.
    void SetRowDelay(int row, uint16_t delay) override;
    // Scrolls the selection into view once the list has been laid out.
    void ScrollToSelectionSoon();
    void MoveActionToTop();
    void MoveActionToBottom();
    void MoveActionUp();
    void MoveActionDown();
    void DeleteAction();
    void DeleteAllActions();
    // Inserts one mouse action after the selected row (position 1 when none
    // is selected, 0 in an empty list) with the constant delay.
    void InsertMouseAction(uint32_t message, int variant);

    // ---- Delays. ----
    bool IsConstantDelaySelected() const override;
    uint32_t ConstantDelay() const { return constantDelay_; }
    // Takes "macro_fixed_time_edit" as the constant delay (10-65535; below
    // 10 is told), as a constant-delay recording does when it starts.
    void ApplyConstantDelayField();

    // ---- Recording (IMacroRecordingPanel). ----
    // Constant-delay mode takes "macro_fixed_time_edit" first; the panel is
    // locked and, where only this window is seen, "macro_record_notice" says so.
    void SetRecordMode(int recordMode, bool systemWide) override;
    void EndRecording() override;
    bool IsRecording() const override { return recording_.IsRecording(); }
    bool TakeHookMessage(uint32_t msg, WParam wParam, LParam lParam) override;

private:
    struct ClickRoute {
        std::string_view name;
        Outcome (CMacroControlUI::*handler)();
    };
    struct RowEditRoute {
        std::string_view name;
        void (CMacroControlUI::*edit)();
        bool saveKeysAndMacros;
    };
    struct MoveRoute {
        std::string_view name;
        int variant;
    };
    static const ClickRoute kClickRoutes[];
    static const RowEditRoute kRowEditRoutes[];
    static const MoveRoute kMoveRoutes[];

    CControlUI* FindOwn(std::string_view name) const;
    int AskUser(const char* text, bool question) const;
    void Tell(const char* text) const { AskUser(text, false); }
    void EnableMacroControls(bool enabled);
    void AppendNameRow(const std::string& name, const std::string& guid);
    // The name list again from the index, with a row selected (-1: none) without a notification.
    void ShowNameRows(int select);
    void ClearActionRows();
    bool MoveActionRow(int from, int to);
    bool ChooseFile(bool save, std::string& path) const;
    std::vector<std::string> OtherProfilePaths() const;

    // A macro made or imported under the name; empty: refused, told when the limit is the cause.
    Outcome Added(const std::string& name) const;
    Outcome OnAdd();
    Outcome OnRename();
    Outcome OnDelete();
    Outcome OnImport();
    Outcome OnExport();
    Outcome OnSave();
    Outcome OnCancel();
    void OpenActionMenu();

    MacroStore store_;
    MacroPanelRecording recording_;
    CBasicProfiledata* profile_ = nullptr;
    CFileDialog* fileDialog_ = nullptr;
    bool limitNotice_ = false;
    uint32_t constantDelay_ = kInitialConstantDelay;
    CMenuWnd* menu_ = nullptr;

    CListUI* nameList_ = nullptr;
    CEditUI* nameEdit_ = nullptr;
    CListUI* actionList_ = nullptr;
    CControlUI* actionLayout_ = nullptr;
    CControlUI* mouseMoveLayout_ = nullptr;
    CButtonUI* exportButton_ = nullptr;
    CButtonUI* deleteButton_ = nullptr;
    CButtonUI* renameButton_ = nullptr;
    COptionUI* constantDelayOption_ = nullptr;
    CEditUI* constantDelayEdit_ = nullptr;
    std::array<CEditUI*, 4> moveEdits_{};
};

}  // namespace p905
