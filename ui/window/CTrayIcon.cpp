/*
 * Keeps the tray icon's state (owner, message, icon id and TrayState) under one mutex and mirrors
 * it into a backend, by default a CStatusNotifierItem. Each setter changes m_state under the lock
 * and then calls Push, which hands the state to the backend. The setters return false and change
 * nothing until CreateTrayIcon has run. Clicks come back from the backend through OnTrayLeftClick
 * and OnTrayRightClick and are posted to the owner window.
 */
#include "ui/window/CTrayIcon.h"

#include "ui/core/UIMessages.h"
#include "ui/window/CStatusNotifierItem.h"

namespace p905 {

namespace {
std::mutex g_factoryLock;
// Shared by the whole process; an empty factory means the StatusNotifierItem.
CTrayIcon::BackendFactory g_factory;
}  // namespace

CTrayIcon::CTrayIcon() = default;

CTrayIcon::~CTrayIcon() {
    DeleteTrayIcon();
}

void CTrayIcon::SetBackendFactory(BackendFactory factory) {
    std::lock_guard<std::mutex> guard(g_factoryLock);
    g_factory = std::move(factory);
}

std::string CTrayIcon::IconName(unsigned iconId) {
    // For example, icon id 101 gives "p905-dal-101".
    return "p905-dal-" + std::to_string(iconId);
}

void CTrayIcon::CreateTrayIcon(WindowHandle owner, unsigned iconId, std::string_view toolTip, uint32_t message) {
    // A second create replaces the first icon: the old backend is gone before the new one is made.
    DeleteTrayIcon();
    BackendFactory factory;
    {
        std::lock_guard<std::mutex> guard(g_factoryLock);
        // The factory is copied under its lock and called outside it, so it runs without that lock
        // held.
        factory = g_factory;
    }
    // The backend gets this object as its events sink, so it must not outlive it; the destructor's
    // call to DeleteTrayIcon ends it first.
    std::unique_ptr<ITrayBackend> backend =
        factory ? factory(*this) : std::make_unique<CStatusNotifierItem>(*this);
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_owner = owner;
        m_message = message;
        m_iconId = iconId;
        m_state.iconName = IconName(iconId);
        m_state.toolTip = toolTip;
        // A new icon starts out visible.
        m_state.visible = true;
        m_created = true;
        m_backend = std::move(backend);
    }
    Push();
}

void CTrayIcon::DeleteTrayIcon() {
    std::unique_ptr<ITrayBackend> backend;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        backend = std::move(m_backend);
        // m_state keeps the last tool tip and icon name, so GetTooltipText still returns the old
        // tool tip after a delete.
        m_created = false;
        m_owner = 0;
    }
    // Destroyed outside the lock: its thread may be reporting a click right now.
    backend.reset();
}

void CTrayIcon::Push() {
    std::lock_guard<std::mutex> guard(m_lock);
    // The StatusNotifierItem's Update only copies the state and posts the work, so holding m_lock
    // across the call does not wait on the bus.
    if (m_backend) m_backend->Update(m_state);
}

bool CTrayIcon::SetTooltipText(std::string_view toolTip) {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_created) return false;
        m_state.toolTip = toolTip;
    }
    Push();
    return true;
}

std::string CTrayIcon::GetTooltipText() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_state.toolTip;
}

bool CTrayIcon::SetIcon(unsigned iconId) {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_created) return false;
        m_iconId = iconId;
        m_state.iconName = IconName(iconId);
    }
    Push();
    return true;
}

bool CTrayIcon::SetShowIcon() {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_created) return false;
        m_state.visible = true;
    }
    Push();
    return true;
}

bool CTrayIcon::SetHideIcon() {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_created) return false;
        m_state.visible = false;
    }
    Push();
    return true;
}

bool CTrayIcon::IsVisible() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_created && m_state.visible;
}

bool CTrayIcon::IsCreated() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_created;
}

unsigned CTrayIcon::GetIconId() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_iconId;
}

void CTrayIcon::PostClick(uint32_t mouseMessage) {
    WindowHandle owner;
    uint32_t message;
    unsigned iconId;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Clicks on a hidden or deleted icon are dropped.
        if (!m_created || !m_state.visible) return;
        owner = m_owner;
        message = m_message;
        iconId = m_iconId;
    }
    // Posted: the click arrives on the owner's thread like any tray message.
    if (owner != 0) PostMessage(owner, message, iconId, static_cast<LParam>(mouseMessage));
}

void CTrayIcon::OnTrayLeftClick() { PostClick(WM_LBUTTONUP); }
void CTrayIcon::OnTrayRightClick() { PostClick(WM_RBUTTONUP); }

}  // namespace p905
