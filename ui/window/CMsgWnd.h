// The program's message box: a small modal window (class "MsgWnd", skin
// "XML_MSG") with a title, a text (normally a language key), and either one
// button ("confirm_btn") or two ("confirm_btn", "cancel_btn"). Every question
// and notice of the program goes through CMsgWnd::MessageBox. The window
// deletes itself when it is destroyed.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "ui/window/WindowImplBase.h"

namespace p905 {

class CMsgWnd : public WindowImplBase {
public:
    static constexpr const char* kClassName = "MsgWnd";
    static constexpr const char* kSkin = "XML_MSG";
    static constexpr const char* kTitle = "msgwnd";
    static constexpr const char* kDpiErrorLine = "MSG_WND DPI SET ERROR";
    static constexpr int kDefaultDpi = 96;
    static constexpr std::array<int, 7> kSupportedDpis = {48, 72, 96, 120, 144, 168, 192};

    // Button modes.
    static constexpr int kModeOk = 0;
    static constexpr int kModeOkCancel = 1;
    // Results.
    static constexpr int kConfirm = 1;
    static constexpr int kCancel = 0;

    // Shows a message box over `owner` (0: none) and waits for the answer:
    // 1 for "confirm_btn", 0 for "cancel_btn", "closebtn" or a close by the
    // window system. An empty title or text leaves what the skin shows; an
    // unsupported DPI uses 96 and says so on the debug output. The DPI is
    // applied to every window, as the caller passes the main window's.
    static int MessageBox(WindowHandle owner, std::string_view title, std::string_view text, int dpi, bool textIsKey,
                          int mode);

    // The DPI a message box uses for the one asked for.
    static int EffectiveDpi(int dpi);

    std::string GetWindowClassName() const override { return kClassName; }
    std::string GetSkinFile() override { return kSkin; }
    void Notify(TNotifyUI& msg) override;

    void SetTitle(std::string_view title);
    void SetText(std::string_view text, bool textIsKey);
    void SetDpi(int dpi);
    void SetMode(int mode);

protected:
    LResult HandleCustomMessage(uint32_t uMsg, WParam wParam, LParam lParam, bool& bHandled) override;
    void OnFinalMessage(WindowHandle hWnd) override;

private:
    CMsgWnd() = default;
    ~CMsgWnd() override = default;
    // Fits the window to its skin's size at the current DPI.
    void FitToSkin();
};

}  // namespace p905
