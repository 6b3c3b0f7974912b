/*
 * Decodes hook records into RecordedInput through the macro tables. DecodeKey remembers the scan
 * code and extended flag of the last pressed key to drop auto-repeats. DecodeMouse remembers the
 * last mouse message it accepted to drop the same message arriving twice. Forget clears both
 * memories and is needed before a new recording.
 */
#include "macros/MacroInputDecoder.h"

#include "macros/HookRecords.h"
#include "macros/MacroTables.h"

namespace p905 {
namespace {

// Mouse table rows 6 and 7 are forward down and up, and rows 8 and 9 are back down and up. Only
// rows 0 to 5 are matched by message.
constexpr int kForwardDownRow = 6;
constexpr int kBackDownRow = 8;

// The mouse table row of a message: rows 0-5 by message, the X buttons by number.
int MouseRowOf(WParam message, const MouseHookRecord& record) {
    const auto& table = MacroTables::MacroMouseTable();
    if (message == hook::kXDown || message == hook::kXUp) {
        const int up = message == hook::kXUp ? 1 : 0;
        // The high word of mouseData holds the X button number. Example: forward on kXUp gives row
        // 6 + 1 = 7.
        const uint32_t number = record.mouseData >> 16;
        if (number == hook::kXButtonForward) return kForwardDownRow + up;
        if (number == hook::kXButtonBack) return kBackDownRow + up;
        return -1;
    }
    for (int row = 0; row < kForwardDownRow; ++row) {
        if (table[static_cast<size_t>(row)].message == message) return row;
    }
    return -1;
}

}  // namespace

std::optional<RecordedInput> MacroInputDecoder::DecodeKey(WParam wParam, LParam lParam) {
    if (lParam == 0) return std::nullopt;
    // lParam must point to a keyboard hook record that stays valid for this call.
    const auto& record = *reinterpret_cast<const KeyboardHookRecord*>(lParam);
    const bool press = wParam == hook::kKeyDown || wParam == hook::kSysKeyDown;
    const std::pair<uint32_t, bool> key{record.scanCode, (record.flags & hook::kExtendedFlag) != 0};
    if (press) {
        // Only the most recent press is remembered. After A and then B are pressed, A's repeats
        // are recorded again.
        if (pressedKey_ == key) return std::nullopt;  // the key repeats
        pressedKey_ = key;
    } else if (pressedKey_ == key) {
        pressedKey_.reset();
    }
    // The memory is updated even for keys with no table row, so their repeats are still tracked.
    const int row = MacroTables::KeyRowOfScanCode(static_cast<int32_t>(key.first), key.second);
    if (row < 0) return std::nullopt;
    const MacroKeyRow& entry = MacroTables::MacroKeyTable()[static_cast<size_t>(row)];
    return RecordedInput{entry.type, entry.button, press, true, entry.textId};
}

std::optional<RecordedInput> MacroInputDecoder::DecodeMouse(WParam wParam, LParam lParam,
                                                            const std::optional<ScreenRect>& stopButton) {
    if (lParam == 0) return std::nullopt;
    const auto& record = *reinterpret_cast<const MouseHookRecord*>(lParam);
    const int row = MouseRowOf(wParam, record);
    if (row < 0) return std::nullopt;
    // The row check comes first, so messages with no row never change lastMouseMessage_.
    if (wParam == lastMouseMessage_) return std::nullopt;
    // A stop-button click below still updates the memory before it is dropped.
    lastMouseMessage_ = wParam;
    if ((wParam == hook::kLeftDown || wParam == hook::kLeftUp) && stopButton &&
        stopButton->Contains(record.x, record.y)) {
        return std::nullopt;
    }
    const MacroMouseRow& entry = MacroTables::MacroMouseTable()[static_cast<size_t>(row)];
    // The low seven bits of the code are the type and bit 0x80 marks a press. Example: code 0x81
    // gives type 1, down.
    return RecordedInput{entry.code & 0x7F, entry.button, (entry.code & 0x80) != 0, false, entry.textId};
}

void MacroInputDecoder::Forget() {
    pressedKey_.reset();
    lastMouseMessage_ = 0;
}

}  // namespace p905
