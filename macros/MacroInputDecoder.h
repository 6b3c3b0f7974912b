// Turns one input-hook message into the macro action it records: the key
// record's scan code and extended flag, or the mouse message, looked up in
// the macro tables. Each recording handler owns one decoder, whose memory
// drops the presses of a key that auto-repeats and a mouse message that
// comes twice in a row.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/WindowMessages.h"

namespace p905 {

struct RecordedInput {
    int32_t type = 0;    // 9 modifier, 10 key, 1 mouse button
    int32_t button = 0;  // modifier bit, key usage or button bit
    bool down = false;
    bool keyboard = false;
    std::string_view textId;
};

// A rectangle in screen coordinates; right and bottom lie outside.
struct ScreenRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    bool Contains(int32_t x, int32_t y) const { return x >= left && x < right && y >= top && y < bottom; }
};

class MacroInputDecoder {
public:
    // wParam: the keyboard message; lParam: the key record. Nothing for a
    // repeated press and for keys the key table has no row for.
    std::optional<RecordedInput> DecodeKey(WParam wParam, LParam lParam);
    // wParam: the mouse message; lParam: the mouse record. Nothing for other
    // messages, other X buttons, the same message twice in a row, and a left
    // press or release on the stop button (the click that ends the recording).
    std::optional<RecordedInput> DecodeMouse(WParam wParam, LParam lParam, const std::optional<ScreenRect>& stopButton);
    // Forgets the remembered key and mouse message.
    void Forget();

private:
    std::optional<std::pair<uint32_t, bool>> pressedKey_;
    WParam lastMouseMessage_ = 0;
};

}  // namespace p905
