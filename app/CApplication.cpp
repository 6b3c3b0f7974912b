#include "app/CApplication.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "app/GlobalControlRegistry.h"
#include "platform/AppMessages.h"
#include "platform/DebugOutput.h"
#include "platform/Folders.h"
#include "platform/Text.h"
#include "device/models/CTorvaneUSBDevice.h"
#include "shell/CColorSelectWnd.h"
#include "shell/CMainWnd.h"
#include "shell/LightSyncClock.h"
#include "sim/DemoDevices.h"
#include "ui/core/CPaintManagerUI.h"
#include "ui/core/CResourceManager.h"
#include "ui/backend/CDisplaySession.h"
#include "ui/render/CImageCache.h"

namespace p905 {


CApplication::CApplication() = default;

CApplication::CApplication(Options options) : m_options(std::move(options)) {}

CApplication::~CApplication() = default;

void CApplication::Reach(Stage stage) {
    if (m_options.observer) m_options.observer(stage, *this);
}

int CApplication::Run() {
    if (m_options.watchSignals) m_signals.Start();

    // 1. Fonts, before anything can draw text.
    LoadFonts();
    Reach(Stage::FontsLoaded);

    // 2. The desktop bus: other programs, broadcasts and the single instance.
    //    Without a session bus the program runs alone; the lock file still
    //    keeps a second instance out.
    m_bus.Connect();
    Reach(Stage::BusConnected);

    // 3. The instance message comes first: a second instance broadcasts it.
    const uint32_t instanceMessage = RegisterInstanceMessage();
    DebugOutput::Write(Text::Format("UWM_INSTANCE_MSG = %u", static_cast<unsigned>(instanceMessage)));
    if (!IsRegisteredMessageNumber(instanceMessage)) {
        ShutDown();
        return kExitNormal;
    }

    // 4. One instance per user session.
    if (m_instance.Create(kInstanceMutexName, &m_bus) == NamedMutex::CreateResult::AlreadyExists) {
        m_bus.BroadcastSystemMessage(instanceMessage, 0, 1);
        Reach(Stage::SecondInstance);
        ShutDown();
        return kExitNormal;
    }
    Reach(Stage::FirstInstance);
    // Demo devices (P905_SIMULATE) for the first instance only.
    sim::PlugPresetFromEnvironment();

    // The display (not needed by a second instance). Without one the program
    // cannot show anything: it says so and ends.
    if (m_options.display != nullptr) {
        if (const Result opened = m_options.display->Open(); !opened) {
            const bool named = opened.message.rfind("P905-DAL", 0) == 0;
            return Fail(named ? opened.message : "P905-DAL: " + opened.message);
        }
    }

    // 5. The skin: plain files in "skin/" beside the program.
    if (!m_options.programFolder.empty()) {
        std::string folder = m_options.programFolder;
        if (folder.back() != '/') folder += '/';
        CPaintManagerUI::SetInstancePath(folder);
    }
    CPaintManagerUI::SetResourceType(CPaintManagerUI::UILIB_FILE);
    CPaintManagerUI::SetResourcePath(CPaintManagerUI::GetInstancePath() + "skin/");
    CImageCache::Instance().SetPredrawnFolder(CPaintManagerUI::GetResourcePath(),
                                              CPaintManagerUI::GetInstancePath() + "predrawn");
    if (!CResourceManager::GetInstance().LoadResource("res.xml")) {
        DebugOutput::Write("res.xml cannot be read in " + CPaintManagerUI::GetResourcePath());
    }
    Reach(Stage::SkinLoaded);

    // 6. The program's own controls, then the application messages.
    GlobalControlRegistry::RegisterAll();
    RegisterApplicationMessages();

    // 7. The main window and its loop. A window that cannot be created (no
    //    skin) would leave a loop that nothing ever ends: the program ends instead.
    if (!CreateMainWindow()) {
        DebugOutput::Write("主窗口创建失败");
        m_screenshotResult = "the main window could not be created";
        return Fail("P905-DAL: the main window could not be built from the skin in " +
                    CPaintManagerUI::GetResourcePath() + " (is \"res.xml\" there?)");
    }
    Reach(Stage::MainWindowCreated);
    // A signal that came before the window could be told.
    if (m_signals.Requested()) m_mainWnd->Close(0);
    if (m_options.display != nullptr && m_options.display->IsScreenshot()) {
        PrepareScreenshot();
        std::unique_ptr<CColorSelectWnd> picker = OpenScreenshotWindow();
        const Result written = m_options.display->CaptureScreenshot(picker ? static_cast<CWindowWnd&>(*picker) : *m_mainWnd);
        if (picker && picker->GetHWND() != 0) picker->DestroyWindow();
        m_screenshotResult = written ? "written" : written.message;
        if (!written) std::fprintf(stderr, "screenshot: %s\n", written.message.c_str());
        m_mainWnd->Close(0);
    }
    CPaintManagerUI::MessageLoop();
    Reach(Stage::LoopEnded);

    ShutDown();
    // A screenshot that was asked for and not written is a failed run.
    const bool screenshotFailed = m_options.display != nullptr && m_options.display->IsScreenshot() &&
                                  m_screenshotResult != "written";
    return screenshotFailed ? kExitFailure : kExitNormal;
}

void CApplication::ParseScreenshotChoice(int argc, const char* const* argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        auto value = [&](std::string_view name) -> std::optional<std::string> {
            if (arg == name && i + 1 < argc) return std::string(argv[++i]);
            if (arg.size() > name.size() && arg.substr(0, name.size()) == name && arg[name.size()] == '=') {
                return std::string(arg.substr(name.size() + 1));
            }
            return std::nullopt;
        };
        if (arg == "--light-sync") {
            options.screenshotLightSync = true;
        } else if (auto device = value("--device")) {
            options.screenshotDevice = *device;
        } else if (auto window = value("--window")) {
            options.screenshotWindow = *window;
        } else if (auto tab = value("--tab")) {
            char* end = nullptr;
            const long number = std::strtol(tab->c_str(), &end, 10);
            if (end != tab->c_str() && *end == '\0' && number >= 0 && number < 100) options.screenshotTab = static_cast<int>(number);
        }
    }
}

void CApplication::PrepareScreenshot() {
    // The detection's first pass shows the window; the devices' link checks
    // then connect their pages. Neither may hold the screenshot for ever.
    CMainWnd& window = *m_mainWnd;
    RunNestedLoopFor([&] { return window.DevicesSettled(); }, kScreenshotSettleMs);
    if (!window.DevicesSettled()) DebugOutput::Write("screenshot: the devices did not settle in time");
    if (!m_options.screenshotDevice.empty() && !window.SelectFamily(m_options.screenshotDevice)) {
        std::fprintf(stderr, "screenshot: no connected device \"%s\"; showing the selected one\n",
                     m_options.screenshotDevice.c_str());
    }
    if (m_options.screenshotTab >= 0) {
        if (CTorvaneUSBDevice* page = window.CurrentDevice(); page != nullptr) page->SetFunctionTab(m_options.screenshotTab);
    }
    if (m_options.screenshotLightSync) {
        window.StartLightSync();
        RunNestedLoopFor([&] { return window.LightSync().FramesPushed() >= kScreenshotLightFrames; }, kScreenshotSettleMs);
    }
    PumpPendingMessages();
}

// The colour picker as the main window opens it for a DPI stage, with the
// accent colour; null when no window was asked for or it cannot be built.
std::unique_ptr<CColorSelectWnd> CApplication::OpenScreenshotWindow() {
    if (m_options.screenshotWindow.empty()) return nullptr;
    if (!Text::EqualsIgnoreCase(m_options.screenshotWindow, CColorSelectWnd::kWindowName)) {
        std::fprintf(stderr, "screenshot: no window \"%s\"; showing the main window\n",
                     m_options.screenshotWindow.c_str());
        return nullptr;
    }
    auto picker = std::make_unique<CColorSelectWnd>();
    if (picker->Create(m_mainWnd->GetHWND(), CColorSelectWnd::kWindowName, WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW) == 0) {
        return nullptr;
    }
    picker->SetDpi(m_mainWnd->WindowDpi());
    picker->SetColour(0xFF3D8BFFu);
    picker->EnableSevenColour(false);
    picker->CenterWindow();
    return picker;
}

int CApplication::Fail(const std::string& why) {
    std::fprintf(stderr, "%s\n", why.c_str());
    DebugOutput::Write(why);
    ShutDown();
    return kExitFailure;
}

bool CApplication::CreateMainWindow() {
    m_mainWnd = std::make_unique<CMainWnd>(&m_bus);
    if (m_mainWnd->Create(0, CMainWnd::kTitle, kWindowStyle, 0, 0, 0, kWindowWidth, kWindowHeight) == 0) {
        m_mainWnd.reset();
        return false;
    }
    m_mainWnd->CenterWindow();
    return true;
}

void CApplication::ShutDown() {
    if (m_mainWnd) {
        // Ended without "exit" (a window still there): destroy it first.
        if (m_mainWnd->GetHWND() != 0) m_mainWnd->DestroyWindow();
        m_mainWnd.reset();
        Reach(Stage::MainWindowDeleted);
    }
    m_signals.Stop();
    sim::DemoDevices::UnplugAll();
    CResourceManager::GetInstance().Release();
    Reach(Stage::ResourcesReleased);
    // The mutex holds a name on the bus: it goes first.
    m_instance.Release();
    Reach(Stage::InstanceReleased);
    m_bus.Disconnect();
    Reach(Stage::BusDisconnected);
    UnloadFonts();
    Reach(Stage::FontsUnloaded);
}

void CApplication::LoadFonts() {
    for (size_t i = 0; i < m_fonts.size(); ++i) {
        m_fonts[i].Prepare(m_options.programFolder);
        m_fonts[i].Load(PrivateFont::kProgramFonts[i]);
    }
}

void CApplication::UnloadFonts() {
    for (size_t i = m_fonts.size(); i-- > 0;) m_fonts[i].Unload();
}

}  // namespace p905
