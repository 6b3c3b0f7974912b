// The real display: one SDL window for every visible skinned window
// (WindowImplBase) of the UI thread, kept in step with the window's
// position, size, title and visibility. Mouse, wheel, keyboard and text
// input (IME commits included) become the window messages the paint manager
// takes; the window's controls are painted with cairo into SDL's software
// window surface, and only what the paint manager invalidated is repainted
// and sent to the screen.
//
// Open() makes SDL do the waiting of the thread's message loop
// (SetThreadEventSource), so window messages, timers and SDL events are
// handled by one thread without polling. X11 and Wayland both work; under
// Wayland SDL's native driver is preferred.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/Result.h"
#include "platform/WindowMessages.h"
#include "ui/core/UIDefines.h"
#include "ui/render/CWindowPainter.h"

struct _cairo_surface;
struct SDL_Surface;
struct SDL_Rect;

union SDL_Event;
struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Cursor;

namespace p905 {

class CWindowWnd;
class CPaintManagerUI;

class CSdlDisplay {
public:
    CSdlDisplay();
    ~CSdlDisplay();
    CSdlDisplay(const CSdlDisplay&) = delete;
    CSdlDisplay& operator=(const CSdlDisplay&) = delete;

    // True when the environment names a display (DISPLAY or WAYLAND_DISPLAY).
    static bool HasDisplayEnvironment();

    // Starts SDL video on the calling thread (which must run the windows'
    // message loop) and takes over its waiting. Fails when no display opens.
    Result Open();
    void Close();
    bool IsOpen() const { return m_open; }

    // Brings the SDL windows in step and presents what changed; the loop's
    // waiting does this by itself, tests and drivers may call it directly.
    void Refresh();
    // Writes what the window shows now to a PNG file.
    Result SaveWindowPng(WindowHandle window, const std::string& path);
    // The SDL window of a window, or null while it is not shown.
    SDL_Window* NativeWindow(WindowHandle window) const;

private:
    struct Native;

    void Wait(uint32_t timeoutMs);
    void Reconcile();
    void Present(Native& native, CWindowWnd& window, CPaintManagerUI& manager);
    // The window shown in an SDL window, or 0.
    WindowHandle HandleOf(uint32_t sdlWindowId) const;
    WindowHandle KeyboardTarget(uint32_t sdlWindowId) const;

    // SDL events become the window messages of the window they concern.
    void Handle(const SDL_Event& event);
    // The screen's bounds and work area, for the windows and their menus.
    static void ReadDisplayGeometry();
    void OnWindowEvent(const SDL_Event& event);
    void Expose(Native& native);
    static CWindowPainter::Target PainterTarget(SDL_Surface* framebuffer);
    bool ShowFrame(Native& native, SDL_Surface* framebuffer, _cairo_surface* picture, CDuiRect dirty);
    static bool CopyToFramebuffer(_cairo_surface* picture, CDuiSize size, SDL_Rect area, SDL_Surface* framebuffer);
    void OnWindowMoved(WindowHandle hwnd, Native& native, int x, int y);
    void OnWindowResized(WindowHandle hwnd, Native& native, int width, int height);
    void OnMouseMotion(const SDL_Event& event);
    void OnMouseButton(const SDL_Event& event);
    static uint32_t ButtonMessage(WindowHandle hwnd, const SDL_Event& event);
    void TakeKeyboard(WindowHandle hwnd);
    void OnMouseWheel(const SDL_Event& event);
    void OnKey(const SDL_Event& event);
    void OnTextInput(const SDL_Event& event);
    void UpdateCursor(CPaintManagerUI& manager);

    bool m_open = false;
    bool m_firstFrameShown = false;
    uint32_t m_wakeEvent = 0;
    std::map<WindowHandle, std::unique_ptr<Native>> m_natives;
    SDL_Cursor* m_arrow = nullptr;
    SDL_Cursor* m_ibeam = nullptr;
    SDL_Cursor* m_hand = nullptr;
    SDL_Cursor* m_current = nullptr;
    WindowHandle m_keyboardWindow = 0;  // the window last clicked into
};

}  // namespace p905
