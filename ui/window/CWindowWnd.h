// A top-level window over the platform's window handles: creation and
// destruction (WM_CREATE ... WM_DESTROY, WM_NCDESTROY, then OnFinalMessage),
// visibility, minimised / maximised / topmost state, position and size,
// modal loops that return the value given to Close, and messages to itself.
// Without a display the window keeps its state itself; the monitor is the
// display bounds set for the process.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/WindowMessages.h"
#include "ui/core/UIDefines.h"
#include "ui/window/WindowStyles.h"

namespace p905 {

class CWindowWnd {
public:
    // Called (on the window's thread, from its queue) once a modal window
    // is shown and its loop runs; tests answer questions with it.
    using ModalHook = std::function<void(CWindowWnd&)>;
    // The private message that runs the modal hook.
    static constexpr uint32_t kModalHookMessage = 0x8002;  // WM_APP + 2

    CWindowWnd();
    virtual ~CWindowWnd();
    CWindowWnd(const CWindowWnd&) = delete;
    CWindowWnd& operator=(const CWindowWnd&) = delete;

    WindowHandle GetHWND() const { return m_hWnd; }
    operator WindowHandle() const { return m_hWnd; }

    virtual std::string GetWindowClassName() const = 0;
    virtual uint32_t GetClassStyle() const { return 0; }

    // Creates the window (WM_CREATE, then WM_SIZE; shown with WS_VISIBLE).
    // Returns 0 when WM_CREATE refused (-1).
    WindowHandle Create(WindowHandle parent, std::string_view name, uint32_t style, uint32_t exStyle,
                        int x = CW_USEDEFAULT, int y = CW_USEDEFAULT, int cx = CW_USEDEFAULT, int cy = CW_USEDEFAULT);
    WindowHandle Create(WindowHandle parent, std::string_view name, uint32_t style, uint32_t exStyle,
                        const CDuiRect& rc);
    // WM_DESTROY, WM_NCDESTROY, then the handle goes and OnFinalMessage runs
    // (which may delete the object). Windows owned by this one go first.
    void DestroyWindow();

    void ShowWindow(bool show = true, bool takeFocus = true);
    // Shows the window, disables its parent and runs a nested loop until the
    // window is destroyed; returns the value of the last WM_CLOSE it received
    // (Close(value)). A quit message ends the loop early and stays pending.
    uintptr_t ShowModal();
    // Asks the window to close with the value (posts WM_CLOSE).
    void Close(uintptr_t ret = IDOK);
    void CenterWindow();
    void SetIcon(unsigned resourceId) { m_icon = resourceId; }
    unsigned GetIcon() const { return m_icon; }
    LResult SendMessage(uint32_t msg, WParam wParam = 0, LParam lParam = 0);
    bool PostMessage(uint32_t msg, WParam wParam = 0, LParam lParam = 0);
    // Client size (the window has no frame of its own); -1 keeps a side.
    void ResizeClient(int cx = -1, int cy = -1);
    // SWP_* flags; insertAfter HWND_TOPMOST / HWND_NOTOPMOST changes the topmost state.
    bool SetWindowPos(WindowHandle insertAfter, int x, int y, int cx, int cy, uint32_t flags);
    void MoveWindow(int x, int y, int cx, int cy) { SetWindowPos(HWND_TOP, x, y, cx, cy, SWP_NOZORDER); }

    bool IsWindowVisible() const { return m_hWnd != 0 && m_bVisible; }
    bool IsIconic() const { return m_bIconic; }
    bool IsZoomed() const { return m_bZoomed; }
    bool IsTopmost() const { return m_bTopmost; }
    bool IsWindowEnabled() const { return m_bEnabled; }
    void EnableWindow(bool enable = true) { m_bEnabled = enable; }
    // How often the window was brought to the top of the z-order.
    int GetRaiseCount() const { return m_raiseCount; }
    CDuiRect GetWindowRect() const { return m_rcWindow; }
    CDuiRect GetClientRect() const { return {0, 0, m_rcWindow.GetWidth(), m_rcWindow.GetHeight()}; }
    // The monitor the window lies on (the display bounds).
    CDuiRect GetMonitorRect() const { return GetDisplayBounds(); }
    std::string GetWindowText() const { return m_sTitle; }
    void SetWindowText(std::string_view title) { m_sTitle = title; }
    WindowHandle GetParent() const { return m_hWndParent; }
    uint32_t GetStyle() const { return m_dwStyle; }
    uint32_t GetExStyle() const { return m_dwExStyle; }

    // The active window (the one that takes the keyboard), or 0. Changing it
    // sends WM_ACTIVATE (0, the new window) and WM_KILLFOCUS to the old one,
    // then WM_ACTIVATE (1, the old window) and WM_SETFOCUS to the new one. A
    // window becomes active when shown with the focus or pressed on, unless
    // it has WS_EX_NOACTIVATE.
    static WindowHandle GetActiveWindow();
    static void SetActiveWindow(WindowHandle window);

    // The live window of a handle (this thread's or another's), or null.
    static CWindowWnd* FromHandle(WindowHandle window);
    static std::vector<CWindowWnd*> AllWindows();
    // The screen the windows live on when there is no display to ask. A
    // change posts WM_DISPLAYCHANGE to every window.
    static void SetDisplayBounds(const CDuiRect& bounds);
    static CDuiRect GetDisplayBounds();
    // The part of the screen that panels and docks leave free; the display
    // bounds until a display backend says otherwise (an empty rectangle
    // goes back to them).
    static void SetWorkArea(const CDuiRect& area);
    static CDuiRect GetWorkArea();
    // Where the pointer is on the screen, as the display backend tells it;
    // without a source (headless) the position is unknown.
    using PointerSource = std::function<std::optional<CDuiPoint>()>;
    static void SetPointerSource(PointerSource source);
    static std::optional<CDuiPoint> GetPointerPos();
    static void SetModalHook(ModalHook hook);
    // Popups (menus) close when a mouse button goes down in any other window.
    static void RegisterPopup(CWindowWnd* popup);
    static void UnregisterPopup(CWindowWnd* popup);

protected:
    // The window's handling; the base is the default handling of every message.
    virtual LResult HandleMessage(uint32_t uMsg, WParam wParam, LParam lParam);
    virtual void OnFinalMessage(WindowHandle hWnd);
    LResult DefWindowProc(uint32_t uMsg, WParam wParam, LParam lParam);
    // True when Create was given no size (the skin's size then applies).
    bool UsesDefaultSize() const { return m_bDefaultSize; }

    WindowHandle m_hWnd = 0;

private:
    struct ModalState {
        uintptr_t closeValue = 0;
    };
    class Target : public IMessageTarget {
    public:
        explicit Target(CWindowWnd* owner) : m_owner(owner) {}
        LResult HandleMessage(uint32_t msg, WParam wParam, LParam lParam) override { return m_owner->Dispatch(msg, wParam, lParam); }

    private:
        CWindowWnd* m_owner;
    };

    LResult Dispatch(uint32_t msg, WParam wParam, LParam lParam);
    void ApplyRect(const CDuiRect& rc);

    Target m_target{this};
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::shared_ptr<ModalState> m_modal;
    WindowHandle m_hWndParent = 0;
    std::string m_sTitle;
    uint32_t m_dwStyle = 0;
    uint32_t m_dwExStyle = 0;
    unsigned m_icon = 0;
    CDuiRect m_rcWindow;
    CDuiRect m_rcRestore;
    bool m_bDefaultSize = false;
    bool m_bVisible = false;
    bool m_bIconic = false;
    bool m_bZoomed = false;
    bool m_bTopmost = false;
    bool m_bEnabled = true;
    bool m_bDestroying = false;
    // Messages of this window being handled now; the final step of a
    // destruction waits until the outermost one is done.
    int m_dispatchDepth = 0;
    bool m_bFinalPending = false;
    WindowHandle m_hWndFinal = 0;
    int m_raiseCount = 0;
};

}  // namespace p905
