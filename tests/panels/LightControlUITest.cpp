// The lighting panel built from its own skin in a headless window: the
// groups each device kind and mode enables, hides and shows, the common
// lighting button that needs two devices, receiver kinds that keep the skin's
// layout, a record shown and read back, the defaults without controls, the
// audio-lighting record, and the colour wheel picked through the test driver.
#include "panels/CLightControlUI.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "device/hid/DeviceKinds.h"
#include "ui/controls/CColorPaletteUI.h"
#include "ui/controls/CComboUI.h"
#include "ui/controls/COptionUI.h"
#include "ui/controls/CSliderUI.h"
#include "ui/core/CPaintManagerUI.h"
#include "ui/core/CResourceManager.h"
#include "ui/layout/CTabLayoutUI.h"
#include "ui/testing/CHeadlessWindowUI.h"
#include "ui/testing/CUiTestDriver.h"

namespace p905 {
namespace {

class PanelCallback : public IDialogBuilderCallback {
public:
    CControlUI* CreateControl(std::string_view name) override {
        return name == CLightControlUI::kControlClass.className ? CLightControlUI::kControlClass.create() : nullptr;
    }
};

class LightControlUITest : public ::testing::Test {
protected:
    void SetUp() override {
        oldResourcePath_ = CPaintManagerUI::GetResourcePath();
        CPaintManagerUI::SetResourcePath(std::string(P905_SKIN_ROOT) + "/");
        ASSERT_TRUE(CResourceManager::GetInstance().LoadLanguage("lan_en.xml"));
        ASSERT_NE(window_.Build("XML\\CustomControlXML\\LightControl.xml", &callback_), nullptr);
        panel_ = dynamic_cast<CLightControlUI*>(window_.Manager().FindControl("LightControlItem"));
        ASSERT_NE(panel_, nullptr);
        // The interface lookup by name must hand back the very same object as a static cast to the
        // panel's lighting interface, so callers that ask for the interface reach this panel.
        ASSERT_EQ(static_cast<ILightPanel*>(panel_->GetInterface(ILightPanel::kInterfaceName)),
                  static_cast<ILightPanel*>(panel_));
        std::vector<std::string> names;
        // `i <= 30` gives 31 names, "mode 0" through "mode 30". That covers the highest mode any
        // test selects, which is 30 in the receiver loop.
        for (int i = 0; i <= 30; ++i) names.push_back("mode " + std::to_string(i));
        // Every mode is marked enabled, so no case below is skipped because its mode is switched
        // off.
        panel_->SetModeList(names, std::vector<bool>(names.size(), true), 4, 4);
    }
    void TearDown() override {
        // The text map and the resource path are static state, so both are put back here.
        // Otherwise later tests would inherit this skin's root and language.
        CResourceManager::GetInstance().ResetTextMap();
        CPaintManagerUI::SetResourcePath(oldResourcePath_);
    }
    // `C` returns null for a name the skin lacks. `Enabled` and `Shown` dereference it unchecked,
    // so every name passed to them must exist in the skin.
    CControlUI* C(const char* name) { return window_.Manager().FindControl(name); }
    bool Enabled(const char* name) { return C(name)->IsEnabled(); }
    bool Shown(const char* name) { return C(name)->IsVisible(); }
    // The six switched groups in table order: seven-colour, colour, palette, brightness, speed, direction.
    std::string Groups() {
        // One character per group, '1' when enabled. For example, "011100" means colour, palette
        // and brightness are on, while seven-colour, speed and direction are off.
        std::string on;
        for (const char* name : {"deng_7color_check", "deng_color_layout", "colorpallet_layout", "deng_light_layout",
                                 "deng_speed_layout", "deng_fx_layout"}) {
            on += Enabled(name) ? '1' : '0';
        }
        return on;
    }

    std::string oldResourcePath_;
    CHeadlessWindowUI window_{560, 420};
    PanelCallback callback_;
    CLightControlUI* panel_ = nullptr;
};

// Table-driven: for each device kind and mode, the six groups must match the table and the
// common-lighting option must show exactly where the table says.
TEST_F(LightControlUITest, EachKindAndModeEnablesItsGroupsAndOffersTheCommonLightingWhereItApplies) {
    struct Case {
        int kind;
        int mode;
        const char* groups;  // seven-colour, colour, palette, brightness, speed, direction
        bool same;
    };
    // Example row: kKindMouseCable mode 3 expects "000110", so only brightness and speed are
    // enabled, and the common-lighting option is shown.
    const Case cases[] = {
        {kKindMouseCable, 0, "011100", true},  {kKindMouseCable, 1, "111110", true},
        {kKindMouseCable, 2, "111111", false}, {kKindMouseCable, 3, "000110", true},
        {kKindMouseCable, 4, "111111", false}, {kKindMouseCable, 5, "000110", false},
        {kKindMouseCable, 7, "111110", true},  {kKindMouseCable, 8, "000110", false},
        {kKindMouseCable, 9, "000000", false}, {kKindMouseCable, 10, "000000", true},
        {kKindMouseCable, 11, "000000", false},
        {kKindKeyboardCable, 1, "111111", false}, {kKindKeyboardCable, 4, "000110", true},
        {kKindKeyboardCable, 6, "111100", true},  {kKindKeyboardCable, 12, "000111", false},
        {kKindKeyboardCable, 16, "111100", false}, {kKindKeyboardCable, 18, "000101", false},
        {kKindKeyboardCable, 20, "011100", false}, {kKindKeyboardCable, 28, "000000", true},
        {kKindKeyboardCable, 19, "000000", false},
        {kKindMousePad, 0, "111111", false}, {kKindMousePad, 3, "011100", true},
        {kKindHeadset, 2, "111110", true},   {kKindHeadset, 8, "000000", true},
        {kKindHeadset, 5, "000000", false},
    };
    // Allowed once, before the loop, and never withdrawn. The `same` column therefore depends only
    // on the kind and the mode.
    panel_->SetSameModeAllowed(true);
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " mode " + std::to_string(c.mode));
        // The kind is set again on every row, because the table changes kind part way through.
        panel_->SetDeviceKind(c.kind);
        panel_->SelectMode(c.mode);
        // Selecting a mode must be echoed by the getter before its groups are checked.
        EXPECT_EQ(panel_->GetMode(), c.mode);
        EXPECT_EQ(Groups(), c.groups);
        EXPECT_EQ(Shown("deng_same_mode"), c.same);
        // The effect layout stays enabled for every kind and mode in the table, including modes
        // whose groups are all "000000".
        EXPECT_TRUE(Enabled("lighteffect_layout"));
    }
}

TEST_F(LightControlUITest, KeyboardModesSwitchTheirOwnGroupsAndDirectionTexts) {
    panel_->SetDeviceKind(kKindKeyboardCable);
    auto* tabs = dynamic_cast<CTabLayoutUI*>(C("light_color_tablayout"));
    struct Case {
        int mode;
        bool speedShown, zzccShown, customShown, audioShown, lightColourOn;
        int tab;
        const char* left;
        const char* right;
    };
    // Example rows: mode 17 hides speed and shows the ZZCC selector with the light colour off.
    // Mode 29 shows the audio selector and switches the colour tabs to page 1.
    const Case cases[] = {
        {17, false, true, false, false, false, 0, "Right to left", "Left to right"},
        {1, true, false, false, false, true, 0, "Right to left", "Left to right"},
        {29, false, false, false, true, true, 1, "Right to left", "Left to right"},
        {20, false, false, true, false, true, 0, "Right to left", "Left to right"},
        {3, true, false, false, false, true, 0, "Clockwise", "Anticlockwise"},
        {18, true, false, false, false, false, 0, "Outside in", "Inside out"},
        {21, true, false, false, false, true, 0, "Top to bottom", "Bottom to top"},
        {12, true, false, false, false, true, 0, "Bottom to top", "Top to bottom"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        panel_->SelectMode(c.mode);
        EXPECT_EQ(Shown("deng_speed_layout"), c.speedShown);
        EXPECT_EQ(Shown("light_combo_ZZCCmodeSelectLayout"), c.zzccShown);
        EXPECT_EQ(Shown("lightcustom_layout"), c.customShown);
        EXPECT_EQ(Shown("light_combo_AudiomodeSelectLayout"), c.audioShown);
        EXPECT_EQ(Enabled("light_color_layout"), c.lightColourOn);
        EXPECT_EQ(tabs->GetCurSel(), c.tab);
        // The direction texts follow the mode. Mode 3 reads clockwise/anticlockwise, 18 outside
        // in/inside out, and 12 gives the reverse order of 21.
        EXPECT_EQ(C("deng_FXL_check")->GetText(), c.left);
        EXPECT_EQ(C("deng_FXR_check")->GetText(), c.right);
    }
}

TEST_F(LightControlUITest, TheCommonLightingNeedsTwoDevicesAndShowsAtOnceWhenASecondAppears) {
    panel_->SetDeviceKind(kKindMouseCable);
    // The fixture never allows the same mode. So the option stays hidden for every mouse mode
    // 0..11, even modes 1 and 7, which show it in the table test.
    for (int mode = 0; mode <= 11; ++mode) {
        panel_->SelectMode(mode);
        EXPECT_FALSE(Shown("deng_same_mode")) << mode;
    }
    panel_->SelectMode(7);
    // Allowing it while mode 7 is selected must show the option at once, without selecting the
    // mode again. Withdrawing it hides it again.
    panel_->SetSameModeAllowed(true);
    EXPECT_TRUE(Shown("deng_same_mode"));
    panel_->SetSameModeAllowed(false);
    EXPECT_FALSE(Shown("deng_same_mode"));
}

TEST_F(LightControlUITest, TheSkinHoldsEveryControlAndReceiverKindsKeepItsLayout) {
    // What the skin shows and enables, slot by slot.
    auto snapshot = [this] {
        std::string state;
        for (int slot = 0; slot < CLightControlUI::kSlotCount; ++slot) {
            CControlUI* c = panel_->Control(static_cast<CLightControlUI::Slot>(slot));
            state += c == nullptr ? '-' : c->IsVisible() ? (c->IsEnabled() ? 'V' : 'v') : (c->IsEnabled() ? 'H' : 'h');
            const bool direction = slot == CLightControlUI::kDirectionLeft || slot == CLightControlUI::kDirectionRight;
            if (c != nullptr && direction) state += c->GetText();
        }
        return state;
    };
    // Every slot must be found in the skin. The slot's name from `kSlotNames` says which one is
    // missing.
    for (int slot = 0; slot < CLightControlUI::kSlotCount; ++slot) {
        EXPECT_NE(panel_->Control(static_cast<CLightControlUI::Slot>(slot)), nullptr)
            << CLightControlUI::kSlotNames[static_cast<size_t>(slot)] << " is missing from the skin";
    }
    // The snapshot taken before any kind is set is the layout exactly as the skin loaded it.
    const std::string skin = snapshot();
    // For both receiver kinds, with the same mode allowed, no mode from 0 to 30 may change any
    // slot's visibility, enabled state or direction text.
    for (int kind : {kKindMouseReceiver, kKindKeyboardReceiver}) {
        panel_->SetDeviceKind(kind);
        panel_->SetSameModeAllowed(true);
        for (int mode = 0; mode <= 30; ++mode) {
            panel_->SelectMode(mode);
            EXPECT_EQ(snapshot(), skin) << "kind " << kind << " mode " << mode;
        }
    }
}

TEST_F(LightControlUITest, ARecordShownIsReadBackByTheGetters) {
    panel_->SetDeviceKind(kKindMouseCable);
    LightInfoRecord info;
    info.selectItem = 2;
    info.brightness = 3;
    info.speed = 1;
    // `effectOption` 1 selects the left direction option and clears the right one, as the checks
    // below show.
    info.effectOption = 1;
    info.multiColor = 1;
    // The colour texts are decimal: 0x12 reads "18", 0xC4 "196" and 0x07 "7". The palette packs
    // them under an opaque alpha as 0xFF12C407.
    info.red = 0x12;
    info.green = 0xC4;
    info.blue = 0x07;
    // `altLedMode` 1 is read back through the ZZCC getter as mode 1.
    info.altLedMode = 1;
    panel_->ShowLightInfo(info);
    EXPECT_EQ(panel_->GetMode(), 2);
    EXPECT_EQ(panel_->GetBrightness(), 3);
    EXPECT_EQ(panel_->GetSpeed(), 1);
    EXPECT_TRUE(panel_->GetMultiColour());
    EXPECT_EQ(panel_->GetZZCCMode(), 1);
    EXPECT_TRUE(dynamic_cast<COptionUI*>(C("deng_FXL_check"))->IsSelected());
    EXPECT_FALSE(dynamic_cast<COptionUI*>(C("deng_FXR_check"))->IsSelected());
    EXPECT_EQ(panel_->GetColourText(ILightPanel::kRed), "18");
    EXPECT_EQ(panel_->GetColourText(ILightPanel::kGreen), "196");
    EXPECT_EQ(panel_->GetColourText(ILightPanel::kBlue), "7");
    EXPECT_EQ(panel_->GetPaletteColour(), 0xFF12C407u);
    EXPECT_EQ(C("deng_colordp_btn")->GetBkColor(), 0xFF12C407u);
    // After this record the brightness slider's maximum is 4.
    EXPECT_EQ(dynamic_cast<CSliderUI*>(C("deng_light_slider"))->GetMaxValue(), 4);
    // Preset 0 mirrors the background of color_option_0. An index with no preset, such as 99,
    // gives 0.
    EXPECT_EQ(panel_->GetPresetColour(0), C("color_option_0")->GetBkColor());
    EXPECT_EQ(panel_->GetPresetColour(99), 0u);

    // The direction pair moves together.
    panel_->SetDirection(0);
    EXPECT_FALSE(dynamic_cast<COptionUI*>(C("deng_FXL_check"))->IsSelected());
    EXPECT_TRUE(dynamic_cast<COptionUI*>(C("deng_FXR_check"))->IsSelected());
}

TEST(LightControlUIWithoutSkinTest, MissingControlsGiveTheDefaultsAndSettersDoNothing) {
    CHeadlessWindowUI window(200, 100);
    PanelCallback callback;
    // The window holds only the panel element with none of its child controls, so every lookup the
    // panel makes fails.
    ASSERT_NE(window.Build("<Window><CLightControlUI name=\"LightControlItem\"/></Window>", &callback), nullptr);
    auto* panel = dynamic_cast<CLightControlUI*>(window.Manager().FindControl("LightControlItem"));
    ASSERT_NE(panel, nullptr);
    // The setters must return without effect when their controls are absent. The getters below
    // then read the fallbacks.
    panel->SetDeviceKind(kKindKeyboardCable);
    panel->ShowLightInfo(LightInfoRecord{.selectItem = 3, .brightness = 2});
    panel->SetSameModeAllowed(true);
    // Fallbacks: -1 for each list selection, 0 for numbers, false and empty text, opaque black
    // 0xFF000000 for both palettes, and 0 for a preset.
    EXPECT_EQ(panel->GetMode(), -1);
    EXPECT_EQ(panel->GetCustomMode(), -1);
    EXPECT_EQ(panel->GetZZCCMode(), -1);
    EXPECT_EQ(panel->GetBrightness(), 0);
    EXPECT_EQ(panel->GetSpeed(), 0);
    EXPECT_FALSE(panel->GetMultiColour());
    EXPECT_EQ(panel->GetColourText(ILightPanel::kGreen), "");
    EXPECT_EQ(panel->GetPaletteColour(), 0xFF000000u);
    EXPECT_EQ(panel->GetAudioPaletteColour(), 0xFF000000u);
    EXPECT_EQ(panel->GetPresetColour(0), 0u);
    EXPECT_EQ(panel->GetLightAudioColorText(1), "");
}

TEST_F(LightControlUITest, TheAudioRecordIsShownAndReadBack) {
    // With `colorTypeFlags` 1 the text fields show the foreground.
    AudioLightRecord record{.audioMode = 2, .bkColorR = 1, .bkColorG = 2, .bkColorB = 3, .fgColorR = 200,
                            .fgColorG = 100, .fgColorB = 50, .sevenColorFlags = 1, .colorTypeFlags = 1};
    panel_->SetAudioLightInfo(record);
    // Text indices 0..2 are R, G and B, so index 0 is 200 and index 2 is 50. Index 3 is past the
    // end and gives an empty string.
    EXPECT_EQ(panel_->GetLightAudioColorText(0), "200");
    EXPECT_EQ(panel_->GetLightAudioColorText(2), "50");
    EXPECT_EQ(panel_->GetLightAudioColorText(3), "");
    // The foreground packs as FF, C8 (200), 64 (100), 32 (50).
    EXPECT_EQ(panel_->GetAudioPaletteColour(), 0xFFC86432u);
    EXPECT_TRUE(Enabled("deng_7audiocolor_check"));
    EXPECT_TRUE(Enabled("audiocolorpallet_layout"));
    // With `false`, the record read back carries the mode, flags and foreground that were shown.
    AudioLightRecord back = panel_->GetAudioLightInfo(false);
    EXPECT_EQ(back.audioMode, 2);
    EXPECT_EQ(back.colorTypeFlags, 1);
    EXPECT_EQ(back.sevenColorFlags, 1);
    EXPECT_EQ(back.fgColorR, 200);

    // The background edited: the seven-colour choice is off limits; mode 3 locks the colours.
    record.colorTypeFlags = 0;
    // Audio mode 3 disables the seven-colour option, the colour fields and the palette together.
    record.audioMode = 3;
    panel_->SetAudioLightInfo(record);
    EXPECT_EQ(panel_->GetLightAudioColorText(1), "2");
    EXPECT_FALSE(Enabled("deng_7audiocolor_check"));
    EXPECT_FALSE(Enabled("light_audiocolor_layout"));
    EXPECT_FALSE(Enabled("audiocolorpallet_layout"));
    // The button's colour goes into the colour being edited.
    C("deng_audiocolordp_btn")->SetBkColor(0xFF0A0B0Cu);
    back = panel_->GetAudioLightInfo(true);
    EXPECT_EQ(back.colorTypeFlags, 0);
    EXPECT_EQ(back.bkColorR, 0x0A);
    EXPECT_EQ(back.bkColorB, 0x0C);
    EXPECT_EQ(back.fgColorR, 200);
    // Neither option selected: the foreground.
    dynamic_cast<COptionUI*>(C("audio_BkColor_check"))->Selected(false, false);
    EXPECT_EQ(panel_->GetAudioLightInfo(false).colorTypeFlags, 1);
}

TEST_F(LightControlUITest, TheColourWheelTakesTheColourClickedOnIt) {
    panel_->SetDeviceKind(kKindMouseCable);
    panel_->SelectMode(0);
    CUiTestDriver driver(window_.Manager());
    auto* palette = dynamic_cast<CColorPaletteUI*>(C("deng_Color_Pallet"));
    // The remaining checks rely on the wheel shape rather than a square field.
    ASSERT_TRUE(palette->IsWheel());
    const CDuiRect area = palette->GetPos();
    // Pure hues sit on the rim, white in the middle; the wheel is round.
    for (uint32_t colour : {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u, 0xFFFFFFFFu, 0xFF804020u}) {
        SCOPED_TRACE(colour);
        // `PickColor` clicks where the colour sits on the wheel. The colour read back may differ
        // by up to 12 in each channel, because a click lands on a whole pixel.
        ASSERT_TRUE(driver.PickColor("deng_Color_Pallet", colour));
        const uint32_t picked = palette->GetSelectColor();
        // Shifts 16, 8 and 0 take the red, green and blue bytes. Alpha is not compared.
        for (int shift : {16, 8, 0}) {
            EXPECT_LE(std::abs(static_cast<int>((picked >> shift) & 0xFF) - static_cast<int>((colour >> shift) & 0xFF)), 12)
                << std::hex << picked;
        }
        // The point computed for each colour must lie inside the palette's own rectangle.
        const CDuiPoint at = palette->FieldPointFor(colour);
        EXPECT_TRUE(area.Contains(at));
    }
    const CDuiPoint centre = palette->FieldPointFor(0xFFFFFFFFu);
    const CDuiPoint red = palette->FieldPointFor(0xFFFF0000u);
    const CDuiPoint cyan = palette->FieldPointFor(0xFF00FFFFu);
    // Red and cyan lie at equal distances on opposite sides of the white centre, within 1 pixel.
    // Red shares the centre's row and lies more than 60 pixels to its right.
    EXPECT_NEAR(centre.x - red.x, cyan.x - centre.x, 1) << "opposite hues across the centre";
    EXPECT_EQ(red.y, centre.y);
    EXPECT_GT(red.x - centre.x, 60) << "full saturation on the rim";
}

}  // namespace
}  // namespace p905
