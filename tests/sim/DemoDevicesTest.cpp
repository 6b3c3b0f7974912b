/*
 * Plugs virtual demo devices onto the virtual HID bus from a comma-separated list of items, read
 * from the simulate variable or passed directly, and checks which products appear. The fixture
 * unplugs everything and switches the bus off after each test. ProductIds reads the product IDs
 * back from the bus paths, so each test sees only its own devices.
 */
#include "sim/DemoDevices.h"

#include "device/hid/CHidDevice.h"
#include "device/hid/VirtualHidBus.h"
#include "platform/DebugOutput.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <set>

namespace p905::sim {
namespace {

class DemoDevicesTest : public ::testing::Test {
protected:
    // Runs after a failed assertion too, so the next test starts with an empty, disabled bus.
    void TearDown() override {
        DemoDevices::UnplugAll();
        VirtualHidBus::Instance().UnplugAll();
        VirtualHidBus::Enable(false);
    }

    // Collects the distinct pid_ values of every bus path, so a product present twice counts once.
    static std::set<uint16_t> ProductIds() {
        std::set<uint16_t> ids;
        for (const auto& path : VirtualHidBus::Instance().Paths()) ids.insert(CHidDevice::PathField(path, "pid_"));
        return ids;
    }
};

TEST_F(DemoDevicesTest, EnvironmentListPlugsOneDevicePerProduct) {
    // Five items give four devices but five product IDs, because the mouse is named twice and
    // becomes one device plugged by both cable and receiver.
    test::ScopedEnv env(kSimulateVariable, "mouse-8925, keyboard-receiver-126,pad,headset,mouse-receiver");
    EXPECT_EQ(DemoDevices::PlugFromEnvironment(), 4);
    EXPECT_TRUE(VirtualHidBus::IsEnabled());
    EXPECT_EQ(ProductIds(), (std::set<uint16_t>{0x0905, 0x0906, 0x0911, 0x0920, 0x0930}));

    VirtualDevice* mouse = DemoDevices::Find(DeviceFamily::Mouse);
    ASSERT_NE(mouse, nullptr);
    EXPECT_TRUE(mouse->IsPlugged(Connection::Cable));
    EXPECT_TRUE(mouse->IsPlugged(Connection::Receiver));
    EXPECT_EQ(mouse->Description().sensorId, 0x8925);
    VirtualDevice* keyboard = DemoDevices::Find(DeviceFamily::Keyboard);
    ASSERT_NE(keyboard, nullptr);
    EXPECT_FALSE(keyboard->IsPlugged(Connection::Cable));
    EXPECT_EQ(keyboard->Description().keyCount, 126);

    DemoDevices::UnplugAll();
    EXPECT_TRUE(VirtualHidBus::Instance().Paths().empty());
    EXPECT_EQ(DemoDevices::Find(DeviceFamily::Mouse), nullptr);
}

TEST_F(DemoDevicesTest, SwitchWordsAndUnknownItems) {
    {
        test::ScopedEnv env(kSimulateVariable, "0");
        EXPECT_EQ(DemoDevices::PlugFromEnvironment(), -1);
        EXPECT_FALSE(VirtualHidBus::IsEnabled());
    }
    {
        test::ScopedEnv env(kSimulateVariable, "1");
        EXPECT_EQ(PlugPresetFromEnvironment(), 4);
        EXPECT_EQ(ProductIds(), (std::set<uint16_t>{0x0905, 0x0911, 0x0920, 0x0930}));
        DemoDevices::UnplugAll();
    }
    DebugOutput::Capture capture;
    // Only the mouse item plugs. The two bad items are skipped and named in the debug output.
    EXPECT_EQ(DemoDevices::Plug("toaster,pad-receiver,mouse-fresh-unlinked-receiver-slow"), 1);
    EXPECT_TRUE(capture.Contains("toaster"));
    EXPECT_TRUE(capture.Contains("pad-receiver")) << "a pad has no receiver";
    // The words after the family change the device: unlinked clears IsLinked, fresh leaves layout
    // version 0 in information byte 7, and slow raises the report time above 1.
    VirtualDevice* mouse = DemoDevices::Find(DeviceFamily::Mouse);
    ASSERT_NE(mouse, nullptr);
    EXPECT_FALSE(mouse->IsLinked());
    EXPECT_EQ(mouse->Firmware().Read(MemoryRegion::Info, 7, 1)[0], 0) << "fresh: layout version 0";
    EXPECT_GT(mouse->Firmware().ReportTime(), 1u);
}

}  // namespace
}  // namespace p905::sim
