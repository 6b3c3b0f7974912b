// The program from start to end: private fonts, the desktop bus, the single
// instance, the skin, the control registries and application messages, the
// main window and its message loop, then everything undone in reverse with
// the fonts last. Run returns 0 when the program ran and ended (also as a
// second instance or on a termination signal), and 1 with a line on stderr
// when it could not show itself (no display, or no main window) or could not
// write the screenshot it was asked for.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "platform/DesktopBus.h"
#include "app/TerminationSignals.h"
#include "platform/NamedMutex.h"
#include "ui/render/PrivateFont.h"

namespace p905 {

class CColorSelectWnd;
class CDisplaySession;
class CMainWnd;

class CApplication {
public:
    // The moments of a run, in the order they happen.
    enum class Stage {
        FontsLoaded,
        BusConnected,        // connected or not: the program runs without a bus
        SecondInstance,      // another instance holds the single-instance mutex; it was told to come forward
        FirstInstance,
        SkinLoaded,
        MainWindowCreated,   // created and centred; the loop starts next
        LoopEnded,
        MainWindowDeleted,
        ResourcesReleased,
        InstanceReleased,
        BusDisconnected,
        FontsUnloaded,
    };

    struct Options {
        // The folder that holds "skin/" and "Font/"; empty: the program's own folder.
        std::string programFolder;
        // How the windows are shown: the real display, or a screenshot of the
        // main window at start written to a PNG file (the run then ends as
        // through "exit"). Null: no display is opened (tests).
        CDisplaySession* display = nullptr;
        // For the screenshot: the family whose page it shows ("mouse",
        // "keyboard", "MousePad", "HD"; empty: the first connected device)
        // and the function tab of that page (-1: the page's own).
        std::string screenshotDevice;
        int screenshotTab = -1;
        // For the screenshot: a window the main window opens, shown over it
        // and written instead ("PalletDialog": the colour picker); empty: none.
        std::string screenshotWindow;
        // For the screenshot: the common lighting started from the page shown
        // (as "deng_same_mode" does) and a few of its frames pushed first.
        bool screenshotLightSync = false;
        // SIGINT, SIGTERM and SIGHUP close the main window (the program must
        // have called TerminationSignals::Block() on its first thread).
        bool watchSignals = false;
        // Told of every stage as it is reached (tests).
        std::function<void(Stage, CApplication&)> observer;
    };

    static constexpr const char* kInstanceMutexName = "P905-DAL";
    static constexpr int kExitNormal = 0;
    static constexpr int kExitFailure = 1;
    static constexpr int kWindowWidth = 800;
    static constexpr int kWindowHeight = 572;
    // WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX
    static constexpr uint32_t kWindowStyle = 0x96CA0000;
    // How long a screenshot waits for the devices to be found and connected.
    static constexpr uint32_t kScreenshotSettleMs = 8000;
    // Frames of the common lighting a "--light-sync" screenshot waits for.
    static constexpr uint64_t kScreenshotLightFrames = 12;

    // Reads "--device NAME" and "--tab N" (also "--device=NAME", "--tab=N") into the options.
    static void ParseScreenshotChoice(int argc, const char* const* argv, Options& options);

    CApplication();
    explicit CApplication(Options options);
    ~CApplication();
    CApplication(const CApplication&) = delete;
    CApplication& operator=(const CApplication&) = delete;

    int Run();

    DesktopBus& Bus() { return m_bus; }
    NamedMutex& InstanceMutex() { return m_instance; }
    CMainWnd* MainWindow() { return m_mainWnd.get(); }
    const std::array<PrivateFont, PrivateFont::kProgramFonts.size()>& Fonts() const { return m_fonts; }
    // What became of the screenshot: empty, "written", or the reason it was not.
    const std::string& ScreenshotResult() const { return m_screenshotResult; }

private:
    void Reach(Stage stage);
    void LoadFonts();
    void UnloadFonts();
    bool CreateMainWindow();
    // Lets the window find and connect the devices, then shows the chosen page and tab.
    void PrepareScreenshot();
    std::unique_ptr<CColorSelectWnd> OpenScreenshotWindow();
    void ShutDown();
    // Says why on stderr, undoes what started and gives the failure code.
    int Fail(const std::string& why);

    Options m_options;
    std::array<PrivateFont, PrivateFont::kProgramFonts.size()> m_fonts;
    DesktopBus m_bus;
    NamedMutex m_instance;
    std::unique_ptr<CMainWnd> m_mainWnd;
    TerminationSignals m_signals;
    std::string m_screenshotResult;
};

}  // namespace p905
