// The mouse pad page built from its skin in a headless window against the
// virtual pad: the picture's 15 LED spots, each lighting mode animating
// them, and the page rendered (the pictures in docs/images come from here).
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
#include "panels/CSelectPanelUI.h"
#include "sim/DevicePresets.h"
#include "sim/VirtualDevice.h"
#include "support/RunUntil.h"
#include "support/TempFolder.h"
#include "ui/core/CControlFactory.h"
#include "ui/core/CResourceManager.h"
#include "ui/render/CCairoRenderContext.h"
#include "ui/render/CImageCache.h"
#include "ui/render/CWindowPainter.h"
#include "ui/render/PrivateFont.h"
#include "ui/testing/CHeadlessWindowUI.h"

namespace p905 {
namespace {

using sim::Connection;

constexpr uint32_t kBoundMs = 20000;
constexpr int kPageWidth = 800;
constexpr int kPageHeight = 440;
constexpr const ControlClass* kPictureClasses[] = {&CSelectPanelUI::kControlClass, &CDeviceKeyButtonUI::kControlClass,
                                                   &CDeviceProfileUI::kControlClass};

// The pad page whose light steps the test drives.
class SteppedPadPage : public CTorvaneMousePadDevice {
public:
    void Step() { RunLightStep(CurrentLightSettings()); }
};

class PageCallback : public IDialogBuilderCallback {
public:
    CControlUI* CreateControl(std::string_view name) override {
        return name == "TorvaneMousePadDevice" ? new SteppedPadPage() : nullptr;
    }
};

struct SpotLight {
    uint32_t colour;
    uint8_t intensity;
    friend bool operator==(const SpotLight&, const SpotLight&) = default;
};

class PadPageSkinTest : public ::testing::Test {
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
        window_.reset();
        devices_.clear();
        for (const ControlClass* entry : kPictureClasses) CControlFactory::GetInstance().Unregister(entry->className);
        CPaintManagerUI::SetResourcePath(oldResourcePath_);
        CImageCache::Instance().Clear();
        VirtualHidBus::Instance().UnplugAll();
        VirtualHidBus::Enable(false);
    }

    SteppedPadPage& Build(int dpi = 96, std::vector<std::string>* skipped = nullptr) {
        window_ = std::make_unique<CHeadlessWindowUI>(kPageWidth * dpi / 96, kPageHeight * dpi / 96);
        window_->Manager().SetDPI(dpi);
        window_->Build(R"(<Window><Font id="0" name="P905 UI Sans,Noto Sans CJK SC" size="13" default="true"/>
                          <VerticalLayout><TorvaneMousePadDevice name="pad_page"/></VerticalLayout></Window>)",
                       &callback_);
        page_ = dynamic_cast<SteppedPadPage*>(window_->Manager().FindControl("pad_page"));
        EXPECT_TRUE(page_->BuildSkin(window_->Manager(), nullptr, skipped));
        page_->Profile().SetDefaultProfilePath(std::string(P905_DEFAULT_DATA_DIR) + "/MousePad.Json");
        page_->SetProfileLocation(folder_.Path(), "profile1");
        page_->SetLightListPath(std::string(P905_DEFAULT_DATA_DIR) + "/default_light.json");
        page_->InitPage();
        return *page_;
    }
    // Plugs the pad, connects the page, and stops its light thread: the test steps the lights.
    void Connect() {
        devices_.push_back(std::make_unique<sim::VirtualDevice>(sim::DevicePresets::MousePad()));
        sim::VirtualDevice& pad = *devices_.back();
        EXPECT_TRUE(pad.Plug(Connection::Cable));
        test::OpenCommandInterface(page_->Channel(), pad, Connection::Cable);
        page_->Connect();
        ASSERT_TRUE(test::RunUntil([this] { return !page_->IsConnecting(); }, kBoundMs));
        page_->StopLightThread();
    }
    void SetMode(uint8_t mode, uint8_t multiColour) {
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
        page_->PushLedFrame();
        std::vector<SpotLight> spots;
        for (int i = 0; i < CTorvaneMousePadDevice::kLedCount; ++i) {
            auto* spot = dynamic_cast<CDeviceKeyButtonUI*>(page_->LedButton(i));
            if (spot == nullptr) return {};
            spots.push_back({spot->GetLightColour(), spot->IsLightOn() ? spot->GetLightIntensity() : uint8_t{0}});
        }
        return spots;
    }

    static inline std::array<PrivateFont, PrivateFont::kProgramFonts.size()> fonts;
    std::string oldResourcePath_;
    test::TempFolder folder_;
    PageCallback callback_;
    std::vector<std::unique_ptr<sim::VirtualDevice>> devices_;
    std::unique_ptr<CHeadlessWindowUI> window_;
    SteppedPadPage* page_ = nullptr;
};

TEST_F(PadPageSkinTest, SkinHoldsThePictureAndThePanelsOfThePage) {
    std::vector<std::string> skipped;
    SteppedPadPage& page = Build(96, &skipped);
    EXPECT_TRUE(skipped.empty()) << skipped.front() << " is no control";
    for (const char* name : {"SelectPanel", "DeviceProfileItem", "LightControlItem", "device_function_switch",
                             "deng_Op_tab"}) {
        EXPECT_NE(window_->Manager().FindControl(name), nullptr) << name;
    }
    for (int i = 0; i < CTorvaneMousePadDevice::kLedCount; ++i) EXPECT_NE(page.LedButton(i), nullptr) << i;
    EXPECT_EQ(page.LedCount(), 15u);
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
        EXPECT_EQ(spots, std::vector<SpotLight>(15, SpotLight{user, 255})) << int(mode);
    }
    SetMode(CTorvaneMousePadDevice::kOff, 0);
    EXPECT_EQ(StepAndShow(), std::vector<SpotLight>(15, SpotLight{0, 0}));
}

TEST_F(PadPageSkinTest, RendersTheConnectedPadWithItsWave) {
    CCairoRenderContext::SetTextLanguage({});
    for (int dpi : {96, 144}) {
        SCOPED_TRACE(dpi);
        TearDown();
        SetUp();
        Build(dpi);
        Connect();
        SetMode(CTorvaneMousePadDevice::kWave, 1);
        for (int i = 0; i < 12; ++i) StepAndShow();
        CWindowPainter painter(window_->Manager());
        painter.Paint();
        EXPECT_TRUE(painter.SavePng(std::string(P905_BUILD_ROOT) + "/mouse-pad-page-" + std::to_string(dpi) + ".png").ok());
    }
}

}  // namespace
}  // namespace p905
