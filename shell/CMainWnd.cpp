#include "shell/CMainWnd.h"

#include <algorithm>

#include "platform/AppMessages.h"
#include "platform/Clock.h"
#include "platform/DebugOutput.h"
#include "platform/DesktopBus.h"
#include "platform/Text.h"
#include "shell/MainControlRegistry.h"
#include "ui/core/CControlUI.h"
#include "ui/core/CResourceManager.h"
#include "ui/core/UIMessages.h"
#include "ui/window/CMenuWnd.h"

namespace p905 {

std::atomic<WindowHandle> CMainWnd::s_mainWindow{0};
std::atomic<bool> CMainWnd::s_deviceLinkOk{true};

CMainWnd::CMainWnd(DesktopBus* bus) : m_bus(bus) {}

CMainWnd::~CMainWnd() {
    // A window destroyed by its owner goes through OnDestroy; one that never
    // got that far still leaves nothing behind.
    m_tray.DeleteTrayIcon();
    WindowHandle self = m_hWnd;
    s_mainWindow.compare_exchange_strong(self, 0);
}

void CMainWnd::InitWindow() {
    // 1. Texts come from the language file; the chosen language replaces it later.
    CResourceManager& resources = CResourceManager::GetInstance();
    resources.SetTextQueryInterface(this);
    if (!resources.LoadLanguage("lan_cn.xml")) DebugOutput::Write("语言文件加载失败: lan_cn.xml");

    // 3. The caption buttons.
    for (size_t i = 0; i < kCaptionButtons.size(); ++i) m_captionButtons[i] = m_pm.FindControl(kCaptionButtons[i]);

    // 4. The handle, for this process's threads and for other programs.
    s_mainWindow.store(m_hWnd);
    if (m_bus != nullptr) m_bus->PublishWindow(m_hWnd, kClassName, kTitle, {UWM_SETTING_PROGRESS, UWM_OPEN_SETTINGS});

    // 5. Icon and tray icon.
    SetIcon(kIconId);
    m_tray.CreateTrayIcon(m_hWnd, kIconId, kTitle, UWM_TRAY_NOTIFY);
}

CControlUI* CMainWnd::CaptionButton(std::string_view name) const {
    for (size_t i = 0; i < kCaptionButtons.size(); ++i) {
        if (Text::EqualsIgnoreCase(name, kCaptionButtons[i])) return m_captionButtons[i];
    }
    return nullptr;
}

CControlUI* CMainWnd::CreateControl(std::string_view pstrClass) {
    return MainControlRegistry::Create(pstrClass, &m_pm);
}

std::string CMainWnd::QueryControlText(std::string_view, std::string_view) {
    return {};  // every text comes from the loaded language file
}

void CMainWnd::Notify(TNotifyUI& msg) {
    if (msg.sType != DUI_MSGTYPE_TIMER) {
        DebugOutput::Write("Notify: " + msg.sType + " " + (msg.pSender != nullptr ? msg.pSender->GetName() : ""));
    }
    if (msg.sType == DUI_MSGTYPE_CLICK) OnClick(msg);
    if (msg.sType == "click_wpremove" || msg.sType == "click_wpedit") return;
    WindowImplBase::Notify(msg);
}

void CMainWnd::OnClick(TNotifyUI& msg) {
    if (msg.pSender == nullptr) return;
    const std::string name = msg.pSender->GetName();
    if (Text::EqualsIgnoreCase(name, "closebtn")) {
        HideToTray();
    } else if (Text::EqualsIgnoreCase(name, "nodevice_ok_btn") || Text::EqualsIgnoreCase(name, "errordevice_ok_btn")) {
        ShowWindow(false, true);
    } else if (Text::EqualsIgnoreCase(name, "minbtn")) {
        SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    } else if (Text::EqualsIgnoreCase(name, "maxbtn")) {
        SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    } else if (Text::EqualsIgnoreCase(name, "restorebtn")) {
        SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    }
}

void CMainWnd::HideToTray() {
    ClosePopups();
    ShowWindow(false, true);
}

void CMainWnd::ClosePopups() {
    // The settings, about, colour picker and audio-light style windows join
    // here as they become part of the program.
}

LResult CMainWnd::HandleCustomMessage(uint32_t uMsg, WParam wParam, LParam lParam, bool& bHandled) {
    bHandled = false;
    if (UWM_INSTANCE_MSG != 0 && uMsg == UWM_INSTANCE_MSG) {
        DebugOutput::Write(Text::Format("软件标示 %u，%xd%xd", static_cast<unsigned>(uMsg),
                                        static_cast<unsigned>(wParam), static_cast<unsigned>(lParam)));
        BringToFront();
        return 0;
    }
    switch (uMsg) {
        case UWM_TRAY_NOTIFY:
            OnTrayNotify(lParam);
            return 0;
        case UWM_MENU_COMMAND:
            OnMenuCommand(wParam);
            bHandled = true;
            return 0;
        case WM_TIMER:
            OnTimer(wParam);
            return 0;
        default:
            return 0;
    }
}

void CMainWnd::OnTimer(uintptr_t id) {
    if (id == kTrayMenuTimer) {
        KillTimer(m_hWnd, kTrayMenuTimer);
        OpenTrayMenu();
    }
}

void CMainWnd::OnTrayNotify(LParam mouseMessage) {
    if (mouseMessage == WM_LBUTTONUP) {
        UpdateNoDeviceLink();
        const bool wasShown = IsWindowVisible() && !IsIconic();
        ClosePopups();
        if (wasShown) {
            ShowWindow(false, true);
        } else {
            SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
            RaiseOnce();
            m_pm.Invalidate();
            if (CControlUI* root = m_pm.GetRoot(); root != nullptr) root->NeedUpdate();
            m_pm.NeedUpdate();
        }
    } else if (mouseMessage == WM_RBUTTONUP) {
        SetTimer(m_hWnd, kTrayMenuTimer, kTrayMenuDelayMs);
    }
}

void CMainWnd::OpenTrayMenu() {
    const auto open = CMenuWnd::OpenMenus();
    if (m_trayMenu != nullptr && std::find(open.begin(), open.end(), m_trayMenu) != open.end()) m_trayMenu->Close();
    m_trayMenu = nullptr;

    // There is no taskbar window to align with: the menu opens at the pointer
    // when it was last seen over this window, else in the bottom-right corner
    // of the screen where tray areas usually are.
    const CDuiRect screen = GetMonitorRect();
    CDuiPoint point{screen.right, screen.bottom};
    uint32_t alignment = eMenuAlignment_Right | eMenuAlignment_Bottom;
    const CDuiPoint mouse = m_pm.GetMousePos();
    if (IsWindowVisible() && mouse.x >= 0 && mouse.y >= 0) {
        const CDuiRect window = GetWindowRect();
        point = {window.left + mouse.x, window.top + mouse.y};
        alignment = eMenuAlignment_Left | eMenuAlignment_Top;
    }
    m_trayMenu = CMenuWnd::CreateMenu(nullptr, "menu.xml", point, &m_pm, nullptr, alignment);
}

void CMainWnd::OnMenuCommand(WParam record) {
    auto* command = reinterpret_cast<MenuCmd*>(record);
    if (command == nullptr) return;
    const std::string name = command->szName;
    CPaintManagerUI::DeletePtr(command);
    if (Text::EqualsIgnoreCase(name, "exit")) {
        ClosePopups();
        Close(0);
    }
}

void CMainWnd::BringToFront() {
    UpdateNoDeviceLink();
    SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    RaiseOnce();
}

void CMainWnd::RaiseOnce() {
    SetWindowPos(HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    Clock::Sleep(10);
    SetWindowPos(HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void CMainWnd::UpdateNoDeviceLink() {
    if (!DeviceLinkOk()) return;
    if (CControlUI* page = m_pm.FindControl("No_device_Link"); page != nullptr) {
        page->SetVisible(ConnectedEntryCount() == 0);
    }
}

int CMainWnd::ConnectedEntryCount() const {
    // Device list entries join the window with device detection; until one
    // exists none is connected.
    return 0;
}

LResult CMainWnd::OnDestroy(uint32_t uMsg, WParam wParam, LParam lParam, bool& bHandled) {
    DebugOutput::Write("退出测试");
    ShowWindow(false, true);
    WindowImplBase::OnDestroy(uMsg, wParam, lParam, bHandled);
    if (m_bus != nullptr) m_bus->WithdrawWindow(m_hWnd);
    WindowHandle self = m_hWnd;
    s_mainWindow.compare_exchange_strong(self, 0);
    m_tray.DeleteTrayIcon();
    PostQuitMessage(0);
    bHandled = true;
    return 0;
}

LResult CMainWnd::OnGetMinMaxInfo(uint32_t, WParam, LParam, bool& bHandled) {
    bHandled = true;  // the default limits apply unchanged
    return 0;
}

LResult CMainWnd::OnLButtonDown(uint32_t, WParam, LParam, bool& bHandled) {
    bHandled = false;
    return 0;
}

LResult CMainWnd::OnLButtonUp(uint32_t, WParam, LParam, bool& bHandled) {
    bHandled = false;
    return 0;
}

LResult CMainWnd::OnMouseMove(uint32_t, WParam, LParam, bool& bHandled) {
    bHandled = false;
    return 0;
}

}  // namespace p905
