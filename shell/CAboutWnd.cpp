/*
 * Runs the about window. The version label is filled by turning a language key into text through a
 * hidden probe control and putting the build's version in its placeholder. The label is filled
 * again when the language changes. Minimize, maximize and restore clicks are sent as
 * WM_SYSCOMMAND. OnSysCommand then swaps the visible maximize and restore buttons to match the new
 * zoom state.
 */
#include "shell/CAboutWnd.h"

#include "platform/Text.h"
#include "shell/MainWndMessages.h"
#include "ui/core/CControlUI.h"
#include "ui/core/UIMessages.h"

#ifndef P905_VERSION
// Used when the build gives no version.
#define P905_VERSION "0.0.0"
#endif

namespace p905 {

std::string CAboutWnd::ProgramVersion() { return P905_VERSION; }

std::string CAboutWnd::VersionText(std::string_view languageText, std::string_view version) {
    std::string text(languageText);
    // Only the placeholder is replaced: the language file is not a format string.
    if (const size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, version);
    return text;
}

void CAboutWnd::FillVersionLabel() {
    CControlUI* probe = m_pm.FindControl("text_test");
    CControlUI* label = m_pm.FindControl("software_ver_label");
    if (probe == nullptr || label == nullptr) return;
    // In resource-text mode the probe turns the key into the current language's text, which
    // GetText returns. The label is taken out of that mode so the finished string is shown as it
    // is.
    probe->SetResourceText(true);
    probe->SetText(kVersionKey);
    label->SetResourceText(false);
    label->SetText(VersionText(probe->GetText(), ProgramVersion()));
}

void CAboutWnd::Notify(TNotifyUI& msg) {
    if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender != nullptr) {
        const std::string name = msg.pSender->GetName();
        if (Text::EqualsIgnoreCase(name, "closebtn")) {
            Close(0);
            return;
        }
        if (Text::EqualsIgnoreCase(name, "minbtn")) SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
        else if (Text::EqualsIgnoreCase(name, "maxbtn")) SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
        else if (Text::EqualsIgnoreCase(name, "restorebtn")) SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
        // "menubtn" and "homepage_btn" do nothing.
    }
    // Every message except the close click reaches the base handler, including the caption clicks
    // handled above.
    WindowImplBase::Notify(msg);
}

LResult CAboutWnd::HandleCustomMessage(uint32_t uMsg, WParam wParam, LParam, bool& bHandled) {
    bHandled = false;
    if (uMsg == UWM_LANGUAGE_CHANGED) {
        FillVersionLabel();
        m_pm.Invalidate();
    } else if (uMsg == WM_TIMER && wParam == 1) {
        // Timer 1 is stopped at its first tick, and bHandled stays false.
        KillTimer(m_hWnd, 1);
    }
    return 0;
}

LResult CAboutWnd::OnSysCommand(uint32_t uMsg, WParam wParam, LParam lParam, bool& bHandled) {
    // A close by the window system closes this window only (the default
    // handling), never the program.
    bHandled = true;
    const bool wasZoomed = IsZoomed();
    const LResult result = DefWindowProc(uMsg, wParam, lParam);
    // The handle is checked again because the default handling may have ended with no window.
    if (m_hWnd != 0 && IsZoomed() != wasZoomed) {
        ShowCaptionButton("maxbtn", !IsZoomed());
        ShowCaptionButton("restorebtn", IsZoomed());
    }
    return result;
}

void CAboutWnd::ShowCaptionButton(std::string_view name, bool show) {
    if (CControlUI* button = m_pm.FindControl(name); button != nullptr) button->SetVisible(show);
}

}  // namespace p905
