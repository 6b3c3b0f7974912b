// The key and mouse tables that give every macro event its text: each row
// holds the language text id of its label and the event ("Type", "Button")
// it stands for, with the keyboard scan code (and extended flag) or the mouse
// message by which recording recognises the input.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace p905 {

struct MacroKeyRow {
    std::string_view textId;
    int32_t type;        // 9 modifier, 10 key
    int32_t button;
    int32_t scanCode;    // -1: the row only names events read from files
    bool extended;
};

struct MacroMouseRow {
    uint32_t message;    // 0: no mouse message (moves)
    int32_t button;      // -1 for moves
    uint8_t code;        // (1 for "down", 0 for "up") * 128 + Type
    std::string_view textId;
};

class MacroTables {
public:
    static constexpr int kKeyRows = 114;
    static constexpr int kMouseRows = 14;
    // Rows 0-7 are the modifiers; rows from 8 on are keys.
    static constexpr int kFirstKeyRow = 8;
    // Rows 0-9 are buttons; rows 10-13 are moves.
    static constexpr int kFirstMoveRow = 10;

    static const std::array<MacroKeyRow, kKeyRows>& MacroKeyTable();
    static const std::array<MacroMouseRow, kMouseRows>& MacroMouseTable();

    // The key row that names an event of type 9 or 10; -1 when none does.
    static int KeyRowOf(int32_t type, int32_t button);
    // The key row that the keyboard hook's scan code stands for; -1 when none.
    static int KeyRowOfScanCode(int32_t scanCode, bool extended);
    // The mouse row that names an event of type 1, 4 or 5; -1 when none does.
    static int MouseRowOf(int32_t type, bool down, int32_t button);
    // The text id of an event's label; empty when no row names it.
    static std::string_view TextIdOf(int32_t type, bool down, int32_t button);
    // The direction-and-type code of a mouse row.
    static constexpr uint8_t Code(bool down, int32_t type) {
        return static_cast<uint8_t>((down ? 128 : 0) + type);
    }
};

}  // namespace p905
