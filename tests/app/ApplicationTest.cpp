// The program from start to end, in this process (the first instance) and
// with the real program as a second process, on a private session bus and a
// private runtime folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "app/CApplication.h"
#include "app/TerminationSignals.h"
#include "platform/AppMessages.h"
#include "platform/NamedMutex.h"
#include "shell/CMainWnd.h"
#include "support/ChildProcess.h"
#include "support/PrivateBusDaemon.h"
#include "support/TempFolder.h"
#include "ui/backend/CDisplaySession.h"
#include "ui/core/CPaintManagerUI.h"
#include "ui/window/CTrayIcon.h"

namespace p905 {
namespace {

using Stage = CApplication::Stage;

// What this process writes to its standard error while the object lives.
class StderrCapture {
public:
    // The original stderr descriptor is duplicated so it can be put back. The flush pushes output
    // buffered earlier to the real stderr before the redirect.
    StderrCapture() : m_file(std::tmpfile()), m_saved(dup(STDERR_FILENO)) {
        std::fflush(stderr);
        dup2(fileno(m_file), STDERR_FILENO);
    }
    ~StderrCapture() {
        Restore();
        std::fclose(m_file);
    }
    // Restore runs first, so all captured text is flushed into the file. Restore does nothing once
    // m_saved is -1, so Text can be called more than once, as the skin test does.
    std::string Text() {
        Restore();
        std::string text;
        std::rewind(m_file);
        for (int c; (c = std::fgetc(m_file)) != EOF;) text += static_cast<char>(c);
        return text;
    }

private:
    void Restore() {
        if (m_saved < 0) return;
        std::fflush(stderr);
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
        m_saved = -1;
    }
    std::FILE* m_file;
    int m_saved;
};

class NoTray : public ITrayBackend {
public:
    // Tray updates are dropped, so the tests need no desktop tray.
    void Update(const TrayState&) override {}
};

// Closes the main window (or, with none, ends the loop) when nothing else did
// within the bound, so that a failing test ends instead of waiting for ever.
class Watchdog : public IMessageTarget {
public:
    // Timer id 1 fires once the bound has passed. Tests check fired to tell a normal end from a
    // forced one.
    explicit Watchdog(uint32_t boundMs) : m_handle(CreateWindowHandle(this)) { SetTimer(m_handle, 1, boundMs); }
    ~Watchdog() override { DestroyWindowHandle(m_handle); }
    LResult HandleMessage(uint32_t msg, WParam, LParam) override {
        if (msg == WM_TIMER) {
            fired = true;
            if (WindowHandle main = CMainWnd::MainWindowHandle(); main != 0) PostMessage(main, WM_CLOSE, 0, 0);
            else PostQuitMessage(0);
        }
        return 0;
    }
    bool fired = false;

private:
    WindowHandle m_handle;
};

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The private session bus must be up before any application is built.
        ASSERT_TRUE(bus.Running());
        // The runtime folder must be private to its owner, as a runtime directory is expected to
        // be.
        chmod(runtime.Path().c_str(), 0700);
        // A fixed 1920 x 1080 screen makes window placement predictable for the centring check.
        CWindowWnd::SetDisplayBounds({0, 0, 1920, 1080});
        CTrayIcon::SetBackendFactory([](ITrayEvents&) { return std::make_unique<NoTray>(); });
    }
    void TearDown() override {
        // The tray factory and instance path are process-wide, so they are reset to keep one
        // test's setup from reaching the next.
        CTrayIcon::SetBackendFactory(nullptr);
        CPaintManagerUI::SetInstancePath("");
    }

    // A program folder holding the program's skin and, when asked, its fonts.
    std::string ProgramFolder(bool withFonts) {
        // create_directory_symlink throws if the link already exists, so this is called at most
        // once per program folder.
        std::filesystem::create_directory_symlink(std::string(P905_APP_FOLDER) + "/skin", program.File("skin"));
        if (withFonts) std::filesystem::create_directory_symlink(std::string(P905_APP_FOLDER) + "/Font", program.File("Font"));
        return program.Path();
    }

    test::PrivateBusDaemon bus;
    test::TempFolder runtime;
    // This member is built after runtime, whose path it reads, because members are constructed in
    // declaration order.
    test::ScopedEnv runtimeEnv{"XDG_RUNTIME_DIR", runtime.Path()};
    test::TempFolder program;
};

TEST_F(ApplicationTest, ShutsDownInReverseWithTheFontsLast) {
    std::vector<Stage> stages;
    bool mutexHeldWhileRunning = false;
    bool releasedBeforeFonts = false;
    int fontsLoadedAtStart = 0;
    int fontsLoadedBeforeUnload = 0;
    int fontsLoadedAtEnd = -1;
    CApplication::Options options;
    options.programFolder = ProgramFolder(true);
    options.observer = [&](Stage stage, CApplication& app) {
        stages.push_back(stage);
        auto loaded = [&] {
            int n = 0;
            for (const auto& font : app.Fonts()) n += font.IsLoaded() ? 1 : 0;
            return n;
        };
        // The fonts are counted at three points: after loading, just before unloading, and after
        // unloading.
        if (stage == Stage::FontsLoaded) fontsLoadedAtStart = loaded();
        if (stage == Stage::MainWindowCreated) {
            // The instance mutex must exist while the window is up, and it must be gone by the
            // time the bus is disconnected.
            mutexHeldWhileRunning = NamedMutex::Exists(CApplication::kInstanceMutexName, nullptr);
            // Closing the window at once ends the loop and starts the shutdown whose order is
            // checked below.
            app.MainWindow()->Close(0);
        }
        if (stage == Stage::BusDisconnected) {
            fontsLoadedBeforeUnload = loaded();
            releasedBeforeFonts = !app.Bus().IsConnected() &&
                                  !NamedMutex::Exists(CApplication::kInstanceMutexName, nullptr);
        }
        if (stage == Stage::FontsUnloaded) fontsLoadedAtEnd = loaded();
    };
    CApplication app(options);
    Watchdog watchdog(20000);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_FALSE(watchdog.fired);

    EXPECT_EQ(stages, (std::vector<Stage>{Stage::FontsLoaded, Stage::BusConnected, Stage::FirstInstance,
                                          Stage::SkinLoaded, Stage::MainWindowCreated, Stage::LoopEnded,
                                          Stage::MainWindowDeleted, Stage::ResourcesReleased,
                                          Stage::InstanceReleased, Stage::BusDisconnected, Stage::FontsUnloaded}));
    EXPECT_TRUE(mutexHeldWhileRunning);
    EXPECT_TRUE(releasedBeforeFonts);
    EXPECT_GT(fontsLoadedAtStart, 0);
    EXPECT_EQ(fontsLoadedBeforeUnload, fontsLoadedAtStart);
    EXPECT_EQ(fontsLoadedAtEnd, 0);
    EXPECT_EQ(CMainWnd::MainWindowHandle(), 0u);
}

TEST_F(ApplicationTest, StartsAndShowsTheWindowWithoutTheFontFolder) {
    bool visible = false;
    CDuiRect placed;
    int fontsLoaded = -1;
    CApplication::Options options;
    options.programFolder = ProgramFolder(false);
    options.observer = [&](Stage stage, CApplication& app) {
        if (stage == Stage::FontsLoaded) {
            // Without a Font folder no font loads, yet the window must still appear.
            fontsLoaded = 0;
            for (const auto& font : app.Fonts()) fontsLoaded += font.IsLoaded() ? 1 : 0;
        }
        if (stage == Stage::MainWindowCreated) {
            visible = app.MainWindow()->IsWindowVisible();
            // The expected rectangle is 560 = (1920 - 800) / 2 and 254 = (1080 - 572) / 2, giving
            // right 1360 and bottom 826.
            placed = app.MainWindow()->GetWindowRect();
            EXPECT_EQ(app.MainWindow()->GetWindowText(), "P905-DAL");
            app.MainWindow()->Close(0);
        }
    };
    CApplication app(options);
    Watchdog watchdog(20000);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(fontsLoaded, 0);
    EXPECT_TRUE(visible);
    // 800 x 572, centred on the 1920 x 1080 screen.
    EXPECT_EQ(placed, (CDuiRect{560, 254, 1360, 826}));
}

TEST_F(ApplicationTest, SecondInstanceExitsAndTheFirstComesToTheFront) {
    // The first instance shows itself after its first detection pass (the
    // instance message with lParam 0) and is then hidden in the tray; the
    // second start (lParam 1) must bring it back.
    struct InstanceWatch : IMessageFilterUI {
        CMainWnd* window = nullptr;
        std::function<void()> onShownAtStart;
        int seen = 0;
        LParam lParam = -1;
        bool visibleAfter = false;
        intptr_t MessageHandler(uint32_t msg, uintptr_t, intptr_t lp, bool& handled) override {
            // handled stays false, so the window still processes the instance message itself.
            handled = false;
            if (msg != UWM_INSTANCE_MSG || window == nullptr) return 0;
            if (lp == 0) {
                window->ShowWindow(false, true);
                // std::exchange clears the callback before it runs, so the second process is
                // started only once.
                if (onShownAtStart) std::exchange(onShownAtStart, nullptr)();
                return 0;
            }
            // A non-zero lParam comes from the second start: visibility is recorded at that point
            // and the first instance then closes.
            ++seen;
            lParam = lp;
            visibleAfter = window->IsWindowVisible();
            window->Close(0);
            return 0;
        }
    } watch;
    std::unique_ptr<test::ChildProcess> second;
    CApplication::Options options;
    options.programFolder = ProgramFolder(false);
    options.observer = [&](Stage stage, CApplication& app) {
        if (stage != Stage::MainWindowCreated) return;
        watch.window = app.MainWindow();
        app.MainWindow()->GetPaintManager().AddMessageFilter(&watch);
        watch.onShownAtStart = [&second] {
            second = std::make_unique<test::ChildProcess>(std::vector<std::string>{P905_PROGRAM});
        };
    };
    CApplication app(options);
    Watchdog watchdog(20000);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_FALSE(watchdog.fired);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(second->Started());
    // The second process must exit by itself with code 0 after handing over to the first instance.
    EXPECT_EQ(second->WaitExit(20000), std::optional<int>(0));
    EXPECT_EQ(watch.seen, 1);
    EXPECT_EQ(watch.lParam, 1);
    EXPECT_TRUE(watch.visibleAfter);
}

TEST_F(ApplicationTest, InstanceHeldElsewhereEndsTheStartWithoutAWindow) {
    // Without a bus the lock file alone decides.
    test::ScopedEnv noBus("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + runtime.File("no-such-bus"));
    // This mutex in the test process holds the instance lock, so the application finds it taken.
    NamedMutex other;
    ASSERT_EQ(other.Create(CApplication::kInstanceMutexName, nullptr), NamedMutex::CreateResult::Created);
    std::vector<Stage> stages;
    CApplication::Options options;
    options.programFolder = ProgramFolder(false);
    options.observer = [&](Stage stage, CApplication&) { stages.push_back(stage); };
    CApplication app(options);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(stages, (std::vector<Stage>{Stage::FontsLoaded, Stage::BusConnected, Stage::SecondInstance,
                                          Stage::ResourcesReleased, Stage::InstanceReleased,
                                          Stage::BusDisconnected, Stage::FontsUnloaded}));
    // The running application must not have taken over or released the lock held by the test.
    EXPECT_TRUE(other.IsHeld());
}

TEST_F(ApplicationTest, LockFileErrorOtherThanHeldRunsAsTheFirstInstance) {
    // The lock file cannot be locked for a reason of its own (ENOLCK): that
    // says nothing about another instance, so the program runs.
    NamedMutex::SetLockCallForTesting([](int, int) {
        // Every lock attempt fails with ENOLCK rather than reporting the lock as held.
        errno = ENOLCK;
        return -1;
    });
    std::vector<Stage> stages;
    CApplication::Options options;
    options.programFolder = ProgramFolder(false);
    options.observer = [&](Stage stage, CApplication& app) {
        stages.push_back(stage);
        if (stage == Stage::MainWindowCreated) app.MainWindow()->Close(0);
    };
    CApplication app(options);
    Watchdog watchdog(20000);
    EXPECT_EQ(app.Run(), CApplication::kExitNormal);
    // The hook is removed before the ASSERT below, which would otherwise return early and leave it
    // installed for later tests.
    NamedMutex::SetLockCallForTesting(nullptr);
    EXPECT_FALSE(watchdog.fired);
    ASSERT_GE(stages.size(), 3u);
    // The third stage, after fonts and bus, must be FirstInstance despite the lock error.
    EXPECT_EQ(stages[2], Stage::FirstInstance);
    EXPECT_NE(std::find(stages.begin(), stages.end(), Stage::LoopEnded), stages.end());
}

TEST_F(ApplicationTest, WithoutASkinTheStartFailsInOrderInsteadOfWaiting) {
    // No "skin" folder beside the program: no main window, so no loop that
    // nothing would ever end; everything started is undone, stderr says why
    // and the code says it failed.
    std::vector<Stage> stages;
    CApplication::Options options;
    // The bare temporary folder, without the skin link, is passed here.
    options.programFolder = program.Path();
    options.observer = [&](Stage stage, CApplication&) { stages.push_back(stage); };
    CApplication app(options);
    Watchdog watchdog(20000);
    // Capture starts after the application is built and covers only Run.
    StderrCapture errors;
    EXPECT_EQ(app.Run(), CApplication::kExitFailure);
    // The message must name the folder that was searched for the skin.
    EXPECT_NE(errors.Text().find("the main window could not be built from the skin in " + program.Path()),
              std::string::npos)
        << errors.Text();
    EXPECT_FALSE(watchdog.fired);
    EXPECT_EQ(stages, (std::vector<Stage>{Stage::FontsLoaded, Stage::BusConnected, Stage::FirstInstance,
                                          Stage::SkinLoaded, Stage::ResourcesReleased, Stage::InstanceReleased,
                                          Stage::BusDisconnected, Stage::FontsUnloaded}));
    // After the failure the instance mutex must be released and no main window registered.
    EXPECT_FALSE(NamedMutex::Exists(CApplication::kInstanceMutexName, nullptr));
    EXPECT_EQ(CMainWnd::MainWindowHandle(), 0u);
    // The half-made window's destruction asked for a quit: take it here.
    if (IsQuitPending()) RunMessageLoop();
}

// SIGTERM (and SIGINT, SIGHUP) end the program through the main window, as
// "exit" does, whether it comes while the loop runs or before the window exists.
TEST_F(ApplicationTest, TerminationSignalEndsTheRunInOrder) {
    // This thread and every thread made from now on; children spawned later
    // would inherit the mask, so it is restored at the end.
    sigset_t before;
    // The current mask is saved so the destructor below can restore it when the test ends.
    pthread_sigmask(SIG_SETMASK, nullptr, &before);
    struct RestoreMask {
        sigset_t mask;
        ~RestoreMask() { pthread_sigmask(SIG_SETMASK, &mask, nullptr); }
    } restore{before};
    // With the signals blocked, the SIGTERM sent below stays pending for the application's signal
    // watch instead of ending the test process.
    TerminationSignals::Block();
    // The first pass signals while the loop runs; the second signals before the window exists.
    for (const Stage signalAt : {Stage::MainWindowCreated, Stage::FirstInstance}) {
        std::vector<Stage> stages;
        CApplication::Options options;
        options.programFolder = program.Path();
        options.watchSignals = true;
        options.observer = [&](Stage stage, CApplication&) {
            stages.push_back(stage);
            // The signal is sent to the process itself.
            if (stage == signalAt) kill(getpid(), SIGTERM);
        };
        // The skin link survives the first pass, and creating it again would throw.
        if (!std::filesystem::exists(program.File("skin"))) ProgramFolder(false);
        CApplication app(options);
        Watchdog watchdog(20000);
        EXPECT_EQ(app.Run(), 0);
        EXPECT_FALSE(watchdog.fired);
        EXPECT_EQ(stages, (std::vector<Stage>{Stage::FontsLoaded, Stage::BusConnected, Stage::FirstInstance,
                                              Stage::SkinLoaded, Stage::MainWindowCreated, Stage::LoopEnded,
                                              Stage::MainWindowDeleted, Stage::ResourcesReleased,
                                              Stage::InstanceReleased, Stage::BusDisconnected,
                                              Stage::FontsUnloaded}));
    }
}

TEST_F(ApplicationTest, ProgramWithoutADisplaySaysSoAndFails) {
    test::ScopedEnv noX("DISPLAY", "");
    test::ScopedEnv noWayland("WAYLAND_DISPLAY", "");
    // The shell only joins the program's standard error to the output read here.
    test::ChildProcess program({"/bin/sh", "-c", "exec \"$0\" 2>&1", P905_PROGRAM});
    ASSERT_TRUE(program.Started());
    bool said = false;
    while (const auto line = program.ReadLine(20000)) said = said || *line == CDisplaySession::kNoDisplayMessage;
    EXPECT_TRUE(said);
    EXPECT_EQ(program.WaitExit(20000), std::optional<int>(CApplication::kExitFailure));
}

TEST(ProgramTest, ScreenshotOfTheMainWindowAtStart) {
    test::PrivateBusDaemon bus;
    test::TempFolder runtime;
    // As in the fixture, the runtime folder must be private to its owner.
    chmod(runtime.Path().c_str(), 0700);
    test::ScopedEnv runtimeEnv("XDG_RUNTIME_DIR", runtime.Path());
    std::filesystem::create_directories(P905_TEST_OUTPUT);
    const std::string png = std::string(P905_TEST_OUTPUT) + "/main-window-start.png";
    // Removing any earlier file means the existence check below proves this run wrote the image.
    std::filesystem::remove(png);
    test::ChildProcess program({P905_PROGRAM, "--screenshot", png});
    ASSERT_TRUE(program.Started());
    EXPECT_EQ(program.WaitExit(60000), std::optional<int>(0));
    ASSERT_TRUE(std::filesystem::exists(png));
    std::ifstream file(png, std::ios::binary);
    unsigned char header[24] = {};
    file.read(reinterpret_cast<char*>(header), sizeof header);
    // A PNG signature starts with one byte followed by the letters PNG.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(header) + 1, 3), "PNG");
    // The image header: the window's 800 x 572 client area.
    auto bigEndian = [&](int at) {
        // The PNG IHDR chunk stores width and height as big-endian 32-bit values at byte offsets
        // 16 and 20.
        return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
    };
    EXPECT_EQ(bigEndian(16), 800);
    EXPECT_EQ(bigEndian(20), 572);
}

TEST(ProgramTest, AScreenshotThatCannotBeWrittenFailsTheRun) {
    test::PrivateBusDaemon bus;
    test::TempFolder runtime;
    chmod(runtime.Path().c_str(), 0700);
    test::ScopedEnv runtimeEnv("XDG_RUNTIME_DIR", runtime.Path());
    // The folder does not exist, so the image cannot be written.
    const std::string png = runtime.Path() + "/no-such-folder/main-window.png";
    test::ChildProcess program({P905_PROGRAM, "--screenshot", png});
    ASSERT_TRUE(program.Started());
    // The run must end with code 1 and leave no file behind.
    EXPECT_EQ(program.WaitExit(60000), std::optional<int>(1));
    EXPECT_FALSE(std::filesystem::exists(png));
}

}  // namespace
}  // namespace p905
