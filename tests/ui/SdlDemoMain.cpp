// A small program for the display tests: one skinned window with a button.
// It prints "ready" once its window is shown and laid out. A click on "ok_button" prints the notification, changes the status text,
// and (with --shot-after-click FILE) writes what the window shows to FILE
// and ends the run. --screenshot FILE renders headless and ends.
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/WindowMessages.h"
#include "ui/backend/CDisplaySession.h"
#include "ui/backend/CSdlDisplay.h"
#include "ui/core/CControlUI.h"
#include "ui/core/UIDefines.h"
#include "ui/window/WindowImplBase.h"

namespace p905 {
namespace {

// This private message is posted to the window after a click. The screenshot then runs from the
// message loop, once the click notification and the status text change are fully handled.
constexpr uint32_t kShotMessage = WM_USER + 1;

// GetSkinFile returns this XML text itself, not a file name. The float controls take their place
// from pos instead of the vertical layout, and the combo starts with "500 Hz" selected.
constexpr const char* kSkin = R"(<Window size="320,200">
  <Font id="0" name="DejaVu Sans" size="14" default="true"/>
  <VerticalLayout name="root" bkcolor="#FF16191F">
    <Label name="status" text="Waiting" height="60" textcolor="#FFE6E8EB" textpadding="20,0,0,0"/>
    <Button name="ok_button" text="OK" float="true" pos="20,100,140,140" bkcolor="#FF3D8BFF"
            hotbkcolor="#FF5A9DFF" pushedbkcolor="#FF2F6FD0" textcolor="#FFFFFFFF" align="center"/>
    <Edit name="dpi_edit" float="true" pos="20,150,140,180" bkcolor="#FF14171C" bordersize="1"
          bordercolor="#FF333A46" focusbordercolor="#FF3D8BFF" textcolor="#FFE6E8EB" textpadding="8,0,8,0"/>
    <Combo name="rate_combo" float="true" pos="170,100,300,130" bkcolor="#FF14171C" bordersize="1"
           bordercolor="#FF333A46" textcolor="#FFE6E8EB" textpadding="8,0,8,0" itemtextcolor="#FFE6E8EB"
           itemhotbkcolor="#FF2C3340" itemselectedbkcolor="#FF3D8BFF">
      <ListLabelElement text="500 Hz" height="28" selected="true"/>
      <ListLabelElement text="1000 Hz" height="28"/>
      <ListLabelElement text="2000 Hz" height="28"/>
    </Combo>
  </VerticalLayout>
</Window>)";

// The window keeps a reference to the session, so the session must outlive it. main creates the
// session first for this reason.
class CDemoWnd : public WindowImplBase {
public:
    CDemoWnd(CDisplaySession& session, std::string shotFile) : m_session(session), m_shotFile(std::move(shotFile)) {}

    std::string GetWindowClassName() const override { return "P905PaintDemo"; }
    std::string GetSkinFile() override { return kSkin; }

    // Each line printed here is read by the display tests. Each printf is flushed so a reader on a
    // pipe sees it at once, because a piped stdout is fully buffered.
    void Notify(TNotifyUI& msg) override {
        if (msg.sType == DUI_MSGTYPE_WINDOWINIT) {
            // Shown and laid out: input from now on reaches the controls.
            std::printf("ready\n");
            std::fflush(stdout);
        } else if (msg.sType == "click" && msg.pSender != nullptr && msg.pSender->GetName() == "ok_button") {
            std::printf("notify click ok_button\n");
            std::fflush(stdout);
            if (CControlUI* status = m_pm.FindControl("status"); status != nullptr) status->SetText("Clicked");
            // Posting instead of taking the screenshot here lets the "Clicked" text finish its
            // update before the window is captured.
            PostMessage(kShotMessage);
        } else if (msg.sType == "textchanged" && msg.pSender != nullptr) {
            std::printf("notify textchanged %s '%s'\n", msg.pSender->GetName().c_str(), msg.pSender->GetText().c_str());
            std::fflush(stdout);
        } else if (msg.sType == "itemselect" && msg.pSender != nullptr) {
            // For itemselect, wParam carries the index of the chosen combo item, printed as a
            // number.
            std::printf("notify itemselect %s %d\n", msg.pSender->GetName().c_str(), static_cast<int>(msg.wParam));
            std::fflush(stdout);
        }
        // The base class still sees every notification after the printing above.
        WindowImplBase::Notify(msg);
    }

protected:
    // On the shot message the layout is updated and the display refreshed before saving, so the
    // file shows the changed status. Without --shot-after-click the message is only consumed, and
    // the window stays open.
    LResult HandleCustomMessage(uint32_t uMsg, WParam wParam, LParam lParam, bool& bHandled) override {
        if (uMsg == kShotMessage) {
            bHandled = true;
            m_pm.UpdateLayout();
            if (!m_shotFile.empty() && m_session.Display() != nullptr) {
                m_session.Display()->Refresh();
                Result saved = m_session.Display()->SaveWindowPng(m_hWnd, m_shotFile);
                std::printf("screenshot %s\n", saved ? "written" : saved.message.c_str());
                std::fflush(stdout);
                // Quit code 0 means the PNG was written and 3 means saving failed. The failure
                // message has already been printed in place of "written".
                PostQuitMessage(saved ? 0 : 3);
            }
            return 0;
        }
        return WindowImplBase::HandleCustomMessage(uMsg, wParam, lParam, bHandled);
    }
    // Closing the window in any way ends the message loop with code 0.
    void OnFinalMessage(WindowHandle) override { PostQuitMessage(0); }

private:
    CDisplaySession& m_session;
    std::string m_shotFile;
};

}  // namespace
}  // namespace p905

int main(int argc, char** argv) {
    using namespace p905;
    CDisplaySession session;
    // The session reads its own options, such as --screenshot. The loop below looks for
    // --shot-after-click on its own.
    session.ParseCommandLine(argc, argv);
    std::string shotFile;
    // i + 1 < argc makes sure the option has a value after it. A trailing --shot-after-click with
    // no file is ignored, and a repeated one keeps the last file.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string_view(argv[i]) == "--shot-after-click") shotFile = argv[i + 1];
    }
    // Exit code 2 means the display could not be opened, 3 means the window could not be created,
    // and 4 means a headless screenshot failed.
    if (Result opened = session.Open(); !opened) {
        std::fprintf(stderr, "%s\n", opened.message.c_str());
        return 2;
    }
    CDemoWnd window(session, shotFile);
    // The 320 x 200 size matches the skin's size, and Create returns 0 on failure.
    if (window.Create(0, "P905 Paint Test", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 0, 100, 100, 320, 200) == 0) {
        std::fprintf(stderr, "the window cannot be created\n");
        return 3;
    }
    // In headless screenshot mode the window is captured once and destroyed, and main returns
    // without ever entering the message loop.
    if (session.IsScreenshot()) {
        Result shot = session.CaptureScreenshot(window);
        if (!shot) std::fprintf(stderr, "%s\n", shot.message.c_str());
        window.DestroyWindow();
        return shot ? 0 : 4;
    }
    return RunMessageLoop();
}
