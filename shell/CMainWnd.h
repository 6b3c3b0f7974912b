// The program's one top-level window: skin "XML_MAIN", the caption buttons,
// the tray icon and its menu, and bringing the window to the front when a
// second start of the program (or the program itself) asks for it. Closing
// it with its close button only hides it to the tray; the tray menu's "exit"
// destroys it, which ends the message loop.
#pragma once

#include <array>
#include <atomic>
#include <string>
#include <string_view>

#include "ui/window/CTrayIcon.h"
#include "ui/window/WindowImplBase.h"

namespace p905 {

class CControlUI;
class CMenuWnd;
class DesktopBus;

class CMainWnd : public WindowImplBase {
public:
    static constexpr const char* kClassName = "MainWnd";
    static constexpr const char* kTitle = "P905-DAL";
    static constexpr unsigned kIconId = 107;
    // Fixed-number messages other programs may send over the desktop bus.
    static constexpr uint32_t UWM_SETTING_PROGRESS = 0xC00;
    static constexpr uint32_t UWM_OPEN_SETTINGS = 0xC15;

    // Timers on the main window's handle.
    static constexpr uintptr_t kTrayMenuTimer = 1032;
    static constexpr uint32_t kTrayMenuDelayMs = 10;

    // The bus (may be null or not connected) makes the window reachable by
    // other programs once it is initialised; it must outlive the window.
    explicit CMainWnd(DesktopBus* bus = nullptr);
    ~CMainWnd() override;

    std::string GetWindowClassName() const override { return kClassName; }
    uint32_t GetClassStyle() const override { return CS_DBLCLKS; }
    std::string GetSkinFile() override { return "XML_MAIN"; }
    void InitWindow() override;
    void Notify(TNotifyUI& msg) override;
    CControlUI* CreateControl(std::string_view pstrClass) override;
    std::string QueryControlText(std::string_view lpstrId, std::string_view lpstrType) override;

    // Shows, restores and raises the window and updates the no-device page.
    void BringToFront();
    // The caption button looked up at initialisation, or null ("closebtn", "minbtn", ...).
    CControlUI* CaptionButton(std::string_view name) const;
    CTrayIcon& TrayIcon() { return m_tray; }

    // The main window's handle, published at initialisation; 0 before and after.
    static WindowHandle MainWindowHandle() { return s_mainWindow.load(); }
    // The device-link-ok flag (starts true): while it is false the error page
    // stays in charge and the no-device page is left alone.
    static bool DeviceLinkOk() { return s_deviceLinkOk.load(); }
    static void SetDeviceLinkOk(bool ok) { s_deviceLinkOk.store(ok); }

    static constexpr std::array<const char*, 9> kCaptionButtons = {
        "closebtn", "maxbtn", "restorebtn", "minbtn", "skinbtn", "gamemodebtn", "cloudbtn", "smarteyesbtn", "setbtn",
    };

protected:
    LResult HandleCustomMessage(uint32_t uMsg, WParam wParam, LParam lParam, bool& bHandled) override;
    LResult OnDestroy(uint32_t uMsg, WParam wParam, LParam lParam, bool& bHandled) override;
    LResult OnGetMinMaxInfo(uint32_t uMsg, WParam wParam, LParam lParam, bool& bHandled) override;
    LResult OnLButtonDown(uint32_t uMsg, WParam wParam, LParam lParam, bool& bHandled) override;
    LResult OnLButtonUp(uint32_t uMsg, WParam wParam, LParam lParam, bool& bHandled) override;
    LResult OnMouseMove(uint32_t uMsg, WParam wParam, LParam lParam, bool& bHandled) override;

    virtual void OnTimer(uintptr_t id);

private:
    void OnTrayNotify(LParam mouseMessage);
    void OnMenuCommand(WParam record);
    void OpenTrayMenu();
    void OnClick(TNotifyUI& msg);
    // Shows "No_device_Link" when no device list entry is connected, hides it
    // otherwise; only while the device link is ok.
    void UpdateNoDeviceLink();
    int ConnectedEntryCount() const;
    // Raises the window above all others for a moment and lets it go back to the normal order.
    void RaiseOnce();
    void ClosePopups();
    void HideToTray();

    DesktopBus* m_bus;
    std::array<CControlUI*, kCaptionButtons.size()> m_captionButtons{};
    CTrayIcon m_tray;
    CMenuWnd* m_trayMenu = nullptr;

    static std::atomic<WindowHandle> s_mainWindow;
    static std::atomic<bool> s_deviceLinkOk;
};

}  // namespace p905
