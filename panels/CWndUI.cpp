/*
 * Keeps a hosted window on this control's rectangle. Every position or visibility change, and
 * Attach, ends in PlaceHostedWindow, which moves the hosted window to the item rectangle and then
 * shows or hides it to match IsVisible.
 */
#include "panels/CWndUI.h"

#include "platform/Text.h"
#include "ui/core/CPaintManagerUI.h"
#include "ui/window/CWindowWnd.h"
#include "ui/window/WindowStyles.h"

namespace p905 {

void* CWndUI::GetInterface(std::string_view name) {
    if (Text::EqualsIgnoreCase(name, "Wnd")) return this;
    return CControlUI::GetInterface(name);
}

void CWndUI::SetPos(CDuiRect rc, bool needInvalidate) {
    CControlUI::SetPos(rc, needInvalidate);
    PlaceHostedWindow();
}

void CWndUI::SetVisible(bool visible) {
    CControlUI::SetVisible(visible);
    PlaceHostedWindow();
}

void CWndUI::SetInternVisible(bool visible) {
    CControlUI::SetInternVisible(visible);
    PlaceHostedWindow();
}

void CWndUI::Attach(WindowHandle window) {
    m_hosted = window;
    PlaceHostedWindow();
}

void CWndUI::PlaceHostedWindow() {
    CWindowWnd* hosted = CWindowWnd::FromHandle(m_hosted);
    // Returns early for no handle, for a handle that is not a window, and for one without a
    // CWindowWnd object.
    if (m_hosted == 0 || !IsWindowHandle(m_hosted) || hosted == nullptr) return;
    CDuiRect rc = m_rcItem;
    const WindowHandle paintWindow = m_pManager != nullptr ? m_pManager->GetPaintWindow() : 0;
    // A window that is not our child is placed on the screen: add where our window lies.
    if (hosted->GetParent() != paintWindow || paintWindow == 0) {
        if (const CWindowWnd* own = CWindowWnd::FromHandle(paintWindow); own != nullptr) {
            const CDuiRect window = own->GetWindowRect();
            rc = {rc.left + window.left, rc.top + window.top, rc.right + window.left, rc.bottom + window.top};
        }
    }
    hosted->SetWindowPos(HWND_TOP, rc.left, rc.top, rc.GetWidth(), rc.GetHeight(), SWP_NOACTIVATE | SWP_NOZORDER);
    // This runs after every move, so a hidden control's window stays hidden through a resize.
    hosted->ShowWindow(IsVisible(), false);
}

}  // namespace p905
