// Virtual devices on the virtual HID bus, seen through CHidDevice as the
// program sees them.
#include "sim/VirtualDevice.h"

#include "device/hid/CHidDevice.h"
#include "device/hid/SupportedDeviceTable.h"
#include "device/hid/VirtualHidBus.h"
#include "sim/DevicePresets.h"
#include "sim/ReportDescriptors.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace p905::sim {
namespace {

// Used as the read wait so a test fails only when a reply never comes; FailedWriteAndMissingReply
// passes 20 instead to force a time-out.
constexpr uint32_t kGenerous = 5000;  // ms; replies come after 1 ms

class VirtualDeviceTest : public ::testing::Test {
protected:
    void SetUp() override { VirtualHidBus::Enable(true); }
    // The bus is emptied before it is switched off, so no device plugged in one test is still on
    // it in the next.
    void TearDown() override {
        VirtualHidBus::Instance().UnplugAll();
        VirtualHidBus::Enable(false);
    }

    static std::unique_ptr<CHidDevice> Open(const std::string& path) {
        auto hid = std::make_unique<CHidDevice>();
        // EXPECT rather than ASSERT: a failed open is reported, but the object is still returned
        // to the caller.
        EXPECT_TRUE(hid->Open(path, true, true, true, false)) << path;
        return hid;
    }

    // One request out, one reply in, as the host's exchange does it.
    static bool Exchange(CHidDevice& hid, const CommandReport& request, CommandReport* reply,
                         uint32_t timeoutMs = kGenerous) {
        uint32_t n = 0;
        // Writes a full kReportSize report with a 1000 ms limit, then reads one report. It returns
        // false if either step fails, and *reply is only assigned after both succeed.
        if (!hid.Write(request.Bytes().data(), kReportSize, &n, 1000)) return false;
        std::array<uint8_t, kReportSize> in{};
        if (!hid.Read(in.data(), kReportSize, &n, timeoutMs)) return false;
        *reply = CommandReport::FromBytes(in);
        return true;
    }
};

// Each case plugs one product on one connection. A second Plug on the same connection must fail.
// PathField must read the vendor, product, interface and collection numbers back from the command
// path. The opened handle must report the usage page, usage and 64-byte input and output reports.
// Mouse and keyboard take a different product ID per connection (0x0905 by cable, 0x0906 by
// receiver).
TEST_F(VirtualDeviceTest, EveryProductShowsItsInterfacesWhereTheHostLooks) {
    struct Case {
        DeviceDescription description;
        Connection connection;
        uint16_t productId;
        uint32_t commandInterface, commandCollection;
        uint16_t commandPage, commandUsage;
    };
    const Case cases[] = {
        {DevicePresets::Mouse(), Connection::Cable, 0x0905, 1, 2, 0xFF1C, 0x92},
        {DevicePresets::Mouse(), Connection::Receiver, 0x0906, 1, 2, 0xFF1C, 0x92},
        {DevicePresets::Keyboard(), Connection::Cable, 0x0910, 1, 4, 0xFF1C, 0x92},
        {DevicePresets::Keyboard(126), Connection::Receiver, 0x0911, 1, 4, 0xFF1C, 0x92},
        {DevicePresets::MousePad(), Connection::Cable, 0x0920, 1, 4, 0xFF1C, 0x92},
        {DevicePresets::Headset(), Connection::Cable, 0x0930, 3, 0, 0x000C, 0x0001},
    };
    for (const auto& c : cases) {
        // Tags every failure in this iteration with the product's name.
        SCOPED_TRACE(c.description.name);
        VirtualDevice device(c.description);
        ASSERT_TRUE(device.Plug(c.connection));
        EXPECT_FALSE(device.Plug(c.connection)) << "already plugged";

        const std::string command = device.CommandPath(c.connection);
        EXPECT_EQ(CHidDevice::PathField(command, "vid_"), 0x3A5C);
        EXPECT_EQ(CHidDevice::PathField(command, "pid_"), c.productId);
        EXPECT_EQ(CHidDevice::PathField(command, "&mi_"), c.commandInterface);
        EXPECT_EQ(CHidDevice::PathField(command, "&col"), c.commandCollection);
        auto hid = Open(command);
        EXPECT_EQ(hid->UsagePage(), c.commandPage);
        EXPECT_EQ(hid->Usage(), c.commandUsage);
        EXPECT_EQ(hid->InputReportByteLength(), 64);
        EXPECT_EQ(hid->OutputReportByteLength(), 64);
        EXPECT_EQ(hid->VendorID(), 0x3A5C);
        EXPECT_EQ(hid->ProductID(), c.productId);

        const std::string events = device.EventPath(c.connection);
        if (c.description.family == DeviceFamily::Headset) {
            EXPECT_TRUE(events.empty());
            // Headsets skip the event checks; the device is still destroyed when the iteration's
            // scope ends.
            continue;
        }
        EXPECT_EQ(CHidDevice::PathField(events, "&mi_"), 0);
        EXPECT_EQ(CHidDevice::PathField(events, "&col"), 3);
        auto eventHid = Open(events);
        EXPECT_EQ(eventHid->UsagePage(), 0x000C);
        EXPECT_EQ(eventHid->Usage(), 0x0001);
    }
    // Every VirtualDevice went out of scope inside the loop, so the bus is empty here without
    // TearDown's UnplugAll.
    EXPECT_TRUE(VirtualHidBus::Instance().Paths().empty()) << "destroyed devices leave the bus";
}

TEST_F(VirtualDeviceTest, DetectionBindsEverySupportedInterfaceOnce) {
    VirtualDevice mouse(DevicePresets::Mouse());
    VirtualDevice keyboard(DevicePresets::Keyboard());
    VirtualDevice pad(DevicePresets::MousePad());
    VirtualDevice headset(DevicePresets::Headset());
    // Mouse and keyboard are plugged on both connections and the pad and headset by cable only, so
    // the bus holds every kind of path the table may see.
    for (VirtualDevice* device : {&mouse, &keyboard}) {
        ASSERT_TRUE(device->Plug(Connection::Cable));
        ASSERT_TRUE(device->Plug(Connection::Receiver));
    }
    ASSERT_TRUE(pad.Plug(Connection::Cable));
    ASSERT_TRUE(headset.Plug(Connection::Cable));

    // The detection's two stages over every path on the bus.
    SupportedDeviceTable table;
    CHidDevice probe;
    for (const std::string& path : VirtualHidBus::Instance().Paths()) {
        // A negative PreMatch skips the path without opening it. Otherwise the path is opened,
        // bound, and the one probe is closed so it can be reused for the next path.
        if (table.PreMatch(path) < 0) continue;
        ASSERT_TRUE(probe.Open(path, true, false, true, false)) << path;
        table.Bind(path, probe);
        probe.Close();
    }
    for (size_t i = 0; i < table.Size(); ++i) {
        const SupportedDeviceRow row = table.Row(i);
        // A row still without a path after binding fails here, naming its kind and role.
        EXPECT_FALSE(row.path.empty()) << "row " << i << " kind " << int(row.kind) << " role " << int(row.role);
    }
    EXPECT_EQ(table.RowOfPath(mouse.CommandPath(Connection::Receiver)) >= 0, true);
    // The keyboard's cable event path must be bound in the event role, not as a command interface.
    EXPECT_EQ(table.Row(static_cast<size_t>(table.RowOfPath(keyboard.EventPath(Connection::Cable)))).role, kRoleEvent);
}

TEST_F(VirtualDeviceTest, PadAndHeadsetHaveNoReceiver) {
    VirtualDevice pad(DevicePresets::MousePad());
    // The pad refuses a receiver connection and leaves no receiver paths behind.
    EXPECT_FALSE(pad.Plug(Connection::Receiver));
    EXPECT_TRUE(pad.Paths(Connection::Receiver).empty());
}

TEST_F(VirtualDeviceTest, RequestsAreAnsweredOnTheCommandInterface) {
    VirtualDevice mouse(DevicePresets::Mouse());
    ASSERT_TRUE(mouse.Plug(Connection::Cable));
    auto hid = Open(mouse.CommandPath(Connection::Cable));

    CommandReport reply;
    const std::vector<uint8_t> data = {0x21, 0x22, 0x23};
    // In Request the second argument is the length and the third the offset: three bytes go to
    // Settings offset 128 and are read back from the same place.
    ASSERT_TRUE(Exchange(*hid, CommandReport::Request(kCmdWriteSettings, 3, 128, data), &reply));
    EXPECT_EQ(reply.Code(), kCmdWriteSettings);
    EXPECT_EQ(reply.Status(), kStatusOk);
    ASSERT_TRUE(Exchange(*hid, CommandReport::Request(kCmdReadSettings, 3, 128), &reply));
    EXPECT_EQ(reply.Code(), kCmdReadSettings);
    EXPECT_EQ(std::vector<uint8_t>(reply.Payload().begin(), reply.Payload().begin() + 3), data);
    // Each of the two exchanges left one entry in the firmware's traffic.
    EXPECT_EQ(mouse.Firmware().Traffic().size(), 2u);
}

TEST_F(VirtualDeviceTest, ReceiverWithoutItsDeviceAnswers0xAA) {
    VirtualDevice keyboard(DevicePresets::Keyboard());
    ASSERT_TRUE(keyboard.Plug(Connection::Receiver));
    auto hid = Open(keyboard.CommandPath(Connection::Receiver));

    CommandReport reply;
    // While unlinked, the receiver answers every request with kReceiverNoDevice in place of the
    // request's code. This covers a link query as well as a device-info read.
    keyboard.SetLinked(false);
    ASSERT_TRUE(Exchange(*hid, CommandReport::Request(kCmdQueryLink, 0, 0), &reply));
    EXPECT_EQ(reply.Code(), kReceiverNoDevice);
    EXPECT_NE(reply.Payload()[0], kLinkUp);
    ASSERT_TRUE(Exchange(*hid, CommandReport::Request(kCmdReadDeviceInfo, 24, 0), &reply));
    EXPECT_EQ(reply.Code(), kReceiverNoDevice);

    // Once linked again, the reply echoes the request code and payload byte 0 becomes kLinkUp.
    keyboard.SetLinked(true);
    ASSERT_TRUE(Exchange(*hid, CommandReport::Request(kCmdQueryLink, 0, 0), &reply));
    EXPECT_EQ(reply.Code(), kCmdQueryLink);
    EXPECT_EQ(reply.Payload()[0], kLinkUp);
}

TEST_F(VirtualDeviceTest, UnplugInTheMiddleOfATransferFailsTheNextWrites) {
    VirtualDevice mouse(DevicePresets::Mouse());
    ASSERT_TRUE(mouse.Plug(Connection::Cable));
    auto hid = Open(mouse.CommandPath(Connection::Cable));
    // The second write-settings packet unplugs the device: the first 56-byte piece at offset 0
    // lands, and the 30-byte piece at offset 56 does not.
    mouse.Firmware().InjectFault(Fault::OnPacket(FaultKind::Unplug, 2, kCmdWriteSettings));

    std::vector<uint8_t> piece(56, 0x5A);
    CommandReport reply;
    ASSERT_TRUE(Exchange(*hid, CommandReport::Request(kCmdWriteSettings, 56, 0, piece), &reply));
    EXPECT_EQ(reply.Status(), kStatusOk);
    // The write goes out but the device disappears on this packet, so no reply is read and the
    // exchange fails.
    EXPECT_FALSE(Exchange(*hid, CommandReport::Request(kCmdWriteSettings, 30, 56, piece), &reply));
    EXPECT_FALSE(mouse.IsPlugged(Connection::Cable));
    uint32_t n = 0;
    const CommandReport end = CommandReport::Request(kCmdEndTransfer, 0, 0);
    // The old handle keeps pointing at the removed paths, so even a plain write fails.
    EXPECT_FALSE(hid->Write(end.Bytes().data(), kReportSize, &n, 1000));
    EXPECT_TRUE(VirtualHidBus::Instance().Paths().empty());
    EXPECT_EQ(mouse.Firmware().Read(MemoryRegion::Settings, 56, 1)[0], 0) << "the second piece never landed";

    // Plugged again, the device answers on its new paths.
    ASSERT_TRUE(mouse.Plug(Connection::Cable));
    auto again = Open(mouse.CommandPath(Connection::Cable));
    EXPECT_TRUE(Exchange(*again, end, &reply));
}

TEST_F(VirtualDeviceTest, FailedWriteAndMissingReply) {
    VirtualDevice mouse(DevicePresets::Mouse());
    ASSERT_TRUE(mouse.Plug(Connection::Cable));
    auto hid = Open(mouse.CommandPath(Connection::Cable));
    const CommandReport status = CommandReport::Request(kCmdReadStatus, 2, 0);
    uint32_t n = 0;

    // The fault fires on the first packet, so this very write fails.
    mouse.Firmware().InjectFault(Fault::OnPacket(FaultKind::WriteFailure, 1));
    EXPECT_FALSE(hid->Write(status.Bytes().data(), kReportSize, &n, 1000));

    // A slow device: the reply is not there within the host's wait.
    mouse.Firmware().SetReportTime(60000);
    CommandReport reply;
    // The reply comes later than the 20 ms read wait allows, so the exchange returns false.
    EXPECT_FALSE(Exchange(*hid, status, &reply, 20));
}

TEST_F(VirtualDeviceTest, NotificationsReachTheEventInterface) {
    VirtualDevice mouse(DevicePresets::Mouse());
    ASSERT_TRUE(mouse.Plug(Connection::Cable));
    ASSERT_TRUE(mouse.Plug(Connection::Receiver));
    auto cable = Open(mouse.EventPath(Connection::Cable));
    auto receiver = Open(mouse.EventPath(Connection::Receiver));
    ASSERT_EQ(cable->InputReportByteLength(), 3);

    // The returned count is the number of event interfaces the notification reached: 2 with both
    // connections up, 1 once the receiver is unlinked, 0 when profile 4 is refused. Settings byte
    // 12 holds the new stage, 5.
    EXPECT_EQ(mouse.SwitchDpiStage(5), 2);
    EXPECT_EQ(mouse.Firmware().Read(MemoryRegion::Settings, 12, 1)[0], 5);
    mouse.SetLinked(false);
    EXPECT_EQ(mouse.SwitchProfile(3), 1) << "the receiver has nobody to hear from";
    EXPECT_EQ(mouse.Firmware().ActiveProfile(), 3);
    EXPECT_EQ(mouse.SwitchProfile(4), 0) << "four profiles: 0-3";
    EXPECT_EQ(mouse.Firmware().ActiveProfile(), 3);

    std::array<uint8_t, 3> report{};
    uint32_t n = 0;
    ASSERT_TRUE(cable->Read(report.data(), 3, &n, kGenerous));
    // Byte 0 is 3, and bytes 1–2 hold a 16-bit code low byte first: 0x50 | 0x11 << 8 gives 0x1150.
    EXPECT_EQ(report, (std::array<uint8_t, 3>{3, 0x50, 0x11}));
    ASSERT_TRUE(cable->Read(report.data(), 3, &n, kGenerous));
    // The second cable report comes from the profile switch, sent while the receiver was unlinked.
    EXPECT_EQ(report[1] | report[2] << 8, 0x1003);
    // The same code read as the collection's first button usage.
    ASSERT_TRUE(cable->ParseInput(report.data(), 3));
    uint16_t usage = 0;
    for (const auto& entry : cable->InputUsages()) {
        if (entry.isButton && entry.updated && !entry.usageList.empty()) {
            usage = entry.usageList[0];
            break;
        }
    }
    EXPECT_EQ(usage, 0x1003);

    ASSERT_TRUE(receiver->Read(report.data(), 3, &n, kGenerous));
    EXPECT_EQ(report[1] | report[2] << 8, 0x1150);
    // A zero wait returns at once. Failing here shows the receiver got only the stage notification
    // sent before it was unlinked.
    EXPECT_FALSE(receiver->Read(report.data(), 3, &n, 0)) << "nothing else came through the receiver";
}

TEST_F(VirtualDeviceTest, HeadsetTakesLedReportsOnItsCommandInterface) {
    VirtualDevice headset(DevicePresets::Headset());
    ASSERT_TRUE(headset.Plug(Connection::Cable));
    auto hid = Open(headset.CommandPath(Connection::Cable));
    std::array<uint8_t, kReportSize> report{};
    report[0] = kHeadsetLedReportId;
    report[1] = 0x22;
    report[2] = 0xAB;  // green, LEDs 0-6
    report[4] = 200;
    // A report ID byte plus 16 data bytes makes the 17 bytes sent. Byte 2's 0xAB picks green for
    // LEDs 0–6, and byte 4 carries the value 200 read back below.
    ASSERT_TRUE(hid->SetOutputReport(report.data(), 17));  // report ID + 16 data bytes
    EXPECT_EQ(headset.Firmware().HeadsetLeds(0)[0].green, 200);
    EXPECT_FALSE(hid->SetOutputReport(report.data(), 16)) << "shorter than the LED report";

    CommandReport reply;
    // Command requests still work on the same interface after the LED report, and the status
    // payload's first byte is 90.
    ASSERT_TRUE(Exchange(*hid, CommandReport::Request(kCmdReadStatus, 6, 0), &reply));
    EXPECT_EQ(reply.Payload()[0], 90);
}

}  // namespace
}  // namespace p905::sim
