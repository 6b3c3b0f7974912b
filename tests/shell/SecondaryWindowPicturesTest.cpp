// The secondary windows drawn headless at both window DPIs with the program's
// fonts, as the documentation shows them: the message box, the about window,
// the background picker and the main window with a chosen background.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "platform/AppMessages.h"
#include "platform/MessageClock.h"
#include "shell/CAboutWnd.h"
#include "shell/CMainWnd.h"
#include "shell/CSkinFrame.h"
#include "support/TempFolder.h"
#include "ui/core/CControlUI.h"
#include "support/ProgramFonts.h"
#include "ui/core/CPaintManagerUI.h"
#include "ui/core/CResourceManager.h"
#include "ui/render/CCairoRenderContext.h"
#include "ui/render/CImageCache.h"
#include "ui/render/CWindowPainter.h"
#include "ui/testing/CUiTestDriver.h"
#include "ui/window/CMsgWnd.h"
#include "ui/window/CTrayIcon.h"

namespace p905 {
namespace {

// Tray backend that ignores every state update, so the windows under test need no real
// notification area; SetUp installs it through the tray factory.
class NoTray : public ITrayBackend {
public:
    void Update(const TrayState&) override {}
};

// Pixel value the checks expect where the accent colour is drawn: above the message box's confirm
// button, in the about mark and above the picker's "skin_Custom" tile.
constexpr uint32_t kAccent = 0xFF3D8BFF;
// Pixel value of the plain window colour, which the last check expects to be covered once a
// background image is chosen.
constexpr uint32_t kWindowColour = 0xFF16191F;

class SecondaryWindowPicturesTest : public ::testing::Test {
protected:
    // The program's fonts are loaded once for the whole suite; the unknown-glyph count checked in
    // Picture stays at zero only if the texts find their glyphs in these fonts.
    static void SetUpTestSuite() {
        fonts.Load(P905_BUILD_ROOT);
    }
    // Clearing the text language undoes the "en" set by the test, so later suites do not render
    // with it.
    static void TearDownTestSuite() {
        fonts.Unload();
        CCairoRenderContext::SetTextLanguage({});
    }
    // The resource path and type must be set before LoadResource reads "res.xml"; the image cache
    // is cleared so no image decoded in an earlier test is reused.
    void SetUp() override {
        CPaintManagerUI::SetInstancePath(std::string(P905_SOURCE_FOLDER) + "/");
        CPaintManagerUI::SetResourceType(CPaintManagerUI::UILIB_FILE);
        CPaintManagerUI::SetResourcePath(P905_SKIN_FOLDER);
        CImageCache::Instance().Clear();
        ASSERT_TRUE(CResourceManager::GetInstance().LoadResource("res.xml"));
        RegisterInstanceMessage();
        RegisterApplicationMessages();
        CTrayIcon::SetBackendFactory([](ITrayEvents&) { return std::make_unique<NoTray>(); });
    }
    // The modal hook goes first, so no modal window opened during teardown runs a hook that
    // captures this test's locals; a pending quit from the destroyed window is run off, and the
    // DPI is put back to 96 after a 144 run.
    void TearDown() override {
        CWindowWnd::SetModalHook(nullptr);
        if (window && window->GetHWND() != 0) window->DestroyWindow();
        window.reset();
        if (IsQuitPending()) RunMessageLoop();
        CTrayIcon::SetBackendFactory(nullptr);
        CResourceManager::GetInstance().Release();
        CPaintManagerUI::SetResourcePath("");
        CPaintManagerUI::SetAllDPI(96);
        CImageCache::Instance().Clear();
    }
    // The main window on a monitor that gives it the DPI, in English.
    void OpenMainWindow(int dpi) {
        // The display size picks the DPI: the assertion below expects 1920×1080 to lead the policy
        // to 144 and 1366×768 to 96.
        CWindowWnd::SetDisplayBounds(dpi == 144 ? CDuiRect{0, 0, 1920, 1080} : CDuiRect{0, 0, 1366, 768});
        window = std::make_unique<CMainWnd>();
        window->SetDeviceDetection(false);  // no devices here: the window shows at once
        // Create returns 0 on failure; the window asks for 800×572.
        ASSERT_NE(window->Create(0, CMainWnd::kTitle, 0x96CA0000, 0, 0, 0, 800, 572), 0u);
        // Messages posted during creation are handled before the DPI policy is applied and
        // checked.
        PumpPendingMessages();
        window->ApplyDpiPolicy();
        ASSERT_EQ(window->WindowDpi(), dpi);
        // English texts are loaded after the DPI is fixed, and ReloadText puts them into the
        // controls that already exist.
        ASSERT_TRUE(CResourceManager::GetInstance().LoadLanguage("lan_en.xml"));
        CResourceManager::GetInstance().ReloadText();
    }
    // Paints the manager and writes it as <name>-<dpi>.png into the build folder.
    static void Picture(CPaintManagerUI& manager, const std::string& name, int dpi,
                        const std::function<void(CWindowPainter&)>& check) {
        // The painter draws the manager's whole window, counts glyphs missing from the fonts, and
        // writes the PNG; "about" at 144 becomes "about-144.png" in the build root. The check then
        // probes the same painted pixels.
        CWindowPainter painter(manager);
        painter.Paint(true);
        EXPECT_EQ(painter.LastUnknownGlyphCount(), 0) << name;
        EXPECT_TRUE(painter.SavePng(std::string(P905_BUILD_ROOT) + "/" + name + "-" + std::to_string(dpi) + ".png").ok());
        check(painter);
    }

    // Timers wait for the test (the main window's DPI policy would otherwise
    // change every window's DPI at a moment of its own).
    MessageClock::ManualScope clock{0};
    test::TempFolder home;
    test::ScopedEnv config{"XDG_CONFIG_HOME", home.Path() + "/config"};
    test::ScopedEnv data{"XDG_DATA_HOME", home.Path() + "/data"};
    test::ScopedEnv locale{"LC_ALL", "C"};
    std::unique_ptr<CMainWnd> window;
    static inline test::ProgramFonts fonts;
};

TEST_F(SecondaryWindowPicturesTest, EveryWindowAtBothDpis) {
    CCairoRenderContext::SetTextLanguage("en");
    // Each DPI gets its own main window, destroyed at the loop's end, so the 144 run starts from
    // nothing left by the 96 run.
    for (int dpi : {96, 144}) {
        SCOPED_TRACE(dpi);
        OpenMainWindow(dpi);

        // The message box, a question.
        CWindowWnd::SetModalHook([&](CWindowWnd& modal) {
            // The hook runs as the box's modal loop starts; dynamic_cast to a reference throws
            // std::bad_cast if another kind of modal window turns up.
            auto& box = dynamic_cast<CMsgWnd&>(modal);
            CPaintManagerUI& pm = box.GetPaintManager();
            Picture(pm, "message-box", dpi, [&](CWindowPainter& painter) {
                const CDuiPoint confirm = pm.FindControl("confirm_btn")->GetPos().Center();
                // The probe sits 12 units above the button's centre, scaled by the box's own DPI,
                // so the same spot is sampled at 96 and 144.
                EXPECT_EQ(painter.PixelAt(confirm.x, confirm.y - pm.ScaleValue(12)), kAccent);
                // 420 units wide: 420 pixels at 96, 630 at 144.
                EXPECT_EQ(painter.Size().cx, 420 * dpi / 96);
            });
            // Clicking confirm ends the modal loop, which lets MessageBox below return.
            CUiTestDriver(pm).Click("confirm_btn");
        });
        // MessageBox blocks in its modal loop; the hook above paints and closes the box from
        // inside that loop.
        CMsgWnd::MessageBox(window->GetHWND(), "", "device_settings_unavailable_text", dpi, true, CMsgWnd::kModeOkCancel);

        // The about window.
        CWindowWnd::SetModalHook([&](CWindowWnd& modal) {
            // Close(0) below ends the about window's loop, so OpenAboutWindow returns.
            auto& about = dynamic_cast<CAboutWnd&>(modal);
            CPaintManagerUI& pm = about.GetPaintManager();
            Picture(pm, "about", dpi, [&](CWindowPainter& painter) {
                EXPECT_EQ(painter.Size().cx, CAboutWnd::kWidth * dpi / 96);
                const CDuiRect mark = pm.FindControl("about_mark")->GetPos();
                EXPECT_EQ(painter.PixelAt(mark.Center().x, mark.Center().y), kAccent);
            });
            about.Close(0);
        });
        window->OpenAboutWindow();
        // Cleared before the picker opens, so no later modal window reaches the about hook and its
        // cast.
        CWindowWnd::SetModalHook(nullptr);

        // The background picker, then the main window with the first image chosen.
        ASSERT_TRUE(CUiTestDriver(window->GetPaintManager()).Click("skinbtn"));
        // The picker window is created while these messages are handled; before this it may not be
        // in AllWindows.
        PumpPendingMessages();
        CSkinFrame* picker = nullptr;
        // Every open window is scanned and the last one of the picker's class is kept; null means
        // none opened.
        for (CWindowWnd* open : CWindowWnd::AllWindows()) {
            if (open->GetWindowClassName() == CSkinFrame::kClassName) picker = dynamic_cast<CSkinFrame*>(open);
        }
        ASSERT_NE(picker, nullptr);
        CPaintManagerUI& pickerPm = picker->GetPaintManager();
        // The picker takes the main window's DPI.
        EXPECT_EQ(pickerPm.GetDPI(), dpi);
        Picture(pickerPm, "skin-picker", dpi, [&](CWindowPainter& painter) {
            const CDuiPoint custom = pickerPm.FindControl("skin_Custom")->GetPos().Center();
            EXPECT_EQ(painter.PixelAt(custom.x, custom.y - pickerPm.ScaleValue(12)), kAccent);
        });
        ASSERT_TRUE(CUiTestDriver(pickerPm).Click("skin_image_btn"));
        // Handles the messages that carry the first image's choice to the main window before it is
        // painted.
        PumpPendingMessages();
        // Only this picture hides the link; the window is destroyed at the loop's end, so the next
        // DPI starts with it shown.
        window->GetPaintManager().FindControl("No_device_Link")->SetVisible(false);
        Picture(window->GetPaintManager(), "main-window-background", dpi, [&](CWindowPainter& painter) {
            // The image's glow shows where the plain window colour was.
            const CDuiSize size = painter.Size();
            // Probe at three quarters of the width and half the height: for an 800×572 picture
            // that is (600, 286).
            EXPECT_NE(painter.PixelAt(size.cx * 3 / 4, size.cy / 2), kWindowColour);
        });

        window->DestroyWindow();
        window.reset();
        // A quit posted by the destruction is run off before the next DPI opens a new window.
        if (IsQuitPending()) RunMessageLoop();
    }
}

}  // namespace
}  // namespace p905
