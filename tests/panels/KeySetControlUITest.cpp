// The key assignment panel built from its own skin in a headless window,
// driven through the test driver as a user would: the page and the function
// shown for a stored assignment, key capture in the key field, choices and
// edits that store the key, the macro list, and the functions a kind offers.
#include "panels/CKeySetControlUI.h"

#include <gtest/gtest.h>

#include <vector>

#include "ui/controls/CButtonUI.h"
#include "ui/controls/CComboUI.h"
#include "ui/controls/CEditUI.h"
#include "ui/controls/COptionUI.h"
#include "ui/core/CPaintManagerUI.h"
#include "ui/core/CResourceManager.h"
#include "ui/layout/CTabLayoutUI.h"
#include "ui/testing/CHeadlessWindowUI.h"
#include "ui/testing/CUiTestDriver.h"
#include "ui/render/CCairoRenderContext.h"
#include "ui/render/CWindowPainter.h"
#include "support/ProgramFonts.h"

namespace p905 {
namespace {

using T = KeyFunctionTables;
using Request = IKeyAssignmentPanel::Request;

// The default bytes of every record in these tests.
constexpr KeyBytes kLeftButton{0x10, 0x01, 0x00};

// Passed to Build so the skin can name the panel's class; any other unknown name gets nullptr.
class PanelCallback : public IDialogBuilderCallback {
public:
    CControlUI* CreateControl(std::string_view name) override {
        return name == CKeySetControlUI::kControlClass.className ? CKeySetControlUI::kControlClass.create() : nullptr;
    }
};

// Hands every notification to the panel, as the page does, and keeps its answers.
class PanelRouter : public INotifyUI {
public:
    // Keeps a reference to the fixture's pointer, not its value, so it sees the panel set in SetUp
    // although panel_ was still null when the router was made.
    explicit PanelRouter(IKeyAssignmentPanel*& panel) : panel_(panel) {}
    void Notify(TNotifyUI& msg) override {
        // Only a kStoreKey answer records the edited key, so stored holds one entry per store
        // request, in order.
        if (panel_ != nullptr && panel_->HandleNotify(msg) == Request::kStoreKey) stored.push_back(panel_->EditedKey());
    }
    std::vector<KeyAssignmentRecord> stored;

private:
    IKeyAssignmentPanel*& panel_;
};

KeyAssignmentRecord RecordOf(uint16_t key, KeyBytes current, KeyBytes defaults) {
    return KeyAssignmentModel::KeyRecordOf({key, current}, {key, defaults});
}

// The first three assignment bytes, the part the tests compare.
KeyBytes BytesOf(const KeyAssignmentRecord& record) {
    return {record.assignment[0], record.assignment[1], record.assignment[2]};
}

class KeySetControlUITest : public ::testing::Test {
protected:
    void SetUp() override {
        oldResourcePath_ = CPaintManagerUI::GetResourcePath();
        CPaintManagerUI::SetResourcePath(std::string(P905_SKIN_ROOT) + "/");
        // English texts are loaded because the cases compare shown texts such as Forward and
        // Volume up.
        ASSERT_TRUE(CResourceManager::GetInstance().LoadLanguage("lan_en.xml"));
        ASSERT_NE(window_.Build("XML\\CustomControlXML\\KeySetControl.xml", &callback_), nullptr);
        control_ = dynamic_cast<CKeySetControlUI*>(Manager().FindControl("KeySetControlItem"));
        ASSERT_NE(control_, nullptr);
        // The interface pointer must be the panel object itself, checked below, since the tests
        // call through both.
        panel_ = static_cast<IKeyAssignmentPanel*>(control_->GetInterface(IKeyAssignmentPanel::kInterfaceName));
        ASSERT_EQ(panel_, static_cast<IKeyAssignmentPanel*>(control_));
        // Runs after Build, once every named control of the skin exists.
        panel_->BindControls();
        // From here each notification in the window reaches the panel through the router.
        Manager().AddNotifier(&router_);
    }
    void TearDown() override {
        // The router is taken off before the window is destroyed with the fixture.
        Manager().RemoveNotifier(&router_);
        // Undoes LoadLanguage, including the Chinese texts the painting test loads.
        CResourceManager::GetInstance().ResetTextMap();
        CPaintManagerUI::SetResourcePath(oldResourcePath_);
    }

    CPaintManagerUI& Manager() { return window_.Manager(); }
    CComboUI* Combo(const char* name) { return dynamic_cast<CComboUI*>(Manager().FindControl(name)); }
    std::string TextOf(const char* name) { return Manager().FindControl(name)->GetText(); }
    bool Shown(const char* name) { return Manager().FindControl(name)->IsVisible(); }
    // The combo's item index is mapped back through GetFunctionCode rather than compared as a
    // code.
    int FunctionShown() { return control_->GetFunctionCode(Combo("keyset_function_combo")->GetCurSel()); }
    int PageShown() {
        // The tab index is compared with function codes, so the pages stand in code order.
        return dynamic_cast<CTabLayoutUI*>(Manager().FindControl("function_switch_tablayout"))->GetCurSel();
    }
    // The user empties the field before typing.
    void Clear(const char* name) { Manager().FindControl(name)->SetText(""); }
    bool Enabled(const char* name) { return Manager().FindControl(name)->IsEnabled(); }
    // Goes through the driver so the panel gets the selection notification, as it would from a
    // user.
    bool ChooseFunction(int code) {
        return driver_.SelectComboItem("keyset_function_combo", control_->FindFunctionItem(code));
    }

    std::string oldResourcePath_;
    CHeadlessWindowUI window_{900, 500};
    PanelCallback callback_;
    // Members start in declaration order: window_ exists before driver_ takes its manager, and
    // panel_ before router_ binds to it.
    CUiTestDriver driver_{window_.Manager()};
    CKeySetControlUI* control_ = nullptr;
    IKeyAssignmentPanel* panel_ = nullptr;
    PanelRouter router_{panel_};
};

// The same panel shows key 3 with each stored triple in turn; each must show the layout, select
// the function and its page, and fill the named control.
TEST_F(KeySetControlUITest, AStoredAssignmentShowsItsFunctionPageAndValues) {
    struct Case {
        KeyBytes bytes;
        int code;
        const char* control;  // a control of the page and what it shows
        std::string shows;
    };
    const Case cases[] = {
        {{0x10, 0x10, 0x00}, T::kMouseButton, "keyset_mousekey_combo", "Forward"},
        {{0x11, 0x25, 0x83}, T::kSwing, "keyset_mouseswing_num_edit", "3"},
        {{0x12, 0x1F, 0xFD}, T::kWheel, "keyset_mousewheel_num_edit", "3"},
        {{0x12, 0x1F, 0xFD}, T::kWheel, "keyset_mousewheel_combo", "Down"},
        {{0x13, 0x03, 0x00}, T::kDpi, "keyset_mousedpi_combo", "DPI cycle"},
        {{0x14, 0x78, 0x02}, T::kFire, "keyset_mousefire_interval_edit", "120"},
        {{0x20, 0x02, 0x04}, T::kKeyboardKey, "keyset_keyboard_text_edit", "A"},
        {{0x30, 0xE9, 0x00}, T::kMedia, "keyset_media_combo", "Volume up"},
        {{0x40, 0x02, 0x00}, T::kSystem, "keyset_system_combo", "Sleep"},
        {{0x72, 0x02, 0x00}, T::kGunKey, "keyset_gunkey_combo", "Pattern 3"},
        {{0x20, 0x10, 0x16}, T::kShortcut, "keyset_combokey_combo", "Save (Ctrl+S)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        panel_->ShowKey(RecordOf(3, c.bytes, kLeftButton));
        EXPECT_TRUE(Shown("keyset_layout"));
        EXPECT_EQ(FunctionShown(), c.code);
        EXPECT_EQ(PageShown(), c.code);
        EXPECT_EQ(TextOf(c.control), c.shows);
    }
    // Shift + A selects the Shift option only.
    panel_->ShowKey(RecordOf(3, {0x20, 0x02, 0x04}, kLeftButton));
    // 0x02 selects option 2 and no other.
    EXPECT_EQ(control_->GetModifierOption(), 2);

    // The default shows function 0; a type without a function hides the panel.
    panel_->ShowKey(RecordOf(3, kLeftButton, kLeftButton));
    EXPECT_EQ(FunctionShown(), T::kDefault);
    EXPECT_EQ(PageShown(), T::kDefault);
    // 0xA0 with 0x1B has no function, so the whole layout is hidden.
    panel_->ShowKey(RecordOf(3, {0xA0, 0x1B, 0x00}, kLeftButton));
    EXPECT_FALSE(Shown("keyset_layout"));
}

TEST_F(KeySetControlUITest, TheKeyFieldTakesTheKeysPressedWhileItHasTheFocus) {
    panel_->ShowKey(RecordOf(5, {0x20, 0x00, 0x04}, kLeftButton));
    // The buttons are locked first so the later check proves that the capture unlocked them.
    panel_->EnableEditButtons(false);
    // Clicking gives the key field the focus, which capture needs.
    ASSERT_TRUE(driver_.Click("keyset_keyboard_text_edit"));
    // Right Shift: option 2, no key text.
    driver_.PressKey(0x10, 0xE5);
    EXPECT_EQ(control_->GetModifierOption(), 2);
    EXPECT_EQ(TextOf("keyset_keyboard_text_edit"), "");
    EXPECT_TRUE(Enabled("key_butt_keysave"));  // a captured key waits for Apply
    // Tab and Enter are keys here too: they neither leave the field nor type.
    driver_.PressKey(VK_TAB, 0x2B);
    EXPECT_EQ(TextOf("keyset_keyboard_text_edit"), "Tab");
    driver_.PressKey(VK_RETURN, 0x28);
    EXPECT_EQ(TextOf("keyset_keyboard_text_edit"), "Enter");
    EXPECT_EQ(Manager().GetFocus(), Manager().FindControl("keyset_keyboard_text_edit"));
    // A key without a usage is ignored.
    driver_.PressKey('Q', 0);
    EXPECT_EQ(TextOf("keyset_keyboard_text_edit"), "Enter");

    ASSERT_TRUE(driver_.Click("key_butt_keysave"));
    ASSERT_EQ(router_.stored.size(), 1u);
    EXPECT_EQ(router_.stored[0].keyIndex, 5);
    // Option 2 from right Shift packs as 0x02 beside Enter's 0x28; Enter replaced Tab as the key.
    EXPECT_EQ(BytesOf(router_.stored[0]), (KeyBytes{0x20, 0x02, 0x28}));

    // The Alt option then a new key: Alt + F4.
    ASSERT_TRUE(driver_.Click("key_ComBox_check_3"));
    ASSERT_TRUE(driver_.Click("keyset_keyboard_text_edit"));
    driver_.PressKey(0x73, 0x3D);
    ASSERT_TRUE(driver_.Click("key_butt_keysave"));
    ASSERT_EQ(router_.stored.size(), 2u);
    EXPECT_EQ(BytesOf(router_.stored[1]), (KeyBytes{0x20, 0x04, 0x3D}));

    // Choosing the keyboard function again starts without key and modifier.
    ASSERT_TRUE(ChooseFunction(T::kMouseButton));
    ASSERT_TRUE(ChooseFunction(T::kKeyboardKey));
    EXPECT_EQ(TextOf("keyset_keyboard_text_edit"), "");
    EXPECT_EQ(control_->GetModifierOption(), -1);
}

TEST_F(KeySetControlUITest, ChoicesAndLeftEditsStoreTheKeyAtOnce) {
    panel_->ShowKey(RecordOf(4, kLeftButton, kLeftButton));
    panel_->EnableEditButtons(false);
    ASSERT_TRUE(ChooseFunction(T::kMedia));
    EXPECT_EQ(PageShown(), T::kMedia);
    EXPECT_TRUE(router_.stored.empty());  // choosing a function alone stores nothing
    // Media item 6 stores at once, with the bytes the model builds for Volume Increment.
    ASSERT_TRUE(driver_.SelectComboItem("keyset_media_combo", 6));
    ASSERT_EQ(router_.stored.size(), 1u);
    EXPECT_EQ(BytesOf(router_.stored.back()), (KeyBytes{0x30, 0xE9, 0x00}));
    // A store unlocks both Apply and the profile save.
    EXPECT_TRUE(Enabled("key_butt_keysave"));
    EXPECT_TRUE(Enabled("key_butt_prosave"));

    // A fire interval below 10 is stored as 10 and the field says so.
    ASSERT_TRUE(ChooseFunction(T::kFire));
    // The count goes first and is stored on leaving the field; the interval typed next is stored
    // with it, so the last store holds both.
    ASSERT_TRUE(driver_.TypeText("keyset_mousefire_num_edit", "4", CUiTestDriver::Leave::KillFocus));
    Clear("keyset_mousefire_interval_edit");
    ASSERT_TRUE(driver_.TypeText("keyset_mousefire_interval_edit", "3", CUiTestDriver::Leave::KillFocus));
    // 3 is raised to 10 in the byte and written back as the field's text.
    EXPECT_EQ(BytesOf(router_.stored.back()), (KeyBytes{0x14, 10, 4}));
    EXPECT_EQ(TextOf("keyset_mousefire_interval_edit"), "10");

    // Wheel three notches down.
    ASSERT_TRUE(ChooseFunction(T::kWheel));
    // Item 1 of the wheel combo is down, so count 3 is stored as 0xFD.
    ASSERT_TRUE(driver_.SelectComboItem("keyset_mousewheel_combo", 1));
    Clear("keyset_mousewheel_num_edit");
    ASSERT_TRUE(driver_.TypeText("keyset_mousewheel_num_edit", "3", CUiTestDriver::Leave::KillFocus));
    EXPECT_EQ(BytesOf(router_.stored.back()), (KeyBytes{0x12, 0x00, 0xFD}));

    // Default shows the default; cancel shows the stored one and locks the buttons.
    ASSERT_TRUE(driver_.Click("key_butt_keydefalut"));
    EXPECT_EQ(FunctionShown(), T::kDefault);
    // Cancel shows the last stored assignment, the wheel one, not the default shown just before.
    ASSERT_TRUE(driver_.Click("key_butt_keycancel"));
    EXPECT_EQ(FunctionShown(), T::kWheel);
    EXPECT_EQ(TextOf("keyset_mousewheel_num_edit"), "3");
    EXPECT_FALSE(Enabled("key_butt_keysave"));
    EXPECT_FALSE(Enabled("key_butt_keycancel"));
    EXPECT_FALSE(Enabled("key_butt_prosave"));

    // Enter in a number field applies it too: swing left 5 times.
    ASSERT_TRUE(ChooseFunction(T::kSwing));
    ASSERT_TRUE(driver_.SelectComboItem("keyset_mouseswing_combo", 1));
    Clear("keyset_mouseswing_num_edit");
    // Return applies like leaving the field: item 1 sets the top bit, and with count 5 the byte is
    // 0x85.
    ASSERT_TRUE(driver_.TypeText("keyset_mouseswing_num_edit", "5", CUiTestDriver::Leave::Return));
    EXPECT_EQ(BytesOf(router_.stored.back()), (KeyBytes{0x11, 0x00, 0x85}));
}

TEST_F(KeySetControlUITest, MacroChoicesFollowTheMacroList) {
    panel_->SetMacroList({"macro_1", "Reload"});
    // Two macros are listed and none is chosen yet.
    ASSERT_EQ(Combo("keyset_macro_combo")->GetCount(), 2);
    EXPECT_EQ(Combo("keyset_macro_combo")->GetCurSel(), -1);

    // Type 0x71 with macro 1 and 5 shows Reload, the repeat mode and the cycle 5.
    panel_->ShowKey(RecordOf(1, {0x71, 1, 5}, kLeftButton));
    EXPECT_EQ(FunctionShown(), T::kMacro);
    EXPECT_EQ(TextOf("keyset_macro_combo"), "Reload");
    EXPECT_EQ(Combo("keyset_macro_over_combo")->GetCurSel(), T::kRepeatMode);
    EXPECT_TRUE(Shown("keyset_macro_cycle_layout"));
    EXPECT_EQ(TextOf("keyset_macro_cycle_edit"), "5");

    // Index 2 of two macros: no macro, no mode.
    panel_->ShowKey(RecordOf(1, {0x70, 2, 1}, kLeftButton));
    EXPECT_EQ(Combo("keyset_macro_combo")->GetCurSel(), -1);
    EXPECT_EQ(Combo("keyset_macro_over_combo")->GetCurSel(), -1);
    EXPECT_FALSE(Shown("keyset_macro_cycle_layout"));

    // The cycle row follows the mode: shown for the repeat mode, hidden again for mode 1.
    ASSERT_TRUE(driver_.SelectComboItem("keyset_macro_over_combo", T::kRepeatMode));
    EXPECT_TRUE(Shown("keyset_macro_cycle_layout"));
    ASSERT_TRUE(driver_.SelectComboItem("keyset_macro_over_combo", 1));
    EXPECT_FALSE(Shown("keyset_macro_cycle_layout"));
    ASSERT_TRUE(driver_.SelectComboItem("keyset_macro_combo", 0));
    // Choosing a macro stores at once; mode 1, chosen above, is the third byte.
    EXPECT_EQ(BytesOf(router_.stored.back()), (KeyBytes{0x70, 0, 1}));

    control_->RenameMacroItem(1, "Reload fast");
    // An empty name leaves the item's text as it was.
    control_->RenameMacroItem(1, "");
    EXPECT_EQ(Combo("keyset_macro_combo")->GetItemAt(1)->GetText(), "Reload fast");
    control_->RemoveMacroItem(0);
    // Index -1 removes nothing, so one item remains.
    control_->RemoveMacroItem(-1);
    ASSERT_EQ(Combo("keyset_macro_combo")->GetCount(), 1);
    // Macro 1 no longer exists.
    panel_->ShowKey(RecordOf(1, {0x70, 1, 0}, kLeftButton));
    EXPECT_EQ(Combo("keyset_macro_combo")->GetCurSel(), -1);
}

// The three kinds run in turn on one panel; only kind 1 hides the DPI and gun key items.
TEST_F(KeySetControlUITest, AKeyboardByCableOffersNoDpiAndNoGunKey) {
    struct Case {
        int kind;
        bool offered;
    };
    for (const Case& c : {Case{1, false}, Case{2, true}, Case{9, true}}) {
        SCOPED_TRACE(c.kind);
        panel_->SetDeviceKind(c.kind);
        for (int code : {T::kDpi, T::kGunKey}) {
            // FindFunctionItem gives the combo item for a code; IsVisibleSelf tells whether that
            // item itself is hidden.
            CControlUI* item = Combo("keyset_function_combo")->GetItemAt(control_->FindFunctionItem(code));
            EXPECT_EQ(item->IsVisibleSelf(), c.offered);
        }
        // A stored DPI assignment shows the panel only under a kind that offers DPI.
        panel_->ShowKey(RecordOf(0, {0x13, 0x01, 0x00}, kLeftButton));
        EXPECT_EQ(Shown("keyset_layout"), c.offered);
        // A media assignment shows under every kind tried.
        panel_->ShowKey(RecordOf(0, {0x30, 0xE2, 0x00}, kLeftButton));
        EXPECT_TRUE(Shown("keyset_layout"));
    }
    // ResetChoices puts each listed value combo back on its first item.
    panel_->ResetChoices();
    for (const char* combo : {"keyset_mousekey_combo", "keyset_mouseswing_combo", "keyset_mousewheel_combo",
                              "keyset_mousedpi_combo", "keyset_media_combo", "keyset_system_combo",
                              "keyset_gunkey_combo", "keyset_combokey_combo"}) {
        EXPECT_EQ(Combo(combo)->GetCurSel(), 0) << combo;
    }
}

TEST_F(KeySetControlUITest, ControlsOutsideThePanelAreNotItsOwn) {
    TNotifyUI outside;
    outside.sType = "click";
    // A notification with no sender is not the panel's.
    EXPECT_EQ(panel_->HandleNotify(outside), Request::kNotMine);
    CButtonUI stranger;
    stranger.SetName("key_butt_keysave");
    outside.pSender = &stranger;
    // A button that only shares the save button's name is still not the panel's, so the name alone
    // does not make a control its own.
    EXPECT_EQ(panel_->HandleNotify(outside), Request::kNotMine);
    outside.pSender = Manager().FindControl("key_butt_prosave");
    // The panel's own profile save button asks to save keys and macros.
    EXPECT_EQ(panel_->HandleNotify(outside), Request::kSaveKeysAndMacros);
}

// The panel painted in both languages at 96 and 144 DPI, with a keyboard key
// shown: every text has its glyphs. The pictures are kept in the build folder.
TEST_F(KeySetControlUITest, PaintsEveryTextInBothLanguages) {
    // The fonts are loaded for this test only and unloaded at its end.
    test::ProgramFonts fonts;
    fonts.Load(P905_BUILD_ROOT);
    for (const char* language : {"lan_en.xml", "lan_cn.xml"}) {
        ASSERT_TRUE(CResourceManager::GetInstance().LoadLanguage(language));
        // Chinese texts are laid out as zh-cn, English ones as en.
        CCairoRenderContext::SetTextLanguage(std::string(language) == "lan_cn.xml" ? "zh-cn" : "en");
        for (int dpi : {96, 144}) {
            SCOPED_TRACE(std::string(language) + " " + std::to_string(dpi));
            // 620 by 330 at 96 DPI, 930 by 495 at 144.
            CHeadlessWindowUI window(620 * dpi / 96, 330 * dpi / 96);
            window.Manager().SetDPI(dpi);
            ASSERT_NE(window.Build("XML\\CustomControlXML\\KeySetControl.xml", &callback_), nullptr);
            auto* panel = dynamic_cast<CKeySetControlUI*>(window.Manager().FindControl("KeySetControlItem"));
            ASSERT_NE(panel, nullptr);
            // This window has its own panel, so it is bound here; panel_ belongs to the fixture's
            // window.
            panel->BindControls();
            panel->ShowKey(RecordOf(4, {0x20, 0x01, 0x06}, kLeftButton));
            // The buttons are enabled so their enabled look is painted too.
            panel->EnableEditButtons(true);
            CWindowPainter painter(window.Manager());
            painter.Paint();
            EXPECT_EQ(painter.LastUnknownGlyphCount(), 0);
            // language[4] is e in lan_en.xml and c in lan_cn.xml, giving names such as
            // keyset-en-96 and keyset-cn-144.
            const std::string name = std::string("keyset-") + (language[4] == 'e' ? "en-" : "cn-") + std::to_string(dpi);
            EXPECT_TRUE(painter.SavePng(std::string(P905_BUILD_ROOT) + "/" + name + ".png").ok());
        }
    }
    // Resets the text language; TearDown then resets the loaded Chinese texts.
    CCairoRenderContext::SetTextLanguage({});
    fonts.Unload();
}

}  // namespace
}  // namespace p905
