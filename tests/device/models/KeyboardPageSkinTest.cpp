// The keyboard page built from its skin in a headless window against the
// virtual keyboard: the picture's spots come from the layout table, the
// option controls show the keyboard's values and write them, a rubber-band
// selection paints keys into the keyboard's colour page, and the page renders
// (the pictures in docs/images come from here).
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "OpenCommandInterface.h"
#include "device/hid/DeviceKinds.h"
#include "device/hid/VirtualHidBus.h"
#include "device/models/CTorvaneKeyboardDevice.h"
#include "panels/CDeviceKeyButtonUI.h"
#include "panels/CDeviceProfileUI.h"
#include "panels/CKeySetControlUI.h"
#include "panels/CSelectPanelUI.h"
#include "profiles/JsonDocument.h"
#include "sim/DevicePresets.h"
#include "sim/VirtualDevice.h"
#include "support/RunUntil.h"
#include "support/TempFolder.h"
#include "ui/controls/COptionUI.h"
#include "ui/core/CControlFactory.h"
#include "ui/core/CResourceManager.h"
#include "ui/layout/CTabLayoutUI.h"
#include "ui/render/CCairoRenderContext.h"
#include "ui/render/CImageCache.h"
#include "ui/render/CWindowPainter.h"
#include "ui/render/PrivateFont.h"
#include "ui/testing/CHeadlessWindowUI.h"
#include "ui/testing/CUiTestDriver.h"

namespace p905 {
namespace {

using sim::Connection;
using sim::MemoryRegion;

constexpr uint32_t kBoundMs = 20000;
constexpr int kPageWidth = 800;
constexpr int kPageHeight = 440;
constexpr const ControlClass* kPictureClasses[] = {&CSelectPanelUI::kControlClass, &CDeviceKeyButtonUI::kControlClass,
                                                   &CDeviceProfileUI::kControlClass, &CKeySetControlUI::kControlClass};

class PageCallback : public IDialogBuilderCallback {
public:
    CControlUI* CreateControl(std::string_view name) override {
        return name == "TorvaneKeyboardDevice" ? new CTorvaneKeyboardDevice() : nullptr;
    }
};

class Router : public INotifyUI {
public:
    explicit Router(CTorvaneKeyboardDevice& page) : page_(page) {}
    void Notify(TNotifyUI& msg) override { page_.HandleControlNotify(msg); }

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
        page_->SetProfileLocation(folder_.Path(), "profile1");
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
        PumpPendingMessages();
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
    Json::Value document = JsonDocument::LoadJsonDocument(folder_.File("profile1.Json"));
    document["Device"][0]["SystemStages"]["PollingRate"] = 4;
    document["Device"][0]["SystemStages"]["RepeatDelay"] = 3;
    ASSERT_TRUE(JsonDocument::SaveJsonDocument(folder_.File("profile1.Json"), document).ok());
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
    document = JsonDocument::LoadJsonDocument(folder_.File("profile1.Json"));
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

TEST_F(KeyboardPageSkinTest, RendersTheConnectedKeyboard) {
    CCairoRenderContext::SetTextLanguage({});
    for (int dpi : {96, 144}) {
        SCOPED_TRACE(dpi);
        TearDown();
        SetUp();
        CTorvaneKeyboardDevice& page = Build(dpi);
        Connect(Connection::Cable);
        // The default profile's area lights cover every key; this profile has none.
        Json::Value document = JsonDocument::LoadJsonDocument(folder_.File("profile1.Json"));
        document["Device"][0]["LightList"] = Json::Value(Json::arrayValue);
        ASSERT_TRUE(JsonDocument::SaveJsonDocument(folder_.File("profile1.Json"), document).ok());
        page.LoadProfile();
        // A wave over the columns, in the wheel's colours.
        LightInfoRecord light = page.Settings().light;
        light.selectItem = 1;
        light.brightness = 4;
        light.multiColor = 1;
        page.SetLightInfo(light);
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
