#include "app/CApplication.h"

#include "app/GlobalControlRegistry.h"
#include "platform/AppMessages.h"
#include "platform/DebugOutput.h"
#include "platform/Folders.h"
#include "platform/Text.h"
#include "shell/CMainWnd.h"
#include "sim/DemoDevices.h"
#include "ui/core/CPaintManagerUI.h"
#include "ui/core/CResourceManager.h"
#include "ui/render/CWindowPainter.h"

namespace p905 {

namespace {

// Runs once the message loop has handled what was queued before it started:
// writes the main window to a PNG file and closes it.
class ScreenshotTask : public IMessageTarget {
public:
    ScreenshotTask(CMainWnd& window, std::string path, std::string& result)
        : m_window(window), m_path(std::move(path)), m_result(result) {}
    ~ScreenshotTask() override {
        if (m_handle != 0) DestroyWindowHandle(m_handle);
    }

    void Arm() {
        m_handle = CreateWindowHandle(this);
        PostMessage(m_handle, WM_USER, 0, 0);
    }

    LResult HandleMessage(uint32_t msg, WParam, LParam) override {
        if (msg != WM_USER) return 0;
        const Result written = CWindowPainter::RenderToPng(m_window.GetPaintManager(), m_path);
        m_result = written ? m_path : "screenshot failed: " + written.message;
        DebugOutput::Write(m_result);
        m_window.Close(0);
        return 0;
    }

private:
    CMainWnd& m_window;
    std::string m_path;
    std::string& m_result;
    WindowHandle m_handle = 0;
};

}  // namespace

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
        return 0;
    }

    // 4. One instance per user session.
    if (m_instance.Create(kInstanceMutexName, &m_bus) == NamedMutex::CreateResult::AlreadyExists) {
        m_bus.BroadcastSystemMessage(instanceMessage, 0, 1);
        Reach(Stage::SecondInstance);
        ShutDown();
        return 0;
    }
    Reach(Stage::FirstInstance);
    // Demo devices (P905_SIMULATE) for the first instance only.
    sim::PlugPresetFromEnvironment();

    // 5. The skin: plain files in "skin/" beside the program.
    if (!m_options.programFolder.empty()) {
        std::string folder = m_options.programFolder;
        if (folder.back() != '/') folder += '/';
        CPaintManagerUI::SetInstancePath(folder);
    }
    CPaintManagerUI::SetResourceType(CPaintManagerUI::UILIB_FILE);
    CPaintManagerUI::SetResourcePath(CPaintManagerUI::GetInstancePath() + "skin/");
    if (!CResourceManager::GetInstance().LoadResource("res.xml")) {
        DebugOutput::Write("res.xml cannot be read in " + CPaintManagerUI::GetResourcePath());
    }
    Reach(Stage::SkinLoaded);

    // 6. The program's own controls, then the application messages.
    GlobalControlRegistry::RegisterAll();
    RegisterApplicationMessages();

    // 7. The main window and its loop. A window that cannot be created (no
    //    skin) would leave a loop that nothing ever ends: the program ends instead.
    if (CreateMainWindow()) {
        Reach(Stage::MainWindowCreated);
        // A signal that came before the window could be told.
        if (m_signals.Requested()) m_mainWnd->Close(0);
        std::unique_ptr<ScreenshotTask> screenshot;
        if (!m_options.screenshotPath.empty()) {
            screenshot = std::make_unique<ScreenshotTask>(*m_mainWnd, m_options.screenshotPath, m_screenshotResult);
            screenshot->Arm();
        }
        CPaintManagerUI::MessageLoop();
        Reach(Stage::LoopEnded);
    } else {
        DebugOutput::Write("主窗口创建失败");
        m_screenshotResult = "the main window could not be created";
    }

    ShutDown();
    return 0;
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
