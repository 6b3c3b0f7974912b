// The file dialog layer: the desktop's ways in their order, the first that
// can show a dialog answers (a cancel is an answer), and a program where none
// can says so in a message box.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "support/PrivateBusDaemon.h"
#include "support/TempFolder.h"
#include "ui/core/CControlUI.h"
#include "ui/core/CPaintManagerUI.h"
#include "ui/core/CResourceManager.h"
#include "ui/testing/CScriptedFileChooser.h"
#include "ui/testing/CUiTestDriver.h"
#include "ui/window/CFileDialog.h"
#include "ui/window/CMsgWnd.h"

namespace p905 {
namespace {

using Outcome = FileDialogAnswer::Outcome;
using Script = CScriptedFileChooser::Script;

// Each test loads the real skin's resources and English language file, so message boxes raised by
// the dialog resolve their text keys exactly as the program would.
class FileDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        CPaintManagerUI::SetResourceType(CPaintManagerUI::UILIB_FILE);
        CPaintManagerUI::SetResourcePath(std::string(P905_SKIN_ROOT) + "/");
        ASSERT_TRUE(CResourceManager::GetInstance().LoadResource("res.xml"));
        ASSERT_TRUE(CResourceManager::GetInstance().LoadLanguage("lan_en.xml"));
        // A message box is answered at once and remembered.
        CWindowWnd::SetModalHook([this](CWindowWnd& window) {
            // Every modal window is cast to a message box; a reference dynamic_cast throws if any
            // other window goes modal. The hook records the box's text and then clicks confirm,
            // which ends the modal loop so Show can return.
            auto& box = dynamic_cast<CMsgWnd&>(window);
            boxTexts.push_back(box.GetPaintManager().FindControl("MessageText")->GetText());
            CUiTestDriver(box.GetPaintManager()).Click("confirm_btn");
        });
    }
    // Clearing the hook keeps later tests from having their boxes answered by a hook that captures
    // this fixture.
    void TearDown() override {
        CWindowWnd::SetModalHook(nullptr);
        CResourceManager::GetInstance().Release();
        CPaintManagerUI::SetResourcePath("");
    }
    // Texts of the message boxes in the order they appeared; the table test clears it per case.
    std::vector<std::string> boxTexts;
};

TEST_F(FileDialogTest, TheFirstWayThatCanShowADialogAnswers) {
    const FileDialogAnswer chosen = FileDialogAnswer::Chosen("/home/u/bg.png");
    const FileDialogAnswer gone = FileDialogAnswer::Unavailable("no display");
    const FileDialogAnswer cancelled = FileDialogAnswer::Cancelled();
    // Each script gives a chooser's name, whether it can run at all, and the answer it returns if
    // asked. `asked` is the order in which choosers were asked, and `answeredBy` is LastChooser,
    // which is empty when nobody answered.
    struct Case {
        const char* what;
        std::vector<Script> scripts;
        Outcome outcome;
        std::vector<std::string> asked;
        const char* answeredBy;
        bool messageBox;
    };
    // Third case traced: portal returns Unavailable so the next is tried; zenity's false flag
    // skips it without asking; kdialog cancels, and a cancel ends the search, so the outcome is
    // Cancelled by kdialog. In the last case every way fails, so the outcome is Unavailable and
    // exactly one box is shown.
    const Case cases[] = {
        {"portal answers",
         {{"portal", true, chosen}, {"zenity", true, chosen}, {"kdialog", true, chosen}},
         Outcome::Chosen, {"portal"}, "portal", false},
        {"portal fails, zenity answers",
         {{"portal", true, gone}, {"zenity", true, chosen}, {"kdialog", true, chosen}},
         Outcome::Chosen, {"portal", "zenity"}, "zenity", false},
        {"only kdialog is installed",
         {{"portal", true, gone}, {"zenity", false, chosen}, {"kdialog", true, cancelled}},
         Outcome::Cancelled, {"portal", "kdialog"}, "kdialog", false},
        {"a cancel is the user's answer",
         {{"portal", true, cancelled}, {"zenity", true, chosen}, {"kdialog", true, chosen}},
         Outcome::Cancelled, {"portal"}, "portal", false},
        {"nothing can show a dialog",
         {{"portal", true, gone}, {"zenity", false, chosen}, {"kdialog", true, gone}},
         Outcome::Unavailable, {"portal", "kdialog"}, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxTexts.clear();
        // One log is shared by every scripted chooser of the case, so it records the asking order
        // across all of them.
        auto log = std::make_shared<CScriptedFileChooser::Log>();
        std::vector<CFileDialog::ChooserFactory> choosers;
        for (const Script& script : c.scripts) choosers.push_back(CScriptedFileChooser::Factory(script, log));
        // The factories are tried in the order they were pushed, which is the order of the case's
        // scripts.
        CFileDialog dialog(std::move(choosers));
        FileDialogRequest request;
        request.title = "Choose";
        const FileDialogAnswer answer = dialog.Show(0, request);
        EXPECT_EQ(answer.outcome, c.outcome);
        // A path is expected only for Chosen; a cancel or an unavailable result carries an empty
        // path.
        EXPECT_EQ(answer.path, c.outcome == Outcome::Chosen ? "/home/u/bg.png" : "");
        EXPECT_EQ(log->asked, c.asked);
        // Every chooser that was asked must have received the caller's request unchanged.
        for (const FileDialogRequest& asked : log->requests) EXPECT_EQ(asked.title, "Choose");
        EXPECT_EQ(dialog.LastChooser(), c.answeredBy);
        if (c.messageBox) {
            ASSERT_EQ(boxTexts.size(), 1u);
            EXPECT_EQ(boxTexts[0], CResourceManager::GetInstance().GetText(CFileDialog::kUnavailableText));
            // The box shows the looked-up text, not the key itself.
            EXPECT_NE(boxTexts[0], CFileDialog::kUnavailableText);  // the language file has the text
        } else {
            EXPECT_TRUE(boxTexts.empty());
        }
    }
}

TEST_F(FileDialogTest, TheDesktopsWaysInTheirOrder) {
    std::vector<std::string> names;
    // Each factory is called to build a chooser just to read its name, which proves the built-in
    // order.
    for (const CFileDialog::ChooserFactory& make : CFileDialog::DesktopChoosers()) names.push_back(make()->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"portal", "zenity", "kdialog"}));
}

// The desktop's own ways on a session bus without a portal: zenity answers
// when it is installed; with nothing installed the message box says so.
TEST_F(FileDialogTest, WithoutAPortalZenityIsNextAndWithoutAnyTheBoxSaysSo) {
    // A private session bus on which no portal answers, so the portal way reports it cannot show a
    // dialog.
    test::PrivateBusDaemon sessionBus;
    ASSERT_TRUE(sessionBus.Running());
    test::TempFolder bin;
    // PATH points only at the empty temporary folder, so no real zenity or kdialog on the machine
    // can be found.
    test::ScopedEnv path("PATH", bin.Path());
    FileDialogRequest request;
    request.title = "Choose";

    // A default-constructed dialog uses the desktop's own ways.
    CFileDialog nothingInstalled;
    EXPECT_EQ(nothingInstalled.Show(0, request).outcome, Outcome::Unavailable);
    EXPECT_EQ(boxTexts.size(), 1u);

    const std::string zenity = bin.Path() + "/zenity";
    // The fake zenity prints a path and a newline; the expected answer is that path without the
    // newline.
    std::ofstream(zenity) << "#!/bin/sh\necho /home/u/chosen.png\n";
    // The script needs its execute bits to be found and run through PATH.
    ASSERT_EQ(chmod(zenity.c_str(), 0755), 0);
    CFileDialog desktop;
    const FileDialogAnswer answer = desktop.Show(0, request);
    EXPECT_EQ(answer.outcome, Outcome::Chosen);
    EXPECT_EQ(answer.path, "/home/u/chosen.png");
    EXPECT_EQ(desktop.LastChooser(), "zenity");
    // Still one box, the earlier one: a chosen answer raises none.
    EXPECT_EQ(boxTexts.size(), 1u);
}

}  // namespace
}  // namespace p905
