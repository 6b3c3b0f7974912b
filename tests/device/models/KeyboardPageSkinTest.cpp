// The keyboard page built from its skin in a headless window against the
// virtual keyboard: the picture's spots come from the layout table, the
// option controls show the keyboard's values and write them, a rubber-band
// selection paints keys into the keyboard's colour page, the lighting panel
// and the macro editor reach the keyboard, and the page renders (the
// pictures in docs/images come from here).
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "OpenCommandInterface.h"
#include "device/hid/DeviceKinds.h"
#include "device/hid/VirtualHidBus.h"
#include "device/models/CTorvaneKeyboardDevice.h"
#include "macros/MacroDocument.h"
#include "macros/MacroStore.h"
#include "panels/CDeviceKeyButtonUI.h"
#include "panels/CDeviceProfileUI.h"
#include "panels/CKeySetControlUI.h"
#include "panels/CLightControlUI.h"
#include "panels/CMacroControlUI.h"
#include "panels/CSelectPanelUI.h"
#include "panels/LightRequests.h"
#include "profiles/JsonDocument.h"
#include "sim/DevicePresets.h"
#include "sim/VirtualDevice.h"
#include "support/RunUntil.h"
#include "support/TempFolder.h"
#include "ui/controls/CComboUI.h"
#include "ui/controls/COptionUI.h"
#include "ui/core/CControlFactory.h"
#include "ui/core/CResourceManager.h"
#include "ui/layout/CTabLayoutUI.h"
#include "ui/render/CCairoRenderContext.h"
#include "ui/render/CImageCache.h"
#include "ui/render/CWindowPainter.h"
#include "ui/render/PrivateFont.h"
#include "ui/testing/CHeadlessWindowUI.h"
#include "ui/testing/CModalResponder.h"
#include "ui/testing/CUiTestDriver.h"
#include "ui/window/CMsgWnd.h"

namespace p905 {
namespace {

using sim::Connection;
using sim::MemoryRegion;

constexpr uint32_t kBoundMs = 20000;
constexpr int kPageWidth = 800;
constexpr int kPageHeight = 440;
constexpr const ControlClass* kPictureClasses[] = {&CSelectPanelUI::kControlClass, &CDeviceKeyButtonUI::kControlClass,
                                                   &CDeviceProfileUI::kControlClass, &CKeySetControlUI::kControlClass,
                                                   &CLightControlUI::kControlClass, &CMacroControlUI::kControlClass};

class PageCallback : public IDialogBuilderCallback {
public:
    CControlUI* CreateControl(std::string_view name) override {
        return name == "TorvaneKeyboardDevice" ? new CTorvaneKeyboardDevice() : nullptr;
    }
};

// Hands the window's notifications to the page, as the main window routes
// them: the lighting panel's into the page's light info, the rest to the page.
class Router : public INotifyUI {
public:
    explicit Router(CTorvaneKeyboardDevice& page) : page_(page) {}
    void Notify(TNotifyUI& msg) override {
        if (!LightRequests::Route(msg, &page_)) page_.HandleControlNotify(msg);
    }

private:
    CTorvaneKeyboardDevice& page_;
};

class KeyboardPageSkinTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        for (size_t i = 0; i < PrivateFont::kProgramFonts.size(); ++i) {
            fonts[i].Prepare(P905_BUILD_ROOT);
            fonts[i].Load(PrivateFont::kProgramFonts[i]);
        }
    }
    static void TearDownTestSuite() {
        for (size_t i = fonts.size(); i-- > 0;) fonts[i].Unload();
    }
    void SetUp() override {
        VirtualHidBus::Enable(true);
        oldResourcePath_ = CPaintManagerUI::GetResourcePath();
        CPaintManagerUI::SetResourcePath(std::string(P905_SKIN_ROOT) + "/");
        CResourceManager::GetInstance().LoadLanguage("lan_en.xml");
        CImageCache::Instance().Clear();
        for (const ControlClass* entry : kPictureClasses) {
            CControlFactory::GetInstance().RegistControl(entry->className, entry->create);
        }
    }
    void TearDown() override {
        if (page_ != nullptr) window_->Manager().RemoveNotifier(router_.get());
        window_.reset();
        page_ = nullptr;
        device_.reset();
        for (const ControlClass* entry : kPictureClasses) CControlFactory::GetInstance().Unregister(entry->className);
        CPaintManagerUI::SetResourcePath(oldResourcePath_);
        CImageCache::Instance().Clear();
        VirtualHidBus::Instance().UnplugAll();
        VirtualHidBus::Enable(false);
    }

    CTorvaneKeyboardDevice& Build(int dpi = 96, std::vector<std::string>* skipped = nullptr) {
        window_ = std::make_unique<CHeadlessWindowUI>(kPageWidth * dpi / 96, kPageHeight * dpi / 96);
        window_->Manager().SetDPI(dpi);
        window_->Build(R"(<Window><Font id="0" name="P905 UI Sans,Noto Sans CJK SC" size="13" default="true"/>
                          <VerticalLayout><TorvaneKeyboardDevice name="keyboard_page"/></VerticalLayout></Window>)",
                       &callback_);
        page_ = dynamic_cast<CTorvaneKeyboardDevice*>(window_->Manager().FindControl("keyboard_page"));
        EXPECT_TRUE(page_->BuildSkin(window_->Manager(), nullptr, skipped));
        page_->Profile().SetDefaultProfilePath(std::string(P905_DEFAULT_DATA_DIR) + "/keyboard.Json");
        page_->SetProfileLocation(folder_.Path(), "");
        page_->SetLightListPath(std::string(P905_DEFAULT_DATA_DIR) + "/default_light.json");
        page_->InitPage();
        router_ = std::make_unique<Router>(*page_);
        window_->Manager().AddNotifier(router_.get());
        return *page_;
    }
    sim::VirtualDevice& Connect(Connection connection, uint8_t keys = 104) {
        device_ = std::make_unique<sim::VirtualDevice>(sim::DevicePresets::Keyboard(keys));
        EXPECT_TRUE(device_->Plug(connection));
        SupportedDeviceRow row;
        row.kind = connection == Connection::Cable ? kKindKeyboardCable : kKindKeyboardReceiver;
        page_->BindIdentity(row);
        test::OpenCommandInterface(page_->Channel(), *device_, connection);
        page_->Connect();
        EXPECT_TRUE(test::RunUntil([this] { return !page_->IsConnecting(); }, kBoundMs));
        return *device_;
    }
    template <typename T>
    T* Control(const std::string& name) {
        return dynamic_cast<T*>(window_->Manager().FindControl(name));
    }
    void WaitWrites() {
        ASSERT_TRUE(page_->Writer().WaitIdle(kBoundMs));
        ASSERT_TRUE(page_->PageWriter().WaitIdle(kBoundMs));
        PumpPendingMessages();
    }
    // The page scrolled to its end: the panel of the tab in view.
    void ScrollToPanels() {
        CUiTestDriver(window_->Manager()).Pump();
        Control<CContainerUI>("kb_page_layout")->SetScrollPosY(window_->Manager().GetClientSize().cy);
        CUiTestDriver(window_->Manager()).Pump();
    }
    // The file of the profile the page's selector named.
    std::string ProfileFile() { return folder_.File(page_->GetProfileName() + ".Json"); }
    std::vector<uint8_t> DeviceBlock() { return device_->Firmware().Read(MemoryRegion::Settings, 0, KeyboardSettingsBlock::kSize); }
    // The colour the keyboard's page holds for a key position.
    light::Rgb DeviceKeyColour(int page, int position) {
        const size_t led = page_->LedIndexMap()[static_cast<size_t>(position)];
        const std::vector<uint8_t> bytes = device_->Firmware().Read(MemoryRegion::KeyColours, 512u * page + 3 * led, 3);
        return {bytes[0], bytes[1], bytes[2]};
    }

    static inline std::array<PrivateFont, PrivateFont::kProgramFonts.size()> fonts;
    std::string oldResourcePath_;
    test::TempFolder folder_;
    PageCallback callback_;
    std::unique_ptr<sim::VirtualDevice> device_;
    std::unique_ptr<CHeadlessWindowUI> window_;
    CTorvaneKeyboardDevice* page_ = nullptr;
    std::unique_ptr<Router> router_;
};

TEST_F(KeyboardPageSkinTest, PictureSpotsComeFromTheLayoutTable) {
    std::vector<std::string> skipped;
    CTorvaneKeyboardDevice& page = Build(96, &skipped);
    EXPECT_TRUE(skipped.empty()) << skipped.front() << " is no control";
    CUiTestDriver(window_->Manager()).Pump();  // laid out
    const CDuiRect panel = Control<CControlUI>("SelectPanel")->GetPos();
    for (const KeyboardLayout::Key& key : KeyboardLayout::Keys()) {
        CControlUI* spot = page.KeyButton(key.position);
        ASSERT_NE(spot, nullptr) << int(key.position);
        ASSERT_NE(page.LedButton(key.position), nullptr) << int(key.position);
        // The spot's width follows the key's: 6 pixels per quarter key, less a pixel each side.
        EXPECT_EQ(spot->GetPos().GetWidth(), key.w * 6 - 2) << int(key.position);
        const CDuiRect pos = spot->GetPos();
        EXPECT_TRUE(panel.Contains({pos.left, pos.top}) && panel.Contains({pos.right - 1, pos.bottom - 1}))
            << int(key.position);
    }
    EXPECT_EQ(page.KeyButton(126), nullptr);
    EXPECT_EQ(page.KeyButton(0)->GetText(), "Esc");
}

TEST_F(KeyboardPageSkinTest, OptionsShowTheStoredValuesAndWriteTheirChanges) {
    CTorvaneKeyboardDevice& page = Build();
    sim::VirtualDevice& keyboard = Connect(Connection::Receiver);
    page.SetFunctionTab(4);
    EXPECT_EQ(Control<CTabLayoutUI>("device_function_switch")->GetCurSel(), 3) << "the system page through the receiver";

    // A stored report rate of 4 names no option: the first is shown. A repeat delay of 3 is 1000 ms.
    Json::Value document = JsonDocument::LoadJsonDocument(ProfileFile());
    document["Device"][0]["SystemStages"]["PollingRate"] = 4;
    document["Device"][0]["SystemStages"]["RepeatDelay"] = 3;
    ASSERT_TRUE(JsonDocument::SaveJsonDocument(ProfileFile(), document).ok());
    page.LoadProfile();
    page.RefreshPanels();
    EXPECT_TRUE(Control<COptionUI>("polling_rate_option_0")->IsSelected());
    EXPECT_TRUE(Control<COptionUI>("repeat_delay_check_3")->IsSelected());
    EXPECT_EQ(Control<CControlUI>("repeat_delay_time_label1")->GetText(), "Repeat delay: 1000ms");

    CUiTestDriver driver(window_->Manager());
    ASSERT_TRUE(driver.Click("repeat_delay_check_0"));
    EXPECT_EQ(Control<CControlUI>("repeat_delay_time_label1")->GetText(), "Repeat delay: 250ms");
    ASSERT_TRUE(driver.Click("polling_rate_option_2"));
    ASSERT_TRUE(driver.Click("winlockflag_option"));
    WaitWrites();
    const std::vector<uint8_t> block = keyboard.Firmware().Read(MemoryRegion::Settings, 0, 45);
    EXPECT_EQ(block[22], 2);  // report rate
    EXPECT_EQ(block[21], 1);  // Windows-key lock
    document = JsonDocument::LoadJsonDocument(ProfileFile());
    EXPECT_EQ(document["Device"][0]["SystemStages"]["RepeatDelay"].asInt(), 0);
    EXPECT_EQ(document["Device"][0]["SystemStages"]["PollingRate"].asInt(), 2);
}

TEST_F(KeyboardPageSkinTest, RubberBandPaintsTheMarkedKeysIntoTheColourPage) {
    CTorvaneKeyboardDevice& page = Build();
    sim::VirtualDevice& keyboard = Connect(Connection::Cable, 126);
    page.SetFunctionTab(1);
    CUiTestDriver driver(window_->Manager());
    ASSERT_TRUE(driver.Click("kb_brush_option_3"));  // green
    // Drag across Q, W and E: off the key tab a drag may start on a key.
    const CDuiRect q = page.KeyButton(43)->GetPos();
    const CDuiRect e = page.KeyButton(45)->GetPos();
    driver.Drag(q.Center(), {e.right - 3, e.Center().y});
    ASSERT_TRUE(page.PageWriter().WaitIdle(kBoundMs));
    const int custom = page.CustomPage();
    const std::vector<uint8_t> colours = keyboard.Firmware().Read(MemoryRegion::KeyColours, 512u * custom, 3 * 126);
    auto colourOf = [&](int position) {
        const size_t led = page.LedIndexMap()[static_cast<size_t>(position)];
        return light::Rgb{colours[3 * led], colours[3 * led + 1], colours[3 * led + 2]};
    };
    for (int position : {43, 44, 45}) EXPECT_EQ(colourOf(position), (light::Rgb{0x3D, 0xDC, 0x6B})) << position;
    EXPECT_NE(colourOf(46), (light::Rgb{0x3D, 0xDC, 0x6B})) << "R was not marked";
    EXPECT_EQ(page.Settings().light.selectItem, CTorvaneKeyboardDevice::kCustomMode);
    EXPECT_EQ(keyboard.Firmware().Read(MemoryRegion::Settings, 1, 1)[0], 20) << "the keyboard shows the custom page";
}

// The keyboard's modes from the light-mode list; a mode chosen in the panel
// reaches byte 1 of the block as its code, the host-driven ones as 0xFE.
TEST_F(KeyboardPageSkinTest, ALightModeChosenInThePanelReachesTheKeyboard) {
    CTorvaneKeyboardDevice& page = Build();
    Connect(Connection::Cable);
    page.SetFunctionTab(1);
    ScrollToPanels();
    CUiTestDriver driver(window_->Manager());
    auto* modes = Control<CComboUI>("light_combo_modeSelect");
    ASSERT_EQ(modes->GetCount(), CTorvaneKeyboardDevice::kModeCount);
    EXPECT_EQ(modes->GetItemAt(6)->GetText(), "Static");
    EXPECT_FALSE(modes->GetItemAt(19)->IsVisible());

    struct Case {
        int mode;
        uint8_t code;
    };
    for (const Case& c : {Case{6, 6}, Case{12, 12}, Case{29, 0xFE}, Case{4, 4}}) {
        SCOPED_TRACE(c.mode);
        ASSERT_TRUE(driver.SelectComboItem("light_combo_modeSelect", c.mode));
        WaitWrites();
        EXPECT_EQ(DeviceBlock()[KeyboardSettingsBlock::kLightMode], c.code);
        EXPECT_EQ(JsonDocument::LoadJsonDocument(ProfileFile())["Device"][0]["LightInfo"]["SelectItem"].asInt(), c.mode);
        EXPECT_EQ(page.CurrentLightSettings().mode, c.mode);
    }
    // The brightness slider: byte 2.
    ASSERT_EQ(driver.MoveSlider("deng_light_slider", 1), 1);
    WaitWrites();
    EXPECT_EQ(DeviceBlock()[KeyboardSettingsBlock::kBrightness], 1);
    EXPECT_EQ(DeviceBlock()[KeyboardSettingsBlock::kLightMode], 4) << "the mode stays";
}

// The custom page's controls: a group chosen goes to byte 25 and its colours
// from the profile to that colour page; "all in colour" and "all off" fill
// the current page and keep it in the profile as the group shown.
TEST_F(KeyboardPageSkinTest, CustomGroupAndFillButtonsReachTheColourPages) {
    CTorvaneKeyboardDevice& page = Build();
    Connect(Connection::Cable);
    page.SetFunctionTab(1);
    ScrollToPanels();
    CUiTestDriver driver(window_->Manager());
    ASSERT_TRUE(driver.SelectComboItem("light_combo_modeSelect", CTorvaneKeyboardDevice::kCustomMode));
    EXPECT_TRUE(Control<CControlUI>("lightcustom_layout")->IsVisible());
    ASSERT_TRUE(driver.Click("color_option_2"));
    WaitWrites();
    const LightInfoRecord light = page.Settings().light;
    const light::Rgb lighting{light.red, light.green, light.blue};
    ASSERT_NE(lighting, light::Rgb{});

    ASSERT_TRUE(driver.Click("custom_bright_color_btn"));
    WaitWrites();
    for (int position : {0, 43, 64, 108}) EXPECT_EQ(DeviceKeyColour(0, position), lighting) << position;
    EXPECT_EQ(page.Profile().GetCustomColours(0, 1).at(0).red, lighting.red) << "kept as group 1 of the combo";

    // Group 2 (the third) holds blue in the profile: choosing it shows and writes it.
    page.Profile().SetCustomColours(std::vector<CustomColour>(CTorvaneKeyboardDevice::kLedCount, {0, 0, 255, 255}), 2);
    page.StoreProfile();
    ASSERT_TRUE(driver.SelectComboItem("light_combo_custommodeSelect", 2));
    WaitWrites();
    EXPECT_EQ(DeviceBlock()[KeyboardSettingsBlock::kCustomGroup], 2);
    EXPECT_EQ(DeviceBlock()[KeyboardSettingsBlock::kLightMode], CTorvaneKeyboardDevice::kCustomMode);
    EXPECT_EQ(DeviceKeyColour(2, 64), (light::Rgb{0, 0, 255}));

    ASSERT_TRUE(driver.Click("custom_off_color_btn"));
    WaitWrites();
    EXPECT_EQ(DeviceKeyColour(2, 64), light::Rgb{});
    EXPECT_EQ(DeviceKeyColour(0, 64), lighting) << "the other pages stay";
    const Json::Value stored = JsonDocument::LoadJsonDocument(ProfileFile());
    EXPECT_EQ(page.Profile().GetCustomColours(2, 1).at(0).blue, 0);
    EXPECT_EQ(stored["Device"][0]["LightInfo"]["CustomGroup"].asInt(), 2);
}

// The macro editor on the keyboard: a refused 51st macro is not told, and a
// macro edited there reaches the keyboard's macro memory with the key that
// runs it.
TEST_F(KeyboardPageSkinTest, MacroEditorChangesReachTheKeyboard) {
    CPaintManagerUI::SetResourceType(CPaintManagerUI::UILIB_FILE);
    ASSERT_TRUE(CResourceManager::GetInstance().LoadResource("res.xml"));
    MacroStore store;
    store.SetFolder(folder_.Path());
    store.Load();
    for (int i = 0; i < CMacroControlUI::kMaxMacros; ++i) ASSERT_TRUE(store.CreateMacro().ok());
    using T = MacroEventType;
    std::vector<MacroEvent> events = {MacroDocument::MakeEvent(T::Key, true, 4, 300),
                                      MacroDocument::MakeEvent(T::Key, false, 4, 20),
                                      MacroDocument::MakeEvent(T::Modifier, true, 0x02, 5)};
    ASSERT_TRUE(store.StoreEvents(1, events).ok());
    CTorvaneKeyboardDevice& page = Build();
    sim::VirtualDevice& keyboard = Connect(Connection::Cable);
    // A (position 64) runs macro 1.
    std::vector<KeyAssignmentRecord> keys = page.Keys();
    ASSERT_GT(keys.size(), 64u);
    keys[64].assignment[0] = 0x70;
    keys[64].assignment[1] = 1;
    keys[64].assignment[2] = 0;
    page.Profile().SetKeyList(keys);
    page.StoreProfile();
    page.LoadProfile();

    CModalResponder responder;
    CUiTestDriver driver(window_->Manager());
    ASSERT_TRUE(driver.Click("macro_Op_tab"));
    ScrollToPanels();
    responder.Answer(CMsgWnd::kClassName, "confirm_btn");
    ASSERT_TRUE(driver.Click("macro_btn_name_add"));
    EXPECT_EQ(responder.Texts(), (std::vector<std::string>{"message_text_29"})) << "no notice on the keyboard";

    // The modifier goes: the macro is stored and keys and macros are written.
    ASSERT_TRUE(driver.SelectListItem("macro_name_list", 1));
    ASSERT_TRUE(driver.SelectListItem("macro_action_list", 2));
    ASSERT_TRUE(driver.Click("macro_btn_delete"));
    WaitWrites();
    const std::vector<uint8_t> image = keyboard.Firmware().Read(MemoryRegion::Macro, 0, 30);
    EXPECT_EQ(image, (std::vector<uint8_t>{
                         0xAA, 0x55, 30, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // signature, size, one entry
                         18, 0,                                                   // its record's offset
                         2, 0, 0, 0,                                              // two events
                         0x2C, 0x01, 0x8A, 4,                                     // A down after 300 ms
                         20, 0, 0x0A, 4}));                                       // A up after 20 ms
    const uint8_t key = page.KeyMap()[64];
    ASSERT_NE(key, KeyboardKeyMaps::kNone);
    EXPECT_EQ(keyboard.Firmware().Read(MemoryRegion::KeyBlock, 3 * key, 3), (std::vector<uint8_t>{0x70, 0, 0}))
        << "macro 1 is the only one the keys run: slot 0";
    CResourceManager::GetInstance().Release();
}

TEST_F(KeyboardPageSkinTest, RendersTheConnectedKeyboard) {
    CCairoRenderContext::SetTextLanguage({});
    for (int dpi : {96, 144}) {
        SCOPED_TRACE(dpi);
        TearDown();
        SetUp();
        CTorvaneKeyboardDevice& page = Build(dpi);
        Connect(Connection::Cable);
        // The default profile's area lights cover every key; this profile has none.
        Json::Value document = JsonDocument::LoadJsonDocument(ProfileFile());
        document["Device"][0]["LightList"] = Json::Value(Json::arrayValue);
        ASSERT_TRUE(JsonDocument::SaveJsonDocument(ProfileFile(), document).ok());
        page.LoadProfile();
        // A wave over the columns, in the wheel's colours.
        LightInfoRecord light = page.Settings().light;
        light.selectItem = 1;
        light.brightness = 4;
        light.multiColor = 1;
        page.SetLightInfo(light);
        page.RefreshPanels();
        page.StopLightThread();
        page.SetFunctionTab(1);
        for (int i = 0; i < 40; ++i) page.StepEffect();
        ASSERT_TRUE(page.PushLedFrame());
        // Neighbouring columns show different colours of the wheel.
        EXPECT_NE(page.GetLedColour(0) & 0xFFFFFF, page.GetLedColour(12) & 0xFFFFFF);
        CWindowPainter painter(window_->Manager());
        painter.Paint();
        EXPECT_EQ(painter.LastUnknownGlyphCount(), 0);
        const std::string suffix = std::to_string(dpi) + ".png";
        EXPECT_TRUE(painter.SavePng(std::string(P905_BUILD_ROOT) + "/keyboard-page-" + suffix).ok());
        // Scrolled down: the lighting panel under the picture.
        ScrollToPanels();
        CWindowPainter lighting(window_->Manager());
        lighting.Paint();
        EXPECT_EQ(lighting.LastUnknownGlyphCount(), 0);
        EXPECT_TRUE(lighting.SavePng(std::string(P905_BUILD_ROOT) + "/keyboard-page-lighting-" + suffix).ok());

        page.SetFunctionTab(2);
        page.SetSelectedKey(64);  // A, shown in the key panel
        CWindowPainter keys(window_->Manager());
        keys.Paint();
        EXPECT_TRUE(keys.SavePng(std::string(P905_BUILD_ROOT) + "/keyboard-page-keys-" + suffix).ok());
        page.SetFunctionTab(4);
        CWindowPainter system(window_->Manager());
        system.Paint();
        EXPECT_TRUE(system.SavePng(std::string(P905_BUILD_ROOT) + "/keyboard-page-system-" + suffix).ok());
    }
}

}  // namespace
}  // namespace p905
