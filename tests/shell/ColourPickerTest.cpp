// The colour picker driven through the test driver: the R/G/B edits and
// their limits, the collected slots and what the options file keeps of them
// from one opening to the next, the close codes of OK, close and "later",
// the seven-colour mark, the DPI it accepts, and options files that are
// missing or broken.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "platform/Folders.h"
#include "profiles/JsonDocument.h"
#include "shell/CColorSelectWnd.h"
#include "shell/ColourOptions.h"
#include "support/TempFolder.h"
#include "ui/controls/CColorPaletteUI.h"
#include "ui/controls/COptionUI.h"
#include "ui/core/CControlUI.h"
#include "ui/core/CPaintManagerUI.h"
#include "ui/core/CResourceManager.h"
#include "ui/testing/CUiTestDriver.h"
#include "ui/window/WindowStyles.h"

namespace p905 {
namespace {

// Fixed display bounds, skin and English strings read from the source folder. Each test's options
// file lives in its own temp folder.
class ColourPickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        CWindowWnd::SetDisplayBounds({0, 0, 1920, 1080});
        CPaintManagerUI::SetInstancePath(std::string(P905_SOURCE_FOLDER) + "/");
        CPaintManagerUI::SetResourceType(CPaintManagerUI::UILIB_FILE);
        CPaintManagerUI::SetResourcePath(P905_SKIN_FOLDER);
        // Both loads must succeed before any picker window is built from the skin.
        ASSERT_TRUE(CResourceManager::GetInstance().LoadResource("res.xml"));
        ASSERT_TRUE(CResourceManager::GetInstance().LoadLanguage("lan_en.xml"));
    }
    void TearDown() override {
        // The modal hook is cleared first so that no later ShowModal runs this test's lambda. The
        // window is destroyed before the resources it uses are released.
        CWindowWnd::SetModalHook(nullptr);
        if (picker_ && picker_->GetHWND() != 0) picker_->DestroyWindow();
        picker_.reset();
        CResourceManager::GetInstance().Release();
        CPaintManagerUI::SetResourcePath("");
    }

    // A picker as the main window opens one, on the test's options file.
    CColorSelectWnd& Open(uint32_t start) {
        // Open may be called twice in one test to imitate a second opening, so any earlier window
        // goes first.
        if (picker_ && picker_->GetHWND() != 0) picker_->DestroyWindow();
        picker_ = std::make_unique<CColorSelectWnd>(OptionsPath(), DefaultPath());
        EXPECT_NE(picker_->Create(0, CColorSelectWnd::kWindowName, WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW), 0u);
        // Pending messages are handled so window creation has finished before the state below is
        // set.
        PumpPendingMessages();
        // Every test starts at 96 DPI, with the given colour and the seven-colour choice off. The
        // driver is made afterwards, over the built controls.
        picker_->SetDpi(96);
        picker_->SetColour(start);
        picker_->EnableSevenColour(false);
        driver_ = std::make_unique<CUiTestDriver>(picker_->GetPaintManager());
        driver_->Pump();
        return *picker_;
    }
    std::string OptionsPath() const { return folder_.File(ColourOptions::kFileName); }
    static std::string DefaultPath() { return std::string(P905_SOURCE_FOLDER) + "/DefaultData/" + ColourOptions::kFileName; }
    CControlUI* C(const std::string& name) { return picker_->GetPaintManager().FindControl(name); }
    // The colour the preview button shows as its background.
    uint32_t Shown() { return C("color_show_btn")->GetBkColor(); }
    // Types into an edit of the picker (after setting what it held) and leaves it.
    void Edit(const char* name, const char* held, const char* typed) {
        // The edit first holds held, then typed is entered and focus leaves, which is when the
        // picker reads the edit.
        C(name)->SetText(held);
        ASSERT_TRUE(driver_->TypeText(name, typed, CUiTestDriver::Leave::KillFocus));
    }

    test::TempFolder folder_;
    std::unique_ptr<CColorSelectWnd> picker_;
    std::unique_ptr<CUiTestDriver> driver_;
};

TEST_F(ColourPickerTest, EditsAreClampedAndEachChangesOnlyItsComponent) {
    // 0xFF204060 has red 0x20, green 0x40 and blue 0x60, so the green edit shows 64.
    CColorSelectWnd& picker = Open(0xFF204060u);
    EXPECT_EQ(C("color_edit_g")->GetText(), "64");
    struct Case {
        const char* edit;
        const char* held;
        const char* typed;
        const char* shows;
        uint32_t colour;
    };
    // The cases run in order on one picker. An empty green edit gives 0, 300 in red is clamped to
    // 255, blue takes 7, and "x" in blue reads as 0.
    const Case cases[] = {
        {"color_edit_g", "", "", "0", 0xFF200060u},
        {"color_edit_r", "", "300", "255", 0xFFFF0060u},
        {"color_edit_b", "", "7", "7", 0xFFFF0007u},
        {"color_edit_b", "x", "", "0", 0xFFFF0000u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.edit) + " <- '" + c.held + c.typed + "'");
        Edit(c.edit, c.held, c.typed);
        EXPECT_EQ(C(c.edit)->GetText(), c.shows);
        EXPECT_EQ(picker.CurrentColour(), c.colour);
        EXPECT_EQ(Shown(), c.colour);
        EXPECT_EQ(dynamic_cast<CColorPaletteUI*>(C("Pallet"))->GetSelectColor(), c.colour) << "the wheel follows";
    }
}

TEST_F(ColourPickerTest, AnEmptyCollectedSlotTakesTheNextColourAndKeepsItAcrossOpenings) {
    Open(0xFF112233u);
    ASSERT_TRUE(driver_->Click("collect_color_option_3"));
    // An empty slot only becomes selected: its UserData stays "0" and the preview keeps its
    // colour.
    EXPECT_EQ(C("collect_color_option_3")->GetUserData(), "0") << "choosing an empty slot only selects it";
    EXPECT_EQ(Shown(), 0xFF112233u);

    // Clicking a preset while an empty slot is selected fills that slot as well as the preview.
    ASSERT_TRUE(driver_->Click("color_option_6"));
    const uint32_t preset = C("color_option_6")->GetBkColor();
    EXPECT_EQ(Shown(), preset);
    EXPECT_EQ(C("collect_color_option_3")->GetBkColor(), preset);
    EXPECT_EQ(C("collect_color_option_3")->GetUserData(), "1");
    // The options file already holds the choice before any close: the slot's colour and UserData,
    // and both selected indexes.
    const Json::Value saved = JsonDocument::LoadJsonDocument(OptionsPath())["coloroptioninfo"];
    EXPECT_EQ(saved["palletDialogcollectcoloroption"][3]["color"].asString(), ColourOptions::ColourText(preset));
    EXPECT_EQ(saved["palletDialogcollectcoloroption"][3]["UserData"].asString(), "1");
    EXPECT_EQ(saved["palletDialogcollectcoloroption_selectitem"].asInt(), 3);
    EXPECT_EQ(saved["palletDialogcoloroption_selectitem"].asInt(), 6);

    // The next opening: the slot holds the colour, is selected, and gives it back.
    CColorSelectWnd& again = Open(0xFF000000u);
    EXPECT_EQ(C("collect_color_option_3")->GetBkColor(), preset);
    EXPECT_TRUE(dynamic_cast<COptionUI*>(C("collect_color_option_3"))->IsSelected());
    EXPECT_TRUE(dynamic_cast<COptionUI*>(C("color_option_6"))->IsSelected());
    // An empty slot shows opaque white.
    EXPECT_EQ(C("collect_color_option_4")->GetBkColor(), 0xFFFFFFFFu) << "the other slots stay empty";
    ASSERT_TRUE(driver_->Click("collect_color_option_3"));
    EXPECT_EQ(Shown(), preset);
    EXPECT_EQ(again.CurrentColour(), preset);
    // The red edit shows the red byte of the colour in decimal.
    EXPECT_EQ(C("color_edit_r")->GetText(), std::to_string((preset >> 16) & 0xFF));
}

TEST_F(ColourPickerTest, OkGivesOneAndTheShownColourCloseAndLaterGiveZero) {
    struct Case {
        const char* button;
        uintptr_t code;
    };
    // OK ends with kChosen. Both the close button and "later" end with kClosed.
    for (const Case& c : {Case{"okbtn", CColorSelectWnd::kChosen}, Case{"closebtn", CColorSelectWnd::kClosed},
                          Case{"laterbtn", CColorSelectWnd::kClosed}}) {
        SCOPED_TRACE(c.button);
        CColorSelectWnd& picker = Open(0xFF808080u);
        // The hook runs once the picker is modal, skips windows of other classes, and clicks a
        // preset and then the button from inside the modal loop.
        CWindowWnd::SetModalHook([&](CWindowWnd& modal) {
            if (modal.GetWindowClassName() != CColorSelectWnd::kClassName) return;
            CUiTestDriver driver(picker.GetPaintManager());
            ASSERT_TRUE(driver.Click("color_option_2"));
            ASSERT_TRUE(driver.Click(c.button));
        });
        const uintptr_t code = picker.ShowModal();
        EXPECT_EQ(code, c.code);
        // Whichever button is used, the window is gone once ShowModal returns.
        EXPECT_EQ(picker.GetHWND(), 0u) << "the window is gone";
        if (c.code == CColorSelectWnd::kChosen) {
            // The chosen colour is preset 2 as read back from the options file, which is the
            // preset clicked in the hook.
            EXPECT_EQ(picker.ResultColour(), ColourOptions::Load(OptionsPath(), DefaultPath()).presets[2]);
        }
    }
}

TEST_F(ColourPickerTest, SevenColoursShowTheirMarkUntilAColourIsPicked) {
    CColorSelectWnd& picker = Open(0xFF102030u);
    // Open turned seven colours off, so their layout is hidden.
    EXPECT_FALSE(C("7color_layout")->IsVisible()) << "the DPI stages have no seven colours";
    picker.EnableSevenColour(true);
    ASSERT_TRUE(driver_->Click("7color"));
    EXPECT_TRUE(picker.IsSevenColour());
    EXPECT_EQ(C("color_show_btn")->GetBkImage(), CColorSelectWnd::kSevenColourImage);
    // Picking any preset clears the seven-colour state, the preview image and the 7color option.
    ASSERT_TRUE(driver_->Click("color_option_1"));
    EXPECT_FALSE(picker.IsSevenColour());
    EXPECT_EQ(C("color_show_btn")->GetBkImage(), "");
    EXPECT_FALSE(dynamic_cast<COptionUI*>(C("7color"))->IsSelected());
}

TEST_F(ColourPickerTest, OnlyTheKnownDpisAreTaken) {
    CColorSelectWnd& picker = Open(0xFF000000u);
    // 144 and 120 are kept, and any other value, 0 included, falls back to 96 for both the window
    // and its paint manager.
    for (const auto& [asked, used] : {std::pair{144, 144}, {120, 120}, {100, 96}, {0, 96}}) {
        picker.SetDpi(asked);
        EXPECT_EQ(picker.Dpi(), used) << asked;
        EXPECT_EQ(picker.GetPaintManager().GetDPI(), used);
    }
}

TEST_F(ColourPickerTest, AMissingOrBrokenOptionsFileFallsBackToTheDefaults) {
    // first.config doesn't exist, so these are the options from the default copy.
    const ColourOptions defaults = ColourOptions::Load(folder_.File("first.config"), DefaultPath());
    ASSERT_EQ(defaults.presets[0], 0xFFFF0000u);
    ASSERT_EQ(defaults.selectedPreset, 4);
    // An empty file, text that doesn't parse, an array root, and a coloroptioninfo that isn't an
    // object.
    const char* broken[] = {"", "{ not json", "[1, 2]", R"({"coloroptioninfo": 5})"};
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        // trunc makes each case replace the previous text.
        std::ofstream(OptionsPath(), std::ios::trunc) << text;
        const ColourOptions options = ColourOptions::Load(OptionsPath(), DefaultPath());
        EXPECT_EQ(options.presets, defaults.presets);
        EXPECT_FALSE(options.collected[0].filled);
        // The user's file was written again from the default copy.
        EXPECT_TRUE(JsonDocument::LoadJsonDocument(OptionsPath())["coloroptioninfo"].isObject());
    }
    // No default copy either: the built-in colours.
    std::ofstream(OptionsPath(), std::ios::trunc) << "{";
    // Neither file can be read, and the built-in first preset is also 0xFFFF0000.
    EXPECT_EQ(ColourOptions::Load(OptionsPath(), folder_.File("none.config")).presets[0], 0xFFFF0000u);

    // Entries that are missing read as colour 0 and empty; an index out of range as the default.
    std::ofstream(OptionsPath(), std::ios::trunc)
        << R"({"coloroptioninfo": {"palletDialogcoloroption": [{"color": "FF00FF00"}],
               "palletDialogcoloroption_selectitem": 40,
               "palletDialogcollectcoloroption": [{"color": "FF0000FF"}, {"color": "zz", "UserData": "1"}]}})";
    // A file present but partial: preset 0 comes from the file, and a missing preset reads 0.
    // Index 40 is out of range, so the selection falls back to 4. A slot without UserData is
    // unfilled, and the unreadable "zz" colour reads 0 even though the slot is filled.
    const ColourOptions partial = ColourOptions::Load(OptionsPath(), DefaultPath());
    EXPECT_EQ(partial.presets[0], 0xFF00FF00u);
    EXPECT_EQ(partial.presets[1], 0u);
    EXPECT_EQ(partial.selectedPreset, 4);
    EXPECT_FALSE(partial.collected[0].filled) << "no UserData";
    EXPECT_TRUE(partial.collected[1].filled);
    EXPECT_EQ(partial.collected[1].colour, 0u);
    // Eight uppercase hex digits in the order alpha, red, green, blue.
    EXPECT_EQ(ColourOptions::ColourText(0xFF0A0B0Cu), "FF0A0B0C");
}

}  // namespace
}  // namespace p905
