/*
 * Implements the skinned-window base. WM_CREATE sets up the paint manager, builds the skin,
 * registers the window as notifier and message filter, and calls InitWindow. HandleMessage offers
 * each message to a per-message virtual, then to HandleCustomMessage, then to the paint manager,
 * and finally to CWindowWnd's default handling. It stops at the first stage that sets handled.
 * After each message it posts at most one pending WM_PAINT while the paint manager needs an
 * update. As the message filter, it sends Enter and Escape that no keyboard-enabled focused
 * control took to ResponseDefaultKeyEvent.
 */
#include "ui/window/WindowImplBase.h"

#include "platform/DebugOutput.h"
#include "platform/Folders.h"
#include "ui/core/CControlUI.h"
#include "ui/core/CDialogBuilder.h"
#include "ui/core/UIMessages.h"

namespace p905 {

// The paint manager was given this object as notifier and filter in OnCreate, so those
// registrations are removed before it is gone.
WindowImplBase::~WindowImplBase() {
    m_pm.RemoveNotifier(this);
    m_pm.RemoveMessageFilter(this);
}

void WindowImplBase::Notify(TNotifyUI& msg) {
    NotifyPump(msg);
}

CControlUI* WindowImplBase::CreateControl(std::string_view) {
    return nullptr;
}

std::string WindowImplBase::QueryControlText(std::string_view, std::string_view) {
    return {};
}

// This is the paint manager's filter hook; bHandled is true only when ResponseDefaultKeyEvent
// returns nonzero, which stops the message there.
intptr_t WindowImplBase::MessageHandler(uint32_t uMsg, uintptr_t wParam, intptr_t, bool& bHandled) {
    if (uMsg == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
        // Keys a focused control takes (an edit's Enter) never get here as defaults.
        CControlUI* focus = m_pm.GetFocus();
        if (focus == nullptr || !focus->IsKeyboardEnabled()) {
            LResult result = ResponseDefaultKeyEvent(wParam);
            bHandled = result != 0;
            return result;
        }
    }
    bHandled = false;
    return 0;
}

// Escape gives 1, so the filter marks it handled. Enter gives 0, so it stays unhandled and goes on
// to the rest of the chain.
LResult WindowImplBase::ResponseDefaultKeyEvent(WParam wParam) {
    return wParam == VK_ESCAPE ? 1 : 0;
}

// Each stage sets handled, and a later stage runs only while it is still false, so an override
// that sets bHandled true hides the message from the paint manager and the default handling.
LResult WindowImplBase::HandleMessage(uint32_t uMsg, WParam wParam, LParam lParam) {
    LResult result = 0;
    bool handled = true;
    switch (uMsg) {
        case WM_CREATE: result = OnCreate(uMsg, wParam, lParam, handled); break;
        case WM_CLOSE: result = OnClose(uMsg, wParam, lParam, handled); break;
        case WM_DESTROY: result = OnDestroy(uMsg, wParam, lParam, handled); break;
        case WM_SIZE: result = OnSize(uMsg, wParam, lParam, handled); break;
        case WM_SYSCOMMAND: result = OnSysCommand(uMsg, wParam, lParam, handled); break;
        case WM_KEYDOWN: result = OnKeyDown(uMsg, wParam, lParam, handled); break;
        case WM_GETMINMAXINFO: result = OnGetMinMaxInfo(uMsg, wParam, lParam, handled); break;
        case WM_LBUTTONDOWN: result = OnLButtonDown(uMsg, wParam, lParam, handled); break;
        case WM_LBUTTONUP: result = OnLButtonUp(uMsg, wParam, lParam, handled); break;
        case WM_MOUSEMOVE: result = OnMouseMove(uMsg, wParam, lParam, handled); break;
        // Clearing the flag lets the next change post a new paint; leaving the message unhandled
        // passes it on down the chain.
        case WM_PAINT: m_paintPosted = false; handled = false; break;
        default: handled = false; break;
    }
    if (!handled) {
        result = HandleCustomMessage(uMsg, wParam, lParam, handled);
    }
    if (!handled) {
        if (m_pm.MessageHandler(uMsg, wParam, lParam, result)) handled = true;
    }
    if (!handled) {
        // The window may be gone after the default handling (WM_CLOSE destroys it).
        WindowHandle hwnd = m_hWnd;
        result = CWindowWnd::HandleMessage(uMsg, wParam, lParam);
        // OnFinalMessage may have deleted this object, so the saved copy of the handle is checked
        // and no member is read once the handle is dead.
        if (!IsWindowHandle(hwnd)) return result;
    }
    // Changes made while handling show at the next paint, shown or not.
    if (m_hWnd != 0 && !m_paintPosted && m_pm.IsUpdateNeeded() && uMsg != WM_NCDESTROY && uMsg != WM_DESTROY) {
        // Destroy messages are skipped. If posting fails the flag stays false, and the next
        // message tries again.
        m_paintPosted = PostMessage(WM_PAINT, 0, 0);
    }
    return result;
}

LResult WindowImplBase::HandleCustomMessage(uint32_t, WParam, LParam, bool& bHandled) {
    bHandled = false;
    return 0;
}

LResult WindowImplBase::OnCreate(uint32_t, WParam, LParam, bool& bHandled) {
    bHandled = true;
    // The paint manager is set up before the builder runs, because the builder is given it.
    m_pm.Init(m_hWnd, GetWindowClassName());
    std::string skin = GetSkinFile();
    std::string folder = GetSkinFolder();
    // With folder "main" and skin "login.xml", the builder receives Folders::Join("main",
    // "login.xml").
    if (!folder.empty()) skin = Folders::Join(folder, skin);
    CDialogBuilder builder;
    CControlUI* root = builder.Create(skin, this, &m_pm);
    if (root == nullptr) {
        DebugOutput::Write("skin " + skin + " of window " + GetWindowClassName() + " cannot be built: " +
                           builder.GetLastError());
        // Returning -1 refuses WM_CREATE, so Create returns 0.
        return -1;
    }
    m_pm.AttachDialog(root);
    m_pm.AddNotifier(this);
    m_pm.AddMessageFilter(this);
    // This applies only when Create was given no size. A skin size with a zero side, such as 0 by
    // 300, keeps the current size.
    if (UsesDefaultSize()) {
        CDuiSize size = m_pm.GetInitSize();
        if (size.cx > 0 && size.cy > 0) ResizeClient(size.cx, size.cy);
    }
    // This runs last so the overrides find the whole control tree attached.
    InitWindow();
    return 0;
}

LResult WindowImplBase::OnClose(uint32_t, WParam, LParam, bool& bHandled) {
    bHandled = false;
    return 0;
}

LResult WindowImplBase::OnDestroy(uint32_t, WParam, LParam, bool& bHandled) {
    // Timers stop while the handle is still valid; bHandled stays false so the default destruction
    // goes on.
    m_pm.RemoveAllTimers();
    bHandled = false;
    return 0;
}

LResult WindowImplBase::OnSize(uint32_t, WParam, LParam, bool& bHandled) {
    bHandled = false;  // the paint manager takes the new client size
    return 0;
}

LResult WindowImplBase::OnSysCommand(uint32_t, WParam, LParam, bool& bHandled) {
    bHandled = false;
    return 0;
}

LResult WindowImplBase::OnKeyDown(uint32_t, WParam, LParam, bool& bHandled) {
    bHandled = false;
    return 0;
}

LResult WindowImplBase::OnGetMinMaxInfo(uint32_t, WParam, LParam, bool& bHandled) {
    bHandled = false;
    return 0;
}

LResult WindowImplBase::OnLButtonDown(uint32_t, WParam, LParam, bool& bHandled) {
    bHandled = false;
    return 0;
}

LResult WindowImplBase::OnLButtonUp(uint32_t, WParam, LParam, bool& bHandled) {
    bHandled = false;
    return 0;
}

LResult WindowImplBase::OnMouseMove(uint32_t, WParam, LParam, bool& bHandled) {
    bHandled = false;
    return 0;
}

// Unregistering here means nothing from the paint manager reaches the window after its handle is
// gone.
void WindowImplBase::OnFinalMessage(WindowHandle) {
    m_pm.RemoveNotifier(this);
    m_pm.RemoveMessageFilter(this);
    m_pm.RemoveAllTimers();
}

}  // namespace p905
