// The about window (class "AboutWnd", skin "AboutWnd.xml"): the product and
// the program's version. The main window opens one at a time, modally.
// Closing it by the window system (Alt+F4) closes this window only.
#pragma once

#include <string>
#include <string_view>

#include "ui/window/WindowImplBase.h"

namespace p905 {

class CAboutWnd : public WindowImplBase {
public:
    static constexpr const char* kClassName = "AboutWnd";
    static constexpr const char* kSkin = "AboutWnd.xml";
    static constexpr const char* kTitle = "  ";
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 572;
    static constexpr const char* kVersionKey = "software_rev_text";

    // The program's version as the build names it.
    static std::string ProgramVersion();
    // The version label's text: the language text of the key with its "%s"
    // replaced by the version (the text as it is when it has none).
    static std::string VersionText(std::string_view languageText, std::string_view version);

    std::string GetWindowClassName() const override { return kClassName; }
    std::string GetSkinFile() override { return kSkin; }
    void Notify(TNotifyUI& msg) override;

    // Puts the program's version into "software_ver_label" through the
    // hidden "text_test", which resolves the language key.
    void FillVersionLabel();

protected:
    LResult HandleCustomMessage(uint32_t uMsg, WParam wParam, LParam lParam, bool& bHandled) override;
    LResult OnSysCommand(uint32_t uMsg, WParam wParam, LParam lParam, bool& bHandled) override;

private:
    void ShowCaptionButton(std::string_view name, bool show);
};

}  // namespace p905
