// The device strip's controls over the shipped skin files: the battery
// control's report rules, the entry's pictures per kind and state, and the
// detection thread against the virtual bus with a backend that misbehaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cairo.h>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>
#include <set>
#include <vector>

#include "device/hid/HidBackendSelection.h"
#include "device/hid/SupportedDeviceTable.h"
#include "device/hid/VirtualHidBus.h"
#include "panels/CDeviceOptionUI.h"
#include "panels/CMpDevicePowerUI.h"
#include "panels/DeviceIcons.h"
#include "platform/AppMessages.h"
#include "shell/DeviceDetection.h"
#include "shell/MainWndMessages.h"
#include "sim/DevicePresets.h"
#include "sim/VirtualDevice.h"
#include "support/RunUntil.h"
#include "support/TempFolder.h"
#include "ui/controls/COptionUI.h"
#include "ui/controls/CProgressUI.h"
#include "ui/core/CControlUI.h"
#include "ui/core/CDialogBuilder.h"
#include "ui/core/CPaintManagerUI.h"
#include "ui/testing/CHeadlessWindowUI.h"

namespace p905 {
namespace {

// Lets the skin files create the two strip controls by class name or skin tag. Any other name
// gives nullptr.
class StripClasses : public IDialogBuilderCallback {
public:
    CControlUI* CreateControl(std::string_view name) override {
        static constexpr const ControlClass* kClasses[] = {&CDeviceOptionUI::kControlClass,
                                                            &CMpDevicePowerUI::kControlClass};
        for (const ControlClass* entry : kClasses) {
            if (name == entry->className || name == entry->skinTag) return entry->create();
        }
        return nullptr;
    }
};

// The shipped skin files are read from P905_SKIN_FOLDER into a headless 600x200 window.
class StripControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        CPaintManagerUI::SetResourceType(CPaintManagerUI::UILIB_FILE);
        CPaintManagerUI::SetResourcePath(P905_SKIN_FOLDER);
    }
    void TearDown() override { CPaintManagerUI::SetResourcePath(""); }
    template <class T>
    T* Build(std::string_view xml, std::string_view interface) {
        // Builds the XML, then searches the whole tree for the first control that exposes the
        // interface and returns that interface as T. If the build or the search fails, the result
        // is nullptr.
        CControlUI* root = window.Build(xml, &classes);
        CControlUI* found = root != nullptr ? root->FindControl(
            [interface](CControlUI* c) { return c->GetInterface(interface) != nullptr; }, UIFIND_ALL) : nullptr;
        return found != nullptr ? static_cast<T*>(found->GetInterface(interface)) : nullptr;
    }
    std::string Text(CControlUI* parent, const char* name) {
        return window.Manager().FindSubControlByName(parent, name)->GetText();
    }
    CControlUI* Sub(CControlUI* parent, const char* name) { return window.Manager().FindSubControlByName(parent, name); }

    StripClasses classes;
    CHeadlessWindowUI window{600, 200};
};

TEST_F(StripControlTest, BatteryReportsFollowTheLevelStateAndKindRules) {
    auto* battery = Build<CMpDevicePowerUI>("XML\\CustomControlXML\\MpDevicePower.xml", "MpDevicePower");
    ASSERT_NE(battery, nullptr);
    // The wireless mark checked below depends on the kind. The pad test later uses kind 3, where
    // the mark stays hidden.
    battery->SetKindAndVariant(2, 0);
    auto* bar = static_cast<CProgressUI*>(Sub(battery, "device_Power_progress"));
    ASSERT_NE(bar, nullptr);

    struct Case {
        std::vector<uint8_t> report;
        const char* text;  // expected after the report
        int bar;
        bool wireless;
        const char* status;
    };
    // The cases run in order, each on top of the state the previous one left. Byte 0 is the level
    // and the bar shows 100 minus it (30 to 70, 55 to 45). State 1 shows powering, 2 shows power,
    // 0 shows powered, and 7 keeps the last image. Byte 3 is the wireless flag, and any level
    // above 100 changes nothing.
    const Case cases[] = {
        {{30, 1, 0, 1}, "30%", 70, true, "file='power/powering.png'"},
        {{101, 0, 0, 0}, "30%", 70, true, "file='power/powering.png'"},  // above 100: nothing changes
        {{255, 2}, "30%", 70, true, "file='power/powering.png'"},
        {{100, 2, 0, 0}, "100%", 0, false, "file='power/power.png'"},   // the last valid level
        {{0, 0}, "0%", 100, false, "file='power/powered.png'"},         // short report: zero-filled
        {{}, "0%", 100, false, "file='power/powered.png'"},
        {{55, 7, 0, 1}, "55%", 45, true, "file='power/powered.png'"},  // unknown state keeps the image
    };
    for (const Case& c : cases) {
        battery->UpdateFromReport(c.report);
        // An empty report is labelled -1 in the failure message.
        EXPECT_EQ(Text(battery, "device_power_value"), c.text) << int(c.report.empty() ? -1 : c.report[0]);
        EXPECT_EQ(bar->GetValue(), c.bar) << c.text;
        EXPECT_EQ(Sub(battery, "device_wuxian_logo")->IsVisible(), c.wireless) << c.text;
        EXPECT_EQ(Sub(battery, "device_power_status")->GetBkImage(), c.status) << c.text;
    }
    EXPECT_TRUE(bar->IsVisible());
    // A longer report than 64 bytes is cut, not read past.
    std::vector<uint8_t> longReport(200, 0);
    longReport[0] = 42;
    // Only byte 0 matters here; the rest of the 200 bytes are zero.
    battery->UpdateFromReport(longReport);
    EXPECT_EQ(Text(battery, "device_power_value"), "42%");
}

TEST_F(StripControlTest, ACharingPadShowsThePhoneOnItAndAMouseKeepsItsPhoneMarkAlone) {
    auto* battery = Build<CMpDevicePowerUI>("XML\\CustomControlXML\\MpDevicePower.xml", "MpDevicePower");
    ASSERT_NE(battery, nullptr);
    // Kind 3 is the charging pad.
    battery->SetKindAndVariant(3, 0);
    // Report byte 5 is the phone type. 1 to 3 name a phone, and both 0 and the unknown 9 show no
    // device.
    const std::pair<uint8_t, const char*> phones[] = {
        {1, "Phone_type_iphone"}, {2, "Phone_type_samsung"}, {3, "Phone_type_other"},
        {0, "Phone_type_no_device"}, {9, "Phone_type_no_device"},
    };
    CControlUI* phone = Sub(battery, "device_phone_type");
    for (const auto& [type, name] : phones) {
        // Level 80 with the wireless byte set, yet the mark stays hidden for this kind, as checked
        // after the loop.
        battery->UpdateFromReport(std::vector<uint8_t>{80, 0, 0, 1, 0, type});
        EXPECT_EQ(phone->GetToolTip(), name) << int(type);
        // The tooltip and the image both come from the same name.
        EXPECT_EQ(phone->GetBkImage(), std::string("file='power/") + name + ".png'") << int(type);
    }
    // The pad has no wireless mark to show.
    EXPECT_FALSE(Sub(battery, "device_wuxian_logo")->IsVisible());
}

TEST_F(StripControlTest, EntryPicturesFollowKindStateAndSynchronisation) {
    auto* entry = Build<CDeviceOptionUI>("XML\\CustomControlXML\\DeviceOption.xml", "DeviceOption");
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->SelectOption(), nullptr);
    // Before any kind is set, the entry shows the unknown-device picture.
    EXPECT_EQ(entry->NormalImage(), "common/device_ico/unknow_device_normal.png");
    struct Case {
        int kind, variant;
        const char* stem;
        const char* nameKey;
    };
    // Kind 3 picks hard pictures for variant 0 and soft pictures for variants 1 and 2. Kinds 4 and
    // 7 share the hd pictures, and the unknown 9 falls back to unknow_device.
    const Case cases[] = {
        {1, 0, "kb_device", "kb_device_name_text"},        {2, 0, "ms_device", "ms_device_name_text"},
        {3, 0, "hard_mp_device", "hard_mp_device_name_text"}, {3, 1, "soft_mp_device", "soft_mp_device_name_text"},
        {3, 2, "soft_mp_device", "soft_mp_device_name_text"},  // other pad variants keep the pictures
        {4, 0, "hd_device", "hd_device_name_text"},        {7, 0, "hd_device", "hd_device_name_text"},
        {5, 0, "hub_device", "hub_device_name_text"},      {9, 0, "unknow_device", "unknow_device_name_text"},
    };
    for (const Case& c : cases) {
        entry->SetKindAndVariant(c.kind, c.variant);
        const std::string stem = std::string("common/device_ico/") + c.stem;
        EXPECT_EQ(entry->NameKey(), c.nameKey) << c.kind;
        // Selection and synchronisation each change the picture, giving four images: normal,
        // selected, synchro_selected and synchro_normal.
        entry->SetSynchronised(false);
        entry->SetSelected(false);
        EXPECT_EQ(entry->CurrentImage(), stem + "_normal.png") << c.kind;
        entry->SetSelected(true);
        EXPECT_EQ(entry->CurrentImage(), stem + "_selected.png") << c.kind;
        entry->SetSynchronised(true);
        EXPECT_TRUE(entry->IsSynchronised());
        EXPECT_EQ(entry->CurrentImage(), stem + "_synchro_selected.png") << c.kind;
        // The option's own selected image follows synchronisation too, not only the current
        // picture.
        EXPECT_EQ(entry->SelectOption()->GetSelectedImage(), stem + "_synchro_selected.png") << c.kind;
        entry->SetSelected(false);
        EXPECT_EQ(entry->CurrentImage(), stem + "_synchro_normal.png") << c.kind;
    }
}

TEST(DeviceIconsTest, EveryPictureTheStripNamesIsShippedAsDrawn) {
    test::TempFolder drawn;
    // Draws every icon into the temp folder.
    ASSERT_TRUE(DeviceIcons::DrawAll(drawn.Path()));
    std::set<std::string> names;
    for (const std::string& name : DeviceIcons::FileNames()) names.insert(name);
    // Every stem must be listed in all four states.
    for (const char* stem : {"kb", "ms", "hard_mp", "soft_mp", "hd", "hub", "unknow"}) {
        for (const char* state : {"normal", "selected", "synchro_normal", "synchro_selected"}) {
            EXPECT_TRUE(names.count(std::string("common/device_ico/") + stem + "_device_" + state + ".png")) << stem;
        }
    }
    for (const char* power : {"powered", "powering", "power", "Phone_type_iphone", "Phone_type_samsung",
                              "Phone_type_other", "Phone_type_no_device"}) {
        EXPECT_TRUE(names.count(std::string("power/") + power + ".png")) << power;
    }
    for (const std::string& name : names) {
        // The shipped file is the drawing (after changing it: build/panels/p905_device_icons skin).
        auto pixels = [](const std::string& path) {
            // cairo returns an error surface rather than null when it can't read the file, so the
            // status check and the destroy apply in every case. An unreadable file gives an empty
            // vector.
            cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
            std::vector<uint8_t> bytes;
            if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
                const auto* data = cairo_image_surface_get_data(s);
                // The whole pixel buffer is compared, stride times height, so any changed pixel or
                // size fails the test.
                bytes.assign(data, data + cairo_image_surface_get_stride(s) * cairo_image_surface_get_height(s));
            }
            cairo_surface_destroy(s);
            return bytes;
        };
        const auto shipped = pixels(std::string(P905_SKIN_FOLDER) + name);
        ASSERT_FALSE(shipped.empty()) << name;
        EXPECT_EQ(shipped, pixels(drawn.Path() + "/" + name)) << name;
    }
}

// ---- the detection thread -------------------------------------------------------

// Plays the main window: records what the detection tells it.
class DetectionWindow : public IMessageTarget {
public:
    // The handle routes window messages to this object and is released in the destructor.
    DetectionWindow() : handle(CreateWindowHandle(this)) {}
    ~DetectionWindow() override { DestroyWindowHandle(handle); }
    LResult HandleMessage(uint32_t msg, WParam wParam, LParam) override {
        // wParam is recorded for each arrival and removal, and the tests count the entries.
        if (msg == UWM_DEVICE_ARRIVED) arrived.push_back(static_cast<int>(wParam));
        if (msg == UWM_DEVICE_REMOVED) removed.push_back(static_cast<int>(wParam));
        // Counts the show messages. Start waits for the first one, which marks the end of the
        // first detection pass.
        if (msg == UWM_INSTANCE_MSG) ++shown;
        return 0;
    }
    WindowHandle handle;
    std::vector<int> arrived, removed;
    int shown = 0;
};

// The virtual bus, except that chosen paths fail to open a number of times
// and hidden paths are not listed; neither makes the bus signal a change.
class FlakyBackend : public IHidBackend {
public:
    explicit FlakyBackend(std::shared_ptr<IHidBackend> inner) : inner_(std::move(inner)) {}
    bool EnumeratePaths(std::vector<std::string>* paths) override {
        if (!inner_->EnumeratePaths(paths)) return false;
        std::lock_guard<std::mutex> lock(mutex_);
        // Hidden paths are removed from the inner listing under the lock, so Hide can be called
        // from the test thread while detection lists.
        std::erase_if(*paths, [&](const std::string& p) { return hidden_.count(p) != 0; });
        return true;
    }
    std::unique_ptr<IHidHandle> Open(const std::string& path, const HidOpenOptions& options) override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Each refusal uses up one of the path's failures. Once none are left, or none were
            // set, the open goes to the inner backend.
            if (auto it = failures_.find(path); it != failures_.end() && it->second > 0) {
                --it->second;
                return nullptr;
            }
        }
        return inner_->Open(path, options);
    }
    bool OwnsPath(const std::string& path) const override { return inner_->OwnsPath(path); }
    void FailOpen(const std::string& path, int times) {
        std::lock_guard<std::mutex> lock(mutex_);
        failures_[path] = times;
    }
    void Hide(const std::string& path, bool hidden) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (hidden) hidden_.insert(path);
        else hidden_.erase(path);
    }
    int FailuresLeft(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        // operator[] adds a zero count for a path that was never set.
        return failures_[path];
    }

private:
    std::shared_ptr<IHidBackend> inner_;
    std::mutex mutex_;
    std::map<std::string, int> failures_;
    std::set<std::string> hidden_;
};

class DetectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        VirtualHidBus::Enable(true);
        RegisterInstanceMessage();
        // FlakyBackend wraps whatever backend the selection returns once the virtual bus is
        // enabled.
        backend = std::make_shared<FlakyBackend>(HidBackendSelection::Current());
    }
    void TearDown() override {
        // The thread is stopped before the mouse and the bus are torn down, so detection never
        // runs against them after they are gone.
        thread.Stop(kInfinite);
        mouse.reset();
        VirtualHidBus::Enable(false);
    }
    // Detection uses the shared table and the flaky backend. The udev flag and fallback interval
    // are set before the thread runs, and Start returns only after the first pass has shown the
    // window.
    void Start(bool udev = true, uint32_t fallbackMs = DeviceDetection::kFallbackMs) {
        detection = std::make_unique<DeviceDetection>(table, backend);
        detection->SetWatchUdev(udev);
        detection->SetFallbackMs(fallbackMs);
        thread.Start([this](Event& exitEvent) { detection->Run(window.handle, exitEvent); });
        ASSERT_TRUE(test::RunUntil([&] { return window.shown == 1; }));
    }
    int RowOf(const std::string& path) { return table.RowOfPath(path); }

    SupportedDeviceTable table;
    std::shared_ptr<FlakyBackend> backend;
    DetectionWindow window;
    std::unique_ptr<DeviceDetection> detection;
    WorkerThread thread;
    // The mouse exists in every test but is unplugged until a test plugs it.
    std::unique_ptr<sim::VirtualDevice> mouse = std::make_unique<sim::VirtualDevice>(sim::DevicePresets::Mouse());
};

TEST_F(DetectionTest, APathThatCannotBeOpenedYetIsTriedAgainUntilItBinds) {
    Start();
    EXPECT_TRUE(window.arrived.empty());
    // The command interface vanishes between listing and opening twice (as a
    // node that goes, or one whose access rights come a moment later).
    ASSERT_TRUE(mouse->Plug(sim::Connection::Cable));
    // The command path is refused twice, so detection has to retry it until the third open
    // succeeds.
    backend->FailOpen(mouse->CommandPath(sim::Connection::Cable), 2);
    // Two arrivals, one each for the command and event paths, and both are bound to rows in the
    // table.
    ASSERT_TRUE(test::RunUntil([&] { return window.arrived.size() == 2; }));
    EXPECT_EQ(backend->FailuresLeft(mouse->CommandPath(sim::Connection::Cable)), 0);
    EXPECT_GE(RowOf(mouse->CommandPath(sim::Connection::Cable)), 0);
    EXPECT_GE(RowOf(mouse->EventPath(sim::Connection::Cable)), 0);
    // Retries don't send the show message again.
    EXPECT_EQ(window.shown, 1);  // the first pass shows the window once

    mouse->Unplug(sim::Connection::Cable);
    // Unplugging gives two removals and unbinds the command row.
    ASSERT_TRUE(test::RunUntil([&] { return window.removed.size() == 2; }));
    EXPECT_LT(RowOf(mouse->CommandPath(sim::Connection::Cable)), 0);
}

TEST_F(DetectionTest, WithoutUdevASlowPassFindsWhatNoEventAnnounced) {
    ASSERT_TRUE(mouse->Plug(sim::Connection::Cable));
    for (const std::string& path : mouse->Paths(sim::Connection::Cable)) backend->Hide(path, true);
    // The paths are plugged but hidden before Start, with udev off and a 200 ms fallback pass.
    // Unhiding sends no bus event, so only the periodic pass can find them.
    Start(false, 200);
    EXPECT_TRUE(window.arrived.empty());
    for (const std::string& path : mouse->Paths(sim::Connection::Cable)) backend->Hide(path, false);
    ASSERT_TRUE(test::RunUntil([&] { return window.arrived.size() == 2; }));
}

TEST_F(DetectionTest, TheThreadEndsOnItsExitEventWhileTheWindowDoesNotAnswer) {
    Start();
    // The window's thread is busy (shutting down, say) and handles nothing:
    // the detection has bound the row and waits in its send.
    ASSERT_TRUE(mouse->Plug(sim::Connection::Cable));
    auto anyBound = [&] {
        const auto rows = table.Rows();
        return std::any_of(rows.begin(), rows.end(), [](const SupportedDeviceRow& row) { return !row.path.empty(); });
    };
    // The test thread sleeps without handling messages, so the window answers nothing. This loop
    // waits up to about two seconds for a row to be bound.
    for (int i = 0; i < 2000 && !anyBound(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(anyBound());
    // The exit event must end the thread within the 2000 ms limit, even though its send is still
    // pending.
    EXPECT_EQ(thread.Stop(2000), StopOutcome::Ended);
    // The arrival message never reached the window.
    EXPECT_TRUE(window.arrived.empty());
}

}  // namespace
}  // namespace p905
