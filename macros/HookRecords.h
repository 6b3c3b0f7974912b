// What the input hook hands its target window with each event: the message
// (wParam) and a record (lParam points to it, valid only during the call),
// laid out as the hook records of the design: the key record with the scan
// code at byte 4 and the flags at byte 8 (bit 0: extended key), the mouse
// record with the cursor in screen coordinates at bytes 0 and 4 and the
// X button number in the high 16 bits of the field at byte 20.
#pragma once

#include <cstddef>
#include <cstdint>

namespace p905 {

namespace hook {
// wParam of the keyboard messages: a press is one of the two down messages.
inline constexpr uint32_t kKeyDown = 0x0100;
inline constexpr uint32_t kKeyUp = 0x0101;
inline constexpr uint32_t kSysKeyDown = 0x0104;
inline constexpr uint32_t kSysKeyUp = 0x0105;
// wParam of the mouse messages.
inline constexpr uint32_t kLeftDown = 0x0201;
inline constexpr uint32_t kLeftUp = 0x0202;
inline constexpr uint32_t kRightDown = 0x0204;
inline constexpr uint32_t kRightUp = 0x0205;
inline constexpr uint32_t kMiddleDown = 0x0207;
inline constexpr uint32_t kMiddleUp = 0x0208;
inline constexpr uint32_t kXDown = 0x020B;
inline constexpr uint32_t kXUp = 0x020C;
// X button numbers.
inline constexpr uint16_t kXButtonBack = 1;
inline constexpr uint16_t kXButtonForward = 2;
// Bit 0 of the key record's flags.
inline constexpr uint32_t kExtendedFlag = 0x01;
// Virtual keys of the lock keys, whose state the system keeps changing.
inline constexpr uint32_t kVkCapital = 0x14;
inline constexpr uint32_t kVkNumLock = 0x90;
inline constexpr uint32_t kVkScroll = 0x91;
}  // namespace hook

struct KeyboardHookRecord {
    uint32_t vkCode = 0;  // set for the lock keys only
    uint32_t scanCode = 0;
    uint32_t flags = 0;
    uint32_t time = 0;
    uintptr_t extraInfo = 0;
};
static_assert(offsetof(KeyboardHookRecord, scanCode) == 4);
static_assert(offsetof(KeyboardHookRecord, flags) == 8);

struct MouseHookRecord {
    int32_t x = 0;
    int32_t y = 0;
    uint32_t window = 0;
    uint32_t hitTestCode = 0;
    uint32_t extraInfo = 0;
    uint32_t mouseData = 0;  // high 16 bits: the X button number
};
static_assert(offsetof(MouseHookRecord, mouseData) == 20);

}  // namespace p905
