// The key and mouse tables: every row is found again by its own event and by
// its own scan code (a repeated or mistyped row breaks that), and the events
// recording and files produce get the texts the editor shows.
#include "macros/MacroTables.h"

#include <gtest/gtest.h>

#include <string>

namespace p905 {
namespace {

TEST(MacroTablesTest, EveryKeyRowIsFoundByItsEventAndByItsScanCode) {
    const auto& table = MacroTables::MacroKeyTable();
    for (int row = 0; row < MacroTables::kKeyRows; ++row) {
        const MacroKeyRow& key = table[static_cast<size_t>(row)];
        SCOPED_TRACE(std::string(key.textId));
        EXPECT_EQ(key.type, row < MacroTables::kFirstKeyRow ? 9 : 10);
        EXPECT_EQ(MacroTables::KeyRowOf(key.type, key.button), row);
        // The last row only names events read from files.
        if (row < MacroTables::kKeyRows - 1) {
            EXPECT_EQ(MacroTables::KeyRowOfScanCode(key.scanCode, key.extended), row);
        } else {
            EXPECT_EQ(key.scanCode, -1);
        }
    }
}

TEST(MacroTablesTest, EventsAreNamedByTheirRow) {
    struct Case {
        int32_t type;
        bool down;
        int32_t button;
        std::string textId;
    };
    const Case cases[] = {
        {9, true, 0x01, "keyboard_key_LCtrl"},
        {9, false, 0x80, "keyboard_key_RWin"},
        {9, true, 0x03, ""},  // two modifier bits name no row
        {10, true, 0x04, "keyboard_key_A"},
        {10, false, 0x31, "keyboard_key_xiegang"},
        {10, true, 0x32, "keyboard_key_K42"},
        {10, true, 0x01, ""},  // a modifier's bit is not a key usage
        {10, true, 0x65, "keyboard_key_App"},
        {1, true, 0x01, "mouse_key_left"},
        {1, false, 0x01, "mouse_key_left"},
        {1, true, 0x10, "mouse_key_forward"},
        {1, false, 0x08, "mouse_key_back"},
        {1, true, 0x20, ""},
        {4, true, 30, "mouse_move_to_left_text"},
        {4, false, 30, "mouse_move_to_right_text"},
        {5, true, 255, "mouse_move_to_up_text"},
        {5, false, 0, "mouse_move_to_down_text"},
        {2, true, 0x01, ""},  // read from files, never named
        {3, false, 0x01, ""},
        {0, true, 0x04, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MacroTables::TextIdOf(c.type, c.down, c.button), c.textId)
            << "type " << c.type << " down " << c.down << " button " << c.button;
    }
}

TEST(MacroTablesTest, ScanCodesTellKeysApartByTheExtendedFlag) {
    struct Case {
        int32_t scanCode;
        bool extended;
        std::string textId;
    };
    const Case cases[] = {
        {0x1D, false, "keyboard_key_LCtrl"},   {0x1D, true, "keyboard_key_RCtrl"},
        {0x1C, false, "keyboard_key_Enter"},   {0x1C, true, "keyboard_key_Num Enter"},
        {0x45, false, "keyboard_key_Pause"},   {0x45, true, "keyboard_key_Num Lock"},
        {0x52, true, "keyboard_key_Insert"},   {0x52, false, "keyboard_key_Num 0"},
        {0x37, true, "keyboard_key_Print Scr"}, {0x37, false, "keyboard_key_Num *"},
        {0x5C, false, ""},                     {0x00, false, ""},
    };
    for (const Case& c : cases) {
        const int row = MacroTables::KeyRowOfScanCode(c.scanCode, c.extended);
        const std::string textId = row < 0 ? "" : std::string(MacroTables::MacroKeyTable()[static_cast<size_t>(row)].textId);
        EXPECT_EQ(textId, c.textId) << std::hex << c.scanCode << " extended " << c.extended;
    }
}

TEST(MacroTablesTest, MouseRowsCarryTheirMessageAndCode) {
    const auto& table = MacroTables::MacroMouseTable();
    for (int row = 0; row < MacroTables::kMouseRows; ++row) {
        const MacroMouseRow& mouse = table[static_cast<size_t>(row)];
        SCOPED_TRACE(std::string(mouse.textId));
        const bool down = (mouse.code & 0x80) != 0;
        if (row < MacroTables::kFirstMoveRow) {
            // Press rows come first, each followed by its release.
            EXPECT_EQ(down, row % 2 == 0);
            EXPECT_EQ(mouse.code & 0x7F, 1);
            if (down) {
                const MacroMouseRow& release = table[static_cast<size_t>(row + 1)];
                EXPECT_EQ(release.message, mouse.message + 1);
                EXPECT_EQ(release.button, mouse.button);
                EXPECT_EQ(release.textId, mouse.textId);
            }
        } else {
            EXPECT_EQ(MacroTables::MouseRowOf(mouse.code & 0x7F, down, 7), row);
            EXPECT_EQ(mouse.message, 0u);
        }
    }
    EXPECT_EQ(table[6].message, 0x020Bu);
    EXPECT_EQ(table[9].message, 0x020Cu);
}

}  // namespace
}  // namespace p905
