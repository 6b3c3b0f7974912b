/*
 * Runs each window's message-driven life: every CWindowWnd owns a handle from CreateWindowHandle,
 * is entered in a registry shared by the process, and gets its messages through Dispatch. Dispatch
 * closes popups, blocks input to disabled owners and activates clicked windows before calling
 * HandleMessage. Creation sends WM_CREATE and WM_SIZE; destruction sends WM_DESTROY and
 * WM_NCDESTROY and ends in OnFinalMessage, where a subclass may delete itself. A handler may
 * destroy or delete its window, so methods that send messages keep a copy of the shared m_alive
 * flag and the handle and stop when either has changed. ShowModal runs a nested loop until the
 * handle is gone and returns the wParam of the last WM_CLOSE.
 */
#include "ui/window/CWindowWnd.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "ui/core/UIMessages.h"

namespace p905 {

namespace {

// Window state shared by the process and guarded by lock: handles mapped to objects, the open
// popups, the active handle, the display (1920×1080 until SetDisplayBounds), the work area, and
// the two hooks.
struct Registry {
    std::mutex lock;
    std::map<WindowHandle, CWindowWnd*> windows;
    std::vector<CWindowWnd*> popups;
    WindowHandle active = 0;
    CDuiRect display{0, 0, 1920, 1080};
    CDuiRect workArea;  // empty: the display bounds
    CWindowWnd::PointerSource pointer;
    CWindowWnd::ModalHook modalHook;
};

Registry& Windows() {
    // A function-local static, made on first use, so it is ready whatever order static objects are
    // initialised in.
    static Registry registry;
    return registry;
}

// Relies on the message constants forming the two contiguous ranges checked here.
bool IsInputMessage(uint32_t msg) {
    return (msg >= WM_MOUSEMOVE && msg <= WM_XBUTTONUP) || (msg >= WM_KEYDOWN && msg <= WM_CHAR) ||
           msg == WM_CONTEXTMENU;
}

bool IsButtonDown(uint32_t msg) {
    // Only the left button's double click counts as a press.
    return msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN || msg == WM_LBUTTONDBLCLK ||
           msg == WM_XBUTTONDOWN;
}

}  // namespace

CWindowWnd::CWindowWnd() = default;

CWindowWnd::~CWindowWnd() {
    *m_alive = false;
    UnregisterPopup(this);
    // No WM_DESTROY or OnFinalMessage is sent on this path; only the registry entry and the handle
    // go.
    if (m_hWnd != 0) {
        // Destroyed without DestroyWindow: the handle must not outlive its target.
        {
            std::lock_guard<std::mutex> guard(Windows().lock);
            Windows().windows.erase(m_hWnd);
            if (Windows().active == m_hWnd) Windows().active = 0;
        }
        DestroyWindowHandle(m_hWnd);
        m_hWnd = 0;
    }
}

WindowHandle CWindowWnd::Create(WindowHandle parent, std::string_view name, uint32_t style, uint32_t exStyle,
                                const CDuiRect& rc) {
    return Create(parent, name, style, exStyle, rc.left, rc.top, rc.GetWidth(), rc.GetHeight());
}

WindowHandle CWindowWnd::Create(WindowHandle parent, std::string_view name, uint32_t style, uint32_t exStyle, int x,
                                int y, int cx, int cy) {
    // A window that already has a handle refuses a second Create and returns 0.
    if (m_hWnd != 0) return 0;
    m_hWndParent = parent;
    m_sTitle = name;
    m_dwStyle = style;
    m_dwExStyle = exStyle;
    m_bTopmost = (exStyle & WS_EX_TOPMOST) != 0;
    // CW_USEDEFAULT places the window at 0 and sizes it to 0, and is remembered in m_bDefaultSize;
    // negative sizes also become 0. Example: x=10, y=20, cx=400 and cy=CW_USEDEFAULT give {10, 20,
    // 410, 20}.
    m_bDefaultSize = cx == CW_USEDEFAULT || cy == CW_USEDEFAULT;
    int left = x == CW_USEDEFAULT ? 0 : x;
    int top = y == CW_USEDEFAULT ? 0 : y;
    int width = cx == CW_USEDEFAULT ? 0 : std::max(0, cx);
    int height = cy == CW_USEDEFAULT ? 0 : std::max(0, cy);
    m_rcWindow = {left, top, left + width, top + height};
    m_rcRestore = m_rcWindow;
    m_bDestroying = false;

    m_hWnd = CreateWindowHandle(&m_target);
    if (m_hWnd == 0) return 0;
    {
        std::lock_guard<std::mutex> guard(Windows().lock);
        Windows().windows[m_hWnd] = this;
    }
    WindowHandle created = m_hWnd;
    auto alive = m_alive;
    // A result of -1 from WM_CREATE refuses the window. The window is destroyed unless the handler
    // already destroyed or deleted it, and either way Create returns 0.
    if (SendMessage(WM_CREATE, 0, 0) == -1) {
        if (*alive && m_hWnd == created) DestroyWindow();
        return 0;
    }
    if (!*alive || m_hWnd != created) return 0;
    SendMessage(WM_SIZE, 0, MakePointLParam(m_rcWindow.GetWidth(), m_rcWindow.GetHeight()));
    if ((style & WS_VISIBLE) != 0) ShowWindow(true, (exStyle & WS_EX_NOACTIVATE) == 0);
    // The first layout (and "windowinit") comes with the first paint, shown or not.
    PostMessage(WM_PAINT, 0, 0);
    return created;
}

void CWindowWnd::DestroyWindow() {
    // m_bDestroying stops a second entry, for example from a WM_CLOSE or WM_DESTROY handler;
    // Create clears it again.
    if (m_hWnd == 0 || m_bDestroying) return;
    m_bDestroying = true;
    WindowHandle hwnd = m_hWnd;
    // Windows owned by this one go before it.
    for (CWindowWnd* other : AllWindows()) {
        // AllWindows returns a copy, so the registry may change during this loop.
        if (other != this && other->GetParent() == hwnd && other->GetHWND() != 0) other->DestroyWindow();
    }
    if (GetActiveWindow() == hwnd) {
        CWindowWnd* parent = FromHandle(m_hWndParent);
        // Activation passes to the parent only when the parent is visible; otherwise no window is
        // active.
        SetActiveWindow(parent != nullptr && parent->IsWindowVisible() ? m_hWndParent : 0);
    }
    auto alive = m_alive;
    SendMessage(WM_DESTROY, 0, 0);
    // If a handler deleted the object, the destroy ends here and nothing of the object may be
    // touched.
    if (!*alive) return;
    SendMessage(WM_NCDESTROY, 0, 0);
    if (!*alive) return;
    m_bVisible = false;
    // m_hWnd is cleared before the handle is freed, so no further message is sent through it.
    m_hWnd = 0;
    {
        std::lock_guard<std::mutex> guard(Windows().lock);
        Windows().windows.erase(hwnd);
        if (Windows().active == hwnd) Windows().active = 0;
    }
    UnregisterPopup(this);
    DestroyWindowHandle(hwnd);
    if (m_dispatchDepth > 0) {
        // Called from inside one of its own messages: the object must live
        // until that handling has unwound.
        m_bFinalPending = true;
        m_hWndFinal = hwnd;
        return;
    }
    OnFinalMessage(hwnd);  // last: it may delete the object
}

void CWindowWnd::ShowWindow(bool show, bool takeFocus) {
    if (m_hWnd == 0) return;
    // WM_SHOWWINDOW is sent only on a change; a handler that destroys the window ends the call.
    if (m_bVisible != show) {
        m_bVisible = show;
        WindowHandle self = m_hWnd;
        auto alive = m_alive;
        SendMessage(WM_SHOWWINDOW, show ? 1 : 0, 0);
        if (!*alive || m_hWnd != self) return;
    }
    // Activation is requested even when the window was already shown, unless the window has
    // WS_EX_NOACTIVATE.
    if (show && takeFocus && (m_dwExStyle & WS_EX_NOACTIVATE) == 0) {
        SetActiveWindow(m_hWnd);
    } else if (!show && GetActiveWindow() == m_hWnd) {
        CWindowWnd* parent = FromHandle(m_hWndParent);
        SetActiveWindow(parent != nullptr && parent->IsWindowVisible() ? m_hWndParent : 0);
    }
}

uintptr_t CWindowWnd::ShowModal() {
    WindowHandle hwnd = m_hWnd;
    if (hwnd == 0) return 0;
    // The close value lives in a shared ModalState that this function also holds, so it can still
    // be read after the window object has deleted itself.
    auto state = std::make_shared<ModalState>();
    m_modal = state;
    CWindowWnd* parent = FromHandle(m_hWndParent);
    WindowHandle parentHandle = m_hWndParent;
    // The owner is disabled for the length of the loop, and Dispatch drops its input messages.
    if (parent != nullptr) parent->EnableWindow(false);
    ShowWindow(true);
    bool hooked;
    {
        std::lock_guard<std::mutex> guard(Windows().lock);
        hooked = static_cast<bool>(Windows().modalHook);
    }
    // Posted, so the modal hook runs from inside the nested loop with the window already shown.
    if (hooked) PostMessage(kModalHookMessage, 0, 0);
    // The loop ends when the handle no longer exists, not on a close request alone.
    RunNestedLoop([hwnd] { return !IsWindowHandle(hwnd); });
    // The object may be gone (windows that delete themselves when destroyed).
    if (CWindowWnd* owner = FromHandle(parentHandle); owner != nullptr) {
        owner->EnableWindow(true);
        // Activation goes back to the owner only if no other window took it.
        if (owner->IsWindowVisible() && GetActiveWindow() == 0) SetActiveWindow(parentHandle);
    }
    return state->closeValue;
}

void CWindowWnd::Close(uintptr_t ret) {
    if (m_hWnd == 0) return;
    // Posted, so the close is handled in the message loop; Dispatch records ret as the close value
    // before DefWindowProc destroys the window.
    PostMessage(WM_CLOSE, ret, 0);
}

void CWindowWnd::CenterWindow() {
    if (m_hWnd == 0) return;
    CDuiRect area = GetDisplayBounds();
    if (CWindowWnd* parent = FromHandle(m_hWndParent); parent != nullptr && parent->IsWindowVisible() &&
                                                         !parent->IsIconic()) {
        area = parent->GetWindowRect();
    }
    int width = m_rcWindow.GetWidth();
    int height = m_rcWindow.GetHeight();
    // Example: on a 1920×1080 display, a 400×300 window with no parent goes to x = 760, y = 390.
    int x = area.left + (area.GetWidth() - width) / 2;
    int y = area.top + (area.GetHeight() - height) / 2;
    // Keep it on the screen.
    CDuiRect screen = GetDisplayBounds();
    // Clamped to the display bounds, not the work area. max is applied last, so a window larger
    // than the screen starts at the screen's left and top edges.
    x = std::max(screen.left, std::min(x, screen.right - width));
    y = std::max(screen.top, std::min(y, screen.bottom - height));
    SetWindowPos(HWND_TOP, x, y, -1, -1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LResult CWindowWnd::SendMessage(uint32_t msg, WParam wParam, LParam lParam) {
    return p905::SendMessage(m_hWnd, msg, wParam, lParam);
}

bool CWindowWnd::PostMessage(uint32_t msg, WParam wParam, LParam lParam) {
    return p905::PostMessage(m_hWnd, msg, wParam, lParam);
}

void CWindowWnd::ResizeClient(int cx, int cy) {
    // A negative size keeps that dimension of the current window rect.
    if (cx < 0) cx = m_rcWindow.GetWidth();
    if (cy < 0) cy = m_rcWindow.GetHeight();
    SetWindowPos(HWND_TOP, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWindowWnd::ApplyRect(const CDuiRect& rc) {
    // The rect is stored even without a handle. With a handle, WM_MOVE and WM_SIZE are sent only
    // for what changed, the move first.
    bool moved = rc.left != m_rcWindow.left || rc.top != m_rcWindow.top;
    bool sized = rc.GetWidth() != m_rcWindow.GetWidth() || rc.GetHeight() != m_rcWindow.GetHeight();
    m_rcWindow = rc;
    if (m_hWnd == 0) return;
    if (moved) SendMessage(WM_MOVE, 0, MakePointLParam(rc.left, rc.top));
    if (sized) SendMessage(WM_SIZE, 0, MakePointLParam(rc.GetWidth(), rc.GetHeight()));
}

bool CWindowWnd::SetWindowPos(WindowHandle insertAfter, int x, int y, int cx, int cy, uint32_t flags) {
    if (m_hWnd == 0) return false;
    if ((flags & SWP_NOZORDER) == 0) {
        // Every z-order request counts in m_raiseCount; HWND_TOPMOST and HWND_NOTOPMOST also set
        // or clear m_bTopmost.
        if (insertAfter == HWND_TOPMOST) m_bTopmost = true;
        else if (insertAfter == HWND_NOTOPMOST) m_bTopmost = false;
        ++m_raiseCount;
    }
    CDuiRect rc = m_rcWindow;
    if ((flags & SWP_NOMOVE) == 0) rc = {x, y, x + rc.GetWidth(), y + rc.GetHeight()};
    // With SWP_NOSIZE the size stays, which is why CenterWindow can pass -1; otherwise a negative
    // size becomes 0.
    if ((flags & SWP_NOSIZE) == 0) rc = {rc.left, rc.top, rc.left + std::max(0, cx), rc.top + std::max(0, cy)};
    // The restore rect follows only while the window is neither minimised nor maximised, so
    // SC_RESTORE returns it to its last normal placement.
    if (!m_bIconic && !m_bZoomed) m_rcRestore = rc;
    ApplyRect(rc);
    if ((flags & SWP_SHOWWINDOW) != 0) ShowWindow(true);
    if ((flags & SWP_HIDEWINDOW) != 0) ShowWindow(false);
    return true;
}

LResult CWindowWnd::Dispatch(uint32_t msg, WParam wParam, LParam lParam) {
    // The modal hook is copied out under the lock, called outside it with this window, and the
    // message goes no further.
    if (msg == kModalHookMessage) {
        ModalHook hook;
        {
            std::lock_guard<std::mutex> guard(Windows().lock);
            hook = Windows().modalHook;
        }
        if (hook) hook(*this);
        return 0;
    }
    // Presses inside an open popup leave the popups open. This check runs before the enabled
    // check, so a press on a disabled owner still closes them.
    if (IsButtonDown(msg)) {
        // A press anywhere else closes the open popups.
        std::vector<CWindowWnd*> popups;
        {
            std::lock_guard<std::mutex> guard(Windows().lock);
            popups = Windows().popups;
        }
        if (std::find(popups.begin(), popups.end(), this) == popups.end()) {
            for (CWindowWnd* popup : popups) popup->Close(IDCANCEL);
        }
    }
    // A disabled window (the owner of a modal one) takes no input.
    if (!m_bEnabled && IsInputMessage(msg)) return 0;
    // A press activates the window unless it has WS_EX_NOACTIVATE; activation handlers may destroy
    // the window, which ends the dispatch.
    if (IsButtonDown(msg) && (m_dwExStyle & WS_EX_NOACTIVATE) == 0) {
        auto alive = m_alive;
        SetActiveWindow(m_hWnd);
        if (!*alive || m_hWnd == 0) return 0;
    }
    // ShowModal reads this value once the window is gone.
    if (msg == WM_CLOSE && m_modal) m_modal->closeValue = wParam;
    // The depth counts nested dispatches, so a DestroyWindow from inside a handler delays
    // OnFinalMessage until the outermost dispatch returns.
    ++m_dispatchDepth;
    LResult result = HandleMessage(msg, wParam, lParam);
    if (--m_dispatchDepth == 0 && m_bFinalPending) {
        m_bFinalPending = false;
        OnFinalMessage(m_hWndFinal);  // last: it may delete the object
    }
    return result;
}

LResult CWindowWnd::HandleMessage(uint32_t uMsg, WParam wParam, LParam lParam) {
    return DefWindowProc(uMsg, wParam, lParam);
}

LResult CWindowWnd::DefWindowProc(uint32_t uMsg, WParam wParam, LParam) {
    switch (uMsg) {
        case WM_CLOSE:
            DestroyWindow();
            return 0;
        case WM_SYSCOMMAND:
            // The low four bits of a system command are masked off, as in Win32.
            switch (wParam & 0xFFF0) {
                case SC_MINIMIZE:
                    // Minimising only sets the flag; the rect stays as it is.
                    m_bIconic = true;
                    return 0;
                case SC_MAXIMIZE:
                    // The restore rect is saved only from the normal state; the window then fills
                    // the display bounds.
                    if (!m_bZoomed && !m_bIconic) m_rcRestore = m_rcWindow;
                    m_bIconic = false;
                    m_bZoomed = true;
                    if (!m_bVisible) ShowWindow(true);
                    ApplyRect(GetDisplayBounds());
                    return 0;
                case SC_RESTORE:
                    // From minimised, restore only clears m_bIconic, so a maximised window that
                    // was minimised comes back maximised; a second restore returns it to
                    // m_rcRestore.
                    if (m_bIconic) {
                        m_bIconic = false;
                    } else if (m_bZoomed) {
                        m_bZoomed = false;
                        ApplyRect(m_rcRestore);
                    }
                    if (!m_bVisible) ShowWindow(true);
                    return 0;
                case SC_CLOSE:
                    // Sent as WM_CLOSE, so the window's own close handling runs.
                    SendMessage(WM_CLOSE, 0, 0);
                    return 0;
                default:
                    return 0;
            }
        default:
            return 0;
    }
}

void CWindowWnd::OnFinalMessage(WindowHandle) {}

WindowHandle CWindowWnd::GetActiveWindow() {
    std::lock_guard<std::mutex> guard(Windows().lock);
    return Windows().active;
}

void CWindowWnd::SetActiveWindow(WindowHandle window) {
    // Unknown handles are ignored; 0 clears the active window.
    if (window != 0 && !IsWindowHandle(window)) return;
    WindowHandle old;
    {
        std::lock_guard<std::mutex> guard(Windows().lock);
        old = Windows().active;
        if (old == window) return;
        Windows().active = window;
    }
    // The messages are sent outside the lock, because their handlers may call back into the
    // registry, whose mutex is not recursive.
    if (old != 0 && IsWindowHandle(old)) {
        // The window losing activation gets wParam 0 and the new window's handle in lParam; the
        // window gaining it gets 1 and the old handle.
        p905::SendMessage(old, WM_ACTIVATE, 0, static_cast<LParam>(window));
        p905::SendMessage(old, WM_KILLFOCUS, window, 0);
    }
    if (window != 0 && IsWindowHandle(window)) {
        p905::SendMessage(window, WM_ACTIVATE, 1, static_cast<LParam>(old));
        p905::SendMessage(window, WM_SETFOCUS, old, 0);
    }
}

CWindowWnd* CWindowWnd::FromHandle(WindowHandle window) {
    std::lock_guard<std::mutex> guard(Windows().lock);
    auto it = Windows().windows.find(window);
    return it == Windows().windows.end() ? nullptr : it->second;
}

std::vector<CWindowWnd*> CWindowWnd::AllWindows() {
    std::lock_guard<std::mutex> guard(Windows().lock);
    std::vector<CWindowWnd*> all;
    // A copy ordered by handle value, so callers may create or destroy windows while walking it.
    for (const auto& [handle, window] : Windows().windows) all.push_back(window);
    return all;
}

void CWindowWnd::SetDisplayBounds(const CDuiRect& bounds) {
    std::vector<WindowHandle> windows;
    {
        std::lock_guard<std::mutex> guard(Windows().lock);
        // Nothing happens when the bounds are unchanged; otherwise every registered window gets a
        // posted WM_DISPLAYCHANGE.
        if (Windows().display == bounds) return;
        Windows().display = bounds;
        for (const auto& [handle, window] : Windows().windows) windows.push_back(handle);
    }
    // As a display change reaches every top-level window: 32 bits per pixel, the new size.
    for (WindowHandle handle : windows) {
        p905::PostMessage(handle, WM_DISPLAYCHANGE, 32, MakePointLParam(bounds.GetWidth(), bounds.GetHeight()));
    }
}

CDuiRect CWindowWnd::GetDisplayBounds() {
    std::lock_guard<std::mutex> guard(Windows().lock);
    return Windows().display;
}

void CWindowWnd::SetWorkArea(const CDuiRect& area) {
    std::lock_guard<std::mutex> guard(Windows().lock);
    Windows().workArea = area;
}

CDuiRect CWindowWnd::GetWorkArea() {
    std::lock_guard<std::mutex> guard(Windows().lock);
    // An empty work area falls back to the display bounds.
    return Windows().workArea.IsEmpty() ? Windows().display : Windows().workArea;
}

void CWindowWnd::SetPointerSource(PointerSource source) {
    std::lock_guard<std::mutex> guard(Windows().lock);
    Windows().pointer = std::move(source);
}

std::optional<CDuiPoint> CWindowWnd::GetPointerPos() {
    PointerSource source;
    {
        std::lock_guard<std::mutex> guard(Windows().lock);
        source = Windows().pointer;
    }
    // The source is called outside the lock; with no source set, the result is nullopt.
    return source ? source() : std::nullopt;
}

void CWindowWnd::SetModalHook(ModalHook hook) {
    std::lock_guard<std::mutex> guard(Windows().lock);
    Windows().modalHook = std::move(hook);
}

void CWindowWnd::RegisterPopup(CWindowWnd* popup) {
    std::lock_guard<std::mutex> guard(Windows().lock);
    auto& popups = Windows().popups;
    // A popup is listed once, however often it registers.
    if (std::find(popups.begin(), popups.end(), popup) == popups.end()) popups.push_back(popup);
}

void CWindowWnd::UnregisterPopup(CWindowWnd* popup) {
    std::lock_guard<std::mutex> guard(Windows().lock);
    auto& popups = Windows().popups;
    // Removes every entry for the popup; a pointer that is not listed is ignored.
    popups.erase(std::remove(popups.begin(), popups.end(), popup), popups.end());
}

}  // namespace p905
