/*
 * Connects the program's window objects to real SDL windows and feeds SDL input back to them as
 * window messages. Each Wait call first runs Refresh: Reconcile creates, moves, retitles, shows,
 * hides or destroys one Native per skinned window, and Present lays out and paints each shown
 * window through a CWindowPainter into the SDL window surface. Wait then blocks for SDL events,
 * and Handle turns them into posted messages such as mouse, key, character, focus and close. Open
 * must run first, because it installs Wait as the thread's event source; Close removes it again
 * and tears the windows down. m_natives, keyed by window handle, is the state every step shares.
 */
#include "ui/backend/CSdlDisplay.h"

#include <SDL.h>

#include <cairo.h>

#include <algorithm>
#include <cstdlib>

#include "platform/DebugOutput.h"
#include "ui/backend/CComboDropWnd.h"
#include "ui/controls/CComboUI.h"
#include "ui/core/CControlUI.h"
#include "ui/core/CPaintManagerUI.h"
#include "ui/core/UIMessages.h"
#include "ui/render/CWindowPainter.h"
#include "ui/window/WindowImplBase.h"
#include "ui/window/WindowStyles.h"

namespace p905 {

// Opens the drop-down popup of a combo of the window when it drops.
class CDropDownWatcher : public INotifyUI {
public:
    // The popup returned by Open manages its own lifetime, so the result is not kept.
    void Notify(TNotifyUI& msg) override {
        if (msg.sType != DUI_MSGTYPE_DROPDOWN) return;
        if (auto* combo = dynamic_cast<CComboUI*>(msg.pSender); combo != nullptr) CComboDropWnd::Open(combo);
    }
};

// Per-window SDL state. Erasing an entry from m_natives destroys its SDL window through the
// destructor.
struct CSdlDisplay::Native {
    SDL_Window* window = nullptr;
    // Registered on the window's manager in Reconcile and removed in Close, so that combos in that
    // window get their popup.
    CDropDownWatcher dropDowns;
    CDuiSize surfaceSize;  // the window surface the last frame went to
    std::unique_ptr<CWindowPainter> painter;
    // Points into the owning WindowImplBase, so it is valid only while that window exists.
    CPaintManagerUI* manager = nullptr;
    CDuiRect appliedRect;  // the rectangle last given to SDL
    std::string title;
    bool shown = false;
    bool mouseInside = false;
    bool layoutPosted = false;  // a WM_PAINT for the layout is on its way

    ~Native() {
        if (window != nullptr) SDL_DestroyWindow(window);
    }
};

namespace {

// An empty value counts as unset.
bool EnvSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// Translates SDL's current mouse buttons and Shift/Ctrl modifiers into MK_ flags; Alt is not
// reported.
uint16_t KeyState() {
    uint16_t state = 0;
    uint32_t buttons = SDL_GetMouseState(nullptr, nullptr);
    if (buttons & SDL_BUTTON(SDL_BUTTON_LEFT)) state |= MK_LBUTTON;
    if (buttons & SDL_BUTTON(SDL_BUTTON_RIGHT)) state |= MK_RBUTTON;
    if (buttons & SDL_BUTTON(SDL_BUTTON_MIDDLE)) state |= MK_MBUTTON;
    SDL_Keymod mod = SDL_GetModState();
    if (mod & KMOD_SHIFT) state |= MK_SHIFT;
    if (mod & KMOD_CTRL) state |= MK_CONTROL;
    return state;
}

// Virtual-key code of an SDL key; 0 for keys the controls never look at.
uint32_t VirtualKey(SDL_Keycode key) {
    // Letter and digit virtual keys equal their upper-case ASCII codes, so SDLK_c becomes 'C'.
    // F-keys count up from 0x70, so F5 gives 0x70 + 4 = 0x74.
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<uint32_t>('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return static_cast<uint32_t>('0' + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<uint32_t>(0x70 + (key - SDLK_F1));
    switch (key) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return VK_RETURN;
        case SDLK_ESCAPE: return VK_ESCAPE;
        case SDLK_BACKSPACE: return VK_BACK;
        case SDLK_TAB: return VK_TAB;
        case SDLK_DELETE: return VK_DELETE;
        case SDLK_HOME: return VK_HOME;
        case SDLK_END: return VK_END;
        case SDLK_PAGEUP: return VK_PRIOR;
        case SDLK_PAGEDOWN: return VK_NEXT;
        case SDLK_LEFT: return VK_LEFT;
        case SDLK_RIGHT: return VK_RIGHT;
        case SDLK_UP: return VK_UP;
        case SDLK_DOWN: return VK_DOWN;
        case SDLK_SPACE: return 0x20;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT: return 0x10;
        case SDLK_LCTRL:
        case SDLK_RCTRL: return 0x11;
        case SDLK_LALT:
        case SDLK_RALT: return 0x12;
        default: return 0;
    }
}

// Decodes UTF-8 text input into code points.
template <typename Sink>
void ForEachCodePoint(const char* text, Sink&& sink) {
    // The lead byte sets how many continuation bytes follow. For example, C3 A9 gives (0x03 << 6)
    // | 0x29 = 0xE9.
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p != 0) {
        char32_t cp = 0;
        int extra = 0;
        if (*p < 0x80) cp = *p;
        else if ((*p & 0xE0) == 0xC0) { cp = *p & 0x1F; extra = 1; }
        else if ((*p & 0xF0) == 0xE0) { cp = *p & 0x0F; extra = 2; }
        else if ((*p & 0xF8) == 0xF0) { cp = *p & 0x07; extra = 3; }
        else { ++p; continue; }
        ++p;
        bool valid = true;
        for (int i = 0; i < extra; ++i, ++p) {
            // A bad continuation byte, including the terminating zero, drops the sequence without
            // consuming that byte. The byte is then read again as a lead byte, so decoding never
            // runs past the end.
            if ((*p & 0xC0) != 0x80) { valid = false; break; }
            cp = (cp << 6) | (*p & 0x3F);
        }
        if (valid) sink(cp);
    }
}

}  // namespace

CSdlDisplay::CSdlDisplay() = default;

CSdlDisplay::~CSdlDisplay() {
    Close();
}

bool CSdlDisplay::HasDisplayEnvironment() {
    return EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY");
}

Result CSdlDisplay::Open() {
    // A second Open on an open display does nothing.
    if (m_open) return Result::Ok();
    if (!HasDisplayEnvironment()) return Result::Fail(1, "no display: neither DISPLAY nor WAYLAND_DISPLAY is set");
    // On Wayland sessions Wayland is tried before X11, unless the user picked a driver.
    if (EnvSet("WAYLAND_DISPLAY") && !EnvSet("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland,x11");
    // Termination signals stay the program's own (SDL would turn them into a
    // quit event that nothing here asks for, and the process would not end).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The first click on an unfocused window also reaches the controls instead of only focusing
    // the window.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    // The windows' pictures are drawn by cairo: SDL only copies them to the
    // screen. Without this SDL backs each window's framebuffer with a GPU
    // texture and loads the whole GL driver stack (tens of MB) to do so.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return Result::Fail(2, std::string("the display cannot be opened: ") + SDL_GetError());
    }
    // A private event type that wakes a blocked Wait; Handle discards it.
    m_wakeEvent = SDL_RegisterEvents(1);
    m_arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    m_ibeam = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_IBEAM);
    m_hand = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    ReadDisplayGeometry();
    // Lets window code ask for the global pointer position without knowing about SDL.
    CWindowWnd::SetPointerSource([]() -> std::optional<CDuiPoint> {
        int x = 0;
        int y = 0;
        SDL_GetGlobalMouseState(&x, &y);
        return CDuiPoint{x, y};
    });
    SDL_StartTextInput();
    m_open = true;
    // The wake callback captures the event type by value, not this, so it can post without
    // reaching into the display object.
    const uint32_t wakeEvent = m_wakeEvent;
    SetThreadEventSource([this](uint32_t timeoutMs) { Wait(timeoutMs); },
                         [wakeEvent] {
                             SDL_Event event{};
                             event.type = wakeEvent;
                             SDL_PushEvent(&event);
                         });
    return Result::Ok();
}

// Only the first display is read. Its x, y, w, h become left, top, right, bottom; when a query
// fails the previously stored bounds stay.
void CSdlDisplay::ReadDisplayGeometry() {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(0, &bounds) == 0) {
        CWindowWnd::SetDisplayBounds({bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h});
    }
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        CWindowWnd::SetWorkArea({usable.x, usable.y, usable.x + usable.w, usable.y + usable.h});
    }
}

void CSdlDisplay::Close() {
    if (!m_open) return;
    // The event source goes first, so nothing calls Wait on a display that is closing.
    SetThreadEventSource({}, {});
    CWindowWnd::SetPointerSource(nullptr);
    for (auto& [handle, native] : m_natives) {
        // Notifiers are removed only from windows that still exist, because the manager lives
        // inside its window.
        if (CWindowWnd::FromHandle(handle) != nullptr && native->manager != nullptr) {
            native->manager->RemoveNotifier(&native->dropDowns);
        }
    }
    // SDL windows are destroyed here, before the video subsystem quits.
    m_natives.clear();
    for (SDL_Cursor* cursor : {m_arrow, m_ibeam, m_hand}) {
        if (cursor != nullptr) SDL_FreeCursor(cursor);
    }
    m_arrow = m_ibeam = m_hand = m_current = nullptr;
    SDL_StopTextInput();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    m_open = false;
}

SDL_Window* CSdlDisplay::NativeWindow(WindowHandle window) const {
    auto it = m_natives.find(window);
    return it == m_natives.end() ? nullptr : it->second->window;
}

void CSdlDisplay::Wait(uint32_t timeoutMs) {
    Refresh();
    SDL_Event event;
    int got = 0;
    // 0xFFFFFFFF means wait forever. Other timeouts are clamped to the int range that SDL takes.
    if (timeoutMs == 0xFFFFFFFFu) got = SDL_WaitEvent(&event);
    else got = SDL_WaitEventTimeout(&event, static_cast<int>(std::min<uint32_t>(timeoutMs, 0x7FFFFFFF)));
    if (got == 0) return;
    // After the first event the queue is drained without blocking, so a burst of input is handled
    // in one call.
    Handle(event);
    while (SDL_PollEvent(&event) != 0) Handle(event);
}

void CSdlDisplay::Refresh() {
    if (!m_open) return;
    Reconcile();
    for (auto& [handle, native] : m_natives) {
        CWindowWnd* window = CWindowWnd::FromHandle(handle);
        if (window == nullptr || !native->shown) continue;
        // Windows that are hidden or already gone are skipped.
        Present(*native, *window, *native->manager);
    }
}

void CSdlDisplay::Reconcile() {
    std::map<WindowHandle, CWindowWnd*> live;
    for (CWindowWnd* window : CWindowWnd::AllWindows()) {
        // Only windows with a handle and a paint manager are mirrored.
        if (window->GetHWND() != 0 && dynamic_cast<WindowImplBase*>(window) != nullptr) live[window->GetHWND()] = window;
    }
    for (auto it = m_natives.begin(); it != m_natives.end();) {
        // Entries whose window has gone are erased, which destroys their SDL windows.
        if (live.count(it->first) == 0) it = m_natives.erase(it);
        else ++it;
    }
    for (auto& [handle, window] : live) {
        auto* skinned = dynamic_cast<WindowImplBase*>(window);
        const bool wantShown = window->IsWindowVisible() && !window->IsIconic();
        auto it = m_natives.find(handle);
        // No SDL window is created for a hidden window, nor for one with an empty rectangle. A
        // window that fails to create simply gets another attempt on the next pass.
        if (!wantShown && it == m_natives.end()) continue;
        const CDuiRect rc = window->GetWindowRect();
        if (it == m_natives.end()) {
            if (rc.IsEmpty()) continue;
            auto native = std::make_unique<Native>();
            // Framed needs both WS_CAPTION bits. Borderless windows with a parent, such as the
            // combo popup, stay off the taskbar and on top.
            const bool framed = (window->GetStyle() & WS_CAPTION) == WS_CAPTION;
            // Created hidden; the show step below decides whether the window appears in this same
            // pass.
            uint32_t flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
            if (!framed) flags |= SDL_WINDOW_BORDERLESS;
            if (!framed && window->GetParent() != 0) flags |= SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_ALWAYS_ON_TOP;
            native->title = window->GetWindowText();
            native->window = SDL_CreateWindow(native->title.c_str(), rc.left, rc.top, rc.GetWidth(), rc.GetHeight(), flags);
            if (native->window == nullptr) {
                DebugOutput::Write(std::string("SDL window cannot be created: ") + SDL_GetError());
                continue;
            }
            native->manager = &skinned->GetPaintManager();
            native->manager->AddNotifier(&native->dropDowns);
            native->painter = std::make_unique<CWindowPainter>(*native->manager);
            native->appliedRect = rc;
            it = m_natives.emplace(handle, std::move(native)).first;
        }
        Native& native = *it->second;
        // appliedRect holds what SDL last got, so SDL is called only for real changes. The move
        // and resize handlers update it too, so SDL's own changes are not sent back.
        if (rc != native.appliedRect && !rc.IsEmpty()) {
            if (rc.GetWidth() != native.appliedRect.GetWidth() || rc.GetHeight() != native.appliedRect.GetHeight()) {
                SDL_SetWindowSize(native.window, rc.GetWidth(), rc.GetHeight());
            }
            if (rc.left != native.appliedRect.left || rc.top != native.appliedRect.top) {
                SDL_SetWindowPosition(native.window, rc.left, rc.top);
            }
            native.appliedRect = rc;
        }
        if (std::string title = window->GetWindowText(); title != native.title) {
            native.title = title;
            SDL_SetWindowTitle(native.window, title.c_str());
        }
        if (wantShown && !native.shown) {
            SDL_ShowWindow(native.window);
            // Windows with WS_EX_NOACTIVATE are shown without being raised.
            if ((window->GetExStyle() & WS_EX_NOACTIVATE) == 0) SDL_RaiseWindow(native.window);
            native.shown = true;
            // A window that appears needs a full first frame.
            native.manager->Invalidate();
        } else if (!wantShown && native.shown) {
            SDL_HideWindow(native.window);
            native.shown = false;
        }
    }
}

void CSdlDisplay::Present(Native& native, CWindowWnd& window, CPaintManagerUI& manager) {
    if (manager.IsUpdateNeeded() && manager.GetRoot() != nullptr && !native.layoutPosted) {
        // Layout belongs to the window's own WM_PAINT handling. A layout that
        // is still pending after it (a tree that keeps asking) is done while
        // painting, so that the loop never spins on it.
        native.layoutPosted = window.PostMessage(WM_PAINT, 0, 0);
        // The frame is skipped for now; the next Refresh paints once the posted WM_PAINT has done
        // the layout.
        if (native.layoutPosted) return;
    }
    native.layoutPosted = false;
    SDL_Surface* framebuffer = SDL_GetWindowSurface(native.window);
    if (framebuffer == nullptr) {
        DebugOutput::Write(std::string("SDL window surface cannot be had: ") + SDL_GetError());
        return;
    }
    // The target is set on every frame because the surface can change after a resize.
    native.painter->SetTarget(PainterTarget(framebuffer));
    CDuiRect dirty = native.painter->Paint();
    cairo_surface_t* surface = native.painter->Surface();
    if (surface == nullptr) return;
    if (!ShowFrame(native, framebuffer, surface, dirty)) return;
    if (!m_firstFrameShown) {
        m_firstFrameShown = true;
        DebugOutput::Write("first frame presented");
    }
    UpdateCursor(manager);
    // Tells the input method where the focused edit box sits, so its candidate window appears next
    // to the text.
    if (CControlUI* focus = manager.GetFocus(); focus != nullptr && focus->GetInterface("Edit") != nullptr) {
        const CDuiRect& rc = focus->GetPos();
        SDL_Rect input{rc.left, rc.top, rc.GetWidth(), rc.GetHeight()};
        SDL_SetTextInputRect(&input);
    }
}

// The painter draws straight into SDL's software window surface when its
// pixels are laid out as cairo's (32-bit XRGB, as X11 gives), so a frame is
// held once; only the part that changed goes to the screen, so an animated
// spot costs its own few pixels, not the whole window, and no GL stack is
// loaded. Another layout gets the painter's own surface, copied part by part.
CWindowPainter::Target CSdlDisplay::PainterTarget(SDL_Surface* framebuffer) {
    // Any other pixel layout, or a surface that needs locking, yields an empty target, and the
    // painter then draws into a surface of its own.
    const SDL_PixelFormat* format = framebuffer->format;
    const bool cairoLayout = format->BytesPerPixel == 4 && format->Rmask == 0x00FF0000u &&
                             format->Gmask == 0x0000FF00u && format->Bmask == 0x000000FFu &&
                             !SDL_MUSTLOCK(framebuffer);
    if (!cairoLayout) return {};
    return {static_cast<unsigned char*>(framebuffer->pixels), framebuffer->pitch, {framebuffer->w, framebuffer->h}};
}

bool CSdlDisplay::ShowFrame(Native& native, SDL_Surface* framebuffer, _cairo_surface* picture, CDuiRect dirty) {
    const CDuiSize size = native.painter->Size();
    const CDuiSize targetSize{framebuffer->w, framebuffer->h};
    const bool drawnInPlace = cairo_image_surface_get_data(picture) == framebuffer->pixels;
    // A surface of a new size holds nothing yet, so the whole picture is marked dirty.
    if (native.surfaceSize != targetSize) {
        native.surfaceSize = targetSize;  // a new surface holds nothing yet
        dirty = {0, 0, size.cx, size.cy};
    }
    // The dirty area is clipped to both the picture and the framebuffer. For example, with a
    // picture of 800x600, a framebuffer of 640x480 and a dirty area of {600,400,900,700}, the
    // result is {600,400,640,480}.
    dirty.left = std::max(dirty.left, 0);
    dirty.top = std::max(dirty.top, 0);
    dirty.right = std::min({dirty.right, size.cx, framebuffer->w});
    dirty.bottom = std::min({dirty.bottom, size.cy, framebuffer->h});
    if (dirty.IsEmpty()) return false;
    SDL_Rect area{dirty.left, dirty.top, dirty.GetWidth(), dirty.GetHeight()};
    // A picture drawn in place is already in the framebuffer; only an off-screen picture is
    // copied.
    if (!drawnInPlace && !CopyToFramebuffer(picture, size, area, framebuffer)) return false;
    return SDL_UpdateWindowSurfaceRects(native.window, &area, 1) == 0;
}

bool CSdlDisplay::CopyToFramebuffer(_cairo_surface* picture, CDuiSize size, SDL_Rect area, SDL_Surface* framebuffer) {
    // Wraps the cairo pixels without copying them, so source must be freed before the picture
    // changes.
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
        cairo_image_surface_get_data(picture), size.cx, size.cy, 32, cairo_image_surface_get_stride(picture),
        SDL_PIXELFORMAT_ARGB8888);
    if (source == nullptr) return false;
    // No blending: the pixels are copied as they are, alpha included.
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    // A separate rectangle is passed because SDL_BlitSurface may change the destination rectangle.
    SDL_Rect placed = area;
    const bool copied = SDL_BlitSurface(source, &area, framebuffer, &placed) == 0;
    SDL_FreeSurface(source);
    return copied;
}

void CSdlDisplay::UpdateCursor(CPaintManagerUI& manager) {
    // The I-beam cursor shows over an enabled edit and the arrow everywhere else. SDL is called
    // only when the cursor changes.
    SDL_Cursor* wanted = m_arrow;
    if (CControlUI* hover = manager.GetHover(); hover != nullptr && hover->IsEnabled()) {
        if (hover->GetInterface("Edit") != nullptr) wanted = m_ibeam;
    }
    if (wanted != nullptr && wanted != m_current) {
        SDL_SetCursor(wanted);
        m_current = wanted;
    }
}

WindowHandle CSdlDisplay::HandleOf(uint32_t sdlWindowId) const {
    // Returns 0 for SDL windows that have no entry here.
    SDL_Window* window = SDL_GetWindowFromID(sdlWindowId);
    if (window == nullptr) return 0;
    for (const auto& [handle, native] : m_natives) {
        if (native->window == window) return handle;
    }
    return 0;
}

WindowHandle CSdlDisplay::KeyboardTarget(uint32_t sdlWindowId) const {
    // Keys go to the window SDL names; without one, to the window last clicked.
    if (WindowHandle hwnd = HandleOf(sdlWindowId); hwnd != 0) return hwnd;
    // The last clicked window counts only while it still has an entry.
    return m_natives.count(m_keyboardWindow) != 0 ? m_keyboardWindow : 0;
}

void CSdlDisplay::Handle(const SDL_Event& event) {
    // The wake event type is assigned at run time, so it cannot be a case label and is checked
    // here.
    if (event.type == m_wakeEvent) return;
    switch (event.type) {
        case SDL_WINDOWEVENT: OnWindowEvent(event); break;
        case SDL_DISPLAYEVENT: ReadDisplayGeometry(); break;
        case SDL_MOUSEMOTION: OnMouseMotion(event); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: OnMouseButton(event); break;
        case SDL_MOUSEWHEEL: OnMouseWheel(event); break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: OnKey(event); break;
        case SDL_TEXTINPUT: OnTextInput(event); break;
        default: break;
    }
}

void CSdlDisplay::OnWindowEvent(const SDL_Event& event) {
    WindowHandle hwnd = HandleOf(event.window.windowID);
    if (hwnd == 0) return;
    // HandleOf only returns handles found in m_natives, so this never adds an entry.
    Native& native = *m_natives[hwnd];
    switch (event.window.event) {
        // Closing goes through the window's own system command handling instead of destroying the
        // window.
        case SDL_WINDOWEVENT_CLOSE: PostMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0); break;
        case SDL_WINDOWEVENT_EXPOSED: Expose(native); break;
        case SDL_WINDOWEVENT_MOVED: OnWindowMoved(hwnd, native, event.window.data1, event.window.data2); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            OnWindowResized(hwnd, native, event.window.data1, event.window.data2);
            break;
        case SDL_WINDOWEVENT_ENTER: native.mouseInside = true; break;
        case SDL_WINDOWEVENT_LEAVE:
            native.mouseInside = false;
            PostMessage(hwnd, WM_MOUSELEAVE, 0, 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: PostMessage(hwnd, WM_SETFOCUS, 0, 0); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: PostMessage(hwnd, WM_KILLFOCUS, 0, 0); break;
        default: break;
    }
}

void CSdlDisplay::Expose(Native& native) {
    if (native.manager != nullptr) native.manager->Invalidate();
    // A width of zero means no frame was ever shown, so there is nothing to show again.
    if (native.surfaceSize.cx == 0) return;
    // The window surface still holds the last frame: show it whole again.
    if (SDL_UpdateWindowSurface(native.window) != 0) return;
    if (!m_firstFrameShown) {
        m_firstFrameShown = true;
        DebugOutput::Write("first frame presented");
    }
}

void CSdlDisplay::OnWindowMoved(WindowHandle hwnd, Native& native, int x, int y) {
    // appliedRect is updated first, so Reconcile does not move the SDL window back.
    native.appliedRect = {x, y, x + native.appliedRect.GetWidth(), y + native.appliedRect.GetHeight()};
    if (CWindowWnd* window = CWindowWnd::FromHandle(hwnd); window != nullptr) {
        window->SetWindowPos(HWND_TOP, x, y, -1, -1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void CSdlDisplay::OnWindowResized(WindowHandle hwnd, Native& native, int width, int height) {
    // A size that matches appliedRect comes from Reconcile's own SDL_SetWindowSize and is ignored.
    if (native.appliedRect.GetWidth() == width && native.appliedRect.GetHeight() == height) return;
    native.appliedRect.right = native.appliedRect.left + width;
    native.appliedRect.bottom = native.appliedRect.top + height;
    if (CWindowWnd* window = CWindowWnd::FromHandle(hwnd); window != nullptr) {
        window->SetWindowPos(HWND_TOP, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void CSdlDisplay::OnMouseMotion(const SDL_Event& event) {
    if (WindowHandle hwnd = HandleOf(event.motion.windowID); hwnd != 0) {
        PostMessage(hwnd, WM_MOUSEMOVE, KeyState(), MakePointLParam(event.motion.x, event.motion.y));
    }
}

uint32_t CSdlDisplay::ButtonMessage(WindowHandle hwnd, const SDL_Event& event) {
    const bool down = event.type == SDL_MOUSEBUTTONDOWN;
    switch (event.button.button) {
        case SDL_BUTTON_LEFT: {
            CWindowWnd* window = CWindowWnd::FromHandle(hwnd);
            // A second click becomes a double-click only if the window's class has CS_DBLCLKS;
            // otherwise it arrives as a plain button-down.
            const bool dbl = down && event.button.clicks >= 2 && window != nullptr &&
                             (window->GetClassStyle() & CS_DBLCLKS) != 0;
            return dbl ? WM_LBUTTONDBLCLK : (down ? WM_LBUTTONDOWN : WM_LBUTTONUP);
        }
        case SDL_BUTTON_RIGHT: return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        case SDL_BUTTON_MIDDLE: return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
        // Buttons other than left, right and middle produce no message.
        default: return 0;
    }
}

void CSdlDisplay::OnMouseButton(const SDL_Event& event) {
    WindowHandle hwnd = HandleOf(event.button.windowID);
    if (hwnd == 0) return;
    const uint32_t msg = ButtonMessage(hwnd, event);
    if (msg == 0) return;
    const bool down = event.type == SDL_MOUSEBUTTONDOWN;
    // The window keeps the mouse while a button is held (drags leave it),
    // and a window clicked into takes the keyboard (some desktops, and
    // X servers without a window manager, do not hand it over).
    SDL_CaptureMouse(down ? SDL_TRUE : SDL_FALSE);
    if (down) TakeKeyboard(hwnd);
    PostMessage(hwnd, msg, KeyState(), MakePointLParam(event.button.x, event.button.y));
    if (!down && event.button.button == SDL_BUTTON_RIGHT) {
        // A context menu request follows the release of the right button, with the window handle
        // in wParam.
        PostMessage(hwnd, WM_CONTEXTMENU, hwnd, MakePointLParam(event.button.x, event.button.y));
    }
}

void CSdlDisplay::TakeKeyboard(WindowHandle hwnd) {
    m_keyboardWindow = hwnd;
    if (SDL_Window* native = NativeWindow(hwnd); native != nullptr && SDL_GetKeyboardFocus() != native) {
        SDL_SetWindowInputFocus(native);
    }
}

void CSdlDisplay::OnMouseWheel(const SDL_Event& event) {
    WindowHandle hwnd = HandleOf(event.wheel.windowID);
    if (hwnd == 0) return;
    int x = 0;
    int y = 0;
    // The position is read from SDL's mouse state, not from the wheel event.
    SDL_GetMouseState(&x, &y);
    // One notch is 120 units. For example, y = -1 gives -120, stored in the high word as 0xFF88
    // with the key state in the low word. Purely horizontal scrolling gives 0 and is dropped.
    int delta = event.wheel.y * 120;
    if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) delta = -delta;
    if (delta == 0) return;
    WParam wParam = (static_cast<WParam>(static_cast<uint16_t>(static_cast<int16_t>(delta))) << 16) | KeyState();
    PostMessage(hwnd, WM_MOUSEWHEEL, wParam, MakePointLParam(x, y));
}

void CSdlDisplay::OnKey(const SDL_Event& event) {
    WindowHandle hwnd = KeyboardTarget(event.key.windowID);
    if (hwnd == 0) return;
    uint32_t vk = VirtualKey(event.key.keysym.sym);
    // SDL's scan codes are the USB HID usages of the keyboard page.
    const auto scancode = static_cast<uint32_t>(event.key.keysym.scancode);
    const uint32_t usage = scancode <= 0xFF ? scancode : 0;
    // Keys with neither a virtual key nor a usage below 0x100 are dropped.
    if (vk == 0 && usage == 0) return;
    const bool down = event.type == SDL_KEYDOWN;
    PostMessage(hwnd, down ? WM_KEYDOWN : WM_KEYUP, vk, MakeKeyLParam(usage));
    // Backspace edits text as a character, as it does on other systems.
    if (down && vk == VK_BACK) PostMessage(hwnd, WM_CHAR, VK_BACK, 1);
}

void CSdlDisplay::OnTextInput(const SDL_Event& event) {
    WindowHandle hwnd = KeyboardTarget(event.text.windowID);
    if (hwnd == 0) return;
    // Each decoded code point is posted as its own WM_CHAR.
    ForEachCodePoint(event.text.text, [hwnd](char32_t cp) { PostMessage(hwnd, WM_CHAR, cp, 1); });
}

Result CSdlDisplay::SaveWindowPng(WindowHandle window, const std::string& path) {
    auto it = m_natives.find(window);
    // Only windows that have been shown on the display have a painter to save from.
    if (it == m_natives.end() || it->second->painter == nullptr) return Result::Fail(1, "the window is not shown");
    return it->second->painter->SavePng(path);
}

}  // namespace p905
