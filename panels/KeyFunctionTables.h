// The functions a key of a mouse or keyboard can be given in the key
// assignment panel: the function codes its function combo carries, the
// assignment types, and the tables that turn a choice in one of its combos
// into the three assignment bytes (type, first and second parameter) and
// back. The profile keeps the three bytes packed in one integer.
#pragma once

#include <cstdint>
#include <span>

namespace p905 {

struct KeyBytes {
    uint8_t type = 0;
    uint8_t p1 = 0;
    uint8_t p2 = 0;
    friend constexpr bool operator==(const KeyBytes&, const KeyBytes&) = default;
};

class KeyFunctionTables {
public:
    // Function codes: the user data of the function combo's items and the
    // page index of the panel's tab layout.
    enum Code : int {
        kNoCode = -1,
        kDefault = 0,
        kMouseButton = 1,
        kSwing = 2,
        kWheel = 3,
        kDpi = 4,
        kFire = 5,
        kKeyboardKey = 6,
        kMedia = 7,
        kSystem = 8,
        kMacro = 9,
        kGunKey = 10,
        kShortcut = 11,
    };
    static constexpr int kCodeCount = 12;

    // Assignment types.
    static constexpr uint8_t kTypeMouseButton = 0x10;
    static constexpr uint8_t kTypeSwing = 0x11;
    static constexpr uint8_t kTypeWheel = 0x12;
    static constexpr uint8_t kTypeDpi = 0x13;
    static constexpr uint8_t kTypeFire = 0x14;
    static constexpr uint8_t kTypeKey = 0x20;
    static constexpr uint8_t kTypeMedia = 0x30;
    static constexpr uint8_t kTypeSystem = 0x40;
    static constexpr uint8_t kTypeMacro = 0x70;        // P2: run mode 0-3
    static constexpr uint8_t kTypeMacroRepeat = 0x71;  // P2: repeat count
    static constexpr uint8_t kTypeGunKey = 0x72;
    static constexpr uint8_t kTypeShortcut = 0xB0;

    // Modifier bits of a keyboard-key assignment's P1 that the modifier
    // options stand for (left Ctrl, Shift, Alt, Win); a P1 above them is a
    // shortcut.
    static constexpr uint8_t kHighestModifierBit = 0x08;
    // The run modes of the macro mode combo; the last one repeats the macro
    // the number of times its count edit holds.
    static constexpr int kMacroModes = 5;
    static constexpr int kRepeatMode = 4;
    // Kind 1 (a keyboard by cable) offers neither DPI actions nor gun keys.
    static constexpr int kKeyboardByCable = 1;

    // Combo index -> bytes, for the combos whose items are fixed functions.
    static std::span<const KeyBytes> MouseButtons();
    static std::span<const KeyBytes> DpiActions();
    static std::span<const KeyBytes> SystemKeys();
    static std::span<const KeyBytes> MediaKeys();
    static std::span<const KeyBytes> Shortcuts();
    // The table whose combo a code chooses from: empty for codes without one.
    static std::span<const KeyBytes> TableOf(int code);
    // The first index whose entry equals the bytes; -1 when none does.
    static int IndexOf(std::span<const KeyBytes> table, KeyBytes bytes);

    // (type << 16) | (P1 << 8) | P2, as the profile's "Assignment" holds it.
    static constexpr uint32_t Pack(KeyBytes bytes) {
        return (static_cast<uint32_t>(bytes.type) << 16) | (static_cast<uint32_t>(bytes.p1) << 8) | bytes.p2;
    }
    static constexpr KeyBytes Unpack(uint32_t value) {
        return {static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
    }
};

}  // namespace p905
