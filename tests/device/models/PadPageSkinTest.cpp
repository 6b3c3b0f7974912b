// The mouse pad page built from its skin in a headless window against the
// virtual pad: the picture's 15 LED spots, each lighting mode animating
// them, the lighting panel's choices reaching the pad's settings block, and
// the page rendered (the pictures in docs/images come from here).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "OpenCommandInterface.h"
#include "device/hid/VirtualHidBus.h"
#include "device/models/CTorvaneMousePadDevice.h"
#include "panels/CDeviceKeyButtonUI.h"
#include "panels/CDeviceProfileUI.h"
#include "panels/CLightControlUI.h"
#include "panels/CSelectPanelUI.h"
#include "panels/LightRequests.h"
#include "sim/DevicePresets.h"
#include "sim/VirtualDevice.h"
#include "support/RunUntil.h"
#include "support/TempFolder.h"
#include "ui/controls/CComboUI.h"
#include "ui/controls/COptionUI.h"
#include "ui/core/CControlFactory.h"
#include "ui/core/CResourceManager.h"
#include "ui/render/CCairoRenderContext.h"
#include "ui/render/CImageCache.h"
#include "ui/render/CWindowPainter.h"
#include "ui/render/PrivateFont.h"
#include "ui/testing/CHeadlessWindowUI.h"
#include "ui/testing/CUiTestDriver.h"

namespace p905 {
namespace {

using ::testing::ElementsAreArray;
using sim::Connection;
using sim::MemoryRegion;
using sim::Packet;

// The upper bound, in milliseconds, on every wait for the page, the writer or a connection.
constexpr uint32_t kBoundMs = 20000;
// The page's size at 96 DPI. Build scales it by dpi / 96, so 144 DPI gives a 1200 x 660 window.
constexpr int kPageWidth = 800;
constexpr int kPageHeight = 440;
// The controls the skin's picture and panels need. SetUp registers them with the factory and
// TearDown removes them, so no test leaves them behind.
constexpr const ControlClass* kPictureClasses[] = {&CSelectPanelUI::kControlClass, &CDeviceKeyButtonUI::kControlClass,
                                                   &CDeviceProfileUI::kControlClass, &CLightControlUI::kControlClass};

// The pad page whose light steps the test drives.
class SteppedPadPage : public CTorvaneMousePadDevice {
public:
    // Runs one light step with the page's current settings, on the calling thread. Connect stops
    // the page's own light thread, so only this moves the lights.
    void Step() { RunLightStep(CurrentLightSettings()); }
};

class PageCallback : public IDialogBuilderCallback {
public:
    CControlUI* CreateControl(std::string_view name) override {
        // Only the page's element gets the steppable subclass, which Build's dynamic_cast depends
        // on. Any other name returns null from this callback.
        return name == "TorvaneMousePadDevice" ? new SteppedPadPage() : nullptr;
    }
};

// Hands the window's notifications to the page as the main window routes
// them: the lighting panel's into the page's light info, the rest to the page.
class Router : public INotifyUI {
public:
    explicit Router(SteppedPadPage& page) : page_(page) {}
    void Notify(TNotifyUI& msg) override {
        // The page's own handler sees only the messages that LightRequests::Route does not take.
        if (!LightRequests::Route(msg, &page_)) page_.HandleControlNotify(msg);
    }

private:
    SteppedPadPage& page_;
};

// What one LED spot of the picture shows. StepAndShow sets the intensity to 0 for a spot that is
// off, so unlit spots compare equal whatever colour they hold.
struct SpotLight {
    uint32_t colour;
    uint8_t intensity;
    friend bool operator==(const SpotLight&, const SpotLight&) = default;
};

class PadPageSkinTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Loads the program's fonts once for the whole suite, each prepared under the build root
        // before it is loaded.
        for (size_t i = 0; i < PrivateFont::kProgramFonts.size(); ++i) {
            fonts[i].Prepare(P905_BUILD_ROOT);
            fonts[i].Load(PrivateFont::kProgramFonts[i]);
        }
    }
    static void TearDownTestSuite() {
        // Unloads the fonts in the reverse order of loading.
        for (size_t i = fonts.size(); i-- > 0;) fonts[i].Unload();
    }
    void SetUp() override {
        // Routes HID access to virtual devices before any page or channel opens one.
        VirtualHidBus::Enable(true);
        // Saved so TearDown can put back the resource path that other suites use.
        oldResourcePath_ = CPaintManagerUI::GetResourcePath();
        CPaintManagerUI::SetResourcePath(std::string(P905_SKIN_ROOT) + "/");
        // English texts, so mode names such as "Wave" can be compared.
        CResourceManager::GetInstance().LoadLanguage("lan_en.xml");
        // Cleared so images cached at another DPI or skin root are not reused.
        CImageCache::Instance().Clear();
        for (const ControlClass* entry : kPictureClasses) {
            CControlFactory::GetInstance().RegistControl(entry->className, entry->create);
        }
    }
    void TearDown() override {
        // The router is unhooked from the manager before the window goes. The null check lets
        // TearDown run twice: the rendering test calls it itself, and the framework calls it again
        // at the end.
        if (router_) window_->Manager().RemoveNotifier(router_.get());
        router_.reset();
        window_.reset();
        devices_.clear();
        for (const ControlClass* entry : kPictureClasses) CControlFactory::GetInstance().Unregister(entry->className);
        CPaintManagerUI::SetResourcePath(oldResourcePath_);
        CImageCache::Instance().Clear();
        VirtualHidBus::Instance().UnplugAll();
        VirtualHidBus::Enable(false);
    }

    SteppedPadPage& Build(int dpi = 96, std::vector<std::string>* skipped = nullptr) {
        // The window's pixel size grows with dpi, so the layout stays the same in 96-DPI units.
        window_ = std::make_unique<CHeadlessWindowUI>(kPageWidth * dpi / 96, kPageHeight * dpi / 96);
        window_->Manager().SetDPI(dpi);
        window_->Build(R"(<Window><Font id="0" name="P905 UI Sans,Noto Sans CJK SC" size="13" default="true"/>
                          <VerticalLayout><TorvaneMousePadDevice name="pad_page"/></VerticalLayout></Window>)",
                       &callback_);
        page_ = dynamic_cast<SteppedPadPage*>(window_->Manager().FindControl("pad_page"));
        // Any skin element that could not be made into a control is added to skipped, when skipped
        // is given.
        EXPECT_TRUE(page_->BuildSkin(window_->Manager(), nullptr, skipped));
        page_->Profile().SetDefaultProfilePath(std::string(P905_DEFAULT_DATA_DIR) + "/MousePad.Json");
        // The profile lives in this test's temporary folder, so no run sees another run's profile.
        page_->SetProfileLocation(folder_.Path(), "profile1");
        page_->SetLightListPath(std::string(P905_DEFAULT_DATA_DIR) + "/default_light.json");
        page_->InitPage();
        router_ = std::make_unique<Router>(*page_);
        // Added only after InitPage, so messages sent while the page initialises never reach the
        // router.
        window_->Manager().AddNotifier(router_.get());
        return *page_;
    }
    // Plugs the pad, connects the page, and stops its light thread: the test steps the lights.
    sim::VirtualDevice& Plug() {
        // The pad lives in devices_ until TearDown, after the window is destroyed, so the page
        // never outlives its device.
        devices_.push_back(std::make_unique<sim::VirtualDevice>(sim::DevicePresets::MousePad()));
        sim::VirtualDevice& pad = *devices_.back();
        EXPECT_TRUE(pad.Plug(Connection::Cable));
        return pad;
    }
    void Connect() {
        // Plugs a pad only when none is plugged yet. This way a test that prepared the pad's
        // memory through Plug connects that same pad.
        sim::VirtualDevice& pad = devices_.empty() ? Plug() : *devices_.back();
        test::OpenCommandInterface(page_->Channel(), pad, Connection::Cable);
        page_->Connect();
        // Bounded by kBoundMs. A failed assertion returns from Connect before the light thread is
        // stopped.
        ASSERT_TRUE(test::RunUntil([this] { return !page_->IsConnecting(); }, kBoundMs));
        // With the thread stopped, the pictures change only through Step, so consecutive frames
        // are predictable.
        page_->StopLightThread();
    }
    void SetMode(uint8_t mode, uint8_t multiColour) {
        // Starts from the page's current light info, so fields not set here keep their values.
        LightInfoRecord light = page_->GetLightInfo();
        light.selectItem = mode;
        light.brightness = 4;
        light.speed = 2;
        light.effectOption = 1;
        light.multiColor = multiColour;
        light.red = 0x3D;
        light.green = 0x8B;
        light.blue = 0xFF;
        page_->SetLightInfo(light);
    }
    // What the picture's spots show after a step and a frame push.
    std::vector<SpotLight> StepAndShow() {
        page_->Step();
        // A step alone does not change the spots; the pushed frame is what the LED buttons show.
        page_->PushLedFrame();
        std::vector<SpotLight> spots;
        for (int i = 0; i < CTorvaneMousePadDevice::kLedCount; ++i) {
            auto* spot = dynamic_cast<CDeviceKeyButtonUI*>(page_->LedButton(i));
            // An empty result makes the caller's size check fail instead of crashing on a missing
            // spot.
            if (spot == nullptr) return {};
            spots.push_back({spot->GetLightColour(), spot->IsLightOn() ? spot->GetLightIntensity() : uint8_t{0}});
        }
        return spots;
    }

    // Static so the fonts stay loaded from the suite's setup to its teardown, across every test.
    static inline std::array<PrivateFont, PrivateFont::kProgramFonts.size()> fonts;
    std::string oldResourcePath_;
    test::TempFolder folder_;
    PageCallback callback_;
    std::vector<std::unique_ptr<sim::VirtualDevice>> devices_;
    std::unique_ptr<CHeadlessWindowUI> window_;
    // Owned by the window, so it must not be used after window_ is reset.
    SteppedPadPage* page_ = nullptr;
    std::unique_ptr<Router> router_;
};

TEST_F(PadPageSkinTest, SkinHoldsThePictureAndThePanelsOfThePage) {
    std::vector<std::string> skipped;
    SteppedPadPage& page = Build(96, &skipped);
    // The message is streamed only when the expectation fails, so front() is called only on a
    // non-empty list.
    EXPECT_TRUE(skipped.empty()) << skipped.front() << " is no control";
    for (const char* name : {"SelectPanel", "DeviceProfileItem", "LightControlItem", "device_function_switch",
                             "deng_Op_tab"}) {
        EXPECT_NE(window_->Manager().FindControl(name), nullptr) << name;
    }
    for (int i = 0; i < CTorvaneMousePadDevice::kLedCount; ++i) EXPECT_NE(page.LedButton(i), nullptr) << i;
    EXPECT_EQ(page.LedCount(), 15u);
}

TEST_F(PadPageSkinTest, LightingPanelChoicesReachThePadButNotItsDirectionNorItsOwnBytes) {
    SteppedPadPage& page = Build();
    auto* modes = dynamic_cast<CComboUI*>(window_->Manager().FindControl("light_combo_modeSelect"));
    ASSERT_NE(modes, nullptr);
    // Nine entries, from the page's light list file.
    ASSERT_EQ(modes->GetCount(), 9) << "the pad's modes from the light-mode list";
    EXPECT_EQ(modes->GetItemAt(0)->GetText(), "Wave");
    EXPECT_EQ(modes->GetItemAt(7)->GetText(), "Ripple");
    // The sixth mode is present in the list but hidden from the user.
    EXPECT_FALSE(modes->GetItemAt(5)->IsVisible());

    // The pad holds direction 3 and device-defined bytes of its own before the page reads it.
    sim::VirtualDevice& pad = Plug();
    std::vector<uint8_t> own(12);
    // Twelve recognisable bytes, 0xC0 to 0xCB, at settings offsets 9-20. The page must write them
    // back unchanged.
    for (size_t i = 0; i < own.size(); ++i) own[i] = static_cast<uint8_t>(0xC0 + i);
    ASSERT_TRUE(pad.Firmware().Write(MemoryRegion::Settings, 9, own));
    // Direction 3 at offset 4. The panel's direction choices must not replace it.
    ASSERT_TRUE(pad.Firmware().Write(MemoryRegion::Settings, 4, std::vector<uint8_t>{3}));
    Connect();
    EXPECT_EQ(modes->GetCurSel(), page.GetLightInfo().selectItem) << "the panel shows the page's mode";

    CUiTestDriver driver(window_->Manager());
    ASSERT_TRUE(driver.SelectComboItem("light_combo_modeSelect", 0));  // the wave: every group enabled
    ASSERT_EQ(driver.MoveSlider("deng_light_slider", 2), 2);
    ASSERT_EQ(driver.MoveSlider("deng_speed_slider", 1), 1);
    ASSERT_TRUE(driver.Click("color_option_5"));
    // The preset's background colour holds 0xRRGGBB, so shifting by 16, by 8 and by 0 gives the
    // red, green and blue bytes the pad expects.
    const uint32_t preset = window_->Manager().FindControl("color_option_5")->GetBkColor();
    // Both directions, the last one to the right (0): neither reaches the pad.
    ASSERT_TRUE(driver.Click("deng_FXL_check"));
    ASSERT_TRUE(page.Writer().WaitIdle(kBoundMs));
    // Clears the traffic after the left direction's write, so only the packets caused by the
    // right-direction click are checked.
    pad.Firmware().ClearTraffic();
    ASSERT_TRUE(driver.Click("deng_FXR_check"));
    ASSERT_TRUE(page.Writer().WaitIdle(kBoundMs));
    // The page keeps the panel's 0, while the pad's byte 4 stays at 3.
    EXPECT_EQ(page.GetLightInfo().effectOption, 0) << "the page keeps the panel's direction";

    // One settings write, bracketed by start (1) and end (2): 21 bytes at offset 0, that is the 9
    // light bytes followed by the pad's 12 own bytes.
    EXPECT_THAT(pad.Firmware().Requests(), ElementsAreArray({Packet{1, 0, 0}, Packet{6, 21, 0}, Packet{2, 0, 0}}));
    std::vector<uint8_t> expected = {
        0,                                   // active profile index, as read
        0,                                   // the wave's code
        2,                                   // brightness
        3,                                   // 4 - speed 1
        3,                                   // direction as read
        0,                                   // a preset colour is a single colour
        static_cast<uint8_t>(preset >> 16),  // red, green, blue of the preset
        static_cast<uint8_t>(preset >> 8),
        static_cast<uint8_t>(preset),
    };
    // Bytes 9-20 are exactly as the pad held them before the page read it.
    expected.insert(expected.end(), own.begin(), own.end());
    EXPECT_THAT(pad.Firmware().Read(MemoryRegion::Settings, 0, 21), ElementsAreArray(expected));

    // A mode chosen later keeps them too.
    ASSERT_TRUE(driver.SelectComboItem("light_combo_modeSelect", 7));
    ASSERT_TRUE(page.Writer().WaitIdle(kBoundMs));
    // Only the mode byte changes; the direction and the pad's own bytes stay as read.
    expected[1] = 7;
    EXPECT_THAT(pad.Firmware().Read(MemoryRegion::Settings, 0, 21), ElementsAreArray(expected));
    EXPECT_EQ(page.CurrentLightSettings().mode, 7);
}

TEST_F(PadPageSkinTest, EachModeAnimatesThePictureOrHoldsItsLight) {
    Build();
    Connect();
    // Modes whose next step shows another picture; multicolour where the mode has colours.
    for (const auto& [mode, multi] : {std::pair<uint8_t, uint8_t>{CTorvaneMousePadDevice::kWave, 1},
                                      {CTorvaneMousePadDevice::kSpectrum, 0},
                                      {CTorvaneMousePadDevice::kBreathing, 0},
                                      {CTorvaneMousePadDevice::kRippleVariant, 1},
                                      {CTorvaneMousePadDevice::kRipple, 1}}) {
        SCOPED_TRACE(int(mode));
        SetMode(mode, multi);
        // Two successive steps must differ for each animated mode, and at least one spot must stay
        // lit after the second.
        const std::vector<SpotLight> first = StepAndShow();
        ASSERT_EQ(first.size(), 15u);
        const std::vector<SpotLight> second = StepAndShow();
        EXPECT_NE(first, second) << "the picture moves on";
        EXPECT_TRUE(std::any_of(second.begin(), second.end(), [](const SpotLight& s) { return s.intensity > 0; }));
    }
    // Static and blink light the whole strip in the user colour (red | blue << 8 | green << 16); off darkens it.
    const uint32_t user = 0x3D | 0xFF << 8 | 0x8B << 16;
    for (const uint8_t mode : {CTorvaneMousePadDevice::kStatic, CTorvaneMousePadDevice::kBlink}) {
        SetMode(mode, 0);
        const std::vector<SpotLight> spots = StepAndShow();
        // All 15 spots show the same colour at full intensity, 255.
        EXPECT_EQ(spots, std::vector<SpotLight>(15, SpotLight{user, 255})) << int(mode);
    }
    SetMode(CTorvaneMousePadDevice::kOff, 0);
    // Off shows colour 0 and intensity 0 on every spot.
    EXPECT_EQ(StepAndShow(), std::vector<SpotLight>(15, SpotLight{0, 0}));
}

TEST_F(PadPageSkinTest, RendersTheConnectedPadWithItsWave) {
    CCairoRenderContext::SetTextLanguage({});
    for (int dpi : {96, 144}) {
        SCOPED_TRACE(dpi);
        // Starts each DPI from a fresh window and image cache. The framework's own TearDown still
        // follows the last pass.
        TearDown();
        SetUp();
        Build(dpi);
        Connect();
        SetMode(CTorvaneMousePadDevice::kWave, 1);
        page_->RefreshPanels();  // the panel shows the light the picture runs
        // Twelve steps move the wave on from its first frame before the page is painted.
        for (int i = 0; i < 12; ++i) StepAndShow();
        CWindowPainter painter(window_->Manager());
        painter.Paint();
        // One PNG per DPI in the build root, named after the DPI.
        EXPECT_TRUE(painter.SavePng(std::string(P905_BUILD_ROOT) + "/mouse-pad-page-" + std::to_string(dpi) + ".png").ok());
    }
}

}  // namespace
}  // namespace p905
