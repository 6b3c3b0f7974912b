// The macro panel's recording side: what the lock does to the panel's
// controls, the notice where only the program's window is seen, and the hook
// messages it takes (and those it leaves).
#include "panels/MacroPanelRecording.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "macros/CDeviceHook.h"
#include "macros/HookRecords.h"
#include "macros/MacroDocument.h"
#include "ui/controls/CButtonUI.h"
#include "ui/controls/CLabelUI.h"
#include "ui/core/CContainerUI.h"

namespace p905 {
namespace {

// Collects the rows the recording adds in a plain vector so the test can count and read them; it
// reports no selected row and ignores delay, input and selection changes.
class Rows : public IMacroActionRows {
public:
    std::vector<MacroEvent> rows;
    int RowCount() const override { return static_cast<int>(rows.size()); }
    int SelectedRow() const override { return -1; }
    void AppendBlankRow() override { rows.emplace_back(); }
    void InsertEventRow(int position, const MacroEvent& event) override {
        rows.insert(rows.begin() + position, event);
    }
    void SetRowDelay(int, uint16_t) override {}
    void ReplaceRowInput(int, int32_t, int32_t) override {}
    void SelectRow(int) override {}
};

// Builds the seven named controls the recording drives and hands it a lookup over them before each
// test.
class MacroPanelRecordingTest : public ::testing::Test {
protected:
    void SetUp() override {
        Add<CContainerUI>("macro_name_tab");
        Add<CContainerUI>("macro_action_list");
        Add<CContainerUI>("macro_tab_macroaction_edit");
        Add<CContainerUI>("macro_tab_macrodelay_edit");
        Add<CButtonUI>("macro_btn_starredio");
        // The stop button starts hidden, the same idle state the first test expects back after
        // EndRecording.
        Add<CButtonUI>("macro_btn_stopredio")->SetVisible(false);
        Add<CLabelUI>("macro_record_notice");
        // Names not in the map resolve to nullptr, so the recording only ever sees the controls
        // added above.
        recording.Bind([this](std::string_view name) -> CControlUI* {
            auto it = controls.find(std::string(name));
            return it != controls.end() ? it->second.get() : nullptr;
        });
    }
    // The map owns each control and the raw pointer is returned for further setup; adding a name
    // twice would destroy the earlier control.
    template <class Control>
    Control* Add(const std::string& name) {
        auto control = std::make_unique<Control>();
        control->SetName(name);
        Control* raw = control.get();
        controls[name] = std::move(control);
        return raw;
    }
    // map::at throws std::out_of_range for a name that was never added.
    CControlUI& At(const std::string& name) { return *controls.at(name); }
    // The reference dynamic_cast throws std::bad_cast if the named control is not a container, so
    // this is only called on the list names.
    bool ChildrenTakeMouse(const std::string& name) {
        return dynamic_cast<CContainerUI&>(At(name)).IsMouseChildEnabled();
    }

    std::map<std::string, std::unique_ptr<CControlUI>> controls;
    // The clock the recording reads through the lambda below; these tests leave it at 0.
    uint32_t now = 0;
    // Declared after controls and now, so it is destroyed before the controls it was bound to, and
    // its clock lambda reads now at each call.
    MacroPanelRecording recording{[this] { return now; }};
};

TEST_F(MacroPanelRecordingTest, TheLockTakesTheListsMouseAndTheEditsAndSwapsTheButtons) {
    EXPECT_FALSE(At("macro_record_notice").IsVisible());
    // Recording with the third argument true shows the locked layout: lists refuse the mouse, both
    // edits are disabled and the start and stop buttons swap.
    recording.SetRecordMode(MacroRecorder::kRecordTime, 50, true);
    EXPECT_TRUE(recording.IsRecording());
    for (const char* list : {"macro_name_tab", "macro_action_list"}) {
        EXPECT_FALSE(At(list).IsMouseEnabled()) << list;
        EXPECT_FALSE(ChildrenTakeMouse(list)) << list;
    }
    EXPECT_FALSE(At("macro_tab_macroaction_edit").IsEnabled());
    EXPECT_FALSE(At("macro_tab_macrodelay_edit").IsEnabled());
    EXPECT_FALSE(At("macro_btn_starredio").IsVisible());
    EXPECT_TRUE(At("macro_btn_stopredio").IsVisible());
    EXPECT_FALSE(At("macro_record_notice").IsVisible());  // the hook sees every program

    // Ending restores every control the lock changed, in both lists, both edits and both buttons.
    recording.EndRecording();
    EXPECT_FALSE(recording.IsRecording());
    for (const char* list : {"macro_name_tab", "macro_action_list"}) {
        EXPECT_TRUE(At(list).IsMouseEnabled()) << list;
        EXPECT_TRUE(ChildrenTakeMouse(list)) << list;
    }
    EXPECT_TRUE(At("macro_tab_macroaction_edit").IsEnabled());
    EXPECT_TRUE(At("macro_tab_macrodelay_edit").IsEnabled());
    EXPECT_TRUE(At("macro_btn_starredio").IsVisible());
    EXPECT_FALSE(At("macro_btn_stopredio").IsVisible());
}

// With the third argument false the notice appears with kWindowOnlyText while recording and is
// hidden again once recording ends.
TEST_F(MacroPanelRecordingTest, WithoutASystemWideHookTheNoticeSaysSoWhileRecording) {
    recording.SetRecordMode(MacroRecorder::kNoDelay, 50, false);
    EXPECT_TRUE(At("macro_record_notice").IsVisible());
    EXPECT_EQ(At("macro_record_notice").GetText(), MacroPanelRecording::kWindowOnlyText);
    recording.EndRecording();
    EXPECT_FALSE(At("macro_record_notice").IsVisible());
}

TEST_F(MacroPanelRecordingTest, RecordingMessagesBecomeRowsOthersAreLeft) {
    Rows rows;
    KeyboardHookRecord a;
    a.scanCode = 0x1E;
    // The lParam carries the address of a, which must outlive every TakeHookMessage call below.
    const auto lParam = reinterpret_cast<LParam>(&a);
    // Not recording: taken, but nothing added.
    EXPECT_TRUE(recording.TakeHookMessage(CDeviceHook::KeyboardMessage(CDeviceHook::kModeAppend), hook::kKeyDown,
                                          lParam, rows));
    // The append-mode message is consumed even when idle, but no row appears until recording
    // starts.
    EXPECT_TRUE(rows.rows.empty());
    recording.SetRecordMode(MacroRecorder::kNoDelay, 50, true);
    EXPECT_TRUE(recording.TakeHookMessage(CDeviceHook::KeyboardMessage(CDeviceHook::kModeAppend), hook::kKeyDown,
                                          lParam, rows));
    // A single-key mode message is not taken while recording, and adds no row.
    EXPECT_FALSE(recording.TakeHookMessage(CDeviceHook::KeyboardMessage(CDeviceHook::kModeSingleKey),
                                           hook::kKeyDown, lParam, rows));
    // An unrelated message number is also left for others.
    EXPECT_FALSE(recording.TakeHookMessage(WM_USER, hook::kKeyDown, lParam, rows));
    // Only the append-mode message sent while recording produced a row.
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.rows[0].button, 0x04);
    // down is true because the message was hook::kKeyDown.
    EXPECT_TRUE(rows.rows[0].down);
}

}  // namespace
}  // namespace p905
