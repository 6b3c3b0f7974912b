/*
 * Drives one window's control tree. Window messages pass through the message filters first and
 * then become control events for mouse, keys and timers, while controls report back through
 * SendNotify to their own hooks and then to the registered notifiers. The manager tracks the
 * focused, hovered, pressed and capturing controls, and ReapObjects has to run on any control
 * leaving the tree so that none of these pointers, timers or queued notifications refers to it.
 * Controls queued with AddDelayedCleanup are freed when the outermost MessageHandler call or async
 * batch returns, or when the manager is destroyed. Init must run first: with no window, timers
 * fail and async notifications are never posted.
 */
#include "ui/core/CPaintManagerUI.h"

#include <algorithm>
#include <thread>

#include "platform/Clock.h"
#include "platform/Folders.h"
#include "platform/Text.h"
#include "platform/WindowMessages.h"
#include "ui/core/CContainerUI.h"
#include "ui/core/CControlUI.h"
#include "ui/core/CResourceManager.h"
#include "ui/core/UIMessages.h"

namespace p905 {

namespace {

// An event for a control, stamped with the time it was made.
TEventUI MakeEvent(int type, CControlUI* sender, CDuiPoint pt = {}, uint16_t keyState = 0) {
    TEventUI event;
    event.Type = type;
    event.pSender = sender;
    event.ptMouse = pt;
    event.wKeyState = keyState;
    event.dwTimestamp = Clock::TickCount64();
    return event;
}

}  // namespace

namespace {

// Process-wide state shared by every manager. Each accessor takes the mutex, and the managers list
// is what GetPaintManagers copies and SetAllDPI walks.
struct GlobalSettings {
    std::mutex lock;
    uintptr_t instance = 0;
    std::string instancePath;
    std::string resourcePath;
    int resourceType = CPaintManagerUI::UILIB_FILE;
    std::vector<CPaintManagerUI*> managers;
};

// As a function-local static, the settings are built on first use rather than during static
// initialization.
GlobalSettings& Globals() {
    static GlobalSettings settings;
    return settings;
}

// Reads the low and high 16-bit halves as signed values, so points left of or above the client
// area stay negative: a low half of 0xFFFE gives x = -2.
CDuiPoint PointFromLParam(intptr_t lParam) {
    return {static_cast<int16_t>(lParam & 0xFFFF), static_cast<int16_t>((lParam >> 16) & 0xFFFF)};
}

bool EndsWithSeparator(const std::string& path) {
    return !path.empty() && (path.back() == '/' || path.back() == '\\');
}

}  // namespace

// Registering under the global lock makes the manager reachable by SetAllDPI as soon as it is
// constructed.
CPaintManagerUI::CPaintManagerUI() {
    std::lock_guard<std::mutex> guard(Globals().lock);
    Globals().managers.push_back(this);
}

// Unregisters first, so SetAllDPI cannot reach a manager that is being torn down.
CPaintManagerUI::~CPaintManagerUI() {
    {
        std::lock_guard<std::mutex> guard(Globals().lock);
        auto& managers = Globals().managers;
        managers.erase(std::remove(managers.begin(), managers.end(), this), managers.end());
    }
    // Timers are removed before the tree is deleted, so OnTimerMessage finds no record pointing at
    // a deleted control.
    RemoveAllTimers();
    m_notifiers.clear();
    m_filters.clear();
    // m_pRoot is cleared before the delete, so any lookup made while the tree is being destroyed
    // finds no root.
    CControlUI* root = m_pRoot;
    m_pRoot = nullptr;
    delete root;
    // Frees the controls still queued for delayed cleanup, such as a root that AttachDialog
    // replaced.
    RunDelayedCleanup();
    std::lock_guard<std::mutex> guard(m_asyncLock);
    m_asyncNotify.clear();
}

// m_ownerThread lets SendNotify decide which callers must queue their notifications. Until Init
// runs it holds the empty thread id, so every synchronous send is delivered directly. A zero
// window makes SetTimer fail and keeps async notifications from being posted.
void CPaintManagerUI::Init(uintptr_t window, std::string_view name) {
    m_hWndPaint = window;
    m_sName = name;
    m_ownerThread = std::this_thread::get_id();
}

void CPaintManagerUI::SetInstance(uintptr_t instance) {
    std::lock_guard<std::mutex> guard(Globals().lock);
    Globals().instance = instance;
}

uintptr_t CPaintManagerUI::GetInstance() {
    std::lock_guard<std::mutex> guard(Globals().lock);
    return Globals().instance;
}

// A path that was set already ends in '/'. Otherwise the program folder is returned with '/'
// appended.
std::string CPaintManagerUI::GetInstancePath() {
    {
        std::lock_guard<std::mutex> guard(Globals().lock);
        if (!Globals().instancePath.empty()) return Globals().instancePath;
    }
    return Folders::ProgramFolder() + "/";
}

// Stored with forward slashes and a trailing '/', so joins never have to add one. An empty path
// stays empty, and GetInstancePath then falls back to the program folder.
void CPaintManagerUI::SetInstancePath(std::string_view path) {
    std::lock_guard<std::mutex> guard(Globals().lock);
    Globals().instancePath = Folders::ToLinuxSeparators(path);
    if (!Globals().instancePath.empty() && !EndsWithSeparator(Globals().instancePath)) Globals().instancePath += '/';
}

// Falls back to the instance path, which itself may fall back to the program folder.
std::string CPaintManagerUI::GetResourcePath() {
    {
        std::lock_guard<std::mutex> guard(Globals().lock);
        if (!Globals().resourcePath.empty()) return Globals().resourcePath;
    }
    return GetInstancePath();
}

void CPaintManagerUI::SetResourcePath(std::string_view path) {
    std::lock_guard<std::mutex> guard(Globals().lock);
    Globals().resourcePath = Folders::ToLinuxSeparators(path);
    if (!Globals().resourcePath.empty() && !EndsWithSeparator(Globals().resourcePath)) Globals().resourcePath += '/';
}

int CPaintManagerUI::GetResourceType() {
    std::lock_guard<std::mutex> guard(Globals().lock);
    return Globals().resourceType;
}

void CPaintManagerUI::SetResourceType(int type) {
    std::lock_guard<std::mutex> guard(Globals().lock);
    Globals().resourceType = type;
}

int CPaintManagerUI::MessageLoop() {
    return RunMessageLoop();
}

// Works on a copy of the manager list, so SetDPI runs without holding the global lock.
void CPaintManagerUI::SetAllDPI(int dpi) {
    for (CPaintManagerUI* manager : GetPaintManagers()) manager->SetDPI(dpi);
}

std::vector<CPaintManagerUI*> CPaintManagerUI::GetPaintManagers() {
    std::lock_guard<std::mutex> guard(Globals().lock);
    return Globals().managers;
}

// A resource id is first mapped through the resource manager, and an id it does not know is
// treated as a file name. A name that starts with '/' after separator conversion is returned as it
// is; any other name is joined to the resource path.
std::string CPaintManagerUI::ResolveSkinPath(std::string_view fileOrId) {
    std::string file = CResourceManager::GetInstance().GetResourcePath(fileOrId);
    if (file.empty()) file = fileOrId;
    std::string linux = Folders::ToLinuxSeparators(file);
    if (!linux.empty() && linux.front() == '/') return linux;
    return Folders::Join(GetResourcePath(), file);
}

// ---- control tree -------------------------------------------------------

bool CPaintManagerUI::AttachDialog(CControlUI* root) {
    // Replacing a different root first scrubs every control of the old tree from focus, hover,
    // click, capture, timers, queued notifications and option groups. Its deletion is deferred, so
    // the old tree survives if this call comes from one of its own handlers. Attaching the same
    // root again only repeats the setup.
    if (root == nullptr) return false;
    if (m_pRoot != nullptr && m_pRoot != root) {
        CControlUI* old = m_pRoot;
        m_pRoot = nullptr;
        // The predicate returns false, so FindControl visits the whole old tree and reaps each
        // control.
        old->FindControl([this](CControlUI* c) { ReapObjects(c); return false; }, UIFIND_ALL);
        AddDelayedCleanup(old);
    }
    m_pRoot = root;
    m_bUpdateNeeded = true;
    // m_bFirstLayout makes the next UpdateLayout send windowinit, and it makes SetClientSize hold
    // back its layout until then.
    m_bFirstLayout = true;
    InitControls(root, nullptr);
    root->Init();
    return true;
}

bool CPaintManagerUI::InitControls(CControlUI* control, CControlUI* parent) {
    if (control == nullptr) return false;
    // With no parent given, the control keeps the parent it already has.
    control->SetManager(this, parent != nullptr ? parent : control->GetParent(), true);
    return true;
}

// Removes every reference the manager holds to the control: the event pointers, its timers, its
// queued async notifications and its option-group memberships. The control itself is not freed
// here.
void CPaintManagerUI::ReapObjects(CControlUI* control) {
    if (control == nullptr) return;
    if (m_pFocus == control) m_pFocus = nullptr;
    if (m_pEventHover == control) m_pEventHover = nullptr;
    if (m_pEventClick == control) m_pEventClick = nullptr;
    if (m_pEventCapture == control) m_pEventCapture = nullptr;
    KillTimer(control);
    {
        std::lock_guard<std::mutex> guard(m_asyncLock);
        m_asyncNotify.erase(std::remove_if(m_asyncNotify.begin(), m_asyncNotify.end(),
                                           [control](const TNotifyUI& msg) { return msg.pSender == control; }),
                            m_asyncNotify.end());
    }
    // Groups left empty stay in the map; only RemoveOptionGroup erases them.
    for (auto& [group, members] : m_optionGroups) {
        members.erase(std::remove(members.begin(), members.end(), control), members.end());
    }
    if (m_pRoot == control) m_pRoot = nullptr;
}

// A control queued twice is deleted only once.
void CPaintManagerUI::AddDelayedCleanup(CControlUI* control) {
    if (control == nullptr) return;
    if (std::find(m_delayedCleanup.begin(), m_delayedCleanup.end(), control) != m_delayedCleanup.end()) return;
    m_delayedCleanup.push_back(control);
}

// Keeps looping until the queue stays empty, because deleting a control may queue more. Swapping
// first keeps anything pushed during the deletes out of the vector being walked.
void CPaintManagerUI::RunDelayedCleanup() {
    while (!m_delayedCleanup.empty()) {
        std::vector<CControlUI*> pending;
        pending.swap(m_delayedCleanup);
        for (CControlUI* control : pending) delete control;
    }
}

// ---- lookups ------------------------------------------------------------

CControlUI* CPaintManagerUI::FindControl(std::string_view name) const {
    // Names compare exactly, with case, and the first hit FindControl returns is the result. An
    // empty name finds nothing.
    if (m_pRoot == nullptr || name.empty()) return nullptr;
    return m_pRoot->FindControl([name](CControlUI* c) { return c->GetName() == name; }, UIFIND_ALL);
}

CControlUI* CPaintManagerUI::FindControl(CDuiPoint pt) const {
    if (m_pRoot == nullptr) return nullptr;
    return m_pRoot->FindControlAt(pt);
}

CControlUI* CPaintManagerUI::FindSubControlByName(CControlUI* parent, std::string_view name) const {
    if (parent == nullptr) parent = m_pRoot;
    if (parent == nullptr || name.empty()) return nullptr;
    return parent->FindControl([name](CControlUI* c) { return c->GetName() == name; }, UIFIND_ALL);
}

// index counts matches from 0, and seen++ runs only after the class test passes. With index 1, the
// first control of that class is skipped and the second is returned. Class names compare ignoring
// case.
CControlUI* CPaintManagerUI::FindSubControlByClass(CControlUI* parent, std::string_view className, int index) const {
    if (parent == nullptr) parent = m_pRoot;
    if (parent == nullptr) return nullptr;
    int seen = 0;
    return parent->FindControl(
        [&](CControlUI* c) { return Text::EqualsIgnoreCase(c->GetClass(), className) && seen++ == index; }, UIFIND_ALL);
}

// The predicate always returns false, so the walk covers the whole tree and collects every match
// instead of stopping.
std::vector<CControlUI*> CPaintManagerUI::FindSubControlsByClass(CControlUI* parent, std::string_view className) const {
    std::vector<CControlUI*> found;
    if (parent == nullptr) parent = m_pRoot;
    if (parent == nullptr) return found;
    parent->FindControl(
        [&](CControlUI* c) {
            if (Text::EqualsIgnoreCase(c->GetClass(), className)) found.push_back(c);
            return false;
        },
        UIFIND_ALL);
    return found;
}

// ---- sizes and layout ---------------------------------------------------

CDuiSize CPaintManagerUI::GetInitSize() const { return ScaleSize(m_szInitWindowSize); }

// Negative sizes clamp to 0. The stored size is unscaled, and GetInitSize and GetClientSize scale
// it for the DPI. Only while no client size is set does a new init size call for a layout.
void CPaintManagerUI::SetInitSize(int cx, int cy) {
    m_szInitWindowSize = {std::max(0, cx), std::max(0, cy)};
    if (!m_bClientSizeSet) m_bUpdateNeeded = true;
}

// Until SetClientSize runs, the client size is the init size scaled for the current DPI.
CDuiSize CPaintManagerUI::GetClientSize() const {
    return m_bClientSizeSet ? m_szClient : ScaleSize(m_szInitWindowSize);
}

void CPaintManagerUI::SetClientSize(int cx, int cy) {
    m_szClient = {std::max(0, cx), std::max(0, cy)};
    m_bClientSizeSet = true;
    m_bUpdateNeeded = true;
    // Before the first layout (a window being created) the size waits for it,
    // so that "windowinit" comes with the first paint, after the creator's setup.
    if (m_pRoot != nullptr && !m_bFirstLayout) {
        UpdateLayout();
        SendNotify(m_pRoot, DUI_MSGTYPE_WINDOWSIZE);
    }
}

void CPaintManagerUI::SetWindowAttribute(std::string_view name, std::string_view value) {
    // Names are case-folded both when stored and when looked up, so "Caption" and "caption" are
    // the same attribute. A later set replaces the earlier value.
    m_windowAttributes[Text::FoldCase(name)] = std::string(value);
}

std::string CPaintManagerUI::GetWindowAttribute(std::string_view name) const {
    auto it = m_windowAttributes.find(Text::FoldCase(name));
    return it == m_windowAttributes.end() ? std::string() : it->second;
}

// Returns whether any SetPos ran, with at most four rounds. A tree that still wants an update
// after those rounds waits for the next call. windowinit is sent on the first call that has a
// root, even if that call needed no round.
bool CPaintManagerUI::UpdateLayout() {
    if (m_pRoot == nullptr) return false;
    bool laidOut = false;
    // A layout may ask for another (a control that changes its children while
    // being placed); a few rounds settle it.
    for (int round = 0; round < 4 && (m_bUpdateNeeded || m_pRoot->IsUpdateNeeded()); ++round) {
        m_bUpdateNeeded = false;
        CDuiSize client = GetClientSize();
        // The root always fills the client area starting at the origin.
        m_pRoot->SetPos({0, 0, client.cx, client.cy}, true);
        laidOut = true;
    }
    if (m_bFirstLayout) {
        m_bFirstLayout = false;
        SendNotify(m_pRoot, DUI_MSGTYPE_WINDOWINIT);
    }
    return laidOut;
}

// ---- DPI ----------------------------------------------------------------

void CPaintManagerUI::SetDPI(int dpi) {
    // A DPI of zero or below, or the DPI already in use, is ignored and causes no relayout.
    if (dpi <= 0 || dpi == m_nDPI) return;
    m_nDPI = dpi;
    m_bUpdateNeeded = true;
    if (m_pRoot != nullptr) m_pRoot->NeedUpdate();
    Invalidate();
}

// Rounds half away from zero. At 144 DPI, 5 becomes (720+48)/96 = 8 and -5 becomes (-720-48)/96 =
// -8. The 64-bit product keeps large values from overflowing before the division.
int CPaintManagerUI::ScaleValue(int value) const {
    if (m_nDPI == 96) return value;
    long long scaled = static_cast<long long>(value) * m_nDPI;
    scaled = scaled >= 0 ? (scaled + 48) / 96 : (scaled - 48) / 96;
    return static_cast<int>(scaled);
}

// Each edge is rounded on its own. At 144 DPI, left 1 and right 4 become 2 and 6, a width of 4,
// although the width 3 scaled alone gives 5.
CDuiRect CPaintManagerUI::ScaleRect(const CDuiRect& rc) const {
    return {ScaleValue(rc.left), ScaleValue(rc.top), ScaleValue(rc.right), ScaleValue(rc.bottom)};
}

CDuiSize CPaintManagerUI::ScaleSize(const CDuiSize& size) const {
    return {ScaleValue(size.cx), ScaleValue(size.cy)};
}

void CPaintManagerUI::ResetDPIAssets() {
    // Fonts and images are made for the DPI when painted; a new layout is all that is kept here.
    m_bUpdateNeeded = true;
    if (m_pRoot != nullptr) m_pRoot->NeedUpdate();
    Invalidate();
}

// ---- focus --------------------------------------------------------------

void CPaintManagerUI::SetFocus(CControlUI* control) {
    // Null clears the focus. A control of another manager, or one that is hidden or disabled, is
    // refused. The old control is told first with m_pFocus already null, and its kill-focus event
    // carries the new control, possibly null, as pSender.
    if (control == m_pFocus) return;
    if (control != nullptr && (control->GetManager() != this || !control->IsVisible() || !control->IsEnabled())) {
        return;
    }
    if (CControlUI* old = m_pFocus; old != nullptr) {
        m_pFocus = nullptr;
        TEventUI event = MakeEvent(UIEVENT_KILLFOCUS, control);
        old->Event(event);
        SendNotify(old, DUI_MSGTYPE_KILLFOCUS);
    }
    // The kill-focus handling may have removed the new control or moved the focus.
    if (control == nullptr || m_pFocus != nullptr || control->GetManager() != this || !control->IsVisible()) return;
    m_pFocus = control;
    TEventUI event = MakeEvent(UIEVENT_SETFOCUS, control);
    control->Event(event);
    // The setfocus notification goes out only if the control's own event handling left the focus
    // on it.
    if (m_pFocus == control) SendNotify(control, DUI_MSGTYPE_SETFOCUS);
}

void CPaintManagerUI::SetFocusNeeded(CControlUI* control) {
    SetFocus(control);
}

// Collects the keyboard-enabled, visible, enabled controls that are not containers, in
// FindControl's visiting order, and steps through them in a cycle. With three candidates and the
// focus on the last, forward gives index 0 and backward gives (2+3-1)%3 = 1. With no focused
// candidate, forward picks the first and backward the last.
bool CPaintManagerUI::SetNextTabControl(bool forward) {
    if (m_pRoot == nullptr) return false;
    std::vector<CControlUI*> candidates;
    m_pRoot->FindControl(
        [&](CControlUI* c) {
            if (c->IsKeyboardEnabled() && !c->IsContainer() && c->IsVisible() && c->IsEnabled()) candidates.push_back(c);
            return false;
        },
        UIFIND_VISIBLE | UIFIND_ENABLED);
    if (candidates.empty()) return false;
    auto it = std::find(candidates.begin(), candidates.end(), m_pFocus);
    size_t index;
    if (it == candidates.end()) index = forward ? 0 : candidates.size() - 1;
    else if (forward) index = (static_cast<size_t>(it - candidates.begin()) + 1) % candidates.size();
    else index = (static_cast<size_t>(it - candidates.begin()) + candidates.size() - 1) % candidates.size();
    // Returns true once a candidate is chosen, whether or not SetFocus accepts it.
    SetFocus(candidates[index]);
    return true;
}

// ---- notifications ------------------------------------------------------

bool CPaintManagerUI::AddNotifier(INotifyUI* notifier) {
    // Null and duplicate notifiers are rejected, so each notifier hears a message once.
    if (notifier == nullptr) return false;
    if (std::find(m_notifiers.begin(), m_notifiers.end(), notifier) != m_notifiers.end()) return false;
    m_notifiers.push_back(notifier);
    return true;
}

bool CPaintManagerUI::RemoveNotifier(INotifyUI* notifier) {
    auto it = std::find(m_notifiers.begin(), m_notifiers.end(), notifier);
    if (it == m_notifiers.end()) return false;
    m_notifiers.erase(it);
    return true;
}

// Packs the fields into a message. The overload below then stamps the mouse position, the time and
// the virtual window.
void CPaintManagerUI::SendNotify(CControlUI* control, std::string_view type, uintptr_t wParam, intptr_t lParam,
                                 bool async) {
    TNotifyUI msg;
    msg.sType = type;
    msg.pSender = control;
    msg.wParam = wParam;
    msg.lParam = lParam;
    SendNotify(msg, async);
}

void CPaintManagerUI::SendNotify(TNotifyUI& msg, bool async) {
    // The caller's mouse position and timestamp are overwritten with the last tracked point and
    // the current tick.
    msg.ptMouse = m_ptLastMousePos;
    msg.dwTimestamp = Clock::TickCount64();
    // A virtual window the caller already named is kept; otherwise the sender's is used.
    if (msg.pSender != nullptr && msg.sVirtualWnd.empty()) msg.sVirtualWnd = msg.pSender->GetVirtualWnd();
    // Another thread's notification waits for this window's own thread.
    bool foreignThread = m_ownerThread != std::thread::id() && std::this_thread::get_id() != m_ownerThread;
    if (!async && !foreignThread) {
        DeliverNotify(msg);
        return;
    }
    bool post = false;
    {
        std::lock_guard<std::mutex> guard(m_asyncLock);
        m_asyncNotify.push_back(msg);
        // Only one post is pending at a time. The first queued message sets m_asyncPosted and
        // ProcessAsyncNotifications clears it, so a burst of sends costs a single window message.
        // With no window, messages stay queued and nothing is posted.
        post = !m_asyncPosted && m_hWndPaint != 0;
        if (post) m_asyncPosted = true;
    }
    // If the post fails, the flag is cleared so the next send tries again. The message stays
    // queued.
    if (post && !PostMessage(m_hWndPaint, kAsyncNotifyMessage, 0, 0)) {
        std::lock_guard<std::mutex> guard(m_asyncLock);
        m_asyncPosted = false;
    }
}

// The sender's own hooks run before any notifier. Walking a copy lets a notifier add or remove
// notifiers safely, and a notifier added during delivery first hears the next message.
void CPaintManagerUI::DeliverNotify(TNotifyUI& msg) {
    if (msg.pSender != nullptr) msg.pSender->RunNotifyHooks(msg);
    std::vector<INotifyUI*> notifiers = m_notifiers;
    for (INotifyUI* notifier : notifiers) {
        // A notifier removed by an earlier one hears nothing more.
        if (std::find(m_notifiers.begin(), m_notifiers.end(), notifier) == m_notifiers.end()) continue;
        notifier->Notify(msg);
    }
}

// Pops one message at a time under the lock and delivers it without the lock, so handlers may send
// more, which this same call then delivers. m_asyncPosted is cleared on every pass, so a send from
// another thread during delivery posts again; that extra post later finds an empty queue.
size_t CPaintManagerUI::ProcessAsyncNotifications() {
    // m_handlerDepth holds RunDelayedCleanup back until the outermost handler returns, so a
    // control queued by a notification handler stays alive until the stack unwinds.
    ++m_handlerDepth;
    size_t delivered = 0;
    for (;;) {
        TNotifyUI msg;
        {
            std::lock_guard<std::mutex> guard(m_asyncLock);
            m_asyncPosted = false;
            if (m_asyncNotify.empty()) break;
            msg = m_asyncNotify.front();
            m_asyncNotify.pop_front();
        }
        DeliverNotify(msg);
        ++delivered;
    }
    if (--m_handlerDepth == 0) RunDelayedCleanup();
    return delivered;
}

// ---- messages -----------------------------------------------------------

bool CPaintManagerUI::AddMessageFilter(IMessageFilterUI* filter) {
    // Null and duplicate filters are rejected.
    if (filter == nullptr || std::find(m_filters.begin(), m_filters.end(), filter) != m_filters.end()) return false;
    m_filters.push_back(filter);
    return true;
}

bool CPaintManagerUI::RemoveMessageFilter(IMessageFilterUI* filter) {
    auto it = std::find(m_filters.begin(), m_filters.end(), filter);
    if (it == m_filters.end()) return false;
    m_filters.erase(it);
    return true;
}

// A capturing control gets the event wherever the point is; otherwise the control under the point
// gets it.
void CPaintManagerUI::DispatchMouse(int type, CDuiPoint pt, uint16_t keyState, uintptr_t wParam, intptr_t lParam) {
    CControlUI* target = m_pEventCapture != nullptr ? m_pEventCapture : FindControl(pt);
    if (target == nullptr) return;
    TEventUI event = MakeEvent(type, target, pt, keyState);
    event.wParam = wParam;
    event.lParam = lParam;
    target->Event(event);
}

// The old control gets its leave event before the new one gets enter, and m_pEventHover is cleared
// first. A control under the point that belongs to another manager leaves the hover empty.
void CPaintManagerUI::UpdateHover(CDuiPoint pt) {
    CControlUI* now = FindControl(pt);
    if (now == m_pEventHover) return;
    if (CControlUI* old = m_pEventHover; old != nullptr) {
        m_pEventHover = nullptr;
        TEventUI event = MakeEvent(UIEVENT_MOUSELEAVE, old, pt);
        old->Event(event);
    }
    if (now != nullptr && now->GetManager() == this) {
        m_pEventHover = now;
        TEventUI event = MakeEvent(UIEVENT_MOUSEENTER, now, pt);
        now->Event(event);
    }
}

// Filters see the message before the manager does. A filter that claims it supplies lRes, and the
// manager's own handling and the delayed cleanup are both skipped. Depth counting makes nested
// calls leave the cleanup to the outermost return.
bool CPaintManagerUI::MessageHandler(uint32_t uMsg, uintptr_t wParam, intptr_t lParam, intptr_t& lRes) {
    lRes = 0;
    if (FilterMessage(uMsg, wParam, lParam, lRes)) return true;
    ++m_handlerDepth;
    const bool handled = HandleOwnMessage(uMsg, wParam, lParam);
    if (--m_handlerDepth == 0) RunDelayedCleanup();
    return handled;
}

bool CPaintManagerUI::FilterMessage(uint32_t uMsg, uintptr_t wParam, intptr_t lParam, intptr_t& lRes) {
    // A filter may remove itself or another while it runs: each still present is asked once.
    std::vector<IMessageFilterUI*> filters = m_filters;
    for (IMessageFilterUI* filter : filters) {
        if (std::find(m_filters.begin(), m_filters.end(), filter) == m_filters.end()) continue;
        bool handled = false;
        intptr_t result = filter->MessageHandler(uMsg, wParam, lParam, handled);
        // The first filter that sets handled stops the walk, and its return value becomes lRes.
        if (handled) {
            lRes = result;
            return true;
        }
    }
    return false;
}

bool CPaintManagerUI::HandleOwnMessage(uint32_t uMsg, uintptr_t wParam, intptr_t lParam) {
    // Mouse messages carry the key state in the low word of wParam.
    const auto keyState = static_cast<uint16_t>(wParam);
    switch (uMsg) {
        case kAsyncNotifyMessage: ProcessAsyncNotifications(); return true;
        // WM_PAINT runs only the layout pass, which also sends windowinit the first time.
        case WM_PAINT: UpdateLayout(); return true;
        case WM_SIZE:
            // Width is the low 16 bits of lParam and height the next 16, both unsigned: 0x01E00280
            // gives 640 by 480.
            SetClientSize(static_cast<int>(lParam & 0xFFFF), static_cast<int>((lParam >> 16) & 0xFFFF));
            return true;
        case WM_TIMER: OnTimerMessage(wParam); return true;
        case WM_MOUSEMOVE: OnMouseMove(TrackMouse(lParam), keyState); return true;
        case WM_MOUSELEAVE: OnMouseLeave(); return true;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            OnLeftButtonDown(uMsg == WM_LBUTTONDOWN ? UIEVENT_BUTTONDOWN : UIEVENT_DBLCLICK, TrackMouse(lParam), keyState);
            return true;
        case WM_LBUTTONUP: OnLeftButtonUp(TrackMouse(lParam), keyState); return true;
        case WM_RBUTTONDOWN: OnRightButtonDown(TrackMouse(lParam), keyState); return true;
        case WM_RBUTTONUP: OnRightButtonUp(TrackMouse(lParam), keyState); return true;
        case WM_MOUSEWHEEL: OnMouseWheel(TrackMouse(lParam), wParam); return true;
        case WM_KEYDOWN:
        case WM_KEYUP:
        // Key messages count as handled only when a control received them, so with nothing focused
        // only Tab is consumed.
        case WM_CHAR: return OnKeyMessage(uMsg, wParam, lParam);
        default: return false;
    }
}

// Each mouse message updates m_ptLastMousePos. SendNotify stamps it on notifications, and key and
// leave events reuse it.
CDuiPoint CPaintManagerUI::TrackMouse(intptr_t lParam) {
    m_ptLastMousePos = PointFromLParam(lParam);
    return m_ptLastMousePos;
}

// A pressed control keeps getting moves after the pointer leaves it, and a capturing control
// overrides both. Hover is updated first, so enter and leave events still go out.
void CPaintManagerUI::OnMouseMove(CDuiPoint pt, uint16_t keyState) {
    UpdateHover(pt);
    CControlUI* target = m_pEventClick != nullptr ? m_pEventClick : m_pEventHover;
    if (m_pEventCapture != nullptr) target = m_pEventCapture;
    if (target == nullptr) return;
    TEventUI event = MakeEvent(UIEVENT_MOUSEMOVE, target, pt, keyState);
    target->Event(event);
}

void CPaintManagerUI::OnMouseLeave() {
    CControlUI* old = m_pEventHover;
    if (old == nullptr) return;
    m_pEventHover = nullptr;
    TEventUI event = MakeEvent(UIEVENT_MOUSELEAVE, old, m_ptLastMousePos);
    old->Event(event);
}

// Only a control of this manager starts a click. A disabled control still becomes m_pEventClick
// and gets the down event, but it does not take the focus.
void CPaintManagerUI::OnLeftButtonDown(int eventType, CDuiPoint pt, uint16_t keyState) {
    CControlUI* control = FindControl(pt);
    if (control == nullptr || control->GetManager() != this) return;
    m_pEventClick = control;
    if (control->IsEnabled()) SetFocus(control);
    // The focus change may have removed the control.
    if (m_pEventClick != control) return;
    TEventUI event = MakeEvent(eventType, control, pt, keyState);
    control->Event(event);
}

// The up event goes to the control that was pressed, not to the one under the pointer, and the
// click state ends in either case.
void CPaintManagerUI::OnLeftButtonUp(CDuiPoint pt, uint16_t keyState) {
    CControlUI* control = m_pEventClick;
    m_pEventClick = nullptr;
    if (control == nullptr) return;
    TEventUI event = MakeEvent(UIEVENT_BUTTONUP, control, pt, keyState);
    control->Event(event);
}

// The right button focuses like the left one but keeps no click state. The event goes through
// DispatchMouse, so a capturing control gets it before the control found here.
void CPaintManagerUI::OnRightButtonDown(CDuiPoint pt, uint16_t keyState) {
    CControlUI* control = FindControl(pt);
    if (control == nullptr) return;
    if (control->IsEnabled()) SetFocus(control);
    DispatchMouse(UIEVENT_RBUTTONDOWN, pt, keyState, 0, 0);
}

// The up and context-menu events each choose their target again through DispatchMouse. The
// context-menu event also carries x in wParam and y in lParam.
void CPaintManagerUI::OnRightButtonUp(CDuiPoint pt, uint16_t keyState) {
    DispatchMouse(UIEVENT_RBUTTONUP, pt, keyState, 0, 0);
    // A right click opens the context menu of what lies under it.
    DispatchMouse(UIEVENT_CONTEXTMENU, pt, keyState, static_cast<uintptr_t>(pt.x), pt.y);
}

// The low word of wParam is the key state and the high word is the signed wheel delta,
// sign-extended into event.wParam: a high word of 0xFF88 becomes -120.
void CPaintManagerUI::OnMouseWheel(CDuiPoint pt, uintptr_t wParam) {
    CControlUI* control = FindControl(pt);
    if (control == nullptr) return;
    TEventUI event = MakeEvent(UIEVENT_SCROLLWHEEL, control, pt, static_cast<uint16_t>(wParam & 0xFFFF));
    const auto delta = static_cast<int16_t>((wParam >> 16) & 0xFFFF);
    event.wParam = static_cast<uintptr_t>(static_cast<intptr_t>(delta));
    control->Event(event);
}

// Tab with nothing focused moves the focus to the first candidate and is consumed. With a focused
// control, Tab goes to that control like any other key. chKey holds the raw wParam for all three
// message types.
bool CPaintManagerUI::OnKeyMessage(uint32_t uMsg, uintptr_t wParam, intptr_t lParam) {
    if (uMsg == WM_KEYDOWN && wParam == VK_TAB && m_pFocus == nullptr) {
        SetNextTabControl(true);
        return true;
    }
    CControlUI* control = m_pFocus;
    if (control == nullptr) return false;
    const int type = uMsg == WM_KEYDOWN ? UIEVENT_KEYDOWN : (uMsg == WM_KEYUP ? UIEVENT_KEYUP : UIEVENT_CHAR);
    TEventUI event = MakeEvent(type, control, m_ptLastMousePos);
    event.chKey = static_cast<uint32_t>(wParam);
    event.wParam = wParam;
    event.lParam = lParam;
    control->Event(event);
    return true;
}

// ---- timers -------------------------------------------------------------

bool CPaintManagerUI::SetTimer(CControlUI* control, uintptr_t timerId, uint32_t elapseMs) {
    // Timers are keyed by control and timerId. Setting an existing pair changes only its interval
    // on the same window timer. New pairs take window timer ids from an increasing counter, so a
    // late tick for a killed timer does not reach a newer one.
    if (control == nullptr || m_hWndPaint == 0) return false;
    std::lock_guard<std::recursive_mutex> guard(m_timerLock);
    for (TimerInfo& timer : m_timers) {
        if (timer.control == control && timer.id == timerId) {
            timer.elapse = elapseMs;
            return p905::SetTimer(m_hWndPaint, timer.windowTimer, elapseMs);
        }
    }
    TimerInfo timer;
    timer.control = control;
    timer.id = timerId;
    timer.elapse = elapseMs;
    timer.windowTimer = m_nextWindowTimer++;
    // If the platform refuses the timer, nothing is recorded, although the counter has already
    // advanced.
    if (!p905::SetTimer(m_hWndPaint, timer.windowTimer, elapseMs)) return false;
    m_timers.push_back(timer);
    return true;
}

// Removes the first matching pair; SetTimer never records the same pair twice.
bool CPaintManagerUI::KillTimer(CControlUI* control, uintptr_t timerId) {
    std::lock_guard<std::recursive_mutex> guard(m_timerLock);
    for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
        if (it->control == control && it->id == timerId) {
            if (m_hWndPaint != 0) p905::KillTimer(m_hWndPaint, it->windowTimer);
            m_timers.erase(it);
            return true;
        }
    }
    return false;
}

// Removes every timer of the control; ReapObjects relies on this.
void CPaintManagerUI::KillTimer(CControlUI* control) {
    std::lock_guard<std::recursive_mutex> guard(m_timerLock);
    for (auto it = m_timers.begin(); it != m_timers.end();) {
        if (it->control == control) {
            if (m_hWndPaint != 0) p905::KillTimer(m_hWndPaint, it->windowTimer);
            it = m_timers.erase(it);
        } else {
            ++it;
        }
    }
}

// Window timers are killed only while a window is set, but the records are cleared in either case.
void CPaintManagerUI::RemoveAllTimers() {
    std::lock_guard<std::recursive_mutex> guard(m_timerLock);
    for (const TimerInfo& timer : m_timers) {
        if (m_hWndPaint != 0) p905::KillTimer(m_hWndPaint, timer.windowTimer);
    }
    m_timers.clear();
}

bool CPaintManagerUI::HasTimer(CControlUI* control, uintptr_t timerId) const {
    std::lock_guard<std::recursive_mutex> guard(m_timerLock);
    return std::any_of(m_timers.begin(), m_timers.end(),
                       [&](const TimerInfo& t) { return t.control == control && t.id == timerId; });
}

// Finds the tick's owner under the lock and delivers the event after releasing it. wParam then
// carries the control's own timer id, not the window timer id.
void CPaintManagerUI::OnTimerMessage(uintptr_t windowTimer) {
    CControlUI* control = nullptr;
    uintptr_t id = 0;
    {
        std::lock_guard<std::recursive_mutex> guard(m_timerLock);
        for (const TimerInfo& timer : m_timers) {
            if (timer.windowTimer == windowTimer) {
                control = timer.control;
                id = timer.id;
                break;
            }
        }
    }
    if (control == nullptr) return;  // killed after the tick was queued
    TEventUI event = MakeEvent(UIEVENT_TIMER, control);
    event.wParam = id;
    control->Event(event);
}

// ---- menu command records ---------------------------------------------------

namespace {
// Process-wide list of live MenuCmd objects; a pointer counts as pending only while it is listed.
struct MenuCmdRecords {
    std::mutex lock;
    std::vector<MenuCmd*> pending;
};
MenuCmdRecords& Records() {
    static MenuCmdRecords records;
    return records;
}
}  // namespace

// The command is listed under the lock, so IsMenuCmdPending and DeletePtr see it from any thread.
MenuCmd* CPaintManagerUI::NewMenuCmd() {
    auto* cmd = new MenuCmd();
    std::lock_guard<std::mutex> guard(Records().lock);
    Records().pending.push_back(cmd);
    return cmd;
}

bool CPaintManagerUI::IsMenuCmdPending(const MenuCmd* cmd) {
    std::lock_guard<std::mutex> guard(Records().lock);
    return std::find(Records().pending.begin(), Records().pending.end(), cmd) != Records().pending.end();
}

// Deletes only pointers made by NewMenuCmd and not yet deleted; any other pointer, or a second
// call, is ignored. The delete runs after the lock is released.
void CPaintManagerUI::DeletePtr(void* ptr) {
    MenuCmd* cmd = nullptr;
    {
        std::lock_guard<std::mutex> guard(Records().lock);
        auto& pending = Records().pending;
        auto it = std::find(pending.begin(), pending.end(), static_cast<MenuCmd*>(ptr));
        if (it == pending.end()) return;
        cmd = *it;
        pending.erase(it);
    }
    delete cmd;
}

// ---- option groups, defaults, styles, fonts ---------------------------------

void CPaintManagerUI::AddOptionGroup(std::string_view group, CControlUI* control) {
    // An empty group or a null control is ignored, and a control is listed in a group at most
    // once.
    if (group.empty() || control == nullptr) return;
    auto& members = m_optionGroups[std::string(group)];
    if (std::find(members.begin(), members.end(), control) == members.end()) members.push_back(control);
}

std::vector<CControlUI*> CPaintManagerUI::GetOptionGroup(std::string_view group) const {
    auto it = m_optionGroups.find(group);
    return it == m_optionGroups.end() ? std::vector<CControlUI*>() : it->second;
}

// Removing the last member erases the group, so GetOptionGroup then returns an empty list.
void CPaintManagerUI::RemoveOptionGroup(std::string_view group, CControlUI* control) {
    auto it = m_optionGroups.find(group);
    if (it == m_optionGroups.end()) return;
    auto& members = it->second;
    members.erase(std::remove(members.begin(), members.end(), control), members.end());
    if (members.empty()) m_optionGroups.erase(it);
}

// Keys are case-folded, so "Button" and "button" share one list, and a later list replaces the
// earlier one.
void CPaintManagerUI::AddDefaultAttributeList(std::string_view controlName, std::string_view list) {
    if (controlName.empty()) return;
    m_defaultAttributes[Text::FoldCase(controlName)] = std::string(list);
}

std::string CPaintManagerUI::GetDefaultAttributeList(std::string_view controlName) const {
    auto it = m_defaultAttributes.find(Text::FoldCase(controlName));
    return it == m_defaultAttributes.end() ? std::string() : it->second;
}

// Style names keep their case, unlike default attribute lists.
void CPaintManagerUI::AddStyle(std::string_view name, std::string_view list) {
    if (name.empty()) return;
    m_styles[std::string(name)] = std::string(list);
}

std::string CPaintManagerUI::GetStyle(std::string_view name) const {
    auto it = m_styles.find(name);
    return it == m_styles.end() ? std::string() : it->second;
}

// Adding an existing id replaces that font, shared flag included, and invalidates the whole
// window.
void CPaintManagerUI::AddFont(int id, std::string_view face, int size, bool bold, bool underline, bool italic,
                              bool shared) {
    TFontInfoUI font;
    font.id = id;
    font.face = face;
    font.size = size;
    font.bold = bold;
    font.underline = underline;
    font.italic = italic;
    font.shared = shared;
    m_fonts[id] = font;
    Invalidate();
}

// An unknown id falls back to the kDefaultFontId entry. The result is null only if that entry is
// missing too.
const TFontInfoUI* CPaintManagerUI::GetFont(int id) const {
    auto it = m_fonts.find(id);
    if (it != m_fonts.end()) return &it->second;
    it = m_fonts.find(kDefaultFontId);
    return it != m_fonts.end() ? &it->second : nullptr;
}

// Keeps shared fonts, and RemoveAllSharedFonts removes only those, so calling both empties the
// map.
void CPaintManagerUI::RemoveAllFonts() {
    for (auto it = m_fonts.begin(); it != m_fonts.end();) {
        if (!it->second.shared) it = m_fonts.erase(it);
        else ++it;
    }
}

void CPaintManagerUI::RemoveAllSharedFonts() {
    for (auto it = m_fonts.begin(); it != m_fonts.end();) {
        if (it->second.shared) it = m_fonts.erase(it);
        else ++it;
    }
}

// ---- invalidation ---------------------------------------------------------

void CPaintManagerUI::Invalidate() {
    // Marks everything, with a bottom-right corner far beyond any client size; GetInvalidRect
    // clips it.
    m_bInvalidated = true;
    m_rcInvalid = {0, 0, 0x3FFFFFFF, 0x3FFFFFFF};
}

// Grows the invalid area to the bounding box of the old and new rectangles: {0,0,10,10} plus
// {20,5,30,15} gives {0,0,30,15}. An empty rectangle changes nothing.
void CPaintManagerUI::Invalidate(const CDuiRect& rc) {
    if (rc.IsEmpty()) return;
    if (!m_bInvalidated || m_rcInvalid.IsEmpty()) {
        m_rcInvalid = rc;
    } else {
        m_rcInvalid = {std::min(m_rcInvalid.left, rc.left), std::min(m_rcInvalid.top, rc.top),
                       std::max(m_rcInvalid.right, rc.right), std::max(m_rcInvalid.bottom, rc.bottom)};
    }
    m_bInvalidated = true;
}

// Clips the area to the client size. With nothing pending, or an area wholly outside the client,
// the result is an empty rectangle. Reading the rectangle does not clear m_bInvalidated.
CDuiRect CPaintManagerUI::GetInvalidRect() const {
    if (!m_bInvalidated) return {};
    CDuiSize client = GetClientSize();
    CDuiRect rc{std::max(0, m_rcInvalid.left), std::max(0, m_rcInvalid.top), std::min(client.cx, m_rcInvalid.right),
                std::min(client.cy, m_rcInvalid.bottom)};
    return rc.IsEmpty() ? CDuiRect{} : rc;
}

}  // namespace p905
