// One action of a macro: a key or mouse button pressed or released, or a
// relative mouse move, with the pause that follows it. The event's own JSON
// object travels with it as text, so members this program does not know
// survive a load and a store.
#pragma once

#include <cstdint>
#include <string>

namespace p905 {

// The kinds of action an action file holds ("Type").
enum class MacroEventType : int32_t {
    MouseButton = 1,  // "Button": 0x01 left, 0x02 right, 0x04 middle, 0x10 forward, 0x08 back
    MoveX = 4,        // "Button": distance 0-255; "down" = to the left, "up" = to the right
    MoveY = 5,        // "Button": distance 0-255; "down" = up, "up" = down
    Modifier = 9,     // "Button": the modifier's bit of the boot keyboard report
    Key = 10,         // "Button": the key's usage on the Keyboard/Keypad page
};

struct MacroEvent {
    bool down = false;    // "Action": "down", anything else is "up"
    int32_t button = 0;   // "Button"
    int32_t type = 0;     // "Type"; files may hold values outside MacroEventType
    uint16_t delay = 0;   // "Delay": pause after the action in milliseconds
    // The event's JSON object as styled text; empty for a blank row, which
    // ends the macro when it is stored.
    std::string text;
};

}  // namespace p905
