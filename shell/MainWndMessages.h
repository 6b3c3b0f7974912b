// The main window's own message numbers. The numbers
// are fixed: device pages, the settings window and other programs send them
// by number.
#pragma once

#include <cstdint>

#include "platform/WindowMessages.h"

namespace p905 {

// Internal messages, in the WM_USER range (the tray's 0x401 and the menu's 0x479
// are the UI library's UWM_TRAY_NOTIFY and UWM_MENU_COMMAND).
inline constexpr uint32_t UWM_KEY_HOOK = 0x41E;              // 1 start, 0 stop the key capture
inline constexpr uint32_t UWM_SETTING_PROGRESS = 0xC00;      // shows "setting_progress"
inline constexpr uint32_t UWM_LANGUAGE_CHANGED = 0xC11;      // language index / 0
inline constexpr uint32_t UWM_DEVICE_ARRIVED = 0xC12;        // row of the working device table / 0
inline constexpr uint32_t UWM_DEVICE_REMOVED = 0xC13;        // row / 0
inline constexpr uint32_t UWM_OPEN_SETTINGS = 0xC15;         // opens the settings window, centred
inline constexpr uint32_t UWM_UPDATE_SEEN = 0xC16;           // clears the update mark of "setbtn"
inline constexpr uint32_t UWM_LIGHT_SYNC_CHANGED = 0xC17;    // the lighting clock: the synchronised pages changed
inline constexpr uint32_t UWM_PAGE_SETTINGS_REREAD = 0xD00;  // no effect in the main window
inline constexpr uint32_t UWM_PAGE_STATUS_POLLED = 0xD01;    // no effect in the main window
inline constexpr uint32_t UWM_PAGE_SPARE = 0xD02;            // no effect in the main window
inline constexpr uint32_t UWM_ENTRY_LINK_CHANGED = 0xD03;    // entry index / 0 lost, 1 found
inline constexpr uint32_t UWM_START_UPDATE = 0xD04;          // device-dependent / firmware version
inline constexpr uint32_t UWM_DEVICE_LINK_STATE = 0xD05;     // 1 link ok, 0 link error

}  // namespace p905
