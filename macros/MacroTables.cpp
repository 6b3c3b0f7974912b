/*
 * Holds the fixed key and mouse tables and answers lookups on them by row index. An event's Type
 * and Button (and, for moves, its direction) find the row that names it, and a keyboard scan code
 * with its extended flag finds the row recording should produce. TextIdOf turns either kind of row
 * into the label's text id. The tables are constexpr arrays in this file, handed out by reference,
 * so row indices stay the same for the life of the program. Every lookup is a linear scan that
 * returns the first matching row, so where two rows could match, their order in the table decides.
 */
#include "macros/MacroTables.h"

namespace p905 {
namespace {

// Text id, Type, Button (usage or modifier bit), scan code, extended.
constexpr std::array<MacroKeyRow, MacroTables::kKeyRows> kKeyTable = {{
        {"keyboard_key_LCtrl", 9, 0x01, 0x1D, false},
        {"keyboard_key_LShift", 9, 0x02, 0x2A, false},
        {"keyboard_key_LAlt", 9, 0x04, 0x38, false},
        {"keyboard_key_LWin", 9, 0x08, 0x5B, true},
        {"keyboard_key_RCtrl", 9, 0x10, 0x1D, true},
        {"keyboard_key_RShift", 9, 0x20, 0x36, true},
        {"keyboard_key_RAlt", 9, 0x40, 0x38, true},
        {"keyboard_key_RWin", 9, 0x80, 0x5C, true},
        {"keyboard_key_A", 10, 0x04, 0x1E, false},
        {"keyboard_key_B", 10, 0x05, 0x30, false},
        {"keyboard_key_C", 10, 0x06, 0x2E, false},
        {"keyboard_key_D", 10, 0x07, 0x20, false},
        {"keyboard_key_E", 10, 0x08, 0x12, false},
        {"keyboard_key_F", 10, 0x09, 0x21, false},
        {"keyboard_key_G", 10, 0x0A, 0x22, false},
        {"keyboard_key_H", 10, 0x0B, 0x23, false},
        {"keyboard_key_I", 10, 0x0C, 0x17, false},
        {"keyboard_key_J", 10, 0x0D, 0x24, false},
        {"keyboard_key_K", 10, 0x0E, 0x25, false},
        {"keyboard_key_L", 10, 0x0F, 0x26, false},
        {"keyboard_key_M", 10, 0x10, 0x32, false},
        {"keyboard_key_N", 10, 0x11, 0x31, false},
        {"keyboard_key_O", 10, 0x12, 0x18, false},
        {"keyboard_key_P", 10, 0x13, 0x19, false},
        {"keyboard_key_Q", 10, 0x14, 0x10, false},
        {"keyboard_key_R", 10, 0x15, 0x13, false},
        {"keyboard_key_S", 10, 0x16, 0x1F, false},
        {"keyboard_key_T", 10, 0x17, 0x14, false},
        {"keyboard_key_U", 10, 0x18, 0x16, false},
        {"keyboard_key_V", 10, 0x19, 0x2F, false},
        {"keyboard_key_W", 10, 0x1A, 0x11, false},
        {"keyboard_key_X", 10, 0x1B, 0x2D, false},
        {"keyboard_key_Y", 10, 0x1C, 0x15, false},
        {"keyboard_key_Z", 10, 0x1D, 0x2C, false},
        {"keyboard_key_1", 10, 0x1E, 0x02, false},
        {"keyboard_key_2", 10, 0x1F, 0x03, false},
        {"keyboard_key_3", 10, 0x20, 0x04, false},
        {"keyboard_key_4", 10, 0x21, 0x05, false},
        {"keyboard_key_5", 10, 0x22, 0x06, false},
        {"keyboard_key_6", 10, 0x23, 0x07, false},
        {"keyboard_key_7", 10, 0x24, 0x08, false},
        {"keyboard_key_8", 10, 0x25, 0x09, false},
        {"keyboard_key_9", 10, 0x26, 0x0A, false},
        {"keyboard_key_0", 10, 0x27, 0x0B, false},
        {"keyboard_key_Enter", 10, 0x28, 0x1C, false},
        {"keyboard_key_Esc", 10, 0x29, 0x01, false},
        {"keyboard_key_BackSpace", 10, 0x2A, 0x0E, false},
        {"keyboard_key_Tab", 10, 0x2B, 0x0F, false},
        {"keyboard_key_Space", 10, 0x2C, 0x39, false},
        {"keyboard_key_-", 10, 0x2D, 0x0C, false},
        {"keyboard_key_=", 10, 0x2E, 0x0D, false},
        {"keyboard_key_[", 10, 0x2F, 0x1A, false},
        {"keyboard_key_]", 10, 0x30, 0x1B, false},
        {"keyboard_key_xiegang", 10, 0x31, 0x2B, false},
        {"keyboard_key_;", 10, 0x33, 0x27, false},
        {"keyboard_key_'", 10, 0x34, 0x28, false},
        {"keyboard_key_`", 10, 0x35, 0x29, false},
        {"keyboard_key_<", 10, 0x36, 0x33, false},
        {"keyboard_key_.", 10, 0x37, 0x34, false},
        {"keyboard_key_/", 10, 0x38, 0x35, false},
        {"keyboard_key_Caplk", 10, 0x39, 0x3A, false},
        {"keyboard_key_F1", 10, 0x3A, 0x3B, false},
        {"keyboard_key_F2", 10, 0x3B, 0x3C, false},
        {"keyboard_key_F3", 10, 0x3C, 0x3D, false},
        {"keyboard_key_F4", 10, 0x3D, 0x3E, false},
        {"keyboard_key_F5", 10, 0x3E, 0x3F, false},
        {"keyboard_key_F6", 10, 0x3F, 0x40, false},
        {"keyboard_key_F7", 10, 0x40, 0x41, false},
        {"keyboard_key_F8", 10, 0x41, 0x42, false},
        {"keyboard_key_F9", 10, 0x42, 0x43, false},
        {"keyboard_key_F10", 10, 0x43, 0x44, false},
        {"keyboard_key_F11", 10, 0x44, 0x57, false},
        {"keyboard_key_F12", 10, 0x45, 0x58, false},
        {"keyboard_key_Print Scr", 10, 0x46, 0x37, true},
        {"keyboard_key_Scroll Lock", 10, 0x47, 0x46, false},
        {"keyboard_key_Pause", 10, 0x48, 0x45, false},
        {"keyboard_key_Insert", 10, 0x49, 0x52, true},
        {"keyboard_key_Home", 10, 0x4A, 0x47, true},
        {"keyboard_key_Page Up", 10, 0x4B, 0x49, true},
        {"keyboard_key_Delete", 10, 0x4C, 0x53, true},
        {"keyboard_key_End", 10, 0x4D, 0x4F, true},
        {"keyboard_key_Page Down", 10, 0x4E, 0x51, true},
        {"keyboard_key_Right", 10, 0x4F, 0x4D, true},
        {"keyboard_key_Left", 10, 0x50, 0x4B, true},
        {"keyboard_key_Down", 10, 0x51, 0x50, true},
        {"keyboard_key_Up", 10, 0x52, 0x48, true},
        {"keyboard_key_Num Lock", 10, 0x53, 0x45, true},
        {"keyboard_key_Num /", 10, 0x54, 0x35, true},
        {"keyboard_key_Num *", 10, 0x55, 0x37, false},
        {"keyboard_key_Num -", 10, 0x56, 0x4A, false},
        {"keyboard_key_Num +", 10, 0x57, 0x4E, false},
        {"keyboard_key_Num Enter", 10, 0x58, 0x1C, true},
        {"keyboard_key_Num 1", 10, 0x59, 0x4F, false},
        {"keyboard_key_Num 2", 10, 0x5A, 0x50, false},
        {"keyboard_key_Num 3", 10, 0x5B, 0x51, false},
        {"keyboard_key_Num 4", 10, 0x5C, 0x4B, false},
        {"keyboard_key_Num 5", 10, 0x5D, 0x4C, false},
        {"keyboard_key_Num 6", 10, 0x5E, 0x4D, false},
        {"keyboard_key_Num 7", 10, 0x5F, 0x47, false},
        {"keyboard_key_Num 8", 10, 0x60, 0x48, false},
        {"keyboard_key_Num 9", 10, 0x61, 0x49, false},
        {"keyboard_key_Num 0", 10, 0x62, 0x52, false},
        {"keyboard_key_Decimal", 10, 0x63, 0x53, false},
        {"keyboard_key_App", 10, 0x65, 0x5D, true},
        {"keyboard_key_K45", 10, 0x64, 0x56, false},
        {"keyboard_key_K56", 10, 0x87, 0x73, false},
        {"keyboard_key_K14", 10, 0x89, 0x7D, false},
        {"keyboard_key_K107", 10, 0x85, 0x7E, false},
        {"keyboard_key_K131", 10, 0x8B, 0x7B, false},
        {"keyboard_key_K132", 10, 0x8A, 0x79, false},
        {"keyboard_key_K133", 10, 0x88, 0x70, false},
        {"keyboard_key_K150", 10, 0x91, 0x71, false},
        {"keyboard_key_K151", 10, 0x90, 0x72, false},
        {"keyboard_key_K42", 10, 0x32, -1, false},
}};

// Mouse messages that recording matches against, one down and one up message per button. The extra
// pair is shared by two rows below, forward with button 0x10 and back with 0x08, so only the
// Button column tells those rows apart.
constexpr uint32_t kLeftDown = 0x0201, kLeftUp = 0x0202;
constexpr uint32_t kRightDown = 0x0204, kRightUp = 0x0205;
constexpr uint32_t kMiddleDown = 0x0207, kMiddleUp = 0x0208;
constexpr uint32_t kExtraDown = 0x020B, kExtraUp = 0x020C;

// Rows 0-9 pair a down row with code 0x81 (Code(true, 1)) and an up row with 0x01 (Code(false, 1))
// for each button. Rows 10-13 are moves, with no message and button -1, and only the code picks
// the row: Code(true, 4) = 128 + 4 = 0x84 finds mouse_move_to_left_text, and Code(false, 5) = 0x05
// finds mouse_move_to_down_text.
constexpr std::array<MacroMouseRow, MacroTables::kMouseRows> kMouseTable = {{
    {kLeftDown, 0x01, 0x81, "mouse_key_left"},
    {kLeftUp, 0x01, 0x01, "mouse_key_left"},
    {kRightDown, 0x02, 0x81, "mouse_key_right"},
    {kRightUp, 0x02, 0x01, "mouse_key_right"},
    {kMiddleDown, 0x04, 0x81, "mouse_key_middle"},
    {kMiddleUp, 0x04, 0x01, "mouse_key_middle"},
    {kExtraDown, 0x10, 0x81, "mouse_key_forward"},
    {kExtraUp, 0x10, 0x01, "mouse_key_forward"},
    {kExtraDown, 0x08, 0x81, "mouse_key_back"},
    {kExtraUp, 0x08, 0x01, "mouse_key_back"},
    {0, -1, 0x84, "mouse_move_to_left_text"},
    {0, -1, 0x04, "mouse_move_to_right_text"},
    {0, -1, 0x85, "mouse_move_to_up_text"},
    {0, -1, 0x05, "mouse_move_to_down_text"},
}};

// These must agree with the Type column of the tables: 9 for rows 0-7 of kKeyTable and 10 for the
// rest, while 1, 4 and 5 are the event types the mouse table serves.
constexpr int32_t kModifierType = 9;
constexpr int32_t kKeyType = 10;
constexpr int32_t kMouseButtonType = 1;
constexpr int32_t kMoveXType = 4;
constexpr int32_t kMoveYType = 5;

}  // namespace

// Both accessors return references to the namespace-scope constexpr arrays, which exist for the
// whole program, so callers may keep the references.
const std::array<MacroKeyRow, MacroTables::kKeyRows>& MacroTables::MacroKeyTable() { return kKeyTable; }

const std::array<MacroMouseRow, MacroTables::kMouseRows>& MacroTables::MacroMouseTable() { return kMouseTable; }

// The type selects which half of the table is searched, because modifier bits and key usages
// overlap. KeyRowOf(9, 0x04) finds row 2 (keyboard_key_LAlt), while KeyRowOf(10, 0x04) finds row 8
// (keyboard_key_A). Any other type leaves first and end at 0, so the loop does not run and the
// result is -1.
int MacroTables::KeyRowOf(int32_t type, int32_t button) {
    int first = 0;
    int end = 0;
    if (type == kModifierType) {
        end = kFirstKeyRow;
    } else if (type == kKeyType) {
        first = kFirstKeyRow;
        end = kKeyRows;
    }
    // Within each half every button value appears once, so the first match is the only one.
    for (int row = first; row < end; ++row) {
        if (kKeyTable[static_cast<size_t>(row)].button == button) return row;
    }
    return -1;
}

// Scan codes repeat across rows, and the extended flag tells them apart. 0x1D finds
// keyboard_key_LCtrl when not extended and keyboard_key_RCtrl when extended. In the same way 0x1C
// splits Enter from Num Enter, 0x45 splits Pause from Num Lock, 0x35 splits / from Num /, and 0x4F
// splits Num 1 from End.
int MacroTables::KeyRowOfScanCode(int32_t scanCode, bool extended) {
    for (int row = 0; row < kKeyRows; ++row) {
        const MacroKeyRow& key = kKeyTable[static_cast<size_t>(row)];
        // The scanCode >= 0 test keeps keyboard_key_K42 (scan code -1) from ever matching, so that
        // row is reached only through KeyRowOf.
        if (key.scanCode >= 0 && key.scanCode == scanCode && key.extended == extended) return row;
    }
    return -1;
}

int MacroTables::MouseRowOf(int32_t type, bool down, int32_t button) {
    // For buttons the down flag is not consulted. The first row with the button wins, and that is
    // the down row (row 0 for button 0x01). It carries the same text id as the up row, so TextIdOf
    // gives the same label either way.
    if (type == kMouseButtonType) {
        for (int row = 0; row < kFirstMoveRow; ++row) {
            if (kMouseTable[static_cast<size_t>(row)].button == button) return row;
        }
    } else if (type == kMoveXType || type == kMoveYType) {
        // For moves the button is ignored, and the row whose code column equals Code(down, type)
        // is chosen.
        for (int row = kFirstMoveRow; row < kMouseRows; ++row) {
            if (kMouseTable[static_cast<size_t>(row)].code == Code(down, type)) return row;
        }
    }
    // Reached for types other than 1, 4 and 5, and for a button or code that no row holds.
    return -1;
}

// Key rows are tried first, then mouse rows. The two never both match, because KeyRowOf answers
// only types 9 and 10 and MouseRowOf only types 1, 4 and 5. An event that no row names, such as
// type 10 with button 0x01, gives an empty view.
std::string_view MacroTables::TextIdOf(int32_t type, bool down, int32_t button) {
    if (const int key = KeyRowOf(type, button); key >= 0) return kKeyTable[static_cast<size_t>(key)].textId;
    if (const int mouse = MouseRowOf(type, down, button); mouse >= 0) {
        return kMouseTable[static_cast<size_t>(mouse)].textId;
    }
    return {};
}

}  // namespace p905
