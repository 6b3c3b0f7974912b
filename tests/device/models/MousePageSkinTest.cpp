// The mouse page built from its skin in a headless window against the
// virtual mouse: every control the page drives is there, a slider move
// reaches the device's memory and the profile file, a burst of moves costs a
// few writes while the UI thread keeps going, and the page renders with the
// mouse's values (the pictures in docs/images come from here).
#include <gtest/gtest.h>

#include <filesystem>

#include <array>
#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "OpenCommandInterface.h"
#include "device/hid/DeviceKinds.h"
#include "device/hid/VirtualHidBus.h"
#include "device/models/CTorvaneMouseDevice.h"
#include "panels/CDeviceKeyButtonUI.h"
#include "panels/CDeviceProfileUI.h"
#include "panels/CKeySetControlUI.h"
#include "panels/CLightControlUI.h"
#include "panels/LightRequests.h"
#include "panels/CMacroControlUI.h"
#include "macros/MacroDocument.h"
#include "macros/MacroStore.h"
#include "ui/controls/CProgressUI.h"
#include "panels/CSelectPanelUI.h"
#include "platform/Clock.h"
#include "profiles/JsonDocument.h"
#include "profiles/ProfileNames.h"
#include "sim/DevicePresets.h"
#include "sim/VirtualDevice.h"
#include "support/RunUntil.h"
#include "support/TempFolder.h"
#include "ui/controls/CColorPaletteUI.h"
#include "ui/controls/CComboUI.h"
#include "ui/controls/CEditUI.h"
#include "ui/controls/COptionUI.h"
#include "ui/controls/CSliderUI.h"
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

// An upper bound in milliseconds for every wait on the device, the writer or the page's connect.
constexpr uint32_t kBoundMs = 20000;
// The page area size at 96 DPI. Build scales both sides by dpi / 96, so 144 DPI gives 1200 x 660.
constexpr int kPageWidth = 800;
constexpr int kPageHeight = 440;
// The page's own control classes. SetUp registers each one with the control factory so the skin
// can create them, and TearDown unregisters them again.
constexpr const ControlClass* kPictureClasses[] = {&CSelectPanelUI::kControlClass, &CDeviceKeyButtonUI::kControlClass,
                                                   &CDeviceProfileUI::kControlClass, &CKeySetControlUI::kControlClass,
                                                   &CLightControlUI::kControlClass,
                                                   &CMacroControlUI::kControlClass};

// The builder asks this callback for unknown tags. Only "TorvaneMouseDevice" yields a control, and
// Build then looks it up as "mouse_page".
class PageCallback : public IDialogBuilderCallback {
public:
    CControlUI* CreateControl(std::string_view name) override {
        return name == "TorvaneMouseDevice" ? new CTorvaneMouseDevice() : nullptr;
    }
};

// Hands the window's notifications to the page, as the main window routes
// them: the lighting panel's into the page's light info, the rest to the page.
class Router : public INotifyUI {
public:
    explicit Router(CTorvaneMouseDevice& page) : page_(page) {}
    // When LightRequests::Route returns true it has handled the notification. Only notifications
    // it does not handle reach the page's own handler.
    void Notify(TNotifyUI& msg) override {
        if (!LightRequests::Route(msg, &page_)) page_.HandleControlNotify(msg);
    }

private:
    CTorvaneMouseDevice& page_;
};

// How long messages posted to the UI thread wait there: a thread posts one
// every few milliseconds with its time, the UI thread notes the longest wait.
class WaitProbe : private IMessageTarget {
public:
    // The window handle is created before the thread starts, so every PostMessage from the thread
    // has a valid target.
    WaitProbe() : window_(CreateWindowHandle(this)) {
        thread_ = std::thread([this] {
            while (!stop_) {
                // The post time travels in WParam, and HandleMessage subtracts it from the time
                // the message is handled, so the measured wait covers the whole time spent queued
                // on the UI thread.
                PostMessage(window_, WM_USER, static_cast<WParam>(Clock::TickCount64()), 0);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    // Stop runs first so that no post can reach the window handle after it is destroyed.
    ~WaitProbe() override {
        Stop();
        DestroyWindowHandle(window_);
    }
    // The thread is joined before pumping, so the messages it posted last are also handled and
    // counted in the longest wait. Stop can run twice: the second join is skipped because the
    // thread is no longer joinable.
    void Stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        PumpPendingMessages();
    }
    uint64_t LongestWaitMs() const { return longest_; }

private:
    LResult HandleMessage(uint32_t msg, WParam wParam, LParam) override {
        // The longest wait seen so far. It is read only after Stop, once the posting thread has
        // been joined.
        if (msg == WM_USER) longest_ = std::max<uint64_t>(longest_, Clock::TickCount64() - wParam);
        return 0;
    }
    WindowHandle window_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    uint64_t longest_ = 0;
};

// Each test builds the page, optionally plugs a virtual mouse, and drives the controls. Profile
// files go to a temporary folder, and global resource, image cache and factory state is restored
// in TearDown.
class MousePageSkinTest : public ::testing::Test {
protected:
    // The program fonts are loaded once for the whole suite, because every picture and glyph count
    // depends on them.
    static void SetUpTestSuite() {
        for (size_t i = 0; i < PrivateFont::kProgramFonts.size(); ++i) {
            fonts[i].Prepare(P905_BUILD_ROOT);
            fonts[i].Load(PrivateFont::kProgramFonts[i]);
        }
    }
    static void TearDownTestSuite() {
        // Fonts are unloaded in the reverse of their load order.
        for (size_t i = fonts.size(); i-- > 0;) fonts[i].Unload();
    }
    void SetUp() override {
        VirtualHidBus::Enable(true);
        // The old resource path is kept so that TearDown can restore it for whatever runs after
        // this suite.
        oldResourcePath_ = CPaintManagerUI::GetResourcePath();
        CPaintManagerUI::SetResourcePath(std::string(P905_SKIN_ROOT) + "/");
        CResourceManager::GetInstance().LoadLanguage("lan_en.xml");
        // The image cache is cleared so no picture loaded from another resource path is reused
        // here.
        CImageCache::Instance().Clear();
        for (const ControlClass* entry : kPictureClasses) {
            CControlFactory::GetInstance().RegistControl(entry->className, entry->create);
        }
    }
    // The router is detached only if a page was built. The window, and the page inside it, goes
    // before the virtual devices the page talks to. Tests that loop over connections call TearDown
    // and SetUp themselves to start each pass afresh.
    void TearDown() override {
        if (page_ != nullptr) window_->Manager().RemoveNotifier(router_.get());
        window_.reset();
        devices_.clear();
        for (const ControlClass* entry : kPictureClasses) CControlFactory::GetInstance().Unregister(entry->className);
        CPaintManagerUI::SetResourcePath(oldResourcePath_);
        CImageCache::Instance().Clear();
        VirtualHidBus::Instance().UnplugAll();
        VirtualHidBus::Enable(false);
    }

    // The page in a window of the main window's page area size, built from its skin.
    CTorvaneMouseDevice& Build(int dpi = 96, std::vector<std::string>* skipped = nullptr) {
        // The window size is scaled by dpi / 96: at 144 DPI it is 1200 x 660.
        window_ = std::make_unique<CHeadlessWindowUI>(kPageWidth * dpi / 96, kPageHeight * dpi / 96);
        window_->Manager().SetDPI(dpi);
        window_->Build(R"(<Window><Font id="0" name="P905 UI Sans,Noto Sans CJK SC" size="13" default="true"/>
                          <VerticalLayout><TorvaneMouseDevice name="mouse_page"/></VerticalLayout></Window>)",
                       &callback_);
        page_ = dynamic_cast<CTorvaneMouseDevice*>(window_->Manager().FindControl("mouse_page"));
        // Names in the skin that are not controls are collected in skipped when the caller passes
        // a vector.
        EXPECT_TRUE(page_->BuildSkin(window_->Manager(), nullptr, skipped));
        // The default profile, the profile folder and the light list are set before InitPage,
        // which uses them to set up the page.
        page_->Profile().SetDefaultProfilePath(std::string(P905_DEFAULT_DATA_DIR) + "/mouse.Json");
        page_->SetProfileLocation(folder_.Path(), "profile1");
        page_->SetLightListPath(std::string(P905_DEFAULT_DATA_DIR) + "/default_light.json");
        page_->InitPage();
        // The router is attached last, so notifications reach a page that is already set up.
        router_ = std::make_unique<Router>(*page_);
        window_->Manager().AddNotifier(router_.get());
        return *page_;
    }
    // Plugs the mouse, opens the page's command interface and connects the page.
    sim::VirtualDevice& Connect(Connection connection, uint16_t sensor = 0x3104) {
        // The devices are owned by the fixture, so the returned reference stays valid until
        // TearDown clears the list.
        devices_.push_back(std::make_unique<sim::VirtualDevice>(sim::DevicePresets::Mouse(sensor)));
        sim::VirtualDevice& mouse = *devices_.back();
        EXPECT_TRUE(mouse.Plug(connection));
        // The page's channel is tied to the plugged mouse for this connection before Connect
        // starts the page's read. RunUntil then waits up to kBoundMs for that read to finish.
        test::OpenCommandInterface(page_->Channel(), mouse, connection);
        page_->Connect();
        EXPECT_TRUE(test::RunUntil([this] { return !page_->IsConnecting(); }, kBoundMs));
        return mouse;
    }
    template <typename T>
    T* Control(const std::string& name) {
        // Returns nullptr when no control has that name or the control is not a T.
        return dynamic_cast<T*>(window_->Manager().FindControl(name));
    }
    // The stage's step index as the device's memory holds it (profile 0's block).
    static int DeviceStageIndex(sim::VirtualDevice& mouse, int stage) {
        // Each stage takes 9 bytes after a 14-byte start, and the index sits 2 bytes into the
        // stage, low byte first. Stage 2, for example, is read at 14 + 18 + 2 = 34, and stage 0 at
        // 16.
        const std::vector<uint8_t> b = mouse.Firmware().Read(MemoryRegion::Settings, 14 + 9 * stage + 2, 2);
        return b[0] | b[1] << 8;
    }
    // The light bytes of profile 0's settings block on the device.
    static uint8_t DeviceLightByte(sim::VirtualDevice& mouse, size_t offset) {
        return mouse.Firmware().Read(MemoryRegion::Settings, offset, 1)[0];
    }
    Json::Value ProfileLight() {
        // The file is named after the page's current profile and is read afresh, so a check sees
        // what was actually written to disk.
        return JsonDocument::LoadJsonDocument(folder_.File(page_->GetProfileName() + ".Json"))["Device"][0]["LightInfo"];
    }
    int ProfileStageIndex(int stage) {
        const Json::Value doc = JsonDocument::LoadJsonDocument(folder_.File(page_->GetProfileName() + ".Json"));
        return doc["Device"][0]["DPIStages"]["StageDPIs"][stage]["StageDPIX"].asInt();
    }

    static inline std::array<PrivateFont, PrivateFont::kProgramFonts.size()> fonts;
    std::string oldResourcePath_;
    test::TempFolder folder_;
    PageCallback callback_;
    std::vector<std::unique_ptr<sim::VirtualDevice>> devices_;
    std::unique_ptr<CHeadlessWindowUI> window_;
    // Set by Build and cleared by the test that destroys the window itself, so that TearDown does
    // not touch the router of a page that is gone.
    CTorvaneMouseDevice* page_ = nullptr;
    std::unique_ptr<Router> router_;
};

TEST_F(MousePageSkinTest, SkinHoldsEveryControlThePageDrives) {
    std::vector<std::string> skipped;
    CTorvaneMouseDevice& page = Build(96, &skipped);
    // The streamed message is evaluated only when the check fails, so front() is only called on a
    // vector that is not empty.
    EXPECT_TRUE(skipped.empty()) << skipped.front() << " is no control";
    std::vector<std::string> names = {"Anti_Shake_combo_timeSelect", "ble_sleep1_combo", "ble_sleep2_combo",
                                      "device_sleep1_combo", "device_sleep2_combo", "pointer_speed_slider",
                                      "pointer_precision_check", "scrolls_page_check", "scroll_speed_slider",
                                      "double_click_slider", "device_function_switch", "device_key_function_switch",
                                      "DeviceProfileItem", "LightControlItem", "KeySetControlItem", "ShootControlItem",
                                      "MacroControlItem"};
    // Each DPI row has seven controls per prefix, numbered 0 to 6.
    for (const char* prefix : {"DPI_slider_", "DPI_edit_", "DPI_enable_check_", "DPI_select_check_",
                               "DPI_color_option_", "DPI_layout_"}) {
        for (int i = 0; i < 7; ++i) names.push_back(prefix + std::to_string(i));
    }
    for (int i = 0; i < 5; ++i) names.push_back("polling_rate_option_" + std::to_string(i));
    for (const char* prefix : {"Silent_Altitude_option_", "Linear_Calibration_option_", "Ripple_option_"}) {
        for (int i = 0; i < 2; ++i) names.push_back(prefix + std::to_string(i));
    }
    // Nine profile tabs, named by ProfileNames::OptionTab for 1 to 9.
    for (int n = 1; n <= 9; ++n) names.emplace_back(ProfileNames::OptionTab(n));
    for (const std::string& name : names) EXPECT_NE(window_->Manager().FindControl(name), nullptr) << name;
    // The picture: 11 buttons and 15 LEDs in the "SelectPanel".
    for (int i = 0; i < CTorvaneMouseDevice::kStandardButtons; ++i) EXPECT_NE(page.KeyButton(i), nullptr) << i;
    for (int i = 0; i < CTorvaneMouseDevice::kLedCount; ++i) EXPECT_NE(page.LedButton(i), nullptr) << i;
    EXPECT_EQ(page.LedCount(), 15u);
}

TEST_F(MousePageSkinTest, OptionTabsShowTheirPanelsByCableAndThroughTheReceiver) {
    CTorvaneMouseDevice& page = Build();
    CUiTestDriver driver(window_->Manager());
    auto* functions = Control<CTabLayoutUI>("device_function_switch");
    auto* keys = Control<CTabLayoutUI>("device_key_function_switch");
    // For each device kind and tab, the expected selection of the function switch and, where it
    // matters, of the key switch.
    struct Case {
        uint8_t kind;
        const char* tab;
        int functionPage;
        int keyPage;  // -1: not looked at
    };
    const Case cases[] = {
        {kKindMouseCable, "cursor_Op_tab", 2, -1},   {kKindMouseCable, "system_Op_tab", 3, -1},
        {kKindMouseReceiver, "system_Op_tab", 3, -1}, {kKindMouseCable, "key_Op_tab", 0, 1},
        {kKindMouseReceiver, "deng_Op_tab", 0, 0},    {kKindMouseCable, "macro_Op_tab", 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tab) + " kind " + std::to_string(c.kind));
        SupportedDeviceRow row;
        row.kind = c.kind;
        page.BindIdentity(row);
        // Tab 9 is selected first so that the click has to change the selection, and a page
        // already on the tab cannot pass by accident.
        page.SetFunctionTab(9);  // away from the tab under test
        ASSERT_TRUE(driver.Click(c.tab));
        EXPECT_EQ(functions->GetCurSel(), c.functionPage);
        if (c.keyPage >= 0) {
            EXPECT_EQ(keys->GetCurSel(), c.keyPage);
        }
        EXPECT_TRUE(Control<COptionUI>(c.tab)->IsSelected());
    }
}

TEST_F(MousePageSkinTest, SliderMoveReachesTheMouseAndTheProfileFile) {
    for (Connection connection : {Connection::Cable, Connection::Receiver}) {
        SCOPED_TRACE(connection == Connection::Cable ? "cable" : "receiver");
        // TearDown and SetUp give each connection a fresh page, profile folder and device bus.
        TearDown();
        SetUp();
        CTorvaneMouseDevice& page = Build();
        sim::VirtualDevice& mouse = Connect(connection);
        page.SetFunctionTab(5);
        CUiTestDriver driver(window_->Manager());
        driver.Pump();
        const int before = DeviceStageIndex(mouse, 2);
        // MoveSlider returns the value the slider actually reached, which can differ from the
        // value asked for, so the checks use reached.
        const int reached = driver.MoveSlider("DPI_slider_2", before + 20);
        ASSERT_GT(reached, before);
        // The write to the mouse runs on the page's writer. WaitIdle waits until it has finished
        // before the device memory and the profile file are read.
        ASSERT_TRUE(page.Writer().WaitIdle(kBoundMs));
        EXPECT_EQ(DeviceStageIndex(mouse, 2), reached);
        EXPECT_EQ(ProfileStageIndex(2), reached);
        EXPECT_EQ(Control<CEditUI>("DPI_edit_2")->GetText(), std::to_string(page.Scale().Resolution(reached)));

        // The edit box the other way: 1000 DPI is index 14 on this sensor.
        ASSERT_TRUE(driver.TypeText("DPI_edit_4", "", CUiTestDriver::Leave::Stay));
        // The text is cleared after the focus arrives, so the typed "1000" is the whole of the
        // field's text when Return commits it.
        Control<CEditUI>("DPI_edit_4")->SetText("");
        ASSERT_TRUE(driver.TypeText("DPI_edit_4", "1000", CUiTestDriver::Leave::Return));
        ASSERT_TRUE(page.Writer().WaitIdle(kBoundMs));
        EXPECT_EQ(Control<CSliderUI>("DPI_slider_4")->GetValue(), 14);
        EXPECT_EQ(DeviceStageIndex(mouse, 4), 14);
        EXPECT_EQ(ProfileStageIndex(4), 14);
    }
}

TEST_F(MousePageSkinTest, VolumeUpOnButton4ReachesTheMouseAndTheProfileFile) {
    for (Connection connection : {Connection::Cable, Connection::Receiver}) {
        SCOPED_TRACE(connection == Connection::Cable ? "cable" : "receiver");
        TearDown();
        SetUp();
        // Each connection starts from the defaults: no profile list, no profile.
        for (const auto& entry : std::filesystem::directory_iterator(folder_.Path())) std::filesystem::remove_all(entry.path());
        CTorvaneMouseDevice& page = Build();
        sim::VirtualDevice& mouse = Connect(connection);
        // The key slot that button 4 uses in the device's key block. kNoKey would mean the button
        // has none.
        const uint8_t key = page.ButtonKeys()[4];
        ASSERT_NE(key, CTorvaneMouseDevice::kNoKey);
        // A snapshot of the whole key block, 3 bytes per key, taken before the change so the check
        // below can show that only one key moved.
        const std::vector<uint8_t> before = mouse.Firmware().Read(MemoryRegion::KeyBlock, 0, 3 * page.InfoBlock().KeyCount());
        CUiTestDriver driver(window_->Manager());
        driver.Pump();
        ASSERT_TRUE(driver.Click("key_4"));
        ASSERT_TRUE(Control<CControlUI>("keyset_layout")->IsVisible());
        auto* panel = Control<CKeySetControlUI>("KeySetControlItem");
        ASSERT_TRUE(driver.SelectComboItem("keyset_function_combo", panel->FindFunctionItem(KeyFunctionTables::kMedia)));
        ASSERT_TRUE(driver.SelectComboItem("keyset_media_combo", 6));  // Volume Increment
        ASSERT_TRUE(driver.Click("key_butt_prosave"));
        ASSERT_TRUE(page.Writer().WaitIdle(kBoundMs));

        // The button's key holds 30 E9 00; every other key is as it was.
        std::vector<uint8_t> expected = before;
        // The three bytes of key slot `key` start at 3 * key.
        std::copy_n(std::begin({0x30, 0xE9, 0x00}), 3, expected.begin() + 3 * key);
        EXPECT_EQ(mouse.Firmware().Read(MemoryRegion::KeyBlock, 0, expected.size()), expected);
        const Json::Value doc = JsonDocument::LoadJsonDocument(folder_.File(page_->GetProfileName() + ".Json"));
        EXPECT_EQ(doc["Device"][0]["KeyList"][4]["Assignment"].asInt(), 0x30E900);
        // The save button goes disabled once nothing is left unsaved.
        EXPECT_FALSE(Control<CControlUI>("key_butt_prosave")->IsEnabled());
        if (connection == Connection::Cable) {
            CWindowPainter painter(window_->Manager());
            painter.Paint();
            EXPECT_EQ(painter.LastUnknownGlyphCount(), 0);
            EXPECT_TRUE(painter.SavePng(std::string(P905_BUILD_ROOT) + "/mouse-key-panel-96.png").ok());
        }

        // The page shows the stored function when the button is clicked again.
        ASSERT_TRUE(driver.Click("key_0"));  // the only left button: not opened
        EXPECT_EQ(page.SelectedKey(), 4);
        // The combo is moved to 0 so that the second click on key_4 has to put item 6 back from
        // the stored key.
        Control<CComboUI>("keyset_media_combo")->SelectItem(0, false, false);
        ASSERT_TRUE(driver.Click("key_4"));
        EXPECT_EQ(Control<CComboUI>("keyset_media_combo")->GetCurSel(), 6);

        // A profile loaded afresh hides the panel: its record belonged to the profile before.
        page.LoadProfile();
        EXPECT_FALSE(Control<CControlUI>("keyset_layout")->IsVisible());
    }
}

TEST_F(MousePageSkinTest, WholeProfileApplyShowsItsStepsAndThenItsResultUnderThePicture) {
    CTorvaneMouseDevice& page = Build();
    Connect(Connection::Cable);
    auto* layout = Control<CControlUI>("mouse_apply_layout");
    auto* progress = Control<CProgressUI>("mouse_apply_progress");
    ASSERT_NE(layout, nullptr);
    ASSERT_NE(progress, nullptr);
    EXPECT_FALSE(layout->IsVisible());
    // The layout and text show up as soon as the apply starts, before any write has finished. The
    // progress then runs to kProfileApplySteps.
    page.ApplyWholeProfile();
    EXPECT_TRUE(layout->IsVisible());
    EXPECT_EQ(Control<CControlUI>("mouse_apply_text")->GetText(), "Writing the profile to the mouse…");
    EXPECT_EQ(progress->GetValue(), 0);
    ASSERT_TRUE(test::RunUntil([&] { return !page.IsApplyingProfile(); }, kBoundMs));
    EXPECT_EQ(Control<CControlUI>("mouse_apply_text")->GetText(), "Profile written to the mouse");
    EXPECT_EQ(progress->GetValue(), CTorvaneUSBDevice::kProfileApplySteps);
    CWindowPainter painter(window_->Manager());
    painter.Paint();
    EXPECT_EQ(painter.LastUnknownGlyphCount(), 0);
    EXPECT_TRUE(painter.SavePng(std::string(P905_BUILD_ROOT) + "/mouse-page-apply-96.png").ok());
}

TEST_F(MousePageSkinTest, QuickMovesCostAFewWritesAndTheUiThreadNeverWaits) {
    CTorvaneMouseDevice& page = Build();
    sim::VirtualDevice& mouse = Connect(Connection::Cable);
    page.SetFunctionTab(5);
    CUiTestDriver driver(window_->Manager());
    driver.Pump();
    // A slow mouse: what one settings write costs it.
    mouse.Firmware().SetReportTime(300);
    const uint64_t start = Clock::TickCount64();
    // One direct write, timed as the baseline that the bounds below scale by. It must report
    // exactly one write.
    ASSERT_EQ(page.WriteSettingsBlock(MouseSettingsBlock::Build(page.Settings(), 0), 0), 1);
    const uint64_t oneWriteMs = Clock::TickCount64() - start;
    // Traffic is cleared so that only the requests caused by the moves are counted.
    mouse.Firmware().ClearTraffic();

    WaitProbe probe;
    int last = -1;
    const uint64_t movesStart = Clock::TickCount64();
    for (int i = 0; i < 20; ++i) {
        // The slider values go 10, 13, ..., 67. The page is pumped after each move, as a real UI
        // thread would run between moves.
        last = driver.MoveSlider("DPI_slider_3", 10 + 3 * i);
        driver.Pump();
    }
    const uint64_t movesMs = Clock::TickCount64() - movesStart;
    probe.Stop();
    ASSERT_TRUE(page.Writer().WaitIdle(kBoundMs));
    PumpPendingMessages();

    int writes = 0;
    // Each request with code 6 at offset 0 counts as one settings write.
    for (const sim::Packet& packet : mouse.Firmware().Requests()) writes += packet.code == 6 && packet.offset == 0;
    RecordProperty("one_write_ms", std::to_string(oneWriteMs));
    RecordProperty("moves_ms", std::to_string(movesMs));
    RecordProperty("writes", writes);
    RecordProperty("longest_ui_wait_ms", std::to_string(probe.LongestWaitMs()));
    // While the moves go on, one write runs at a time and the moves made
    // meanwhile go out as one write after it: at most one write per write
    // time spent moving, and one more with the latest value.
    EXPECT_GE(writes, 1);
    // For example, 700 ms of moves with a 300 ms write gives a ceiling of (700 + 299) / 300 = 3,
    // plus 2, so at most 5 writes.
    EXPECT_LE(writes, 2 + static_cast<int>((movesMs + oneWriteMs - 1) / oneWriteMs))
        << "20 moves in " << movesMs << " ms, one write takes " << oneWriteMs << " ms";
    EXPECT_EQ(DeviceStageIndex(mouse, 3), last) << "the last write carries the final value";
    EXPECT_EQ(ProfileStageIndex(3), last);
    // The UI thread's longest message wait must stay under half of one write time, which shows the
    // writes do not run on it.
    EXPECT_LT(probe.LongestWaitMs(), oneWriteMs / 2)
        << "a write took " << oneWriteMs << " ms; the UI thread must not wait for one";
}

TEST_F(MousePageSkinTest, ConnectToASlowMouseLeavesTheUiThreadFreeAndShowsTheMousesValues) {
    for (Connection connection : {Connection::Cable, Connection::Receiver}) {
        SCOPED_TRACE(connection == Connection::Cable ? "cable" : "receiver");
        TearDown();
        SetUp();
        CTorvaneMouseDevice& page = Build();
        devices_.push_back(std::make_unique<sim::VirtualDevice>(sim::DevicePresets::Mouse()));
        sim::VirtualDevice& mouse = *devices_.back();
        ASSERT_TRUE(mouse.Plug(connection));
        // Values of the mouse's own, none of them the page's defaults.
        ASSERT_TRUE(mouse.Firmware().WriteByte(MemoryRegion::Settings, MouseSettingsBlock::kReportRate, 3));
        ASSERT_TRUE(mouse.Firmware().WriteByte(MemoryRegion::Settings, MouseSettingsBlock::kActiveStage, 2));
        ASSERT_TRUE(mouse.Firmware().WriteByte(MemoryRegion::Settings, MouseSettingsBlock::kRipple, 1));
        ASSERT_TRUE(mouse.Firmware().WriteByte(MemoryRegion::Settings, MouseSettingsBlock::kDebounce, 2));
        test::OpenCommandInterface(page.Channel(), mouse, connection);
        // The report time is set after the interface is opened, so every exchange of the connect's
        // read pays 150 ms.
        mouse.Firmware().SetReportTime(150);

        WaitProbe probe;
        const uint64_t start = Clock::TickCount64();
        page.Connect();
        ASSERT_TRUE(test::RunUntil([&] { return !page.IsConnecting(); }, kBoundMs));
        const uint64_t connectMs = Clock::TickCount64() - start;
        probe.Stop();

        RecordProperty("connect_ms", std::to_string(connectMs));
        RecordProperty("longest_ui_wait_ms", std::to_string(probe.LongestWaitMs()));
        // At least 5 x 150 = 750 ms, so the read really did wait on the slow mouse while the probe
        // was measuring.
        EXPECT_GE(connectMs, 5u * 150u) << "the reads took the mouse's time";
        // For example, a connect of 1000 ms allows a longest UI wait of just under 250 ms.
        EXPECT_LT(probe.LongestWaitMs(), connectMs / 4)
            << "the connect's reads took " << connectMs << " ms; the UI thread must not wait for them";
        EXPECT_TRUE(Control<COptionUI>("polling_rate_option_3")->IsSelected());
        EXPECT_FALSE(Control<COptionUI>("polling_rate_option_0")->IsSelected());
        EXPECT_TRUE(Control<COptionUI>("DPI_select_check_2")->IsSelected());
        EXPECT_TRUE(Control<COptionUI>("Ripple_option_1")->IsSelected());
        EXPECT_EQ(Control<CComboUI>("Anti_Shake_combo_timeSelect")->GetCurSel(), 2);
        const Json::Value doc = JsonDocument::LoadJsonDocument(folder_.File(page_->GetProfileName() + ".Json"));
        EXPECT_EQ(doc["Device"][0]["ReportStages"]["StageActive"].asInt(), 3) << "the profile file holds them too";
        EXPECT_EQ(doc["Device"][0]["DPIStages"]["StageActive"].asInt(), 2);
        EXPECT_TRUE(page.IsLightThreadRunning());
    }
}

TEST_F(MousePageSkinTest, PageDestroyedWhileItsConnectReadRunsStopsTalkingToTheMouse) {
    CTorvaneMouseDevice& page = Build();
    devices_.push_back(std::make_unique<sim::VirtualDevice>(sim::DevicePresets::Mouse()));
    sim::VirtualDevice& mouse = *devices_.back();
    ASSERT_TRUE(mouse.Plug(Connection::Cable));
    test::OpenCommandInterface(page.Channel(), mouse, Connection::Cable);
    mouse.Firmware().SetReportTime(100);
    page.Connect();
    // The 250 ms sleep covers about two exchanges at 100 ms each, enough for the read to have
    // begun but not finished, which the two assertions confirm.
    std::this_thread::sleep_for(std::chrono::milliseconds(250));  // a few of the read's exchanges
    ASSERT_FALSE(mouse.Firmware().Requests().empty());
    ASSERT_TRUE(page.IsConnecting());

    // The router is detached first, and page_ is cleared, so TearDown does not touch the router of
    // a page that is already gone.
    window_->Manager().RemoveNotifier(router_.get());
    window_.reset();  // the page with it, its read still under way
    page_ = nullptr;
    // The request count at destruction. Any request after this point would come from the orphaned
    // read.
    const size_t requests = mouse.Firmware().Requests().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    PumpPendingMessages();  // the read's result, if it was posted, finds no page
    EXPECT_EQ(mouse.Firmware().Requests().size(), requests) << "nothing reaches the mouse once the page is gone";
}

TEST_F(MousePageSkinTest, ValuesNoTableHasAreShownClampedOrIgnored) {
    CTorvaneMouseDevice& page = Build();
    // On this sensor the stage index runs up to 149, as asserted below.
    sim::VirtualDevice& mouse = Connect(Connection::Cable, DpiScale::kSensor8925);
    const int activeBefore = page.Settings().activeStage;
    const uint8_t modeBefore = page.Settings().light.selectItem;
    // Each value written here lies outside its table. After ReloadSettings, the light mode and
    // active stage keep their earlier values, and report rate 9 selects the first option.
    ASSERT_TRUE(mouse.Firmware().WriteByte(MemoryRegion::Settings, MouseSettingsBlock::kLightMode, 200));
    ASSERT_TRUE(mouse.Firmware().WriteByte(MemoryRegion::Settings, MouseSettingsBlock::kActiveStage, 9));
    ASSERT_TRUE(mouse.Firmware().WriteByte(MemoryRegion::Settings, MouseSettingsBlock::kReportRate, 9));
    ASSERT_TRUE(mouse.Firmware().WriteByte(MemoryRegion::Settings, MouseSettingsBlock::kDebounce, 250));
    page.ReloadSettings();
    EXPECT_EQ(page.Settings().light.selectItem, modeBefore);
    EXPECT_EQ(page.Settings().activeStage, activeBefore);
    EXPECT_TRUE(Control<COptionUI>("polling_rate_option_0")->IsSelected()) << "report rate 9 shows the first option";
    for (int i = 1; i < 5; ++i) EXPECT_FALSE(Control<COptionUI>("polling_rate_option_" + std::to_string(i))->IsSelected());
    EXPECT_TRUE(Control<COptionUI>("DPI_select_check_" + std::to_string(activeBefore))->IsSelected());

    // A stage index past the sensor's range (from a hand-edited profile) shows as the range's end.
    std::vector<DpiStage> stages = page.Profile().GetDpiStages();
    // An index of 0xFFFF is stored, then the profile is written and read back, so the clamp
    // happens on load and not on set.
    stages[1].dpiX = 0xFFFF;
    page.Profile().SetDpiStages(stages);
    page.StoreProfile();
    page.LoadProfile();
    page.RefreshPanels();
    // The clamped index is 149, and the edit box shows that index's resolution, 10000.
    ASSERT_EQ(page.DpiIndexMax(), 149);
    EXPECT_EQ(Control<CSliderUI>("DPI_slider_1")->GetValue(), 149);
    EXPECT_EQ(Control<CEditUI>("DPI_edit_1")->GetText(), "10000");
}

TEST_F(MousePageSkinTest, ALightingFrameRepaintsOnlyTheMousePicture) {
    CTorvaneMouseDevice& page = Build();
    sim::VirtualDevice& mouse = Connect(Connection::Cable);
    // A first frame is pushed so that the later push can only count as new because of the light
    // read from the mouse.
    page.StepStatic();
    page.PushLedFrame();
    // A static green light of the mouse's own, taken in and painted once.
    const uint8_t light[] = {0, 4, 4, 0, 0, 0x3D, 0xD6, 0x8C};
    ASSERT_TRUE(mouse.Firmware().Write(MemoryRegion::Settings, MouseSettingsBlock::kLightMode, light));
    page.ReloadSettings();
    CWindowPainter painter(window_->Manager());
    painter.Paint();
    // The paint clears every pending invalidation, so the invalid rectangle checked next comes
    // from the new frame alone.
    ASSERT_FALSE(window_->Manager().IsInvalidated());

    page.StepStatic();
    ASSERT_TRUE(page.PushLedFrame());
    ASSERT_TRUE(window_->Manager().IsInvalidated()) << "the new colour must be drawn";
    // The dirty area must lie within the SelectPanel bounds on every side, so a lighting frame
    // never repaints the rest of the page.
    const CDuiRect dirty = window_->Manager().GetInvalidRect();
    const CDuiRect picture = Control<CControlUI>("SelectPanel")->GetPos();
    EXPECT_GE(dirty.left, picture.left);
    EXPECT_GE(dirty.top, picture.top);
    EXPECT_LE(dirty.right, picture.right);
    EXPECT_LE(dirty.bottom, picture.bottom);
}

TEST_F(MousePageSkinTest, AChosenLightModeReachesTheMouseAndThePictureStepsIt) {
    CTorvaneMouseDevice& page = Build();
    sim::VirtualDevice& mouse = Connect(Connection::Cable);
    page.SetFunctionTab(1);
    CUiTestDriver driver(window_->Manager());
    driver.Pump();
    auto* modes = Control<CComboUI>("light_combo_modeSelect");
    // The combo holds 11 modes from the light-mode list, and item 9 is among them but hidden.
    ASSERT_EQ(modes->GetCount(), 11) << "the mouse's modes from the light-mode list";
    EXPECT_EQ(modes->GetItemAt(3)->GetText(), "Colour cycle");
    EXPECT_FALSE(modes->GetItemAt(9)->IsVisible());

    ASSERT_TRUE(driver.SelectComboItem("light_combo_modeSelect", 0));
    ASSERT_TRUE(page.Writer().WaitIdle(kBoundMs));
    // Mode 0 is chosen first, so that the later change to 3 is a real change on the device.
    ASSERT_EQ(DeviceLightByte(mouse, MouseSettingsBlock::kLightMode), 0);
    ASSERT_TRUE(driver.SelectComboItem("light_combo_modeSelect", 3));
    ASSERT_TRUE(page.Writer().WaitIdle(kBoundMs));
    EXPECT_EQ(DeviceLightByte(mouse, MouseSettingsBlock::kLightMode), 3);
    EXPECT_EQ(ProfileLight()["SelectItem"].asInt(), 3);
    EXPECT_EQ(page.CurrentLightSettings().mode, 3);
    // The colour cycle: the colour choice goes grey, brightness and speed stay.
    EXPECT_FALSE(Control<CControlUI>("deng_color_layout")->IsEnabled());
    EXPECT_TRUE(Control<CControlUI>("deng_speed_layout")->IsEnabled());
    // The light thread steps the new effect on the picture: its LEDs change
    // colour. A repaint timer, as the device list entry's, paces the look.
    const std::vector<LedColour> first = page.LedColours();
    // Timer 77 fires every 16 ms on the page, standing in for the repaint timer, while RunUntil
    // waits for any LED colour to change.
    ASSERT_TRUE(window_->Manager().SetTimer(&page, 77, 16));
    EXPECT_TRUE(test::RunUntil([&] { return page.LedColours() != first; }, kBoundMs));
    window_->Manager().KillTimer(&page, 77);
}

TEST_F(MousePageSkinTest, ColourEditsAreClampedStoredAndShownOnThePalette) {
    CTorvaneMouseDevice& page = Build();
    sim::VirtualDevice& mouse = Connect(Connection::Cable);
    page.SetFunctionTab(1);
    CUiTestDriver driver(window_->Manager());
    // Mode 1 enables both the colour edits and the seven-colour check that each case re-selects.
    ASSERT_TRUE(driver.SelectComboItem("light_combo_modeSelect", 1));  // a mode with colour and seven colours
    struct Case {
        const char* edit;
        const char* held;  // the field's text before typing (a skin may allow any text)
        const char* typed;
        const char* shown;
        size_t byte;
        uint8_t stored;
    };
    // Typed text is clamped to 0 to 255: "300" shows and stores 255, an empty field gives 0, and a
    // field holding "x7" with nothing typed also gives 0.
    const Case cases[] = {
        {"deng_edit_G", "", "300", "255", MouseSettingsBlock::kGreen, 255},
        {"deng_edit_R", "", "", "0", MouseSettingsBlock::kRed, 0},
        {"deng_edit_B", "", "42", "42", MouseSettingsBlock::kBlue, 42},
        {"deng_edit_B", "x7", "", "0", MouseSettingsBlock::kBlue, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.edit) + " <- '" + c.held + c.typed + "'");
        // A colour edit turns the seven-colour choice off (see the checks below), so each case
        // turns it back on and waits for that to reach the mouse first.
        if (!Control<COptionUI>("deng_7color_check")->IsSelected()) {
            ASSERT_TRUE(driver.Click("deng_7color_check"));
        }
        ASSERT_TRUE(page.Writer().WaitIdle(kBoundMs));
        ASSERT_EQ(DeviceLightByte(mouse, MouseSettingsBlock::kMultiColour), 1);
        Control<CEditUI>(c.edit)->SetText(c.held);
        // Leaving by focus loss rather than Return commits the edit the same way.
        ASSERT_TRUE(driver.TypeText(c.edit, c.typed, CUiTestDriver::Leave::KillFocus));
        ASSERT_TRUE(page.Writer().WaitIdle(kBoundMs));
        EXPECT_EQ(Control<CEditUI>(c.edit)->GetText(), c.shown);
        EXPECT_EQ(DeviceLightByte(mouse, c.byte), c.stored);
        EXPECT_EQ(DeviceLightByte(mouse, MouseSettingsBlock::kMultiColour), 0);
        EXPECT_FALSE(Control<COptionUI>("deng_7color_check")->IsSelected());
        const LightInfoRecord light = page.GetLightInfo();
        // The palette and the preview button must both show the stored colour as the page's opaque
        // colour value.
        const uint32_t colour = ILightPanel::OpaqueColour(light.red, light.green, light.blue);
        EXPECT_EQ(Control<CColorPaletteUI>("deng_Color_Pallet")->GetSelectColor(), colour) << "the palette moved";
        EXPECT_EQ(Control<CControlUI>("deng_colordp_btn")->GetBkColor(), colour);
        EXPECT_EQ(ProfileLight()["MultiColor"].asInt(), 0);
    }
    EXPECT_EQ(ProfileLight()["Green"].asInt(), 255);
}

TEST_F(MousePageSkinTest, LightingControlsReachTheMouseAndOnlyAPresetKeepsTheCommonLighting) {
    CTorvaneMouseDevice& page = Build();
    sim::VirtualDevice& mouse = Connect(Connection::Receiver);
    page.SetFunctionTab(1);
    CUiTestDriver driver(window_->Manager());
    ASSERT_TRUE(driver.SelectComboItem("light_combo_modeSelect", 2));  // every group enabled
    // MoveSlider returns the value reached, so these assertions also show the sliders accept 2 and
    // 1.
    ASSERT_EQ(driver.MoveSlider("deng_light_slider", 2), 2);
    ASSERT_EQ(driver.MoveSlider("deng_speed_slider", 1), 1);
    ASSERT_TRUE(driver.Click("deng_FXL_check"));
    ASSERT_TRUE(page.Writer().WaitIdle(kBoundMs));
    EXPECT_EQ(DeviceLightByte(mouse, MouseSettingsBlock::kBrightness), 2);
    // Speed slider 1 is stored as 3 in the inverse speed byte.
    EXPECT_EQ(DeviceLightByte(mouse, MouseSettingsBlock::kInverseSpeed), 3);
    EXPECT_EQ(DeviceLightByte(mouse, MouseSettingsBlock::kDirection), 1);
    ASSERT_TRUE(driver.Click("deng_FXR_check"));
    ASSERT_TRUE(page.Writer().WaitIdle(kBoundMs));
    EXPECT_EQ(DeviceLightByte(mouse, MouseSettingsBlock::kDirection), 0);

    // A preset colour leaves the page in the common lighting.
    page.Channel().SetLightPaused(true);
    ASSERT_TRUE(driver.Click("color_option_5"));
    ASSERT_TRUE(page.Writer().WaitIdle(kBoundMs));
    const uint32_t preset = Control<CControlUI>("color_option_5")->GetBkColor();
    // The preset's control colour holds red in bits 16 to 23 and blue in the low byte. Those bytes
    // are what reach the mouse and the blue edit box.
    EXPECT_EQ(DeviceLightByte(mouse, MouseSettingsBlock::kRed), static_cast<uint8_t>(preset >> 16));
    EXPECT_EQ(DeviceLightByte(mouse, MouseSettingsBlock::kBlue), static_cast<uint8_t>(preset));
    EXPECT_EQ(Control<CEditUI>("deng_edit_B")->GetText(), std::to_string(preset & 0xFF));
    EXPECT_TRUE(page.Channel().IsLightPaused());

    // The colour wheel takes it out.
    ASSERT_TRUE(driver.PickColor("deng_Color_Pallet", 0xFF00FF00u));
    ASSERT_TRUE(page.Writer().WaitIdle(kBoundMs));
    const uint32_t picked = Control<CColorPaletteUI>("deng_Color_Pallet")->GetSelectColor();
    // Green sits in bits 8 to 15 of the palette's selected colour.
    EXPECT_EQ(DeviceLightByte(mouse, MouseSettingsBlock::kGreen), static_cast<uint8_t>(picked >> 8));
    EXPECT_EQ(Control<CEditUI>("deng_edit_G")->GetText(), std::to_string((picked >> 8) & 0xFF));
    EXPECT_EQ(Control<CControlUI>("deng_colordp_btn")->GetBkColor(), picked);
    EXPECT_FALSE(page.Channel().IsLightPaused());
}

TEST_F(MousePageSkinTest, WaveRunsOverTheColumnsAndThePalmMarkFollowsTheMiddleLed) {
    CTorvaneMouseDevice& page = Build();
    Connect(Connection::Cable);
    // With the light thread stopped, only the StepWave calls in this test change the LEDs.
    page.StopLightThread();  // the steps are driven here
    LightInfoRecord wave = page.LightInfo();
    wave.selectItem = 2;
    wave.brightness = 4;
    wave.effectOption = 1;
    wave.multiColor = 1;
    // Mode 2 with brightness 4 and multicolour set. The first wave step then gives LED 0 an
    // intensity of 255.
    page.SetLightInfo(wave);
    auto* logo = Control<CDeviceKeyButtonUI>("mouse_logo");
    ASSERT_NE(logo, nullptr);
    // The two LEDs of a column always agree; the columns differ.
    page.StepWave();
    const std::vector<LedColour> leds = page.LedColours();
    EXPECT_EQ(leds[0], leds[13]);
    EXPECT_EQ(leds[6], leds[14]);
    EXPECT_EQ(leds[7], leds[14]);
    EXPECT_NE(leds[0], leds[14]);
    EXPECT_EQ(leds[0].intensity, 255);

    ASSERT_TRUE(page.PushLedFrame());
    // The first frame is pushed without the preview, so the mark stays off even though the LEDs
    // are lit.
    EXPECT_FALSE(logo->IsLightOn()) << "the mark stays dark without the light preview";
    page.SetLightPreview(true);
    page.StepWave();
    ASSERT_TRUE(page.PushLedFrame());
    // light_14 is the middle LED whose colour and intensity the logo mark copies.
    auto* middle = Control<CDeviceKeyButtonUI>("light_14");
    EXPECT_TRUE(logo->IsLightOn());
    EXPECT_EQ(logo->GetLightColour(), middle->GetLightColour());
    EXPECT_EQ(logo->GetLightIntensity(), middle->GetLightIntensity());
    CWindowPainter painter(window_->Manager());
    painter.Paint();
    EXPECT_TRUE(painter.SavePng(std::string(P905_BUILD_ROOT) + "/mouse-page-wave-96.png").ok());
}

TEST_F(MousePageSkinTest, RendersTheConnectedMouseWithItsValues) {
    CCairoRenderContext::SetTextLanguage({});
    for (int dpi : {96, 144}) {
        SCOPED_TRACE(dpi);
        TearDown();
        SetUp();
        CTorvaneMouseDevice& page = Build(dpi);
        sim::VirtualDevice& mouse = Connect(Connection::Receiver);
        // Values of the mouse's own: report rate 3, stage 2 active, a static green light.
        const uint8_t light[] = {0, 4, 4, 0, 0, 0x3D, 0xD6, 0x8C};
        ASSERT_TRUE(mouse.Firmware().Write(MemoryRegion::Settings, MouseSettingsBlock::kLightMode, light));
        ASSERT_TRUE(mouse.Firmware().WriteByte(MemoryRegion::Settings, MouseSettingsBlock::kReportRate, 3));
        ASSERT_TRUE(mouse.Firmware().WriteByte(MemoryRegion::Settings, MouseSettingsBlock::kActiveStage, 2));
        // ReloadSettings picks up the values written behind the page's back, and the static step
        // with the push puts the green light on the picture before painting.
        page.ReloadSettings();
        page.SetFunctionTab(5);
        page.StepStatic();
        page.PushLedFrame();

        const std::vector<uint8_t> stage0 = mouse.Firmware().Read(MemoryRegion::Settings, 16, 2);
        // Stage 0's index sits at offset 16, low byte first, as in DeviceStageIndex, and the edit
        // box shows that index's resolution on the page's scale.
        EXPECT_EQ(Control<CEditUI>("DPI_edit_0")->GetText(), std::to_string(page.Scale().Resolution(stage0[0] | stage0[1] << 8)));
        EXPECT_TRUE(Control<COptionUI>("polling_rate_option_3")->IsSelected());
        EXPECT_FALSE(Control<COptionUI>("polling_rate_option_0")->IsSelected());
        EXPECT_TRUE(Control<COptionUI>("DPI_select_check_2")->IsSelected());
        EXPECT_FALSE(Control<COptionUI>("DPI_enable_check_2")->IsEnabled()) << "the active stage cannot be switched off";

        CWindowPainter painter(window_->Manager());
        painter.Paint();
        EXPECT_EQ(painter.LastUnknownGlyphCount(), 0);
        EXPECT_TRUE(painter.SavePng(std::string(P905_BUILD_ROOT) + "/mouse-page-" + std::to_string(dpi) + ".png").ok());
        // The chosen report rate is drawn in the accent colour; an LED glows green.
        const CDuiRect rate = Control<CControlUI>("polling_rate_option_3")->GetPos();
        // The sample point is 4 px in from the option's left edge, scaled with DPI (6 px at 144),
        // halfway down the option.
        EXPECT_EQ(painter.PixelAt(rate.left + 4 * dpi / 96, rate.Center().y), 0xFF3D8BFFu);
        const CDuiPoint led = page.LedButton(7)->GetPos().Center();
        const uint32_t glow = painter.PixelAt(led.x, led.y);
        // Bits 8 to 15 of the pixel are green and bits 16 to 23 are red, so green must exceed red.
        EXPECT_GT((glow >> 8) & 0xFF, (glow >> 16) & 0xFF) << std::hex << glow << ": green over red";

        // The lighting tab: the mouse's static green in the panel.
        page.SetFunctionTab(1);
        EXPECT_EQ(Control<CEditUI>("deng_edit_G")->GetText(), std::to_string(0xD6));
        EXPECT_EQ(Control<CComboUI>("light_combo_modeSelect")->GetCurSel(), 0);
        CWindowPainter lighting(window_->Manager());
        lighting.Paint();
        EXPECT_EQ(lighting.LastUnknownGlyphCount(), 0);
        EXPECT_TRUE(lighting.SavePng(std::string(P905_BUILD_ROOT) + "/mouse-light-panel-" + std::to_string(dpi) + ".png").ok());

        page.SetFunctionTab(4);
        // The device's debounce index 4 and its sleep times 1 and 10 (items by their data).
        EXPECT_EQ(Control<CComboUI>("Anti_Shake_combo_timeSelect")->GetText(), "10 ms");
        EXPECT_EQ(Control<CComboUI>("ble_sleep1_combo")->GetText(), "1 min");
        EXPECT_EQ(Control<CComboUI>("device_sleep2_combo")->GetText(), "10 min");
        EXPECT_TRUE(Control<COptionUI>("Ripple_option_1")->IsSelected());
        CWindowPainter system(window_->Manager());
        system.Paint();
        EXPECT_TRUE(system.SavePng(std::string(P905_BUILD_ROOT) + "/mouse-page-system-" + std::to_string(dpi) + ".png").ok());
    }
}

// The macro editor on the mouse page: a refused 51st macro is told, and a
// deletion renumbers the page's keys, which reach the mouse's key block.
TEST_F(MousePageSkinTest, MacroEditorChangesReachTheKeyPanelAndTheMouse) {
    // File resources and res.xml are loaded for this test only, and Release at the end hands them
    // back.
    CPaintManagerUI::SetResourceType(CPaintManagerUI::UILIB_FILE);
    ASSERT_TRUE(CResourceManager::GetInstance().LoadResource("res.xml"));
    MacroStore store;
    store.SetFolder(folder_.Path());
    store.Load();
    // The store is filled to kMaxMacros before the page is built, so the page lists the full set
    // and the add below runs into the limit.
    for (int i = 0; i < CMacroControlUI::kMaxMacros; ++i) ASSERT_TRUE(store.CreateMacro().ok());
    CTorvaneMouseDevice& page = Build();
    Connect(Connection::Cable);
    sim::VirtualDevice& mouse = *devices_.back();
    // Button 4 runs macro 1.
    std::vector<KeyAssignmentRecord> keys = page.Profile().GetKeyList();
    ASSERT_GT(keys.size(), 4u);
    // The three assignment bytes are 0x70, then the macro number, then 0. After StoreProfile and
    // LoadProfile the page holds this key list.
    keys[4].assignment[0] = 0x70;
    keys[4].assignment[1] = 1;
    keys[4].assignment[2] = 0;
    page.Profile().SetKeyList(keys);
    page.StoreProfile();
    page.LoadProfile();
    auto* macroChoices = Control<CComboUI>("keyset_macro_combo");
    ASSERT_EQ(macroChoices->GetCount(), CMacroControlUI::kMaxMacros);

    CModalResponder responder;
    CUiTestDriver driver(window_->Manager());
    ASSERT_TRUE(driver.Click("macro_Op_tab"));
    driver.Pump();
    // Two answers are queued, one for each message box the refused add opens, and Texts records
    // their texts in order.
    responder.Answer(CMsgWnd::kClassName, "confirm_btn");
    responder.Answer(CMsgWnd::kClassName, "confirm_btn");
    ASSERT_TRUE(driver.Click("macro_btn_name_add"));
    EXPECT_EQ(responder.Texts(), (std::vector<std::string>{"message_text_29", "message_text_33"}));

    // Macro 0 goes: button 4 follows macro 1 down to 0, in the profile and on the mouse.
    ASSERT_TRUE(driver.SelectListItem("macro_name_list", 0));
    responder.Answer(CMsgWnd::kClassName, "confirm_btn");
    ASSERT_TRUE(driver.Click("macro_btn_name_sub"));
    EXPECT_EQ(responder.Texts().back(), "message_text_4");
    EXPECT_EQ(macroChoices->GetCount(), CMacroControlUI::kMaxMacros - 1);
    // The page's own key list already holds the renumbered macro, before the writer has finished.
    EXPECT_EQ(page.Keys()[4].assignment[1], 0);
    const Json::Value doc = JsonDocument::LoadJsonDocument(folder_.File(page.GetProfileName() + ".Json"));
    EXPECT_EQ(doc["Device"][0]["KeyList"][4]["Assignment"].asInt(), 0x700000);
    ASSERT_TRUE(page.Writer().WaitIdle(kBoundMs));
    const uint8_t key = page.ButtonKeys()[4];
    ASSERT_NE(key, CTorvaneMouseDevice::kNoKey);
    // Macro 0 is the first (and only) macro the keys use: slot 0.
    EXPECT_EQ(mouse.Firmware().Read(MemoryRegion::KeyBlock, 3 * key, 3), (std::vector<uint8_t>{0x70, 0x00, 0x00}));
    CResourceManager::GetInstance().Release();
}

// A macro as a recording leaves it (Ctrl+C, a click, a move) in the editor.
TEST_F(MousePageSkinTest, RendersTheMacroEditorWithAMacro) {
    CCairoRenderContext::SetTextLanguage({});
    MacroStore store;
    store.SetFolder(folder_.Path());
    store.Load();
    // Three macros are created, and only macro 0 gets a name and events.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(store.CreateMacro().ok());
    ASSERT_TRUE(store.RenameMacro(0, "Copy and aim").ok());
    using T = MacroEventType;
    // Eight events, each with a type, a down-or-up flag, a code and a delay: Ctrl+C, a click and
    // two vertical moves.
    std::vector<MacroEvent> events = {
        MacroDocument::MakeEvent(T::Modifier, true, 0x01, 62),    MacroDocument::MakeEvent(T::Key, true, 0x06, 85),
        MacroDocument::MakeEvent(T::Key, false, 0x06, 41),        MacroDocument::MakeEvent(T::Modifier, false, 0x01, 230),
        MacroDocument::MakeEvent(T::MouseButton, true, 0x01, 50), MacroDocument::MakeEvent(T::MouseButton, false, 0x01, 50),
        MacroDocument::MakeEvent(T::MoveY, false, 12, 16),        MacroDocument::MakeEvent(T::MoveY, false, 12, 0),
    };
    ASSERT_TRUE(store.StoreEvents(0, events).ok());
    Build();
    CUiTestDriver driver(window_->Manager());
    ASSERT_TRUE(driver.Click("macro_Op_tab"));
    ASSERT_TRUE(driver.SelectListItem("macro_name_list", 0));
    ASSERT_TRUE(driver.SelectListItem("macro_action_list", 1));
    auto* panel = Control<CMacroControlUI>("MacroControlItem");
    // One row per stored event, so all eight reached the editor.
    ASSERT_EQ(panel->RowCount(), 8);
    CWindowPainter painter(window_->Manager());
    painter.Paint();
    EXPECT_EQ(painter.LastUnknownGlyphCount(), 0);
    EXPECT_TRUE(painter.SavePng(std::string(P905_BUILD_ROOT) + "/mouse-macro-editor-96.png").ok());
    // Every row lies inside the page: the editor fits the page area.
    const CDuiRect list = Control<CControlUI>("macro_action_list")->GetPos();
    // The list's right edge and the save button's bottom are compared with the 96 DPI page size
    // that Build uses by default.
    EXPECT_LE(list.right, kPageWidth);
    EXPECT_LE(Control<CControlUI>("macro_btn_save")->GetPos().bottom, kPageHeight);
}

}  // namespace
}  // namespace p905
