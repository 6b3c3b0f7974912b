/*
 * Implements popup menu windows. CreateMenu makes a window from skin text and records it in a
 * locked list of open menus and as a popup, then sizes it, places it against the anchor and shows
 * it. Clicks on items go through Notify to Choose, which closes the menu and then sends a command
 * record to the owner. Loss of focus, deactivation or Escape closes the menu as cancelled.
 * OnFinalMessage removes the menu from the list and deletes it if CreateMenu opened it.
 */
#include "ui/window/CMenuWnd.h"

#include <algorithm>
#include <mutex>

#include "ui/controls/CListUI.h"
#include "ui/core/CControlUI.h"
#include "ui/core/UIMessages.h"
#include "ui/window/CMenuElementUI.h"

namespace p905 {

namespace {

// The menu list itself.
class CMenuUI : public CListUI {
public:
    static constexpr ControlClass kControlClass{"CMenuUI", "Menu", &NewControl<CMenuUI>};
    CMenuUI() { m_bVScroll = false; }
    std::string GetClass() const override { return "MenuUI"; }
};

// These are the only tags that CreateControl turns into controls.
constexpr const ControlClass* kMenuClasses[] = {&CMenuUI::kControlClass, &CMenuElementUI::kControlClass};

// Every access to g_menus goes through this lock, and OpenMenus hands out a copy.
std::mutex g_menusLock;
std::vector<CMenuWnd*> g_menus;

}  // namespace

CMenuWnd* CMenuWnd::CreateMenu(CMenuElementUI*, std::string_view xml, CDuiPoint point, CPaintManagerUI* ownerManager,
                               void*, uint32_t alignment) {
    // The menu owns itself: once opened it is deleted in OnFinalMessage, and on a failed Create it
    // is deleted below.
    auto* menu = new CMenuWnd();
    menu->m_sXml = xml;
    menu->m_ptAnchor = point;
    menu->m_dwAlignment = alignment;
    menu->m_hOwner = ownerManager != nullptr ? ownerManager->GetPaintWindow() : 0;
    // The owner's DPI is set before Create, so anything scaled while the skin is built uses it.
    if (ownerManager != nullptr) menu->m_pm.SetDPI(ownerManager->GetDPI());
    if (menu->Create(menu->m_hOwner, "MenuWnd", WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_TOPMOST) == 0) {
        delete menu;  // its skin could not be built
        return nullptr;
    }
    // Set only after Create succeeded, so OnFinalMessage deletes only menus that got this far.
    menu->m_bOpened = true;
    {
        std::lock_guard<std::mutex> guard(g_menusLock);
        g_menus.push_back(menu);
    }
    RegisterPopup(menu);
    // Placed before showing, so the window first appears at its final size and position.
    menu->Place();
    menu->ShowWindow(true);
    return menu;
}

std::vector<CMenuWnd*> CMenuWnd::OpenMenus() {
    std::lock_guard<std::mutex> guard(g_menusLock);
    // Returns a copy, so callers can close menus, which removes them from the list, while walking
    // it, as CloseAll does.
    return g_menus;
}

void CMenuWnd::CloseAll() {
    for (CMenuWnd* menu : OpenMenus()) menu->Close(IDCANCEL);
}

std::span<const ControlClass* const> CMenuWnd::MenuClasses() { return kMenuClasses; }

CControlUI* CMenuWnd::CreateControl(std::string_view pstrClass) {
    const ControlClass* menuClass = ControlClass::FindByTag(kMenuClasses, pstrClass);
    return menuClass != nullptr ? menuClass->create() : nullptr;
}

void CMenuWnd::Place() {
    // The size the items ask for: the menu's width, the heights of the visible items.
    CControlUI* root = m_pm.GetRoot();
    // A size from the skin is kept, and only a zero dimension is computed below.
    int width = m_pm.GetInitSize().cx;
    int height = m_pm.GetInitSize().cy;
    if (auto* list = dynamic_cast<CContainerUI*>(root); list != nullptr) {
        // With no fixed width on the root, the width is 160 scaled.
        if (width == 0) width = list->GetFixedWidth() > 0 ? list->GetFixedWidth() : m_pm.ScaleValue(160);
        if (height == 0) {
            CDuiRect inset = list->GetInset();
            height = inset.top + inset.bottom;
            int shown = 0;
            // For example, an inset of 4 top and 4 bottom with two visible items of 28, no item
            // padding and a child padding of 2 gives 8 + 56 + 2 = 66.
            for (int i = 0; i < list->GetCount(); ++i) {
                CControlUI* item = list->GetItemAt(i);
                if (!item->IsVisible()) continue;
                CDuiRect pad = item->GetPadding();
                height += item->EstimateSize({width, 0}).cy + pad.top + pad.bottom;
                ++shown;
            }
            if (shown > 1) height += list->GetChildPadding() * (shown - 1);
        }
    }
    // Right alignment puts the anchor at the menu's right edge. For example, an anchor x of 500
    // with a width of 160 gives x 340.
    int x = (m_dwAlignment & eMenuAlignment_Right) != 0 ? m_ptAnchor.x - width : m_ptAnchor.x;
    int y = (m_dwAlignment & eMenuAlignment_Bottom) != 0 ? m_ptAnchor.y - height : m_ptAnchor.y;
    CDuiRect screen = GetWorkArea();
    // Clamps into the work area. For example, x 1850 with a width of 160 on a screen spanning 0 to
    // 1920 becomes 1760. A menu wider than the screen keeps its left edge, because max is applied
    // last.
    x = std::max(screen.left, std::min(x, screen.right - width));
    y = std::max(screen.top, std::min(y, screen.bottom - height));
    SetWindowPos(HWND_TOPMOST, x, y, width, height, SWP_NOACTIVATE);
}

void CMenuWnd::Notify(TNotifyUI& msg) {
    // Only item clicks from menu elements are taken here, and everything else goes to the base
    // class.
    if (msg.sType == DUI_MSGTYPE_ITEMCLICK && dynamic_cast<CMenuElementUI*>(msg.pSender) != nullptr) {
        Choose(msg.pSender);
        return;
    }
    WindowImplBase::Notify(msg);
}

void CMenuWnd::Choose(CControlUI* item) {
    // m_bChosen stops a second choice while the menu is closing, and a disabled item is ignored.
    if (m_bChosen || !item->IsEnabled()) return;
    m_bChosen = true;
    MenuCmd* cmd = CPaintManagerUI::NewMenuCmd();
    cmd->szName = item->GetName();
    cmd->szUserData = item->GetUserData();
    cmd->szText = item->GetText();
    // bChecked is filled only for menu elements.
    if (auto* element = dynamic_cast<CMenuElementUI*>(item); element != nullptr) cmd->bChecked = element->GetChecked();
    // The handle is copied to a local because it is still needed after Close.
    WindowHandle owner = m_hOwner;
    ShowWindow(false);
    Close(IDOK);
    // The owner may open another menu from its handler; this one is on its way out.
    if (owner != 0 && IsWindowHandle(owner)) p905::SendMessage(owner, UWM_MENU_COMMAND, reinterpret_cast<WParam>(cmd), 0);
    // A receiver that kept the record past its handler, or none at all: free it here.
    CPaintManagerUI::DeletePtr(cmd);
}

LResult CMenuWnd::HandleCustomMessage(uint32_t uMsg, WParam wParam, LParam, bool& bHandled) {
    bHandled = false;
    // A WM_ACTIVATE with wParam 0 means the window was deactivated.
    if (uMsg == WM_KILLFOCUS || (uMsg == WM_ACTIVATE && wParam == 0)) {
        Close(IDCANCEL);
        bHandled = true;
    } else if (uMsg == WM_KEYDOWN && wParam == VK_ESCAPE) {
        Close(IDCANCEL);
        bHandled = true;
    }
    return 0;
}

void CMenuWnd::OnFinalMessage(WindowHandle hWnd) {
    {
        std::lock_guard<std::mutex> guard(g_menusLock);
        // The erase-remove step removes every entry for this menu.
        g_menus.erase(std::remove(g_menus.begin(), g_menus.end(), this), g_menus.end());
    }
    UnregisterPopup(this);
    WindowImplBase::OnFinalMessage(hWnd);
    // Only menus that CreateMenu opened delete themselves here.
    if (m_bOpened) delete this;
}

}  // namespace p905
