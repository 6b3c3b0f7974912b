// The windows around the main window: the about window opened from the tray
// menu (one at a time, closed alone by the window system, closed with the
// main window's popups) and its version label; the background picker under
// "skinbtn" with what it does to "root" and to "main.ini", and the choice
// coming back at the next start; the desktop's mouse and keyboard settings.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "platform/AppMessages.h"
#include "platform/MessageClock.h"
#include "platform/Event.h"
#include "platform/IniFile.h"
#include "platform/Folders.h"
#include "platform/WindowMessages.h"
#include "shell/ControlPanelLauncher.h"
#include "shell/CAboutWnd.h"
#include "shell/CMainWnd.h"
#include "shell/CSkinFrame.h"
#include "shell/ObserverImpl.h"
#include "shell/SkinChoice.h"
#include "support/RunUntil.h"
#include "support/TempFolder.h"
#include "ui/core/CContainerUI.h"
#include "ui/core/CControlUI.h"
#include "ui/core/CPaintManagerUI.h"
#include "ui/core/CResourceManager.h"
#include "ui/core/UIMessages.h"
#include "ui/controls/CButtonUI.h"
#include "ui/testing/CScriptedFileChooser.h"
#include "ui/testing/CUiTestDriver.h"
#include "ui/window/CMsgWnd.h"
#include "ui/window/CMenuWnd.h"
#include "ui/window/CTrayIcon.h"

namespace p905 {
namespace {

// Tray backend that ignores every state update; SetUp installs it before the main window opens, so
// any tray icon made there gets this one.
class NoTray : public ITrayBackend {
public:
    void Update(const TrayState&) override {}
};

// Each test starts with a fresh main window on a 1920×1080 display, with its settings files in a
// temporary home.
class SecondaryWindowsTest : public ::testing::Test {
protected:
    // Display bounds and resource paths are set before LoadResource reads "res.xml", and the tray
    // factory before OpenMainWindow.
    void SetUp() override {
        CWindowWnd::SetDisplayBounds({0, 0, 1920, 1080});
        CPaintManagerUI::SetInstancePath(std::string(P905_SOURCE_FOLDER) + "/");
        CPaintManagerUI::SetResourceType(CPaintManagerUI::UILIB_FILE);
        CPaintManagerUI::SetResourcePath(P905_SKIN_FOLDER);
        ASSERT_TRUE(CResourceManager::GetInstance().LoadResource("res.xml"));
        RegisterInstanceMessage();
        RegisterApplicationMessages();
        CTrayIcon::SetBackendFactory([](ITrayEvents&) { return std::make_unique<NoTray>(); });
        OpenMainWindow();
    }
    // Used by SetUp and by Restart; device detection is off, so the window is shown without
    // waiting for devices.
    void OpenMainWindow() {
        window = std::make_unique<CMainWnd>();
        window->SetDeviceDetection(false);  // no devices here: the window shows at once
        ASSERT_NE(window->Create(0, CMainWnd::kTitle, 0x96CA0000, 0, 0, 0, 800, 572), 0u);
        PumpPendingMessages();
    }
    // The program ends and starts again.
    void Restart() {
        // The fixture's temporary XDG folders outlive the window, so the new window reads whatever
        // "main.ini" the old one wrote; a pending quit is run off first so it does not end the new
        // window's loop.
        window->DestroyWindow();
        window.reset();
        if (IsQuitPending()) RunMessageLoop();
        OpenMainWindow();
    }
    // Open menus are closed before the window they belong to is destroyed; Restart always reopens
    // the window, so it is never null here.
    void TearDown() override {
        CWindowWnd::SetModalHook(nullptr);
        CMenuWnd::CloseAll();
        if (window->GetHWND() != 0) window->DestroyWindow();
        window.reset();
        if (IsQuitPending()) RunMessageLoop();
        CTrayIcon::SetBackendFactory(nullptr);
        CResourceManager::GetInstance().Release();
        CPaintManagerUI::SetResourcePath("");
    }

    // The tray menu's item, as the menu hands it to the main window.
    void PostMenuCommand(const char* item) {
        // The command travels as a pointer in the message's WParam, as the menu sends it;
        // PostMessage only queues it, so it is handled when messages are next pumped.
        MenuCmd* command = CPaintManagerUI::NewMenuCmd();
        command->szName = item;
        PostMessage(window->GetHWND(), UWM_MENU_COMMAND, reinterpret_cast<WParam>(command), 0);
    }
    // Runs `whileOpen` on each modal window of the class as its loop starts.
    void OnModal(const char* windowClass, std::function<void(CWindowWnd&)> whileOpen) {
        // The callback is moved into the hook, so it outlives this call; windows of any other
        // class are left alone.
        CWindowWnd::SetModalHook([windowClass, whileOpen = std::move(whileOpen)](CWindowWnd& modal) {
            if (modal.GetWindowClassName() == windowClass) whileOpen(modal);
        });
    }

    // The main window's "root" control, whose background colour and image the picker changes.
    CControlUI* Root() { return window->GetPaintManager().FindControl("root"); }
    // Returns the first open window of the picker's class, or null; the tests use null to mean the
    // picker has closed.
    static CSkinFrame* OpenPicker() {
        for (CWindowWnd* open : CWindowWnd::AllWindows()) {
            if (open->GetWindowClassName() == CSkinFrame::kClassName) return dynamic_cast<CSkinFrame*>(open);
        }
        return nullptr;
    }
    // Clicks "skinbtn" and returns the picker that opened.
    CSkinFrame* ClickSkinButton() {
        // EXPECT rather than ASSERT because ASSERT cannot return from a function that returns a
        // value; messages are pumped so the picker exists before it is looked up.
        EXPECT_TRUE(CUiTestDriver(window->GetPaintManager()).Click("skinbtn"));
        PumpPendingMessages();
        return OpenPicker();
    }
    // False when no picker is open or the named control cannot be clicked, as for the hidden
    // colour button on the image page; the pump afterwards lets the choice reach the main window
    // and "main.ini".
    bool PickerClick(const char* name) {
        CSkinFrame* picker = OpenPicker();
        if (picker == nullptr) return false;
        const bool clicked = CUiTestDriver(picker->GetPaintManager()).Click(name);
        PumpPendingMessages();
        return clicked;
    }
    // Reads "main.ini" afresh on each call, so it shows what is on disk; a missing key gives
    // nullopt, which differs from any string.
    static std::optional<std::string> Stored(const char* key) {
        return IniFile::Load(SkinChoice::FilePath()).Get(SkinChoice::kSection, key);
    }

    // Timers wait for the test (the main window's DPI policy would otherwise
    // change every window's DPI at a moment of its own).
    MessageClock::ManualScope clock{0};
    // Members start in declaration order: the temporary home must exist before the environment
    // settings below use its path.
    test::TempFolder home;
    // XDG_CONFIG_HOME and XDG_DATA_HOME point into the temporary home, so "main.ini" and other
    // files land there and vanish with it.
    test::ScopedEnv config{"XDG_CONFIG_HOME", home.Path() + "/config"};
    test::ScopedEnv data{"XDG_DATA_HOME", home.Path() + "/data"};
    test::ScopedEnv locale{"LC_ALL", "C"};
    std::unique_ptr<CMainWnd> window;
};

TEST_F(SecondaryWindowsTest, TwoAboutCommandsOpenOneWindow) {
    // The two posts inside the hook are handled by the about window's own modal loop while it is
    // still open, so neither of them opens a second window.
    int opened = 0;
    std::string version;
    OnModal(CAboutWnd::kClassName, [&](CWindowWnd& about) {
        ++opened;
        // While open, the main window reports the about window's handle; after closing it reports
        // 0, as checked below.
        EXPECT_EQ(window->AboutWindow(), about.GetHWND());
        EXPECT_EQ(about.GetParent(), window->GetHWND());
        version = dynamic_cast<CAboutWnd&>(about).GetPaintManager().FindControl("software_ver_label")->GetText();
        // Both commands are handled while this one is open, then it closes.
        PostMenuCommand("about_menu");
        PostMenuCommand("about_menu");
        // Posted after the two commands, so they are handled before the close.
        about.PostMessage(WM_CLOSE, 0, 0);
    });
    PostMenuCommand("about_menu");
    PumpPendingMessages();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(window->AboutWindow(), 0u);
    // The label holds the program version, and its "%s" placeholder is gone.
    EXPECT_NE(version.find(CAboutWnd::ProgramVersion()), std::string::npos) << version;
    EXPECT_EQ(version.find("%s"), std::string::npos) << version;

    // Closed, it opens again.
    PostMenuCommand("about_menu");
    // With the first window closed, a new command opens a window again, so the count goes from 1
    // to 2.
    PumpPendingMessages();
    EXPECT_EQ(opened, 2);
}

TEST_F(SecondaryWindowsTest, AltF4ClosesTheAboutWindowOnly) {
    bool sizeFollowsDpi = false;
    OnModal(CAboutWnd::kClassName, [&](CWindowWnd& about) {
        // At 96 DPI the expected width is kWidth itself; at 144 it is kWidth × 1.5.
        sizeFollowsDpi = about.GetWindowRect().GetWidth() ==
                         CAboutWnd::kWidth * window->GetPaintManager().GetDPI() / 96;
        // SendMessage handles the system close at once, inside the modal loop.
        about.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    });
    PostMenuCommand("about_menu");
    PumpPendingMessages();
    EXPECT_TRUE(sizeFollowsDpi);
    EXPECT_EQ(window->AboutWindow(), 0u);
    // The main window is still created and no quit is pending: only the about window closed.
    EXPECT_NE(window->GetHWND(), 0u);
    EXPECT_FALSE(IsQuitPending());
}

TEST_F(SecondaryWindowsTest, HidingTheMainWindowClosesTheAboutWindow) {
    ASSERT_TRUE(window->IsWindowVisible());
    OnModal(CAboutWnd::kClassName, [&](CWindowWnd&) {
        // ASSERT here only returns from the hook.
        ASSERT_TRUE(window->IsWindowVisible());
        // A click on the tray icon hides the main window with its popups.
        window->PostMessage(UWM_TRAY_NOTIFY, 0, WM_LBUTTONUP);
    });
    PostMenuCommand("about_menu");
    PumpPendingMessages();
    EXPECT_EQ(window->AboutWindow(), 0u);
    EXPECT_FALSE(window->IsWindowVisible());
}

TEST_F(SecondaryWindowsTest, ThePickerOpensUnderTheSkinButtonAndClosesOnAClickOutside) {
    // The skin's own colour, kept to show that dismissing the picker changes nothing.
    const uint32_t skinColour = Root()->GetBkColor();
    CSkinFrame* picker = ClickSkinButton();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->GetWindowText(), CSkinFrame::kTitle);
    // The picker is created with the no-activate extended style.
    EXPECT_NE(picker->GetExStyle() & WS_EX_NOACTIVATE, 0u);
    // Its right edge under the button's, its top at the button's bottom.
    const CDuiRect button = window->CaptionButton("skinbtn")->GetPos();
    const CDuiRect placed = picker->GetWindowRect();
    // Button positions are relative to the main window, so its left and top edges are added.
    EXPECT_EQ(placed.right, window->GetWindowRect().left + button.right);
    EXPECT_EQ(placed.top, window->GetWindowRect().top + button.bottom);
    EXPECT_GT(placed.GetWidth(), 0);

    // A press anywhere in the main window closes it without a change.
    CUiTestDriver(window->GetPaintManager()).Drag({20, 300}, {20, 300});
    PumpPendingMessages();
    EXPECT_EQ(OpenPicker(), nullptr);
    EXPECT_EQ(Root()->GetBkColor(), skinColour);
    EXPECT_EQ(Root()->GetBkImage(), "");
    // Closing without a choice writes no "main.ini".
    EXPECT_FALSE(Folders::FileExists(SkinChoice::FilePath()));

    // So does losing the focus.
    picker = ClickSkinButton();
    ASSERT_NE(picker, nullptr);
    // Sent straight to the picker, as if the focus moved elsewhere.
    picker->SendMessage(WM_KILLFOCUS, 0, 0);
    PumpPendingMessages();
    EXPECT_EQ(OpenPicker(), nullptr);
    EXPECT_EQ(Root()->GetBkColor(), skinColour);

    // Hiding the main window to the tray takes it away, and so does its end.
    ASSERT_NE(ClickSkinButton(), nullptr);
    // The first tray click hides the main window and takes the picker with it; the second shows
    // the window again so "skinbtn" can be clicked.
    window->PostMessage(UWM_TRAY_NOTIFY, 0, WM_LBUTTONUP);
    PumpPendingMessages();
    EXPECT_EQ(OpenPicker(), nullptr);
    window->PostMessage(UWM_TRAY_NOTIFY, 0, WM_LBUTTONUP);
    PumpPendingMessages();
    ASSERT_NE(ClickSkinButton(), nullptr);
    // Restarting with the picker open leaves no picker in the new run.
    Restart();
    EXPECT_EQ(OpenPicker(), nullptr);
}

TEST_F(SecondaryWindowsTest, ChoicesChangeTheBackgroundAndMainIni) {
    // The reset writes FLAGS = 0 even when nothing was chosen before.
    ASSERT_NE(ClickSkinButton(), nullptr);
    // Reset stores FLAGS 0 with the default image and sets the root's colour to 0, even with no
    // earlier choice.
    ASSERT_TRUE(PickerClick("skin_reset"));
    EXPECT_EQ(Root()->GetBkImage(), SkinChoice::kDefaultImage);
    EXPECT_EQ(Root()->GetBkColor(), 0u);
    EXPECT_EQ(Stored("FLAGS"), "0");
    EXPECT_EQ(Stored("IMAGE"), SkinChoice::kDefaultImage);

    // The first image stores FLAGS 1 and its path.
    ASSERT_TRUE(PickerClick("skin_image_btn"));
    EXPECT_EQ(Root()->GetBkImage(), "common/skin_bg_1.png");
    EXPECT_EQ(Stored("FLAGS"), "1");
    EXPECT_EQ(Stored("IMAGE"), "common/skin_bg_1.png");

    // The colour page, then its first colour.
    ASSERT_FALSE(PickerClick("skin_color_btn"));  // hidden on the image page
    // "skin_color" switches the picker to its colour page, where "skin_color_btn" becomes
    // clickable.
    ASSERT_TRUE(PickerClick("skin_color"));
    ASSERT_TRUE(PickerClick("skin_color_btn"));
    // The root takes the button's own colour, its image is cleared and FLAGS becomes 2.
    const uint32_t colour = OpenPicker()->GetPaintManager().FindControl("skin_color_btn")->GetBkColor();
    EXPECT_EQ(Root()->GetBkColor(), colour);
    EXPECT_EQ(Root()->GetBkImage(), "");
    EXPECT_EQ(Stored("FLAGS"), "2");
    ASSERT_TRUE(PickerClick("skin_image"));
    // "skin_image" switches back, showing the image buttons again.
    EXPECT_TRUE(OpenPicker()->GetPaintManager().FindControl("skin_image_btn")->IsVisible());
}

TEST_F(SecondaryWindowsTest, ACustomImageComesFromTheFileDialogAndACancelKeepsTheBackground) {
    auto log = std::make_shared<CScriptedFileChooser::Log>();
    // Each call puts in a scripted chooser that gives the answer and records every request in the
    // shared log, so the log grows across answers; its size is checked before the second answer.
    auto useAnswer = [&](FileDialogAnswer answer) {
        window->FileDialogs() = CFileDialog({CScriptedFileChooser::Factory({"scripted", true, answer}, log)});
    };
    ASSERT_NE(ClickSkinButton(), nullptr);
    ASSERT_TRUE(PickerClick("skin_image_btn"));

    useAnswer(FileDialogAnswer::Cancelled());
    ASSERT_NE(ClickSkinButton(), nullptr);
    ASSERT_TRUE(PickerClick("skin_Custom"));
    // Choosing "skin_Custom" closes the picker before the dialog asks.
    EXPECT_EQ(OpenPicker(), nullptr);  // the dialog took its place
    // A cancelled dialog keeps the first image on screen and in "main.ini".
    EXPECT_EQ(Root()->GetBkImage(), "common/skin_bg_1.png");
    EXPECT_EQ(Stored("IMAGE"), "common/skin_bg_1.png");
    ASSERT_EQ(log->requests.size(), 1u);
    const FileDialogRequest& asked = log->requests[0];
    EXPECT_EQ(asked.mode, FileDialogRequest::Mode::Open);
    EXPECT_EQ(asked.defaultExtension, "png");
    ASSERT_EQ(asked.filters.size(), 2u);
    EXPECT_EQ(asked.filters[0].patterns, std::vector<std::string>{"*.png"});
    EXPECT_EQ(asked.title, CResourceManager::GetInstance().GetText("skin_Custom_title_text"));

    // A path with a space, stored and shown unchanged.
    const std::string mine = home.Path() + "/my picture.png";
    useAnswer(FileDialogAnswer::Chosen(mine));
    ASSERT_NE(ClickSkinButton(), nullptr);
    ASSERT_TRUE(PickerClick("skin_Custom"));
    EXPECT_EQ(Root()->GetBkImage(), mine);
    EXPECT_EQ(Stored("IMAGE"), mine);
}

TEST_F(SecondaryWindowsTest, TheChosenBackgroundSurvivesARestart) {
    ASSERT_NE(ClickSkinButton(), nullptr);
    ASSERT_TRUE(PickerClick("skin_image_btn"));
    Restart();
    // After the restart the stored image comes back and the root's colour is 0, as when the image
    // was chosen.
    EXPECT_EQ(Root()->GetBkImage(), "common/skin_bg_1.png");
    EXPECT_EQ(Root()->GetBkColor(), 0u);
}

TEST_F(SecondaryWindowsTest, AStoredChoiceThatCannotBeShownLeavesTheSkinsBackground) {
    // Only the first two cases show their stored choice: every file that is missing, unreadable,
    // not an image, carries extra text after the image name, has a colour not in the "#AARRGGBB"
    // form, has FLAGS 0, or is not text leaves the skin's colour and no image.
    const uint32_t skinColour = Root()->GetBkColor();
    const std::string notAnImage = home.Path() + "/not-an-image.png";
    std::ofstream(notAnImage) << "text";
    struct Case {
        std::string ini;
        std::string image;
        uint32_t colour;
    };
    const Case cases[] = {
        {"[SKINIMAGE]\nFLAGS=1\nIMAGE=common/skin_bg_2.png\n", "common/skin_bg_2.png", 0},
        {"[SKINIMAGE]\nFLAGS=2\nCOLOR=#FF102030\n", "", 0xFF102030},
        {"[SKINIMAGE]\nFLAGS=1\nIMAGE=" + home.Path() + "/missing.png\n", "", skinColour},
        {"[SKINIMAGE]\nFLAGS=1\nIMAGE=" + notAnImage + "\n", "", skinColour},
        {"[SKINIMAGE]\nFLAGS=1\nIMAGE=common/skin_bg_2.png' dest='0,0,1,1\n", "", skinColour},
        {"[SKINIMAGE]\nFLAGS=2\nCOLOR=red\n", "", skinColour},
        {"[SKINIMAGE]\nFLAGS=0\nIMAGE=common/background.png\n", "", skinColour},
        {std::string("\0\x01garbage", 9), "", skinColour},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        // The folder holding "main.ini" is made before writing, since the ofstream below does not
        // create folders.
        ASSERT_TRUE(Folders::CreateFolderChain(home.Path() + "/data/P905-DAL"));
        // Binary and trunc write the last case's NUL and control bytes as they are and drop the
        // previous case's contents; the explicit length 9 keeps the leading NUL in that string.
        std::ofstream(SkinChoice::FilePath(), std::ios::binary | std::ios::trunc) << c.ini;
        Restart();
        EXPECT_EQ(Root()->GetBkImage(), c.image);
        EXPECT_EQ(Root()->GetBkColor(), c.colour);
    }
}

TEST_F(SecondaryWindowsTest, TheDesktopsSettingsOrAMessageBoxWhenThereAreNone) {
    // Buttons as a device page has them.
    auto* mouse = new CButtonUI();
    mouse->SetName("windowdeviceset_0");
    auto* keyboard = new CButtonUI();
    keyboard->SetName("windowdeviceset_1");
    auto* other = new CButtonUI();
    other->SetName("windowdeviceset_2");
    auto* caption = dynamic_cast<CContainerUI*>(window->GetPaintManager().FindControl("caption_layout"));
    ASSERT_NE(caption, nullptr);
    for (CButtonUI* button : {mouse, keyboard, other}) {
        button->SetFixedWidth(20);
        // Each is put at index 1 of the caption layout with a fixed width of 20 so the driver can
        // click it.
        caption->AddAt(button, 1);
    }
    Event started(true);
    std::vector<std::vector<std::string>> launched;
    // The spawn is replaced, so nothing really runs: each launch records its arguments and sets
    // the event the test waits on.
    window->DeviceSettingsLauncher().SetSpawn([&](const std::vector<std::string>& argv) {
        launched.push_back(argv);
        started.Set();
        return Result::Ok();
    });
    std::vector<std::string> boxes;
    // Every message box has its text recorded and is confirmed so its loop ends.
    OnModal(CMsgWnd::kClassName, [&](CWindowWnd& box) {
        auto& msg = dynamic_cast<CMsgWnd&>(box);
        boxes.push_back(msg.GetPaintManager().FindControl("MessageText")->GetText());
        CUiTestDriver(msg.GetPaintManager()).Click("confirm_btn");
    });
    CUiTestDriver driver(window->GetPaintManager());

    // GNOME without its settings program: a message box, nothing runs.
    test::TempFolder bin;
    test::ScopedEnv desktop("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
    // PATH holds only the empty temporary folder, so no settings program can be found.
    test::ScopedEnv path("PATH", bin.Path());
    ASSERT_TRUE(driver.Click("windowdeviceset_0"));
    PumpPendingMessages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], CResourceManager::GetInstance().GetText("device_settings_unavailable_text"));

    // With it: the mouse page, then the keyboard page; other numbers do nothing.
    const std::string program = bin.Path() + "/gnome-control-center";
    // A script marked executable (mode 0755) stands in for the GNOME settings program on PATH.
    std::ofstream(program) << "#!/bin/sh\n";
    ASSERT_EQ(chmod(program.c_str(), 0755), 0);
    ASSERT_TRUE(driver.Click("windowdeviceset_0"));
    PumpPendingMessages();
    // The launch is awaited through the event with a 10000 timeout; Reset readies it for the
    // keyboard click.
    ASSERT_TRUE(started.Wait(10000));
    started.Reset();
    ASSERT_TRUE(driver.Click("windowdeviceset_1"));
    PumpPendingMessages();
    ASSERT_TRUE(started.Wait(10000));
    // Index 2 is not awaited: it starts nothing and opens no box, which the two checks below
    // confirm.
    ASSERT_TRUE(driver.Click("windowdeviceset_2"));
    PumpPendingMessages();
    // Each launch uses the full path found on PATH, with "mouse" for index 0 and "keyboard" for
    // index 1.
    EXPECT_EQ(launched, (std::vector<std::vector<std::string>>{{program, "mouse"}, {program, "keyboard"}}));
    EXPECT_EQ(boxes.size(), 1u);
}

// Receivers hear broadcasts in the order they came, once each, and a
// receiver that is gone hears nothing more.
TEST(SkinBroadcastTest, ReceiversInOrderOnceEachUntilTheyAreGone) {
    // Records what each call receives, as "name:value", with a colour in decimal.
    struct Listener : ReceiverImpl<int, SkinChangedParam> {
        Listener(std::vector<std::string>& heard, std::string name) : heard(heard), name(std::move(name)) {}
        int Receive(SkinChangedParam param) override {
            heard.push_back(name + ":" + (param.isColour ? std::to_string(param.colour) : param.image));
            return 1;
        }
        int Respond(SkinChangedParam, ObserverImpl<int, SkinChangedParam>*) override {
            heard.push_back(name + ":respond");
            return 0;
        }
        std::vector<std::string>& heard;
        std::string name;
    };
    std::vector<std::string> heard;
    ObserverImpl<int, SkinChangedParam> observer;
    Listener first(heard, "first");
    auto second = std::make_unique<Listener>(heard, "second");
    observer.AddReceiver(second.get());
    observer.AddReceiver(&first);
    // A second addition of the same receiver is ignored; order follows first addition, so "second"
    // hears before "first".
    observer.AddReceiver(second.get());  // once is enough
    observer.Broadcast(SkinChangedParam::Image("a.png"));
    // Notify reaches the receivers through Respond, while Broadcast reaches them through Receive.
    observer.Notify(SkinChangedParam::Colour(5));
    second.reset();
    // After "second" is destroyed only "first" hears the colour 7.
    observer.Broadcast(SkinChangedParam::Colour(7));
    EXPECT_EQ(heard, (std::vector<std::string>{"second:a.png", "first:a.png", "second:respond", "first:respond",
                                               "first:7"}));
}

TEST(ControlPanelLauncherTest, SettingsProgramsOfEachDesktop) {
    using Commands = std::vector<std::vector<std::string>>;
    struct Case {
        const char* desktops;
        int index;
        Commands expected;
    };
    // The desktop string may be a colon-separated list ("ubuntu:GNOME") and is matched regardless
    // of case ("xfce"); an unknown or empty desktop, or an index other than 0 or 1, gives no
    // candidates.
    const Case cases[] = {
        {"GNOME", 0, {{"gnome-control-center", "mouse"}}},
        {"ubuntu:GNOME", 1, {{"gnome-control-center", "keyboard"}}},
        {"KDE", 0,
         {{"systemsettings", "kcm_mouse"}, {"kcmshell6", "kcm_mouse"}, {"kcmshell5", "kcm_mouse"},
          {"systemsettings5", "mouse"}}},
        {"XFCE", 1, {{"xfce4-keyboard-settings"}}},
        {"xfce", 0, {{"xfce4-mouse-settings"}}},
        {"sway", 0, {}},
        {"", 0, {}},
        {"GNOME", 2, {}},
        {"GNOME", -1, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ControlPanelLauncher::Candidates(c.desktops, c.index), c.expected) << c.desktops << " " << c.index;
    }
    // The first that is installed wins.
    test::TempFolder bin;
    const std::string kcmshell5 = bin.Path() + "/kcmshell5";
    std::ofstream(kcmshell5) << "#!/bin/sh\n";
    ASSERT_EQ(chmod(kcmshell5.c_str(), 0755), 0);
    test::ScopedEnv path("PATH", bin.Path());
    // Only kcmshell5 is on PATH, so the first three KDE candidates are skipped and its full path
    // is returned.
    EXPECT_EQ(ControlPanelLauncher::Resolve("KDE", 0), (std::vector<std::string>{kcmshell5, "kcm_mouse"}));
    // No GNOME program is on PATH, so the result is empty.
    EXPECT_TRUE(ControlPanelLauncher::Resolve("GNOME", 0).empty());
}

TEST(AboutVersionTextTest, OnlyThePlaceholderIsReplaced) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // Only the first "%s" is replaced; any other "%" sequence stays as written and an empty text
    // stays empty.
    const Case cases[] = {
        {"Version %s", "Version 1.2.3"},
        {"版本 %s", "版本 1.2.3"},
        {"%s / %s", "1.2.3 / %s"},
        {"no placeholder", "no placeholder"},
        {"%d %n %x", "%d %n %x"},  // a language text is never a format
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(CAboutWnd::VersionText(c.text, "1.2.3"), c.expected) << c.text;
}

}  // namespace
}  // namespace p905
