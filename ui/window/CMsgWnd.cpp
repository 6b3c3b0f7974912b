/*
 * Builds, fills and runs the program's modal message box. MessageBox creates the window, which
 * loads the skin, then sets title, text, DPI and button mode in that order, centres it and runs a
 * nested modal loop. The answer is the close value of the WM_CLOSE that the buttons post through
 * Close. Later DPI changes arrive as WM_DPICHANGED. The object deletes itself in OnFinalMessage,
 * so after ShowModal only the saved handle is used.
 */
#include "ui/window/CMsgWnd.h"

#include <algorithm>

#include "platform/DebugOutput.h"
#include "platform/Text.h"
#include "ui/core/CControlUI.h"
#include "ui/core/UIMessages.h"

namespace p905 {

int CMsgWnd::MessageBox(WindowHandle owner, std::string_view title, std::string_view text, int dpi, bool textIsKey,
                        int mode) {
    auto* box = new CMsgWnd();
    if (box->Create(owner, kTitle, WS_POPUP | WS_CLIPCHILDREN, WS_EX_TOOLWINDOW) == 0) {
        // A skin that cannot be built leaves no window to answer; the
        // object was deleted with the refused window.
        DebugOutput::Write("MsgWnd: XML_MSG cannot be built");
        return kCancel;
    }
    box->SetTitle(title);
    box->SetText(text, textIsKey);
    // The DPI is set after the text, and FitToSkin resizes the window to the skin at that DPI;
    // CenterWindow runs after it so that it centres the final size.
    box->SetDpi(dpi);
    box->SetMode(mode);
    box->CenterWindow();
    // The handle is saved because the object may delete itself during ShowModal.
    const WindowHandle handle = box->GetHWND();
    const uintptr_t result = box->ShowModal();
    // A quit of the program ends the loop first: the box goes with it (and deletes itself).
    if (CWindowWnd* open = CWindowWnd::FromHandle(handle); open != nullptr) {
        open->DestroyWindow();
        return kCancel;
    }
    // Any other close value, such as the 0 that a close by the window system carries, maps to
    // kCancel.
    return result == static_cast<uintptr_t>(kConfirm) ? kConfirm : kCancel;
}

int CMsgWnd::EffectiveDpi(int dpi) {
    // For example, 144 is kept and 110 becomes 96.
    return std::find(kSupportedDpis.begin(), kSupportedDpis.end(), dpi) != kSupportedDpis.end() ? dpi : kDefaultDpi;
}

void CMsgWnd::SetTitle(std::string_view title) {
    if (title.empty()) return;
    if (CControlUI* label = m_pm.FindControl("MessageTitle"); label != nullptr) label->SetText(title);
}

void CMsgWnd::SetText(std::string_view text, bool textIsKey) {
    if (text.empty()) return;
    if (CControlUI* label = m_pm.FindControl("MessageText"); label != nullptr) {
        // The flag is set before the text so that the text is read as a language key when asked.
        label->SetResourceText(textIsKey);
        label->SetText(text);
    }
}

void CMsgWnd::SetDpi(int dpi) {
    const int effective = EffectiveDpi(dpi);
    if (effective != dpi) DebugOutput::Write(kDpiErrorLine);
    CPaintManagerUI::SetAllDPI(effective);
    FitToSkin();
}

void CMsgWnd::SetMode(int mode) {
    // kModeOk, or any unknown mode, hides the cancel button; the confirm button is always shown.
    if (CControlUI* cancel = m_pm.FindControl("cancel_btn"); cancel != nullptr) cancel->SetVisible(mode == kModeOkCancel);
    if (CControlUI* confirm = m_pm.FindControl("confirm_btn"); confirm != nullptr) confirm->SetVisible(true);
}

void CMsgWnd::FitToSkin() {
    const CDuiSize size = m_pm.GetInitSize();
    // A skin without an initial size leaves the window's size unchanged.
    if (size.cx > 0 && size.cy > 0) ResizeClient(size.cx, size.cy);
}

void CMsgWnd::Notify(TNotifyUI& msg) {
    if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender != nullptr) {
        const std::string name = msg.pSender->GetName();
        if (Text::EqualsIgnoreCase(name, "confirm_btn")) {
            Close(kConfirm);
            return;
        }
        if (Text::EqualsIgnoreCase(name, "cancel_btn") || Text::EqualsIgnoreCase(name, "closebtn")) {
            Close(kCancel);
            return;
        }
        if (Text::EqualsIgnoreCase(name, "minbtn")) SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
        else if (Text::EqualsIgnoreCase(name, "maxbtn")) SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
        else if (Text::EqualsIgnoreCase(name, "restorebtn")) SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    }
    // The confirm, cancel and close buttons return early; every other notification reaches the
    // base class.
    WindowImplBase::Notify(msg);
}

LResult CMsgWnd::HandleCustomMessage(uint32_t uMsg, WParam wParam, LParam lParam, bool& bHandled) {
    bHandled = false;
    if (uMsg == WM_DPICHANGED) {
        // The low word of wParam holds the new DPI, and lParam points to the suggested window
        // rect.
        m_pm.SetDPI(static_cast<int>(wParam & 0xFFFF));
        m_pm.ResetDPIAssets();
        if (const auto* suggested = reinterpret_cast<const CDuiRect*>(lParam); suggested != nullptr) {
            SetWindowPos(HWND_TOP, suggested->left, suggested->top, suggested->GetWidth(), suggested->GetHeight(),
                         SWP_NOZORDER | SWP_NOACTIVATE);
        }
        bHandled = true;
    }
    return 0;
}

void CMsgWnd::OnFinalMessage(WindowHandle hWnd) {
    WindowImplBase::OnFinalMessage(hWnd);
    // The object is deleted after the base class has finished, and nothing touches a member after
    // that.
    delete this;
}

}  // namespace p905
