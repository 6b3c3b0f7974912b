// The main window opened headless over the virtual HID bus, with its device
// detection running, and virtual devices to plug into it: the fixture of the
// tests that drive the window with devices coming and going.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/GlobalControlRegistry.h"
#include "device/hid/VirtualHidBus.h"
#include "device/models/CTorvaneUSBDevice.h"
#include "panels/CDeviceOptionUI.h"
#include "platform/AppMessages.h"
#include "platform/ScriptedInputBackend.h"
#include "shell/CMainWnd.h"
#include "shell/DeviceDetection.h"
#include "sim/VirtualDevice.h"
#include "support/RunUntil.h"
#include "support/TempFolder.h"
#include "ui/core/CControlFactory.h"
#include "ui/core/CControlUI.h"
#include "ui/core/CPaintManagerUI.h"
#include "ui/core/CResourceManager.h"
#include "ui/window/CMenuWnd.h"

namespace p905 {

class MainWndDevicesFixture : public ::testing::Test {
protected:

    void SetUp() override {
        CWindowWnd::SetDisplayBounds({0, 0, 1920, 1080});
        CPaintManagerUI::SetInstancePath(std::string(P905_SOURCE_FOLDER) + "/");
        CPaintManagerUI::SetResourceType(CPaintManagerUI::UILIB_FILE);
        CPaintManagerUI::SetResourcePath(P905_SKIN_FOLDER);
        ASSERT_TRUE(CResourceManager::GetInstance().LoadResource("res.xml"));
        RegisterInstanceMessage();
        RegisterApplicationMessages();
        VirtualHidBus::Enable(true);
        GlobalControlRegistry::RegisterAll();  // as the program's start does for every skin
    }
    void TearDown() override {
        CWindowWnd::SetModalHook(nullptr);
        CMenuWnd::CloseAll();
        if (window && window->GetHWND() != 0) window->DestroyWindow();
        window.reset();
        if (IsQuitPending()) RunMessageLoop();
        devices.clear();
        VirtualHidBus::Enable(false);
        for (const ControlClass* entry : GlobalControlRegistry::Classes()) {
            CControlFactory::GetInstance().Unregister(entry->className);
        }
        CResourceManager::GetInstance().Release();
        CPaintManagerUI::SetResourcePath("");
    }

    // Opens the window and waits for the detection's first pass, which shows
    // it. `beforeCreate` may set the window up first (its slot workers).
    void Open(const std::function<void(CMainWnd&)>& beforeCreate = {}) {
        window = std::make_unique<CMainWnd>();
        window->SetInputBackend(&input);
        if (beforeCreate) beforeCreate(*window);
        ASSERT_NE(window->Create(0, CMainWnd::kTitle, 0x96CA0000, 0, 0, 0, 800, 572), 0u);
        ASSERT_TRUE(test::RunUntil([&] {
            return window->IsInitialised() && window->Detection() != nullptr && window->Detection()->FirstPassDone();
        }));
        ASSERT_TRUE(test::RunUntil([&] { return window->IsWindowVisible(); }));
    }
    sim::VirtualDevice& Add(sim::DeviceDescription description) {
        devices.push_back(std::make_unique<sim::VirtualDevice>(std::move(description)));
        return *devices.back();
    }
    CDeviceOptionUI* Entry(uint8_t kind) const {
        for (CDeviceOptionUI* entry : window->DeviceEntries()) {
            if (entry->Kind() == kind) return entry;
        }
        return nullptr;
    }
    bool Visible(const char* name) const {
        CControlUI* control = window->GetPaintManager().FindControl(name);
        return control != nullptr && control->IsVisible();
    }
    // Waits until the entry is shown (or hidden) and its page connected (or not).
    bool WaitShown(uint8_t kind, bool shown, uint32_t boundMs = 10000) {
        return test::RunUntil([&] {
            CDeviceOptionUI* entry = Entry(kind);
            return entry != nullptr && entry->IsShown() == shown;
        }, boundMs);
    }
    // Waits until the entry's link check connected its page and the page took
    // the configuration read at that connect (before the first connect starts
    // the page is not "connecting" either).
    bool WaitConfigured(uint8_t kind, uint32_t boundMs = 10000) {
        return test::RunUntil([&] {
            CDeviceOptionUI* entry = Entry(kind);
            return entry != nullptr && entry->ConnectCount() > 0 && !entry->Page()->IsConnecting() &&
                   entry->Page()->InfoBlock().KeyCount() > 0;
        }, boundMs);
    }
    static bool TalkedThrough(sim::VirtualDevice& device, sim::Route route) {
        const auto traffic = device.Firmware().Traffic();
        return std::any_of(traffic.begin(), traffic.end(), [route](const sim::TrafficEntry& e) { return e.route == route; });
    }

    test::TempFolder home;
    test::ScopedEnv config{"XDG_CONFIG_HOME", home.Path() + "/config"};
    test::ScopedEnv data{"XDG_DATA_HOME", home.Path() + "/data"};
    test::ScopedEnv locale{"LC_ALL", "C"};
    ScriptedInputBackend input;
    std::vector<std::unique_ptr<sim::VirtualDevice>> devices;
    std::unique_ptr<CMainWnd> window;
};

}  // namespace p905
