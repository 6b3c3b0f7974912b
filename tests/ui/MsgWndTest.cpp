// The program's message box over its own skin: the answer of each button in
// both modes, the title and the text, the DPI with its fallback, modality
// over the owner, and the window deleting itself.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/DebugOutput.h"
#include "ui/core/CControlUI.h"
#include "ui/core/CPaintManagerUI.h"
#include "ui/core/CResourceManager.h"
#include "ui/core/UIMessages.h"
#include "ui/testing/CUiTestDriver.h"
#include "ui/window/CMsgWnd.h"
#include "ui/window/WindowImplBase.h"

namespace p905 {
namespace {

class Owner : public WindowImplBase {
public:
    std::string GetWindowClassName() const override { return "Owner"; }
    std::string GetSkinFile() override { return R"(<Window size="800,572"><VerticalLayout name="root"/></Window>)"; }
};

// What the box showed when its modal loop ran.
struct Seen {
    std::string title;
    std::string text;
    bool confirmVisible = false;
    bool cancelVisible = false;
    int dpi = 0;
    int width = 0;
    bool ownerEnabled = true;
    WindowHandle handle = 0;
};

class MsgWndTest : public ::testing::Test {
protected:
    void SetUp() override {
        CPaintManagerUI::SetResourceType(CPaintManagerUI::UILIB_FILE);
        CPaintManagerUI::SetResourcePath(std::string(P905_SKIN_ROOT) + "/");
        ASSERT_TRUE(CResourceManager::GetInstance().LoadResource("res.xml"));
        ASSERT_TRUE(CResourceManager::GetInstance().LoadLanguage("lan_en.xml"));
        ASSERT_NE(owner.Create(0, "owner", WS_POPUP | WS_VISIBLE, 0, 0, 0, 800, 572), 0u);
    }
    void TearDown() override {
        CWindowWnd::SetModalHook(nullptr);
        CPaintManagerUI::SetAllDPI(96);
        owner.DestroyWindow();
        CResourceManager::GetInstance().Release();
        CPaintManagerUI::SetResourcePath("");
    }

    // Runs a message box whose modal loop records what it shows and then
    // does `answer` to it; a box the answer cannot close closes with 99.
    int Ask(std::string_view title, std::string_view text, int dpi, bool isKey, int mode,
            const std::function<bool(CMsgWnd&)>& answer) {
        CWindowWnd::SetModalHook([&](CWindowWnd& window) {
            auto& box = dynamic_cast<CMsgWnd&>(window);
            CPaintManagerUI& pm = box.GetPaintManager();
            seen.title = pm.FindControl("MessageTitle")->GetText();
            seen.text = pm.FindControl("MessageText")->GetText();
            seen.confirmVisible = pm.FindControl("confirm_btn")->IsVisible();
            seen.cancelVisible = pm.FindControl("cancel_btn")->IsVisible();
            seen.dpi = pm.GetDPI();
            seen.width = box.GetWindowRect().GetWidth();
            seen.ownerEnabled = owner.IsWindowEnabled();
            seen.handle = box.GetHWND();
            if (!answer(box)) box.Close(99);
        });
        return CMsgWnd::MessageBox(owner.GetHWND(), title, text, dpi, isKey, mode);
    }
    static std::function<bool(CMsgWnd&)> Click(const char* name) {
        return [name](CMsgWnd& box) { return CUiTestDriver(box.GetPaintManager()).Click(name); };
    }

    Owner owner;
    Seen seen;
};

TEST_F(MsgWndTest, EachButtonAnswersInBothModes) {
    struct Case {
        int mode;
        const char* button;
        int result;
    };
    const Case cases[] = {
        {CMsgWnd::kModeOkCancel, "confirm_btn", 1},
        {CMsgWnd::kModeOkCancel, "cancel_btn", 0},
        {CMsgWnd::kModeOkCancel, "closebtn", 0},  // the question closed is a no
        {CMsgWnd::kModeOk, "confirm_btn", 1},
        {CMsgWnd::kModeOk, "closebtn", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        EXPECT_EQ(Ask("", "message_text_28", 96, true, c.mode, Click(c.button)), c.result);
        EXPECT_TRUE(seen.confirmVisible);
        EXPECT_EQ(seen.cancelVisible, c.mode == CMsgWnd::kModeOkCancel);
        // Modal over its owner, and gone (deleted) once it answered.
        EXPECT_FALSE(seen.ownerEnabled);
        EXPECT_TRUE(owner.IsWindowEnabled());
        EXPECT_EQ(CWindowWnd::FromHandle(seen.handle), nullptr);
    }
}

TEST_F(MsgWndTest, ClosedByTheWindowSystemItIsACancel) {
    auto altF4 = [](CMsgWnd& box) {
        box.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
        return true;
    };
    EXPECT_EQ(Ask("", "", 96, true, CMsgWnd::kModeOkCancel, altF4), 0);
}

TEST_F(MsgWndTest, AQuitWhileItIsOpenIsACancelAndTakesTheBoxAway) {
    auto quit = [](CMsgWnd&) {
        PostQuitMessage(3);
        return true;
    };
    EXPECT_EQ(Ask("", "", 96, true, CMsgWnd::kModeOkCancel, quit), 0);
    EXPECT_EQ(CWindowWnd::FromHandle(seen.handle), nullptr);
    EXPECT_TRUE(owner.IsWindowEnabled());
    int code = 0;
    ASSERT_TRUE(IsQuitPending(&code));  // the quit stays for the program's own loop
    EXPECT_EQ(RunMessageLoop(), 3);
}

TEST_F(MsgWndTest, TitleAndTextFromTheCallerOrTheSkin) {
    Ask("UpdateTiShi", "msg_cancel_text", 96, true, CMsgWnd::kModeOk, Click("confirm_btn"));
    EXPECT_EQ(seen.title, "UpdateTiShi");
    EXPECT_EQ(seen.text, "Cancel");  // the key resolved through the language file

    Ask("", "plain words", 96, false, CMsgWnd::kModeOk, Click("confirm_btn"));
    EXPECT_EQ(seen.title, "Notice");  // the skin's own title
    EXPECT_EQ(seen.text, "plain words");
}

TEST_F(MsgWndTest, SupportedDpisApplyAndOthersFallBackTo96) {
    struct Case {
        int asked;
        int used;
    };
    const Case cases[] = {{48, 48}, {96, 96}, {144, 144}, {192, 192}, {100, 96}, {0, 96}, {-144, 96}, {240, 96}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        DebugOutput::Capture capture;
        Ask("", "message_text_28", c.asked, true, CMsgWnd::kModeOk, Click("confirm_btn"));
        EXPECT_EQ(seen.dpi, c.used);
        EXPECT_EQ(seen.width, 420 * c.used / 96);  // the skin's width at that DPI
        EXPECT_EQ(capture.Contains(CMsgWnd::kDpiErrorLine), c.asked != c.used);
        // Every window follows, as the caller passes the main window's DPI.
        EXPECT_EQ(owner.GetPaintManager().GetDPI(), c.used);
    }
}

}  // namespace
}  // namespace p905
