#include "panels/KeyFunctionTables.h"

#include <array>

namespace p905 {
namespace {

using T = KeyFunctionTables;

// Left, middle, right, forward, back.
constexpr std::array<KeyBytes, 5> kMouseButtons = {{
    {T::kTypeMouseButton, 0x01, 0}, {T::kTypeMouseButton, 0x04, 0}, {T::kTypeMouseButton, 0x02, 0},
    {T::kTypeMouseButton, 0x10, 0}, {T::kTypeMouseButton, 0x08, 0},
}};

constexpr std::array<KeyBytes, 3> kDpiActions = {{{T::kTypeDpi, 1, 0}, {T::kTypeDpi, 2, 0}, {T::kTypeDpi, 3, 0}}};

// Power, sleep, wake.
constexpr std::array<KeyBytes, 3> kSystemKeys = {{{T::kTypeSystem, 1, 0}, {T::kTypeSystem, 2, 0}, {T::kTypeSystem, 4, 0}}};

constexpr KeyBytes Consumer(uint16_t usage) {
    return {T::kTypeMedia, static_cast<uint8_t>(usage & 0xFF), static_cast<uint8_t>(usage >> 8)};
}

// HID consumer-page usages, low byte in P1.
constexpr std::array<KeyBytes, 18> kMediaKeys = {{
    Consumer(0x0183),  // AL Consumer Control Configuration
    Consumer(0x00CD),  // Play/Pause
    Consumer(0x00B7),  // Stop
    Consumer(0x00B6),  // Scan Previous Track
    Consumer(0x00B5),  // Scan Next Track
    Consumer(0x00EA),  // Volume Decrement
    Consumer(0x00E9),  // Volume Increment
    Consumer(0x00E2),  // Mute
    Consumer(0x0223),  // AC Home
    Consumer(0x0227),  // AC Refresh
    Consumer(0x0226),  // AC Stop
    Consumer(0x0224),  // AC Back
    Consumer(0x0225),  // AC Forward
    Consumer(0x022A),  // AC Bookmarks
    Consumer(0x0221),  // AC Search
    Consumer(0x0194),  // AL Local Machine Browser
    Consumer(0x0192),  // AL Calculator
    Consumer(0x018A),  // AL Email Reader
}};

// Right Ctrl with a keyboard usage: O, N, Z, S, C, X, V, F, A, - and =.
constexpr uint8_t kRightCtrl = 0x10;
constexpr std::array<KeyBytes, 11> kShortcuts = {{
    {T::kTypeKey, kRightCtrl, 0x12}, {T::kTypeKey, kRightCtrl, 0x11}, {T::kTypeKey, kRightCtrl, 0x1D},
    {T::kTypeKey, kRightCtrl, 0x16}, {T::kTypeKey, kRightCtrl, 0x06}, {T::kTypeKey, kRightCtrl, 0x1B},
    {T::kTypeKey, kRightCtrl, 0x19}, {T::kTypeKey, kRightCtrl, 0x09}, {T::kTypeKey, kRightCtrl, 0x04},
    {T::kTypeKey, kRightCtrl, 0x2D}, {T::kTypeKey, kRightCtrl, 0x2E},
}};

}  // namespace

std::span<const KeyBytes> KeyFunctionTables::MouseButtons() { return kMouseButtons; }
std::span<const KeyBytes> KeyFunctionTables::DpiActions() { return kDpiActions; }
std::span<const KeyBytes> KeyFunctionTables::SystemKeys() { return kSystemKeys; }
std::span<const KeyBytes> KeyFunctionTables::MediaKeys() { return kMediaKeys; }
std::span<const KeyBytes> KeyFunctionTables::Shortcuts() { return kShortcuts; }

std::span<const KeyBytes> KeyFunctionTables::TableOf(int code) {
    switch (code) {
        case kMouseButton: return kMouseButtons;
        case kDpi: return kDpiActions;
        case kMedia: return kMediaKeys;
        case kSystem: return kSystemKeys;
        case kShortcut: return kShortcuts;
        default: return {};
    }
}

int KeyFunctionTables::IndexOf(std::span<const KeyBytes> table, KeyBytes bytes) {
    for (size_t i = 0; i < table.size(); ++i) {
        if (table[i] == bytes) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace p905
