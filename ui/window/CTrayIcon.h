// The program's tray icon: an icon, a tool tip, shown or hidden. Clicks on
// it reach the owner window as the tray message (UWM_TRAY_NOTIFY unless
// another is given) with wParam = the icon id and lParam = WM_LBUTTONUP or
// WM_RBUTTONUP. On the desktop it is a StatusNotifierItem on the session
// bus; where no tray host runs, the program goes on without an icon.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/WindowMessages.h"
#include "ui/window/ITrayBackend.h"

namespace p905 {

inline constexpr uint32_t UWM_TRAY_NOTIFY = 0x401;

class CTrayIcon : public ITrayEvents {
public:
    using BackendFactory = std::function<std::unique_ptr<ITrayBackend>(ITrayEvents& events)>;

    CTrayIcon();
    ~CTrayIcon() override;
    CTrayIcon(const CTrayIcon&) = delete;
    CTrayIcon& operator=(const CTrayIcon&) = delete;

    void CreateTrayIcon(WindowHandle owner, unsigned iconId, std::string_view toolTip,
                        uint32_t message = UWM_TRAY_NOTIFY);
    void DeleteTrayIcon();
    bool SetTooltipText(std::string_view toolTip);
    std::string GetTooltipText() const;
    bool SetIcon(unsigned iconId);
    bool SetShowIcon();
    bool SetHideIcon();
    bool IsVisible() const;
    bool IsCreated() const;
    unsigned GetIconId() const;

    void OnTrayLeftClick() override;
    void OnTrayRightClick() override;

    // Replaces the desktop backend (tests); null restores the StatusNotifierItem.
    static void SetBackendFactory(BackendFactory factory);
    // The icon theme name of an icon id.
    static std::string IconName(unsigned iconId);

private:
    void Push();
    void PostClick(uint32_t mouseMessage);

    mutable std::mutex m_lock;
    std::unique_ptr<ITrayBackend> m_backend;
    WindowHandle m_owner = 0;
    uint32_t m_message = UWM_TRAY_NOTIFY;
    unsigned m_iconId = 0;
    TrayState m_state;
    bool m_created = false;
};

}  // namespace p905
