// Window styles, positions and placement flags as the window calls take them.
#pragma once

#include <cstdint>

#include "platform/WindowMessages.h"

namespace p905 {

// These style bits are ORed into Create's style. WS_VISIBLE makes Create show the window.
inline constexpr uint32_t WS_POPUP = 0x80000000;
inline constexpr uint32_t WS_CHILD = 0x40000000;
inline constexpr uint32_t WS_MINIMIZE = 0x20000000;
inline constexpr uint32_t WS_VISIBLE = 0x10000000;
inline constexpr uint32_t WS_CLIPSIBLINGS = 0x04000000;
inline constexpr uint32_t WS_CLIPCHILDREN = 0x02000000;
inline constexpr uint32_t WS_MAXIMIZE = 0x01000000;
inline constexpr uint32_t WS_CAPTION = 0x00C00000;
inline constexpr uint32_t WS_SYSMENU = 0x00080000;
inline constexpr uint32_t WS_MINIMIZEBOX = 0x00020000;
inline constexpr uint32_t WS_MAXIMIZEBOX = 0x00010000;
// Extended styles go in Create's separate exStyle word. WS_EX_NOACTIVATE keeps a window from
// becoming active when it is shown or pressed.
inline constexpr uint32_t WS_EX_TOPMOST = 0x00000008;
inline constexpr uint32_t WS_EX_TOOLWINDOW = 0x00000080;
inline constexpr uint32_t WS_EX_NOACTIVATE = 0x08000000;

// As an int this is the most negative value. Passing it as the size makes UsesDefaultSize true, so
// the skin's initial size applies.
inline constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

// These flags are ORed. MoveWindow adds SWP_NOZORDER, so its HWND_TOP leaves the z-order alone.
inline constexpr uint32_t SWP_NOSIZE = 0x0001;
inline constexpr uint32_t SWP_NOMOVE = 0x0002;
inline constexpr uint32_t SWP_NOZORDER = 0x0004;
inline constexpr uint32_t SWP_NOACTIVATE = 0x0010;
inline constexpr uint32_t SWP_FRAMECHANGED = 0x0020;
inline constexpr uint32_t SWP_SHOWWINDOW = 0x0040;
inline constexpr uint32_t SWP_HIDEWINDOW = 0x0080;

// Insert-after values of SetWindowPos.
inline constexpr WindowHandle HWND_TOP = 0;
// SetWindowPos compares insertAfter against these to set or clear the topmost state.
inline constexpr WindowHandle HWND_TOPMOST = static_cast<WindowHandle>(-1);
inline constexpr WindowHandle HWND_NOTOPMOST = static_cast<WindowHandle>(-2);

// Close defaults to IDOK, and ShowModal returns the value of the last close.
inline constexpr uintptr_t IDOK = 1;
inline constexpr uintptr_t IDCANCEL = 2;

// A class style a window may return from GetClassStyle, whose default is 0.
inline constexpr uint32_t CS_DBLCLKS = 0x0008;

}  // namespace p905
