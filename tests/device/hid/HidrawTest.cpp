/*
 * Tests the hidraw layer in four parts. HidrawPath builds one tagged path per collection and reads
 * node, vendor, product, interface and collection back out of it. HidrawHandle runs over a
 * SOCK_SEQPACKET socket pair standing in for a node: it filters reports by its collection's input
 * IDs and adds a zero ID byte plus padding when the descriptor has no IDs. It also writes, times
 * out, cancels, and sees the node vanish. CHidDevice runs over a backend of fake nodes, and
 * HidrawBackend over whatever this machine has.
 */
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "device/hid/CHidDevice.h"
#include "device/hid/HidReportDescriptor.h"
#include "device/hid/HidTestDescriptors.h"
#include "device/hid/HidrawHandle.h"
#include "device/hid/HidrawPath.h"
#include "platform/Event.h"

namespace p905 {
namespace {

using namespace std::chrono_literals;

TEST(HidrawPathTest, OneTaggedPathPerCollection) {
    // Vendor and product are four lowercase hex digits. "&mi_" carries the interface in two
    // digits, and "&col" counts from 01 and appears only when there is more than one collection.
    EXPECT_EQ(HidrawPath::ForNode("/dev/hidraw3", 0x3A5C, 0x0905, 1, 2),
              (std::vector<std::string>{"/dev/hidraw3#vid_3a5c&pid_0905&mi_01&col01",
                                        "/dev/hidraw3#vid_3a5c&pid_0905&mi_01&col02"}));
    EXPECT_EQ(HidrawPath::ForNode("/dev/hidraw7", 0x3A5C, 0x0930, 3, 1),
              (std::vector<std::string>{"/dev/hidraw7#vid_3a5c&pid_0930&mi_03"}));
    EXPECT_EQ(HidrawPath::ForNode("/dev/hidraw0", 0x046D, 0xC52B, std::nullopt, 0),
              (std::vector<std::string>{"/dev/hidraw0#vid_046d&pid_c52b"}))
        << "not USB: no interface tag; an unreadable descriptor still gives one path";
    // With 17 collections the last path's col field reads back as 17.
    const auto many = HidrawPath::ForNode("/dev/hidraw1", 1, 2, 0, 17);
    ASSERT_EQ(many.size(), 17u);
    EXPECT_EQ(CHidDevice::PathField(many[16], "&col"), 17);
}

TEST(HidrawPathTest, PathsRoundTripThroughTheMatchingFields) {
    for (const auto& path : HidrawPath::ForNode("/dev/hidraw12", 0x3A5C, 0x0910, 0, 4)) {
        EXPECT_EQ(HidrawPath::Node(path), "/dev/hidraw12");
        EXPECT_EQ(CHidDevice::PathField(path, "vid_"), 0x3A5C);
        EXPECT_EQ(CHidDevice::PathField(path, "pid_"), 0x0910);
        EXPECT_EQ(CHidDevice::PathField(path, "&mi_"), 0);
        // CollectionIndex is zero-based while the "&col" tag is one-based; a path without a col
        // tag has index 0.
        EXPECT_EQ(HidrawPath::CollectionIndex(path) + 1, CHidDevice::PathField(path, "&col"));
    }
    EXPECT_EQ(HidrawPath::CollectionIndex("/dev/hidraw2#vid_3a5c&pid_0930&mi_03"), 0u);
    // Node is empty for paths outside /dev and for paths containing "..".
    EXPECT_EQ(HidrawPath::Node("virtual:hid#vid_3a5c&pid_0905&mi_01#4"), "");
    EXPECT_EQ(HidrawPath::Node("/dev/../etc/passwd#vid_3a5c"), "") << "no escape from /dev";
}

TEST(HidrawPathTest, HidIdGivesVendorAndProduct) {
    const auto id = HidrawPath::ParseHidId("0003:00003A5C:00000905");
    ASSERT_TRUE(id);
    EXPECT_EQ(id->vendorId, 0x3A5C);
    EXPECT_EQ(id->productId, 0x0905);
    // The refused strings cover: empty, a missing product, an empty vendor, a vendor above 16
    // bits, and non-hex digits.
    for (const char* bad : {"", "0003:00003A5C", "0003::00000905", "0003:00013A5C:00000905", "0003:3A5C:09x5"}) {
        EXPECT_FALSE(HidrawPath::ParseHidId(bad)) << bad;
    }
}

// A SOCK_SEQPACKET pair keeps report boundaries the way a hidraw node does.
class FakeNode {
public:
    // fds_[0] is the host end a handle reads and writes; fds_[1] is the device end the test
    // drives.
    FakeNode() { EXPECT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds_), 0); }
    ~FakeNode() {
        // Only the device end is closed here, because Open hands fds_[0] to the handle and clears
        // it.
        if (fds_[1] >= 0) ::close(fds_[1]);
    }
    // Hands the host end to a handle for the given collection of a descriptor.
    std::unique_ptr<HidrawHandle> Open(const std::vector<uint8_t>& descriptor, uint32_t collection) {
        const auto parsed = HidReportDescriptor::Parse(descriptor);
        EXPECT_TRUE(parsed);
        HidHandleInfo info{0x3A5C, 0x0905, 1, descriptor, collection};
        const int fd = fds_[0];
        fds_[0] = -1;
        // A FakeNode can be opened once, since a second call would pass fd -1. The handle gets the
        // chosen collection's input IDs and whether the descriptor uses IDs.
        return std::make_unique<HidrawHandle>(fd, info, parsed->collections[collection].inputReportIds,
                                              parsed->usesReportIds);
    }
    void Send(std::vector<uint8_t> report) {
        // Each send is one packet, so one call is one report.
        ASSERT_EQ(::send(fds_[1], report.data(), report.size(), 0), static_cast<ssize_t>(report.size()));
    }
    std::vector<uint8_t> Receive() {
        std::vector<uint8_t> report(256);
        const ssize_t got = ::recv(fds_[1], report.data(), report.size(), 0);
        // An error or a closed peer gives an empty vector.
        report.resize(got > 0 ? static_cast<size_t>(got) : 0);
        return report;
    }
    // Closing the device end lets the handle see the node disappear.
    void Unplug() {
        ::close(fds_[1]);
        fds_[1] = -1;
    }

private:
    int fds_[2] = {-1, -1};
};

TEST(HidrawHandleTest, ReaderSeesOnlyTheReportsOfItsCollection) {
    FakeNode node;
    // Collection index 2 is consumer control, whose only input ID is 3.
    auto consumer = node.Open(test::kEventInterface, 2);  // consumer control, report ID 3
    ASSERT_TRUE(consumer->Valid());
    node.Send({1, 0x02, 0, 0x04, 0, 0, 0, 0, 0});  // keyboard report
    node.Send({2, 0x01});                         // system control report
    node.Send({3, 0xE9, 0x00});                   // consumer report
    uint8_t buffer[8];
    uint32_t read = 0;
    // The keyboard and system-control reports are skipped, and only the ID-3 packet is delivered.
    ASSERT_TRUE(consumer->Read(buffer, 3, &read, 1000));
    EXPECT_EQ(read, 3u);
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 3), (std::vector<uint8_t>{3, 0xE9, 0x00}));
    // A zero timeout fails at once and resets the count to 0.
    EXPECT_FALSE(consumer->Read(buffer, 3, &read, 0)) << "nothing else of report ID 3";
    EXPECT_EQ(read, 0u);
}

TEST(HidrawHandleTest, ReportsWithoutIdsGetAZeroIdByteAndPadding) {
    FakeNode node;
    auto headset = node.Open(test::kHeadsetInterface, 0);
    node.Send({0x04});  // mute
    uint8_t buffer[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    uint32_t read = 0;
    ASSERT_TRUE(headset->Read(buffer, 4, &read, 1000));
    EXPECT_EQ(read, 4u);
    // The 1-byte packet becomes a zero ID byte and the data; the 0xAA fill shows the remaining
    // bytes are overwritten with zeros.
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 4), (std::vector<uint8_t>{0, 0x04, 0, 0}));
}

TEST(HidrawHandleTest, WriteSendsTheReportAsIs) {
    FakeNode node;
    auto command = node.Open(test::kMouseCommandInterface, 1);
    std::vector<uint8_t> report(64, 0);
    report[0] = 4;
    report[1] = 0x81;
    uint32_t written = 0;
    ASSERT_TRUE(command->Write(report.data(), 64, &written, 1000));
    EXPECT_EQ(written, 64u);
    EXPECT_EQ(node.Receive(), report);
    // Per the failure message, the ioctl does not apply to a socket, so the same bytes arrive as a
    // plain write.
    ASSERT_TRUE(command->SetOutputReport(report.data(), 64)) << "falls back to a write on a non-hidraw node";
    EXPECT_EQ(node.Receive(), report);
}

TEST(HidrawHandleTest, TimeOutCancelAndVanishedNodeEndReads) {
    FakeNode node;
    auto command = node.Open(test::kMouseCommandInterface, 1);
    uint8_t buffer[64];
    uint32_t read = 1;
    EXPECT_FALSE(command->Read(buffer, 64, &read, 20));
    // The failed read resets the count even though it started at 1.
    EXPECT_EQ(read, 0u);

    auto reader = std::async(std::launch::async, [&] {
        uint32_t count = 0;
        return command->Read(buffer, 64, &count, kInfinite);
    });
    // Cancel may come before the reader starts waiting; the test still holds because a cancelled
    // handle stays cancelled.
    command->Cancel();
    ASSERT_EQ(reader.wait_for(5s), std::future_status::ready);
    EXPECT_FALSE(reader.get());
    node.Send({4, 1});
    EXPECT_FALSE(command->Read(buffer, 64, &read, 1000)) << "a cancelled handle stays cancelled";

    FakeNode other;
    auto survivor = other.Open(test::kMouseCommandInterface, 1);
    auto waiting = std::async(std::launch::async, [&] {
        uint32_t count = 0;
        return survivor->Read(buffer, 64, &count, kInfinite);
    });
    // Closing the device end must wake a reader waiting without limit.
    other.Unplug();
    ASSERT_EQ(waiting.wait_for(5s), std::future_status::ready);
    EXPECT_FALSE(waiting.get());
}

// CHidDevice over fake nodes: Close from another thread ends a Read that
// waits without limit on a real poll().
class FakeNodeBackend : public IHidBackend {
public:
    // Lists the two collections of interface 1 on a node that does not exist.
    bool EnumeratePaths(std::vector<std::string>* paths) override {
        *paths = HidrawPath::ForNode("/dev/hidraw99", 0x3A5C, 0x0905, 1, 2);
        return true;
    }
    std::unique_ptr<IHidHandle> Open(const std::string& path, const HidOpenOptions&) override {
        // The path's node is ignored, and each Open takes the one shared FakeNode, so only one
        // Open per backend yields a working handle.
        return node.Open(test::kMouseCommandInterface, HidrawPath::CollectionIndex(path));
    }
    bool OwnsPath(const std::string& path) const override { return !HidrawPath::Node(path).empty(); }
    FakeNode node;
};

TEST(HidrawHandleTest, CloseFromAnotherThreadEndsAnUnlimitedRead) {
    auto backend = std::make_shared<FakeNodeBackend>();
    CHidDevice device(backend);
    ASSERT_TRUE(device.Enumerate());
    // Skips col01, the pointer, so the second path is the vendor collection (col02).
    device.NextPath();
    const auto path = device.NextPath();
    ASSERT_TRUE(path);
    ASSERT_TRUE(device.Open(*path, true, true, true, false));
    EXPECT_EQ(device.UsagePage(), 0xFF1C);
    // CollectionNumber is one-based: index 1 reports 2.
    EXPECT_EQ(device.CollectionNumber(), 2u);

    // The ID-1 report is consumed and dropped while the reader keeps waiting for ID 4.
    backend->node.Send({1, 0, 0, 0, 0, 0, 0});  // the pointer collection's report: not for this reader
    auto reader = std::async(std::launch::async, [&] {
        std::vector<uint8_t> buffer(64);
        uint32_t read = 0;
        return device.Read(buffer.data(), 64, &read, kInfinite);
    });
    const auto until = std::chrono::steady_clock::now() + 5s;
    while (!device.ReadPending() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(device.ReadPending());
    device.Close();
    ASSERT_EQ(reader.wait_for(5s), std::future_status::ready);
    EXPECT_FALSE(reader.get());
}

}  // namespace
}  // namespace p905

#include "device/hid/HidrawBackend.h"

namespace p905 {
namespace {

// On whatever this machine has plugged in (often nothing): enumeration works
// without access to the nodes and every path it lists is a tagged hidraw path.
TEST(HidrawBackendTest, EnumeratesTaggedPathsOfThisMachine) {
    HidrawBackend backend;
    std::vector<std::string> paths;
    ASSERT_TRUE(backend.EnumeratePaths(&paths));
    for (const auto& path : paths) {
        EXPECT_TRUE(backend.OwnsPath(path)) << path;
        EXPECT_EQ(HidrawPath::Node(path).rfind("/dev/", 0), 0u) << path;
        EXPECT_NE(path.find("#vid_"), std::string::npos) << path;
    }
    // A node that does not exist cannot be opened.
    EXPECT_FALSE(backend.Open("/dev/hidraw-none#vid_3a5c&pid_0905&mi_01&col02", {true, false, true, false}));
    EXPECT_FALSE(backend.OwnsPath("virtual:hid#vid_3a5c&pid_0905&mi_01#1"));
}

}  // namespace
}  // namespace p905
