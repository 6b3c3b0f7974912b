// The paint manager of one window: the root of its control tree, lookups by
// name and by point, focus, mouse tracking, notifications (immediate or
// queued) to the window's notifiers, message filters, control timers on the
// window's message queue, DPI, fonts, styles and option groups, and the
// process-wide resource settings (instance path, resource path and type).
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "ui/core/UIDefines.h"

namespace p905 {

class CControlUI;

struct TFontInfoUI {
    int id = 0;
    std::string face;
    int size = 0;  // pixels at 96 DPI
    bool bold = false;
    bool underline = false;
    bool italic = false;
    bool shared = false;
};

class CPaintManagerUI {
public:
    // Resource type of skins: plain files below the resource path.
    static constexpr int UILIB_FILE = 1;
    // The private message that delivers queued notifications.
    static constexpr uint32_t kAsyncNotifyMessage = 0x8001;  // WM_APP + 1
    // Id of the internal font used when none is named.
    static constexpr int kDefaultFontId = -1;

    CPaintManagerUI();
    ~CPaintManagerUI();
    CPaintManagerUI(const CPaintManagerUI&) = delete;
    CPaintManagerUI& operator=(const CPaintManagerUI&) = delete;

    // Window link: the platform window whose queue carries this manager's
    // timers and queued notifications (0 = none yet).
    void Init(uintptr_t window, std::string_view name = {});
    uintptr_t GetPaintWindow() const { return m_hWndPaint; }
    std::string GetName() const { return m_sName; }

    // Process-wide resource settings.
    static void SetInstance(uintptr_t instance);
    static uintptr_t GetInstance();
    // The program folder with a trailing '/', unless a test set another.
    static std::string GetInstancePath();
    static void SetInstancePath(std::string_view path);
    static std::string GetResourcePath();
    static void SetResourcePath(std::string_view path);
    static int GetResourceType();
    static void SetResourceType(int type);
    // Runs the calling thread's message queue until the quit message.
    static int MessageLoop();
    // Applies one DPI to every live paint manager.
    static void SetAllDPI(int dpi);
    static std::vector<CPaintManagerUI*> GetPaintManagers();
    // Resolves a skin file name ("XML\\a.xml", a resource id from res.xml, or
    // an absolute path) to a path on disk.
    static std::string ResolveSkinPath(std::string_view fileOrId);

    // Control tree.
    bool AttachDialog(CControlUI* root);
    CControlUI* GetRoot() const { return m_pRoot; }
    // Links a subtree to this manager; called by containers when they gain children.
    bool InitControls(CControlUI* control, CControlUI* parent = nullptr);
    // Forgets every reference to a control that is going away (focus, hover,
    // capture, timers, queued notifications).
    void ReapObjects(CControlUI* control);
    // Deletes a control once the current message has been handled.
    void AddDelayedCleanup(CControlUI* control);

    // Lookups. A missing name gives null.
    CControlUI* FindControl(std::string_view name) const;
    CControlUI* FindControl(CDuiPoint pt) const;
    CControlUI* FindSubControlByName(CControlUI* parent, std::string_view name) const;
    CControlUI* FindSubControlByClass(CControlUI* parent, std::string_view className, int index = 0) const;
    std::vector<CControlUI*> FindSubControlsByClass(CControlUI* parent, std::string_view className) const;

    // Sizes (unscaled when set, scaled when read).
    CDuiSize GetInitSize() const;
    void SetInitSize(int cx, int cy);
    CDuiSize GetClientSize() const;
    // The window's client area changed: relayout and "windowsize" for the root
    // (once the first layout was made).
    void SetClientSize(int cx, int cy);
    // Window attributes from a skin's root element that the window takes later.
    void SetWindowAttribute(std::string_view name, std::string_view value);
    std::string GetWindowAttribute(std::string_view name) const;

    // Layout and painting state.
    void NeedUpdate() { m_bUpdateNeeded = true; }
    bool IsUpdateNeeded() const { return m_bUpdateNeeded; }
    // Invalidation collects the area to repaint (the union of the rectangles;
    // Invalidate() is the whole client area) until the painter clears it.
    void Invalidate();
    void Invalidate(const CDuiRect& rc);
    bool IsInvalidated() const { return m_bInvalidated; }
    CDuiRect GetInvalidRect() const;
    void ClearInvalidated() { m_bInvalidated = false; m_rcInvalid = {}; }
    // Lays the tree out when needed; the first layout sends "windowinit".
    bool UpdateLayout();

    // DPI.
    int GetDPI() const { return m_nDPI; }
    void SetDPI(int dpi);
    int ScaleValue(int value) const;
    CDuiRect ScaleRect(const CDuiRect& rc) const;
    CDuiSize ScaleSize(const CDuiSize& size) const;
    // Reloads what depends on the DPI (fonts, images) and relayouts.
    void ResetDPIAssets();

    // Focus and mouse.
    CControlUI* GetFocus() const { return m_pFocus; }
    void SetFocus(CControlUI* control);
    void SetFocusNeeded(CControlUI* control);
    bool SetNextTabControl(bool forward = true);
    CControlUI* GetHover() const { return m_pEventHover; }
    CDuiPoint GetMousePos() const { return m_ptLastMousePos; }
    void SetCapture(CControlUI* control) { m_pEventCapture = control; }
    void ReleaseCapture() { m_pEventCapture = nullptr; }
    bool IsCaptured() const { return m_pEventCapture != nullptr; }

    // Notifications. Immediate ones reach the sender's hooks and then every
    // notifier, in registration order; queued ones wait for the window's queue
    // (or ProcessAsyncNotifications). A notifier removed during delivery
    // receives nothing more.
    bool AddNotifier(INotifyUI* notifier);
    bool RemoveNotifier(INotifyUI* notifier);
    void SendNotify(TNotifyUI& msg, bool async = false);
    void SendNotify(CControlUI* control, std::string_view type, uintptr_t wParam = 0, intptr_t lParam = 0,
                    bool async = false);
    size_t ProcessAsyncNotifications();

    // Window messages: filters first, then the manager's own handling.
    bool AddMessageFilter(IMessageFilterUI* filter);
    bool RemoveMessageFilter(IMessageFilterUI* filter);
    bool MessageHandler(uint32_t uMsg, uintptr_t wParam, intptr_t lParam, intptr_t& lRes);

    // Control timers: the control receives UIEVENT_TIMER (and, by default, a
    // "timer" notification) once per period until the timer is killed. Safe to
    // call from any thread.
    bool SetTimer(CControlUI* control, uintptr_t timerId, uint32_t elapseMs);
    bool KillTimer(CControlUI* control, uintptr_t timerId);
    void KillTimer(CControlUI* control);
    void RemoveAllTimers();
    bool HasTimer(CControlUI* control, uintptr_t timerId) const;

    // Option groups: options with the same group name in this window.
    void AddOptionGroup(std::string_view group, CControlUI* control);
    std::vector<CControlUI*> GetOptionGroup(std::string_view group) const;
    void RemoveOptionGroup(std::string_view group, CControlUI* control);
    void RemoveAllOptionGroups() { m_optionGroups.clear(); }

    // Skin-wide defaults: attribute lists per element name ("Button") and named styles.
    void AddDefaultAttributeList(std::string_view controlName, std::string_view list);
    std::string GetDefaultAttributeList(std::string_view controlName) const;
    void AddStyle(std::string_view name, std::string_view list);
    std::string GetStyle(std::string_view name) const;

    // Frees a menu command record received with UWM_MENU_COMMAND. Pointers
    // that are not such a record (or were freed already) are left alone.
    static void DeletePtr(void* ptr);
    // A new menu command record that DeletePtr will accept.
    static MenuCmd* NewMenuCmd();
    // True when the record is still waiting to be freed.
    static bool IsMenuCmdPending(const MenuCmd* cmd);

    // Fonts by id; sizes are unscaled pixels.
    void AddFont(int id, std::string_view face, int size, bool bold, bool underline, bool italic, bool shared);
    const TFontInfoUI* GetFont(int id) const;
    void RemoveAllFonts();
    void RemoveAllSharedFonts();
    size_t GetFontCount() const { return m_fonts.size(); }

private:
    struct TimerInfo {
        CControlUI* control = nullptr;
        uintptr_t id = 0;           // the control's own timer id
        uintptr_t windowTimer = 0;  // id on the platform window
        uint32_t elapse = 0;
    };

    void DeliverNotify(TNotifyUI& msg);
    // The window messages, each handled in its own step.
    bool FilterMessage(uint32_t uMsg, uintptr_t wParam, intptr_t lParam, intptr_t& lRes);
    bool HandleOwnMessage(uint32_t uMsg, uintptr_t wParam, intptr_t lParam);
    CDuiPoint TrackMouse(intptr_t lParam);
    void OnMouseMove(CDuiPoint pt, uint16_t keyState);
    void OnMouseLeave();
    void OnLeftButtonDown(int eventType, CDuiPoint pt, uint16_t keyState);
    void OnLeftButtonUp(CDuiPoint pt, uint16_t keyState);
    void OnRightButtonDown(CDuiPoint pt, uint16_t keyState);
    void OnRightButtonUp(CDuiPoint pt, uint16_t keyState);
    void OnMouseWheel(CDuiPoint pt, uintptr_t wParam);
    bool OnKeyMessage(uint32_t uMsg, uintptr_t wParam, intptr_t lParam);
    void DispatchMouse(int type, CDuiPoint pt, uint16_t keyState, uintptr_t wParam, intptr_t lParam);
    void UpdateHover(CDuiPoint pt);
    void OnTimerMessage(uintptr_t windowTimer);
    void RunDelayedCleanup();

    uintptr_t m_hWndPaint = 0;
    std::string m_sName;
    CControlUI* m_pRoot = nullptr;
    CControlUI* m_pFocus = nullptr;
    CControlUI* m_pEventHover = nullptr;
    CControlUI* m_pEventClick = nullptr;
    CControlUI* m_pEventCapture = nullptr;
    CDuiPoint m_ptLastMousePos{-1, -1};
    CDuiSize m_szInitWindowSize;
    CDuiSize m_szClient;
    bool m_bClientSizeSet = false;
    bool m_bUpdateNeeded = true;
    bool m_bInvalidated = false;
    CDuiRect m_rcInvalid;
    bool m_bFirstLayout = true;
    int m_nDPI = 96;
    int m_handlerDepth = 0;

    std::vector<INotifyUI*> m_notifiers;
    std::vector<IMessageFilterUI*> m_filters;
    std::mutex m_asyncLock;
    std::deque<TNotifyUI> m_asyncNotify;
    std::thread::id m_ownerThread;
    bool m_asyncPosted = false;
    std::vector<CControlUI*> m_delayedCleanup;

    mutable std::recursive_mutex m_timerLock;
    std::vector<TimerInfo> m_timers;
    uintptr_t m_nextWindowTimer = 0x1000;

    std::map<std::string, std::vector<CControlUI*>, std::less<>> m_optionGroups;
    std::map<std::string, std::string, std::less<>> m_defaultAttributes;
    std::map<std::string, std::string, std::less<>> m_styles;
    std::map<std::string, std::string, std::less<>> m_windowAttributes;
    std::map<int, TFontInfoUI> m_fonts;
};

}  // namespace p905
