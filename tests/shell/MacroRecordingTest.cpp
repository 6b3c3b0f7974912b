// Recording a macro in the mouse page's editor through the main window, with
// the scripted input backend in front of the input hook: the start button
// takes the input and locks the selectors, captured keys and clicks become
// rows of the action list, and the stop stores the macro and writes it into
// the virtual mouse; the action menu's recording items insert after or
// replace the selected row; unplugging the mouse ends the recording.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <cstdint>
#include <vector>

#include "device/models/CTorvaneMouseDevice.h"
#include "macros/MacroDocument.h"
#include "macros/MacroStore.h"
#include "panels/CMacroControlUI.h"
#include "panels/MacroActionRow.h"
#include "shell/MainWndDevicesFixture.h"
#include "sim/DevicePresets.h"
#include "ui/controls/CEditUI.h"
#include "ui/core/CContainerUI.h"
#include "ui/controls/COptionUI.h"
#include "ui/testing/CModalResponder.h"
#include "ui/testing/CUiTestDriver.h"
#include "ui/window/CMsgWnd.h"

namespace p905 {
namespace {

using sim::MemoryRegion;

// Scan codes fed to the scripted input backend. The expectations below read the A, B and C presses
// back as buttons 0x04, 0x05 and 0x06 in rows of type 10.
constexpr uint16_t kScanA = 0x1E;
constexpr uint16_t kScanB = 0x30;
constexpr uint16_t kScanC = 0x2E;
constexpr uint16_t kScanCtrl = 0x1D;  // Right Ctrl with the extended flag
constexpr int kMacroButton = 3;       // the mouse button that runs macro 0

// One row as stored and as downloaded: direction, Type, Button, Delay.
struct Row {
    // true for a press. In the stored image this becomes bit 7 of the type byte.
    bool down;
    // 10 for the key rows, 9 for the Right Ctrl row and 1 for the mouse-button row in these
    // expectations.
    int32_t type;
    int32_t button;
    // Sixteen bits, because ImageOf writes the delay as two little-endian bytes.
    uint16_t delay;
};

// The macro memory holding one macro: header, one offset, the record.
std::vector<uint8_t> ImageOf(const std::vector<Row>& rows) {
    // 16 header bytes (signature, size, count, ten reserved), a 2-byte offset, a 4-byte record
    // head and 4 bytes per event. Six rows give 16 + 2 + 4 + 24 = 46, written low byte first.
    const size_t size = 16 + 2 + 4 + 4 * rows.size();
    std::vector<uint8_t> image = {0xAA, 0x55,                                            // signature
                                  static_cast<uint8_t>(size), static_cast<uint8_t>(size >> 8),  // size
                                  0x01, 0x00,                                            // one macro
                                  0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                          // reserved
                                  18, 0x00,                                              // its record
                                  static_cast<uint8_t>(rows.size()), 0x00, 0, 0};        // event count
    // Each event is the delay in little-endian order, then the type with 0x80 set for a press,
    // then the button. {true, 10, 0x04, 30} becomes 1E 00 8A 04.
    for (const Row& row : rows) {
        image.push_back(static_cast<uint8_t>(row.delay));
        image.push_back(static_cast<uint8_t>(row.delay >> 8));
        image.push_back(static_cast<uint8_t>(row.type | (row.down ? 0x80 : 0)));
        image.push_back(static_cast<uint8_t>(row.button));
    }
    return image;
}

::testing::AssertionResult SameRows(const std::vector<MacroEvent>& events, const std::vector<Row>& rows) {
    // Compares field by field so that a failure names the first differing row and what it held.
    if (events.size() != rows.size()) {
        return ::testing::AssertionFailure() << events.size() << " rows, expected " << rows.size();
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        const MacroEvent& e = events[i];
        const Row& r = rows[i];
        if (e.down != r.down || e.type != r.type || e.button != r.button || e.delay != r.delay) {
            return ::testing::AssertionFailure() << "row " << i << ": " << (e.down ? "down" : "up") << " type "
                                                 << e.type << " button " << e.button << " delay " << e.delay;
        }
    }
    return ::testing::AssertionSuccess();
}

class MacroRecordingTest : public MainWndDevicesFixture {
protected:
    // The window with a mouse by cable, its macro tab shown, one macro made
    // with the editor's add button and selected, and a button that runs it.
    void OpenOnMacroTab() {
        // The responder is armed before the add button is clicked, because that click raises a
        // CMsgWnd that it answers with confirm_btn.
        Open();
        mouse = &Add(sim::DevicePresets::Mouse());
        ASSERT_TRUE(mouse->Plug(sim::Connection::Cable));
        ASSERT_TRUE(WaitShown(kKindMouseCable, true));
        ASSERT_TRUE(WaitConfigured(kKindMouseCable));
        page = dynamic_cast<CTorvaneMouseDevice*>(Entry(kKindMouseCable)->Page());
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(Driver().Click("macro_Op_tab"));
        editor = dynamic_cast<CMacroControlUI*>(window->GetPaintManager().FindSubControlByName(page, "MacroControlItem"));
        ASSERT_NE(editor, nullptr);
        responder.Answer(CMsgWnd::kClassName, "confirm_btn");
        ASSERT_TRUE(Driver().Click("macro_btn_name_add"));
        ASSERT_EQ(editor->GetSelectedMacroIndex(), 0);

        // Binds button kMacroButton to the three-byte assignment 0x70 0x00 0x00, which the test
        // below reads as macro key, slot 0, then saves the profile. Reloading makes the page use
        // the saved list. keys.at throws if the list holds fewer than four entries.
        page->LoadProfile();
        std::vector<KeyAssignmentRecord> keys = page->Profile().GetKeyList();
        const uint8_t runsMacro0[] = {0x70, 0x00, 0x00};
        std::copy(std::begin(runsMacro0), std::end(runsMacro0), keys.at(kMacroButton).assignment);
        page->Profile().SetKeyList(keys);
        ASSERT_TRUE(page->Profile().Save().ok());
        page->LoadProfile();
    }
    // Each call builds a new driver over the window's paint manager, so no driver state is carried
    // between calls.
    CUiTestDriver Driver() { return CUiTestDriver(window->GetPaintManager()); }
    // The search is limited to the mouse page, so names the keyboard page's editor also uses
    // resolve to this page.
    CControlUI* Control(const char* name) { return window->GetPaintManager().FindSubControlByName(page, name); }
    // A control that was not found counts as disabled.
    bool Enabled(CControlUI* control) { return control != nullptr && control->IsEnabled(); }
    std::vector<MacroEvent> ListRows() {
        std::vector<MacroEvent> rows;
        for (int row = 0; row < editor->RowCount(); ++row) rows.push_back(editor->ActionRowEvent(row));
        return rows;
    }
    // A separate store reading the editor's folder shows what is on disk, not the rows the editor
    // still holds in memory.
    std::vector<MacroEvent> StoredRows() {
        MacroStore store;
        store.SetFolder(editor->Store().GetFolder());
        store.Load();
        return store.LoadEvents(0);
    }
    // One press and one release of the key, each played as its own event.
    void Tap(uint16_t scanCode, bool extended = false) {
        input.Play(InputEvent::Key(scanCode, extended, true));
        input.Play(InputEvent::Key(scanCode, extended, false));
    }
    void Click(InputButton button, int32_t x, int32_t y) {
        input.Play(InputEvent::Button(button, true, x, y));
        input.Play(InputEvent::Button(button, false, x, y));
    }
    // Waits for an exact count, so too many rows time out just like too few.
    bool WaitRows(int count) {
        return test::RunUntil([&] { return editor->RowCount() == count; });
    }
    // A recording item of the action menu, opened on the first row.
    void RecordFromMenu(const char* item) {
        // A double-click on the row opens the action menu, and the pump lets it appear before an
        // item is chosen.
        ASSERT_TRUE(Driver().DoubleClick(MacroActionRow::kRowName));
        Driver().Pump();
        ASSERT_TRUE(CUiTestDriver::ChooseMenuItem(item)) << item;
        ASSERT_TRUE(test::RunUntil([&] { return window->IsRecording(); })) << item;
    }

    CModalResponder responder;
    sim::VirtualDevice* mouse = nullptr;
    CTorvaneMouseDevice* page = nullptr;
    CMacroControlUI* editor = nullptr;
};

TEST_F(MacroRecordingTest, TheStartButtonRecordsIntoTheEditorAndTheStopStoresTheMacroAndWritesItIntoTheMouse) {
    OpenOnMacroTab();
    auto* constant = dynamic_cast<COptionUI*>(Control("macro_check_time"));
    ASSERT_NE(constant, nullptr);
    // A constant delay of 30 is chosen before the start, so every captured row gets delay 30 and
    // the rows can be compared exactly.
    constant->Selected(true);
    auto* delayField = dynamic_cast<CEditUI*>(Control("macro_fixed_time_edit"));
    ASSERT_NE(delayField, nullptr);
    delayField->SetText("30");
    CControlUI* deviceList = window->GetPaintManager().FindControl("device_select_layout");
    CControlUI* profiles = Control("DeviceProfileItem");

    ASSERT_TRUE(Driver().Click("macro_btn_starredio"));
    ASSERT_TRUE(window->IsRecording());
    EXPECT_TRUE(editor->IsRecording());
    EXPECT_TRUE(input.KeyboardTaken());
    EXPECT_TRUE(input.MouseWatched());
    EXPECT_FALSE(Control("macro_btn_starredio")->IsVisible());
    EXPECT_TRUE(Control("macro_btn_stopredio")->IsVisible());
    EXPECT_FALSE(Control("macro_record_notice")->IsVisible()) << "the hook sees every program";
    EXPECT_FALSE(Enabled(deviceList));
    EXPECT_FALSE(Enabled(profiles));

    // Three presses of A with one release must collapse into a single press row and a single
    // release row.
    for (int i = 0; i < 3; ++i) input.Play(InputEvent::Key(kScanA, false, true));  // held: it repeats
    input.Play(InputEvent::Key(kScanA, false, false));
    // The extended flag makes this scan code Right Ctrl, which the expectations record as type 9,
    // button 0x10.
    Tap(kScanCtrl, true);
    Click(InputButton::Right, 40, 40);
    // The left click that stops the recording is not a row.
    Driver().Pump();
    // The input backend takes screen coordinates, so the click goes to the window's origin plus
    // the centre of the stop button's position in the client area.
    const CDuiRect frame = window->GetWindowRect();
    const CDuiRect& stop = Control("macro_btn_stopredio")->GetPos();
    Click(InputButton::Left, frame.left + (stop.left + stop.right) / 2, frame.top + (stop.top + stop.bottom) / 2);
    const std::vector<Row> recorded = {
        {true, 10, 0x04, 30}, {false, 10, 0x04, 30},  // A
        {true, 9, 0x10, 30},  {false, 9, 0x10, 30},   // Right Ctrl
        {true, 1, 0x02, 30},  {false, 1, 0x02, 30},   // right button
    };
    ASSERT_TRUE(WaitRows(6));
    EXPECT_TRUE(SameRows(ListRows(), recorded));
    // While recording, the rows live only in the editor and the file is still empty.
    EXPECT_TRUE(StoredRows().empty()) << "stored at the stop";

    ASSERT_TRUE(Driver().Click("macro_btn_stopredio"));
    EXPECT_FALSE(window->IsRecording());
    EXPECT_FALSE(editor->IsRecording());
    EXPECT_FALSE(input.IsRunning());
    EXPECT_TRUE(Control("macro_btn_starredio")->IsVisible());
    EXPECT_FALSE(Control("macro_btn_stopredio")->IsVisible());
    EXPECT_TRUE(Enabled(deviceList));
    EXPECT_TRUE(Enabled(profiles));
    EXPECT_EQ(editor->RowCount(), 6) << "the stop click added no row";
    EXPECT_TRUE(SameRows(StoredRows(), recorded));
    const std::vector<uint8_t> image = ImageOf(recorded);
    EXPECT_TRUE(test::RunUntil([&] { return mouse->Firmware().Read(MemoryRegion::Macro, 0, image.size()) == image; }))
            << "the macro is written into the mouse at the stop";
    // ButtonKeys gives the button's position in the key block, where each key takes three bytes,
    // hence the offset 3 × key.
    const std::vector<uint8_t> macroKey = {0x70, 0x00, 0x00};  // macro key, slot 0
    const size_t key = page->ButtonKeys()[kMacroButton];
    EXPECT_TRUE(test::RunUntil([&] { return mouse->Firmware().Read(MemoryRegion::KeyBlock, 3 * key, 3) == macroKey; }));
    // Play returns false once the hook no longer takes the keyboard.
    EXPECT_FALSE(input.Play(InputEvent::Key(kScanB, false, true))) << "the keyboard is free again";
}

// Sixty rows are stored directly and reloaded through cancel, then recording adds four more. At
// the stop, two messages appear, the list is cut back to kMaxRows, and the first sixty rows are
// kept.
TEST_F(MacroRecordingTest, AFullListGrowsByBlankRowsAndTheStopStoresSixtyWithItsNotice) {
    OpenOnMacroTab();
    std::vector<MacroEvent> sixty;
    // Alternating press and release rows of one key, starting with a press, all with delay 20.
    for (int i = 0; i < CMacroControlUI::kMaxRows; ++i) {
        sixty.push_back(MacroDocument::MakeEvent(MacroEventType::Key, i % 2 == 0, 0x04, 20));
    }
    MacroStore store;
    store.SetFolder(editor->Store().GetFolder());
    store.Load();
    ASSERT_TRUE(store.StoreEvents(0, sixty).ok());
    ASSERT_TRUE(Driver().Click("macro_btn_cancel"));  // the rows again from the file
    ASSERT_EQ(editor->RowCount(), 60);

    ASSERT_TRUE(Driver().Click("macro_btn_starredio"));
    Tap(kScanB);
    Click(InputButton::Right, 40, 40);
    ASSERT_TRUE(WaitRows(64));
    // The rows recorded past the limit show as blank rows with empty text, not as the captured
    // events.
    for (int row = 60; row < 64; ++row) EXPECT_TRUE(editor->ActionRowEvent(row).text.empty()) << "row " << row;
    responder.Answer(CMsgWnd::kClassName, "confirm_btn");
    ASSERT_TRUE(Driver().Click("macro_btn_stopredio"));
    // Texts lists the text ids of the answered messages in the order they appeared.
    EXPECT_EQ(responder.Texts(), (std::vector<std::string>{"message_text_29", "message_text_26_1"}));
    EXPECT_EQ(editor->RowCount(), 60);
    std::vector<Row> rows;
    // What is stored is exactly the original sixty rows. The captured B key and right click are
    // dropped.
    for (const MacroEvent& event : sixty) rows.push_back({event.down, 10, 0x04, 20});
    EXPECT_TRUE(SameRows(StoredRows(), rows));
    const std::vector<uint8_t> image = ImageOf(rows);
    EXPECT_TRUE(test::RunUntil([&] { return mouse->Firmware().Read(MemoryRegion::Macro, 0, image.size()) == image; }));
}

// Unplugging the mouse ends the recording as the stop would: the input is released, the selectors
// are unlocked, and the two captured rows reach the file.
TEST_F(MacroRecordingTest, UnpluggingTheMouseWhileRecordingEndsTheRecordingAndStoresTheRows) {
    OpenOnMacroTab();
    ASSERT_TRUE(Driver().Click("macro_btn_starredio"));
    Tap(kScanA);
    ASSERT_TRUE(WaitRows(2));
    mouse->Unplug(sim::Connection::Cable);
    ASSERT_TRUE(WaitShown(kKindMouseCable, false));
    EXPECT_FALSE(window->IsRecording());
    EXPECT_FALSE(editor->IsRecording());
    EXPECT_FALSE(input.IsRunning());
    EXPECT_TRUE(Enabled(window->GetPaintManager().FindControl("device_select_layout")));
    EXPECT_TRUE(Control("macro_btn_starredio")->IsVisible());
    const std::vector<MacroEvent> stored = StoredRows();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_TRUE(stored[0].down);
    EXPECT_EQ(stored[0].button, 0x04);
    EXPECT_FALSE(stored[1].down);
}

TEST_F(MacroRecordingTest, WhereOnlyThisWindowIsSeenTheEditorSaysSoWhileRecording) {
    OpenOnMacroTab();
    // With SetSystemWide(false) the backend reports that only this window's input is seen. The
    // notice then shows the resource text, and only while recording.
    input.SetSystemWide(false);
    CControlUI* notice = Control("macro_record_notice");
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->IsVisible());
    ASSERT_TRUE(Driver().Click("macro_btn_starredio"));
    ASSERT_TRUE(window->IsRecording());
    EXPECT_TRUE(notice->IsVisible());
    const std::string text = CResourceManager::GetInstance().GetText("macro_record_window_only_text");
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(notice->GetText(), text);
    ASSERT_TRUE(Driver().Click("macro_btn_stopredio"));
    EXPECT_FALSE(notice->IsVisible());
}

TEST_F(MacroRecordingTest, TheActionMenusRecordingItemsInsertAfterOrReplaceTheSelectedRow) {
    OpenOnMacroTab();
    // No constant delay here, so the recorded delays depend on timing and only the keys and
    // directions are compared.
    ASSERT_TRUE(Driver().Click("macro_btn_starredio"));  // record the time: delays vary, the keys count
    Tap(kScanA);
    ASSERT_TRUE(WaitRows(2));
    ASSERT_TRUE(Driver().Click("macro_btn_stopredio"));

    // Replace: the last captured key wins; the row keeps its direction and delay.
    const MacroEvent first = editor->ActionRowEvent(0);
    // The edit item puts row 0 under recording, and the captured key replaces its button.
    RecordFromMenu("macro_action_edit");
    Tap(kScanB);
    ASSERT_TRUE(test::RunUntil([&] { return editor->ActionRowEvent(0).button == 0x05; }));
    ASSERT_TRUE(Driver().Click("macro_btn_stopredio"));
    // The release of A stays second, and its delay is expected to be 0.
    std::vector<Row> expected = {{true, 10, 0x05, first.delay}, {false, 10, 0x04, 0}};
    EXPECT_TRUE(SameRows(ListRows(), expected));
    EXPECT_TRUE(SameRows(StoredRows(), expected));

    // After the first row, without delays: the new rows follow it in capture
    // order, and the row before them gets no delay either.
    RecordFromMenu("redio_later_ignore_time");
    Tap(kScanC);
    // The press and release of C are added after row 0, which makes four rows.
    ASSERT_TRUE(WaitRows(4));
    ASSERT_TRUE(Driver().Click("macro_btn_stopredio"));
    // Row 0's delay also becomes 0, and the new rows sit between it and the release of A in
    // capture order.
    expected = {{true, 10, 0x05, 0}, {true, 10, 0x06, 0}, {false, 10, 0x06, 0}, {false, 10, 0x04, 0}};
    EXPECT_TRUE(SameRows(ListRows(), expected));
    EXPECT_TRUE(SameRows(StoredRows(), expected));
    // The edited macro reaches the mouse's macro memory in the same layout as the first test.
    const std::vector<uint8_t> image = ImageOf(expected);
    EXPECT_TRUE(test::RunUntil([&] { return mouse->Firmware().Read(MemoryRegion::Macro, 0, image.size()) == image; }));
}

// The keyboard's page holds the same editor: a recording started there goes
// into the keyboard's macro.
TEST_F(MacroRecordingTest, TheKeyboardPageRecordsIntoItsOwnEditor) {
    Open();
    sim::VirtualDevice& keyboard = Add(sim::DevicePresets::Keyboard());
    ASSERT_TRUE(keyboard.Plug(sim::Connection::Cable));
    ASSERT_TRUE(WaitShown(kKindKeyboardCable, true));
    ASSERT_TRUE(WaitConfigured(kKindKeyboardCable));
    CTorvaneUSBDevice* keyboardPage = Entry(kKindKeyboardCable)->Page();
    CPaintManagerUI& manager = window->GetPaintManager();
    // Searches only inside the keyboard page, so the names resolve to its own editor and not the
    // mouse page's.
    auto find = [&](const char* name) { return manager.FindSubControlByName(keyboardPage, name); };
    ASSERT_TRUE(Driver().Click(find("macro_Op_tab")));
    auto* keyboardEditor = dynamic_cast<CMacroControlUI*>(find("MacroControlItem"));
    ASSERT_NE(keyboardEditor, nullptr);
    // The panels lie below the keyboard's picture: scrolled to, as the user does.
    auto* pageLayout = dynamic_cast<CContainerUI*>(find("kb_page_layout"));
    ASSERT_NE(pageLayout, nullptr);
    // The layout is updated before scrolling so the container knows its size. Scrolling by one
    // client height brings the panels into view, and the second update moves the controls so the
    // driver's clicks land on them.
    manager.UpdateLayout();
    pageLayout->SetScrollPosY(manager.GetClientSize().cy);
    manager.UpdateLayout();
    responder.Answer(CMsgWnd::kClassName, "confirm_btn");
    ASSERT_TRUE(Driver().Click(find("macro_btn_name_add")));
    ASSERT_EQ(keyboardEditor->GetSelectedMacroIndex(), 0);

    // The start and stop go through the keyboard page's own buttons. The window's IsRecording
    // covers whichever editor started.
    ASSERT_TRUE(Driver().Click(find("macro_btn_starredio")));
    ASSERT_TRUE(window->IsRecording());
    EXPECT_TRUE(keyboardEditor->IsRecording());
    Tap(kScanB);
    // B's press and release give two rows.
    ASSERT_TRUE(test::RunUntil([&] { return keyboardEditor->RowCount() == 2; }));
    ASSERT_TRUE(Driver().Click(find("macro_btn_stopredio")));
    EXPECT_FALSE(window->IsRecording());

    // Reads the keyboard editor's folder from disk. Both rows must be type 10 with button 0x05,
    // one press followed by one release.
    MacroStore store;
    store.SetFolder(keyboardEditor->Store().GetFolder());
    store.Load();
    const std::vector<MacroEvent> stored = store.LoadEvents(0);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_TRUE(stored[0].down);
    EXPECT_FALSE(stored[1].down);
    for (const MacroEvent& event : stored) {
        EXPECT_EQ(event.type, 10);
        EXPECT_EQ(event.button, 0x05) << "B";
    }
}

}  // namespace
}  // namespace p905
