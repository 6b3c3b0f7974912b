// Recording through the whole hook path with a scripted backend: key repeat,
// the table lookups, the stop button, the delay rules of the three record
// modes, insertion before and after the selected row, the 60-row limit,
// replacing a row's key, and events around the stop.
#include <gtest/gtest.h>

#include "macros/MacroTables.h"
#include "tests/macros/RecordingRig.h"

namespace p905 {
namespace {

using test::RecordingRig;

// These are the scan codes the rig feeds in; the tables record kA as button 0x04 and kB as button
// 0x05.
constexpr uint16_t kA = 0x1E;
constexpr uint16_t kB = 0x30;
constexpr uint16_t kCtrl = 0x1D;
constexpr uint16_t kCapsLock = 0x3A;

// Row holds the four fields the tests compare and leaves out each event's text; the stream
// operator lets gtest print rows that do not match.
struct Row {
    bool down;
    int32_t type;
    int32_t button;
    uint16_t delay;
    friend bool operator==(const Row&, const Row&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Row& row) {
        return out << (row.down ? "down" : "up") << " type " << row.type << " button " << row.button << " delay "
                   << row.delay;
    }
};

std::vector<Row> RowsOf(const test::VectorRows& rows) {
    std::vector<Row> out;
    for (const MacroEvent& event : rows.rows) out.push_back({event.down, event.type, event.button, event.delay});
    return out;
}

// The first make of A becomes one down row, and the 30 repeats after it add nothing, so holding a
// key records exactly one press and one release.
TEST(MacroRecorderTest, AKeyHeldForASecondGivesOnePressAndOneRelease) {
    RecordingRig rig;
    ASSERT_EQ(rig.Start(CDeviceHook::kModeAppend, MacroRecorder::kNoDelay), 1);
    // About 30 repeats a second after the first press.
    for (int i = 0; i < 31; ++i) rig.Key(kA, false, true);
    rig.Key(kA, false, false);
    EXPECT_EQ(RowsOf(rig.rows), (std::vector<Row>{{true, 10, 0x04, 0}, {false, 10, 0x04, 0}}));
}

TEST(MacroRecorderTest, KeysAndButtonsAreRecordedAsTheTablesName) {
    struct Case {
        const char* what;
        InputEvent press;
        int32_t type;
        int32_t button;
    };
    // The extended flag decides which table entry a scan code maps to. Ctrl gives 0x10 when
    // extended and 0x01 when not, and 0x45 is Num Lock when extended and Pause when not. Ctrl and
    // Shift record as type 9, other keys as type 10 and mouse buttons as type 1.
    const Case cases[] = {
        {"Right Ctrl", InputEvent::Key(kCtrl, true, true), 9, 0x10},
        {"Left Ctrl", InputEvent::Key(kCtrl, false, true), 9, 0x01},
        {"Right Shift", InputEvent::Key(0x36, true, true), 9, 0x20},
        {"Caps Lock", InputEvent::Key(kCapsLock, false, true), 10, 0x39},
        {"Num Lock", InputEvent::Key(0x45, true, true), 10, 0x53},
        {"Pause", InputEvent::Key(0x45, false, true), 10, 0x48},
        {"keypad Enter", InputEvent::Key(0x1C, true, true), 10, 0x58},
        {"left button", InputEvent::Button(InputButton::Left, true, 1, 1), 1, 0x01},
        {"right button", InputEvent::Button(InputButton::Right, true, 1, 1), 1, 0x02},
        {"middle button", InputEvent::Button(InputButton::Middle, true, 1, 1), 1, 0x04},
        {"back button", InputEvent::Button(InputButton::Back, true, 1, 1), 1, 0x08},
        {"forward button", InputEvent::Button(InputButton::Forward, true, 1, 1), 1, 0x10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingRig rig;
        ASSERT_EQ(rig.Start(CDeviceHook::kModeAppend, MacroRecorder::kNoDelay), 1);
        InputEvent release = c.press;
        release.press = false;
        rig.Play(c.press);
        rig.Play(release);
        EXPECT_EQ(RowsOf(rig.rows), (std::vector<Row>{{true, c.type, c.button, 0}, {false, c.type, c.button, 0}}));
        // After the press and the release are appended, the selection sits on the last row, index
        // 1.
        EXPECT_EQ(rig.rows.selected, 1);
    }
}

TEST(MacroRecorderTest, KeysWithoutATableRowAreDropped) {
    RecordingRig rig;
    ASSERT_EQ(rig.Start(CDeviceHook::kModeAppend, MacroRecorder::kNoDelay), 1);
    // Only pairs of scan code and extended flag that have a table row are recorded, so an extended
    // 0x1E is dropped even though 0x1E alone is A.
    rig.Tap(0x20, true);  // Mute
    rig.Tap(0x7F);
    rig.Tap(0x1E, true);  // A's scan code, but extended
    EXPECT_TRUE(rig.rows.rows.empty());
    rig.Tap(kB);
    EXPECT_EQ(rig.rows.RowCount(), 2);
}

TEST(MacroRecorderTest, TheLeftClickOnTheStopButtonIsNotRecordedARightClickIs) {
    RecordingRig rig;
    rig.stopButton = ScreenRect{100, 200, 180, 230};
    ASSERT_EQ(rig.Start(CDeviceHook::kModeAppend, MacroRecorder::kNoDelay), 1);
    // A left click inside the stop button's rectangle is not recorded, while a right click in the
    // same spot is. x equal to the right edge, 180, counts as outside, so that left click is
    // recorded.
    rig.Click(InputButton::Left, 120, 210);
    EXPECT_TRUE(rig.rows.rows.empty());
    rig.Click(InputButton::Right, 120, 210);
    rig.Click(InputButton::Left, 180, 210);  // the right edge lies outside
    EXPECT_EQ(RowsOf(rig.rows), (std::vector<Row>{{true, 1, 0x02, 0},
                                                  {false, 1, 0x02, 0},
                                                  {true, 1, 0x01, 0},
                                                  {false, 1, 0x01, 0}}));
}

TEST(MacroRecorderTest, RecordTimeGivesEachRowTheTimeToTheNextEvent) {
    RecordingRig rig;
    rig.now = 5000;
    ASSERT_EQ(rig.Start(CDeviceHook::kModeAppend, MacroRecorder::kRecordTime), 1);
    // The press row gets 5250 - 5100 = 150 ms, the time to the next event. The newest row holds 0
    // until another event arrives.
    rig.now = 5100;
    rig.Key(kA, false, true);
    rig.now = 5250;
    rig.Key(kA, false, false);
    // The 100 ms before the first press are not stored.
    EXPECT_EQ(RowsOf(rig.rows), (std::vector<Row>{{true, 10, 0x04, 150}, {false, 10, 0x04, 0}}));

    // A long pause is cut to the largest delay.
    rig.now += 70000;
    rig.Key(kB, false, true);
    EXPECT_EQ(rig.rows.rows[1].delay, 65535);
}

TEST(MacroRecorderTest, ConstantAndNoDelayModesGiveEveryRowTheSameDelay) {
    // Both modes receive 25 as the constant. Only the constant-delay mode uses it, and the
    // no-delay mode writes 0 on every row whatever the time between events.
    for (const auto& [mode, delay] : {std::pair{MacroRecorder::kConstantDelay, 25}, {MacroRecorder::kNoDelay, 0}}) {
        SCOPED_TRACE(mode);
        RecordingRig rig;
        ASSERT_EQ(rig.Start(CDeviceHook::kModeAppend, mode, 25), 1);
        rig.now = 300;
        rig.Tap(kA);
        rig.now = 900;
        rig.Tap(kB);
        ASSERT_EQ(rig.rows.RowCount(), 4);
        for (const MacroEvent& event : rig.rows.rows) EXPECT_EQ(event.delay, delay);
    }
}

TEST(MacroRecorderTest, RecordingAfterTheSelectedRowInsertsInCaptureOrder) {
    RecordingRig rig;
    // Fill rows all carry a delay of 7, as the full-list test also shows; rows[1] keeps that 7
    // here.
    rig.rows.Fill(5);
    rig.rows.selected = 1;  // the second row
    // A first recording: nothing was recorded before, so the selected row keeps its delay.
    rig.now = 1000;
    ASSERT_EQ(rig.Start(CDeviceHook::kModeAfter, MacroRecorder::kRecordTime), 1);
    rig.now = 1040;
    rig.Key(kA, false, true);
    rig.now = 1100;
    rig.Key(kA, false, false);
    // In this first recording, the 40 ms before A's press is dropped. A's press row gets 1100 -
    // 1040 = 60, and the new rows go in right after the selected row, leaving the selection on the
    // last one inserted.
    rig.Stop();
    std::vector<Row> rows = RowsOf(rig.rows);
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[1], (Row{true, 10, 0x04, 7}));
    EXPECT_EQ(rows[2], (Row{true, 10, 0x04, 60}));
    EXPECT_EQ(rows[3], (Row{false, 10, 0x04, 0}));
    EXPECT_EQ(rig.rows.selected, 3);

    // Recorded before: the selected row gets the time from the start to the first event.
    rig.rows.selected = 1;
    // Because this rig has recorded before, the selected row gets 2300 - 2000 = 300 ms. B's two
    // rows go in after it, and the A rows from the first recording move down to index 4.
    rig.now = 2000;
    ASSERT_EQ(rig.Start(CDeviceHook::kModeAfter, MacroRecorder::kRecordTime), 1);
    rig.now = 2300;
    rig.Tap(kB);
    rows = RowsOf(rig.rows);
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_EQ(rows[1].delay, 300);
    EXPECT_EQ(rows[2], (Row{true, 10, 0x05, 0}));
    EXPECT_EQ(rows[3], (Row{false, 10, 0x05, 0}));
    EXPECT_EQ(rows[4], (Row{true, 10, 0x04, 60}));
}

TEST(MacroRecorderTest, RecordingBeforeTheSelectedRowKeepsItSelected) {
    RecordingRig rig;
    rig.rows.Fill(2);
    rig.rows.selected = 0;
    // The recorded rows go in above the selected row and take the constant 30. The row they go
    // before keeps its 7, and the selection moves with it to index 2.
    ASSERT_EQ(rig.Start(CDeviceHook::kModeBefore, MacroRecorder::kConstantDelay, 30), 1);
    rig.Tap(kB);
    std::vector<Row> rows = RowsOf(rig.rows);
    ASSERT_EQ(rows.size(), 4u);
    // The inserted rows get the constant delay; the row they go before keeps its own.
    EXPECT_EQ(rows[0], (Row{true, 10, 0x05, 30}));
    EXPECT_EQ(rows[1], (Row{false, 10, 0x05, 30}));
    EXPECT_EQ(rows[2], (Row{true, 10, 0x04, 7}));
    EXPECT_EQ(rig.rows.selected, 2);
}

TEST(MacroRecorderTest, InsertingNeedsASelectedRow) {
    // No row is selected after Fill here, and in each of the three modes that need a selected row
    // a tap and a click add nothing, so the count stays 3.
    for (const int mode : {CDeviceHook::kModeBefore, CDeviceHook::kModeAfter, CDeviceHook::kModeReplace}) {
        RecordingRig rig;
        rig.rows.Fill(3);
        ASSERT_EQ(rig.Start(mode, MacroRecorder::kNoDelay), 1);
        rig.Tap(kA);
        rig.Click(InputButton::Left);
        EXPECT_EQ(rig.rows.RowCount(), 3) << "mode " << mode;
    }
}

// With 60 rows already present, each of the four new events adds a row with empty text. The delays
// of the existing rows stay at 7.
TEST(MacroRecorderTest, AFullListGrowsByBlankRows) {
    RecordingRig rig;
    rig.rows.Fill(60);
    ASSERT_EQ(rig.Start(CDeviceHook::kModeAppend, MacroRecorder::kRecordTime), 1);
    rig.Tap(kB);
    rig.Click(InputButton::Right);
    ASSERT_EQ(rig.rows.RowCount(), 64);
    for (int row = 60; row < 64; ++row) EXPECT_TRUE(rig.rows.rows[static_cast<size_t>(row)].text.empty());
    for (int row = 0; row < 60; ++row) EXPECT_EQ(rig.rows.rows[static_cast<size_t>(row)].delay, 7);
}

TEST(MacroRecorderTest, TheReplaceModeChangesTheSelectedRowsKeyToTheLastInput) {
    RecordingRig rig;
    rig.rows.rows = {MacroDocument::MakeEvent(MacroEventType::Key, true, 0x04, 10),
                     MacroDocument::MakeEvent(MacroEventType::Key, false, 0x04, 20)};
    rig.rows.selected = 1;
    // Each input replaces only the type and button of selected row 1; its direction (up) and its
    // delay of 20 stay. The last input wins: Right Ctrl first, then the Back button, and the row
    // count stays 2.
    ASSERT_EQ(rig.Start(CDeviceHook::kModeReplace, MacroRecorder::kNoDelay), 1);
    rig.Key(kCtrl, true, true);
    EXPECT_EQ(RowsOf(rig.rows)[1], (Row{false, 9, 0x10, 20}));
    rig.Key(kCtrl, true, false);
    rig.Click(InputButton::Back);
    EXPECT_EQ(RowsOf(rig.rows), (std::vector<Row>{{true, 10, 0x04, 10}, {false, 1, 0x08, 20}}));
}

TEST(MacroRecorderTest, EventsAfterTheStopAreIgnored) {
    RecordingRig rig;
    ASSERT_EQ(rig.Start(CDeviceHook::kModeAppend, MacroRecorder::kNoDelay), 1);
    rig.Key(kA, false, true);
    // Seen by the backend before the stop, handled after it.
    rig.backend.Play(InputEvent::Key(kA, false, false));
    rig.Stop();
    PumpPendingMessages();
    rig.Tap(kB);
    EXPECT_EQ(RowsOf(rig.rows), (std::vector<Row>{{true, 10, 0x04, 0}}));
}

// A was still held when the first recording stopped, yet the next recording records A's next make
// as a new press instead of treating it as a repeat, which makes two rows.
TEST(MacroRecorderTest, AKeyStillHeldWhenARecordingEndedIsRecordedInTheNext) {
    RecordingRig rig;
    ASSERT_EQ(rig.Start(CDeviceHook::kModeAppend, MacroRecorder::kNoDelay), 1);
    rig.Key(kA, false, true);
    rig.Stop();  // A's release comes after the stop
    ASSERT_EQ(rig.Start(CDeviceHook::kModeAppend, MacroRecorder::kNoDelay), 1);
    rig.Key(kA, false, true);
    EXPECT_EQ(rig.rows.RowCount(), 2);
}

}  // namespace
}  // namespace p905
