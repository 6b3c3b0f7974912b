/*
 * Tests CHidDevice against the in-process virtual HID bus: path parsing, enumeration, opening with
 * capabilities, reads and writes, routing input by report ID, the bounded input queue, decoding
 * and scaling of input reports, and how Close and Unplug behave while other threads are inside a
 * call. Each fixture test plugs interfaces into the singleton VirtualHidBus and opens their paths
 * through a CHidDevice that uses that bus as its backend. TearDown unplugs everything so that no
 * test sees another's devices. Tests that change the backend mode set it back to Automatic at
 * their end. A last test checks that virtual plugs and unplugs set the event given to
 * HidHotplugMonitor.
 */
#include "device/hid/CHidDevice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <set>
#include <thread>

#include "device/hid/HidBackendSelection.h"
#include "device/hid/HidTestDescriptors.h"
#include "device/hid/VirtualHidBus.h"
#include "platform/Event.h"

namespace p905 {
namespace {

using namespace std::chrono_literals;

// Records the host's reports; answers a command report with an echo on the
// same report ID when asked to.
class RecordingEndpoint : public IVirtualHidEndpoint {
public:
    // Keeps a copy of every report under the lock. When echo is set, it pushes the same bytes back
    // as input on this device's id with byte 1 inverted, for example 0x21 becomes 0xDE. Byte 0,
    // the report ID, is unchanged, so the reply lands in the same collection. The reply needs
    // reports of at least two bytes. The returned accept value tells the bus whether the device
    // took the report.
    bool OnHostReport(std::span<const uint8_t> report) override {
        std::lock_guard lock(mutex_);
        reports.emplace_back(report.begin(), report.end());
        if (echo) {
            std::vector<uint8_t> reply(report.begin(), report.end());
            reply[1] ^= 0xFF;
            VirtualHidBus::Instance().PushInput(id, reply);
        }
        return accept;
    }
    // Returns a copy, so the caller can inspect it while the bus keeps appending under the lock.
    std::vector<std::vector<uint8_t>> Reports() {
        std::lock_guard lock(mutex_);
        return reports;
    }

    // The id is known only after Plug returns. echo and accept are read outside the lock, so tests
    // change them only while no report is in flight.
    uint64_t id = 0;
    bool echo = false;
    bool accept = true;

private:
    std::mutex mutex_;
    std::vector<std::vector<uint8_t>> reports;
};

// The no-op deleter lets CHidDevice hold the singleton like an owned backend without ever deleting
// it.
std::shared_ptr<IHidBackend> Bus() {
    return std::shared_ptr<IHidBackend>(&VirtualHidBus::Instance(), [](IHidBackend*) {});
}

// Uses fixed vendor 0x3A5C, product 0x0905 and version 0x0102. number becomes the mi_ field of the
// interface's paths.
VirtualHidInterface MouseInterface(uint8_t number, const std::vector<uint8_t>& descriptor) {
    return {0x3A5C, 0x0905, 0x0102, number, descriptor};
}

// Waits (bounded) until a condition holds; for states another thread reaches.
template <typename Condition>
bool Eventually(Condition condition) {
    // Polls every millisecond for at most five seconds. On timeout it returns false, so the
    // caller's assertion fails instead of hanging.
    const auto until = std::chrono::steady_clock::now() + 5s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

class CHidDeviceTest : public ::testing::Test {
protected:
    void TearDown() override { VirtualHidBus::Instance().UnplugAll(); }

    // Plugs the mouse command interface and opens its vendor collection.
    uint64_t OpenMouseCommand(CHidDevice& device, RecordingEndpoint* endpoint) {
        // The command interface has two collections. paths[1] is the vendor collection, col02, and
        // it is opened with the second flag set, which the option test shows gives write access.
        const uint64_t id = VirtualHidBus::Instance().Plug(MouseInterface(1, test::kMouseCommandInterface), endpoint);
        // The id is stored before any report goes out, so an echo is pushed to the right device.
        if (endpoint) endpoint->id = id;
        const auto paths = VirtualHidBus::Instance().PathsOf(id);
        EXPECT_EQ(paths.size(), 2u);
        EXPECT_TRUE(device.Open(paths.at(1), true, true, true, false));
        return id;
    }
};

// PathField finds the tag without regard to case and reads the hex digits after it. It returns 0
// when the tag or the digits are missing, and keeps only the low 16 bits, so 13a5c gives 0x3A5C.
// PathNumber returns the same digits as 32 bits.
TEST(CHidDevicePathFieldTest, ReadsHexNumbersBehindTags) {
    const struct {
        const char* path;
        const char* tag;
        uint16_t expected;
    } cases[] = {
        {"virtual:hid#vid_3a5c&pid_0905&mi_01&col02#7", "vid_", 0x3A5C},
        {"virtual:hid#vid_3a5c&pid_0905&mi_01&col02#7", "pid_", 0x0905},
        {"virtual:hid#vid_3a5c&pid_0905&mi_01&col02#7", "&mi_", 0x01},
        {"virtual:hid#vid_3a5c&pid_0905&mi_01&col02#7", "&col", 0x02},
        {"/dev/hidraw3#VID_3A5C&PID_0910&MI_00&COL03", "vid_", 0x3A5C},   // tags in any case
        {"/dev/hidraw3#vid_3a5c&pid_0910&mi_00&col03", "&COL", 0x03},
        {"/dev/hidraw3#vid_3a5c&pid_0930&mi_03", "&col", 0},             // absent tag
        {"/dev/hidraw3#vid_3a5c&pid_0930", "&mi_", 0},
        {"/dev/hidraw3#vid_13a5c&pid_0930", "vid_", 0x3A5C},              // low 16 bits kept
        {"/dev/hidraw3#vid_&pid_0930", "vid_", 0},                        // no digits
        {"vid_3a5c", "vid_", 0x3A5C},                                     // digits up to the end
    };
    for (const auto& c : cases) {
        // Streaming the path and tag makes a failing row identifiable.
        EXPECT_EQ(CHidDevice::PathField(c.path, c.tag), c.expected) << c.path << " " << c.tag;
    }
    EXPECT_EQ(CHidDevice::PathNumber("x&mi_12345", "&mi_"), 0x12345u) << "the 32-bit form keeps every digit";
}

TEST_F(CHidDeviceTest, EnumerationPastEightPathsGrowsTheListAndReturnsEveryPath) {
    std::set<std::string> plugged;
    // Ten single-collection interfaces give ten paths, more than the eight the test name refers
    // to. The expected capacity of 16 shows the list grew to hold them all.
    for (uint8_t i = 0; i < 10; ++i) {
        const uint64_t id = VirtualHidBus::Instance().Plug(MouseInterface(i, test::kHeadsetInterface), nullptr);
        for (const auto& path : VirtualHidBus::Instance().PathsOf(id)) plugged.insert(path);
    }
    ASSERT_EQ(plugged.size(), 10u);

    CHidDevice device(Bus());
    // NextPath yields an empty value until Enumerate has built a list.
    EXPECT_FALSE(device.NextPath()) << "no list before Enumerate";
    ASSERT_TRUE(device.Enumerate());
    EXPECT_EQ(device.PathCapacity(), 16u);
    std::set<std::string> listed;
    while (auto path = device.NextPath()) listed.insert(*path);
    EXPECT_EQ(listed, plugged);
    EXPECT_FALSE(device.NextPath());

    // A second Enumerate starts over at the first path. FreePathList then drops the list, so
    // NextPath is empty again.
    ASSERT_TRUE(device.Enumerate()) << "enumerating again restarts at the first path";
    EXPECT_TRUE(device.NextPath());
    device.FreePathList();
    EXPECT_FALSE(device.NextPath());
}

TEST_F(CHidDeviceTest, PathsCarryCollectionTagsOnlyWithSeveralCollections) {
    auto& bus = VirtualHidBus::Instance();
    // rfind(prefix, 0) == 0 is a starts-with check. Each path ends in a per-plug suffix after #,
    // so only the prefix is compared. The two-collection command interface gets col01 and col02
    // tags. The one-collection headset gets none.
    const auto command = bus.PathsOf(bus.Plug(MouseInterface(1, test::kMouseCommandInterface), nullptr));
    const auto headset = bus.PathsOf(bus.Plug({0x3A5C, 0x0930, 1, 3, test::kHeadsetInterface}, nullptr));
    ASSERT_EQ(command.size(), 2u);
    EXPECT_EQ(command[0].rfind("virtual:hid#vid_3a5c&pid_0905&mi_01&col01#", 0), 0u) << command[0];
    EXPECT_EQ(command[1].rfind("virtual:hid#vid_3a5c&pid_0905&mi_01&col02#", 0), 0u) << command[1];
    ASSERT_EQ(headset.size(), 1u);
    EXPECT_EQ(headset[0].rfind("virtual:hid#vid_3a5c&pid_0930&mi_03#", 0), 0u) << headset[0];
}

// Vendor, product and version come from the plugged interface. Usage page, usage and report
// lengths come from col02's descriptor: 64-byte input and output reports and no feature report.
// The interface and collection numbers are read from mi_01 and col02 in the path.
TEST_F(CHidDeviceTest, OpenLoadsAttributesCapabilitiesAndPathNumbers) {
    CHidDevice device(Bus());
    OpenMouseCommand(device, nullptr);
    EXPECT_TRUE(device.IsOpen());
    EXPECT_EQ(device.VendorID(), 0x3A5C);
    EXPECT_EQ(device.ProductID(), 0x0905);
    EXPECT_EQ(device.VersionNumber(), 0x0102);
    EXPECT_EQ(device.UsagePage(), 0xFF1C);
    EXPECT_EQ(device.Usage(), 0x92);
    EXPECT_EQ(device.InputReportByteLength(), 64);
    EXPECT_EQ(device.OutputReportByteLength(), 64);
    EXPECT_EQ(device.FeatureReportByteLength(), 0);
    EXPECT_EQ(device.InterfaceNumber(), 1u);
    EXPECT_EQ(device.CollectionNumber(), 2u);
    EXPECT_EQ(device.InputReportBuffer().size(), 64u);

    device.Close();
    EXPECT_FALSE(device.IsOpen());
    // Close releases the capabilities, so their values read as 0 again.
    EXPECT_EQ(device.UsagePage(), 0) << "capabilities are released by Close";
}

// A 64-byte report with ID 4 reaches the endpoint unchanged. The echo is then read back: byte 1 is
// 0x21 ^ 0xFF and the remaining bytes stay zero. The reply buffer is filled with 0xEE first so
// that every byte is shown to be overwritten.
TEST_F(CHidDeviceTest, WriteReachesTheDeviceAndItsReplyIsRead) {
    RecordingEndpoint endpoint;
    endpoint.echo = true;
    CHidDevice device(Bus());
    OpenMouseCommand(device, &endpoint);

    std::vector<uint8_t> request(64, 0);
    request[0] = 4;
    request[1] = 0x21;
    uint32_t written = 0;
    ASSERT_TRUE(device.Write(request.data(), 64, &written, 1000));
    EXPECT_EQ(written, 64u);
    ASSERT_EQ(endpoint.Reports().size(), 1u);
    EXPECT_EQ(endpoint.Reports()[0], request);

    std::vector<uint8_t> reply(64, 0xEE);
    uint32_t read = 0;
    ASSERT_TRUE(device.Read(reply.data(), 64, &read, 1000));
    EXPECT_EQ(read, 64u);
    EXPECT_EQ(reply[0], 4);
    EXPECT_EQ(reply[1], 0x21 ^ 0xFF);
    EXPECT_EQ(reply[63], 0);

    // SetOutputReport sends a second report down the same path, so the endpoint holds two.
    ASSERT_TRUE(device.SetOutputReport(request.data(), 64));
    EXPECT_EQ(endpoint.Reports().size(), 2u);
}

TEST_F(CHidDeviceTest, WritesThatDoNotFitTheCollectionNeverReachTheDevice) {
    RecordingEndpoint endpoint;
    CHidDevice device(Bus());
    OpenMouseCommand(device, &endpoint);
    std::vector<uint8_t> report(64, 0);
    uint32_t written = 7;
    report[0] = 1;  // the pointer collection's ID, not this one's
    // Report ID 1 belongs to col01. Write rejects it before the bus and still resets written from
    // 7 to 0.
    EXPECT_FALSE(device.Write(report.data(), 64, &written, 1000));
    EXPECT_EQ(written, 0u);
    report[0] = 4;
    // 63 bytes is less than the 64-byte output report, and 10 bytes for SetOutputReport is too
    // short as well. None of these three attempts reaches the endpoint.
    EXPECT_FALSE(device.Write(report.data(), 63, &written, 1000)) << "shorter than the output report";
    EXPECT_FALSE(device.SetOutputReport(report.data(), 10));
    EXPECT_TRUE(endpoint.Reports().empty());

    endpoint.accept = false;  // a stalled device
    // This time the report is valid, but the endpoint returns false, so Write fails and written
    // stays 0.
    EXPECT_FALSE(device.Write(report.data(), 64, &written, 1000));
    EXPECT_EQ(written, 0u);
}

TEST_F(CHidDeviceTest, ReadTimeOutReturnsFalseWithNothingTransferred) {
    CHidDevice device(Bus());
    OpenMouseCommand(device, nullptr);
    std::vector<uint8_t> buffer(64, 0);
    uint32_t read = 99;
    // With nothing queued, the 20 ms wait ends in failure and read is reset from 99 to 0.
    // ReadPending then shows that no read was left outstanding.
    EXPECT_FALSE(device.Read(buffer.data(), 64, &read, 20));
    EXPECT_EQ(read, 0u);
    EXPECT_FALSE(device.ReadPending());
    // A buffer shorter than the 64-byte input report is refused even with a zero timeout.
    EXPECT_FALSE(device.Read(buffer.data(), 10, &read, 0)) << "buffer shorter than the input report";
}

TEST_F(CHidDeviceTest, InputGoesOnlyToTheCollectionThatOwnsItsReportId) {
    auto& bus = VirtualHidBus::Instance();
    const uint64_t id = bus.Plug(MouseInterface(1, test::kMouseCommandInterface), nullptr);
    CHidDevice pointer(Bus()), command(Bus());
    // Two handles on one interface: col01 (pointer, opened without write access) and col02
    // (command).
    ASSERT_TRUE(pointer.Open(bus.PathsOf(id)[0], true, false, true, false));
    ASSERT_TRUE(command.Open(bus.PathsOf(id)[1], true, true, true, false));

    const uint8_t motion[] = {1, 0x01, 0x05, 0x00, 0x00, 0x00, 0x00};
    bus.PushInput(id, motion);
    std::vector<uint8_t> buffer(64, 0);
    uint32_t read = 0;
    // The pushed report carries ID 1, so only the pointer handle receives it. The command handle's
    // Read with timeout 0 fails at once. The pointer reads 7 bytes, the pushed length, not the
    // 64-byte buffer size.
    EXPECT_FALSE(command.Read(buffer.data(), 64, &read, 0));
    ASSERT_TRUE(pointer.Read(buffer.data(), 64, &read, 0));
    EXPECT_EQ(read, 7u);
    EXPECT_EQ(buffer[2], 0x05);
}

TEST_F(CHidDeviceTest, InputQueueKeepsTheNewestSixtyFourReports) {
    auto& bus = VirtualHidBus::Instance();
    CHidDevice device(Bus());
    const uint64_t id = OpenMouseCommand(device, nullptr);
    // Seventy reports with ID 4 each carry their sequence number in byte 1.
    for (uint8_t i = 0; i < 70; ++i) {
        const uint8_t report[] = {4, i};
        bus.PushInput(id, report);
    }
    std::vector<uint8_t> buffer(64, 0);
    uint32_t read = 0;
    std::vector<uint8_t> seen;
    while (device.Read(buffer.data(), 64, &read, 0)) seen.push_back(buffer[1]);
    ASSERT_EQ(seen.size(), 64u);
    // 70 - 64 = 6, so reports 0 to 5 were dropped and the first one kept is 6.
    EXPECT_EQ(seen.front(), 6) << "the six oldest were dropped";
    EXPECT_EQ(seen.back(), 69);
}

TEST_F(CHidDeviceTest, CloseFromAnotherThreadEndsAReadWaitingWithoutLimit) {
    CHidDevice device(Bus());
    OpenMouseCommand(device, nullptr);
    // The reader blocks without a time limit. Once ReadPending shows it is waiting, two Close
    // calls race, one on this thread and one on another.
    auto reader = std::async(std::launch::async, [&] {
        std::vector<uint8_t> buffer(64, 0);
        uint32_t read = 5;
        const bool ok = device.Read(buffer.data(), 64, &read, kInfinite);
        return std::make_pair(ok, read);
    });
    ASSERT_TRUE(Eventually([&] { return device.ReadPending(); }));
    auto otherCloser = std::async(std::launch::async, [&] { device.Close(); });
    device.Close();
    // Both Close calls must return, and the blocked Read must end with false and read reset from 5
    // to 0.
    EXPECT_FALSE(device.IsOpen()) << "a racing Close returns only once the handle is gone";
    ASSERT_EQ(otherCloser.wait_for(5s), std::future_status::ready);
    ASSERT_EQ(reader.wait_for(5s), std::future_status::ready) << "Close did not wake the reader";
    const auto [ok, read] = reader.get();
    EXPECT_FALSE(ok);
    EXPECT_EQ(read, 0u);
    EXPECT_FALSE(device.IsOpen());
}

TEST_F(CHidDeviceTest, ParsingWhileAnotherThreadClosesNeverSeesHalfFreedTables) {
    // A sync thread decodes reports and reads the usages while the owner
    // closes the interface: Close waits for a parse in progress, a copy of the
    // tables is whole or empty, and once closed nothing is decoded.
    auto& bus = VirtualHidBus::Instance();
    const uint64_t id = bus.Plug(MouseInterface(1, test::kMouseCommandInterface), nullptr);
    // Bits 0 and 2 are buttons 1 and 3. 0xFFFB is X = -5, 0x012C is Y = 300, and 0xFF is wheel =
    // -1.
    const uint8_t report[] = {1, 0b0000'0101, 0xFB, 0xFF, 0x2C, 0x01, 0xFF};  // buttons 1 and 3, X, Y, wheel
    // Twenty rounds give the close and the parse many chances to overlap.
    for (int round = 0; round < 20; ++round) {
        CHidDevice device(Bus());
        ASSERT_TRUE(device.Open(bus.PathsOf(id)[0], true, false, true, false));
        Event parsing(true);
        std::atomic<bool> stop{false};
        std::thread parser([&] {
            for (int parsed = 0; !stop; ++parsed) {
                device.ParseInput(report, sizeof report);
                const std::vector<HidUsageEntry> usages = device.InputUsages();
                // InputUsages returns a copy. If it is not empty, it must hold all four entries
                // with the right button list, never a partly freed table.
                if (!usages.empty()) {
                    EXPECT_EQ(usages.size(), 4u);
                    EXPECT_EQ(usages[0].usageList, (std::vector<uint16_t>{1, 3, 0, 0, 0}));
                }
                // Signalling after ten parses makes sure Close runs while the parser is still
                // looping.
                if (parsed == 10) parsing.Set();
            }
        });
        ASSERT_TRUE(parsing.Wait(5000));
        device.Close();
        stop = true;
        parser.join();
        // After Close, ParseInput fails and no usages remain.
        EXPECT_FALSE(device.ParseInput(report, sizeof report)) << "nothing to decode into once closed";
        EXPECT_TRUE(device.InputUsages().empty());
    }
}

TEST_F(CHidDeviceTest, UnplugFailsOpenHandlesAndRemovesThePaths) {
    auto& bus = VirtualHidBus::Instance();
    RecordingEndpoint endpoint;
    CHidDevice device(Bus());
    const uint64_t id = OpenMouseCommand(device, &endpoint);
    // The read is pending without a limit when the device is unplugged, so only the unplug can end
    // it.
    auto reader = std::async(std::launch::async, [&] {
        std::vector<uint8_t> buffer(64, 0);
        uint32_t read = 0;
        return device.Read(buffer.data(), 64, &read, kInfinite);
    });
    ASSERT_TRUE(Eventually([&] { return device.ReadPending(); }));
    bus.Unplug(id);
    ASSERT_EQ(reader.wait_for(5s), std::future_status::ready) << "Unplug did not wake the reader";
    EXPECT_FALSE(reader.get());
    // Unplugging the only device leaves the bus with no paths at all.
    EXPECT_TRUE(bus.Paths().empty());

    std::vector<uint8_t> report(64, 0);
    report[0] = 4;
    uint32_t written = 0;
    // The handle is still open, but its device is gone, so the write fails before it reaches the
    // endpoint.
    EXPECT_FALSE(device.Write(report.data(), 64, &written, 1000));
    EXPECT_TRUE(endpoint.Reports().empty());
    device.Close();
    // Close gives the handle back, so the bus counts no open handles for this id.
    EXPECT_EQ(bus.OpenHandleCount(id), 0u);
}

// A device that unplugs itself while handling a host report, or that is
// unplugged while another thread is inside its handler.
class BlockingEndpoint : public IVirtualHidEndpoint {
public:
    // When unplugItself is set, the handler unplugs its own device from inside the bus call. It
    // then signals entered and blocks until release is set.
    bool OnHostReport(std::span<const uint8_t>) override {
        if (unplugItself) VirtualHidBus::Instance().Unplug(id);
        entered.Set();
        release.Wait(kInfinite);
        return true;
    }
    uint64_t id = 0;
    bool unplugItself = false;
    Event entered{true};
    Event release{true};
};

TEST_F(CHidDeviceTest, UnplugWaitsForAHandlerOnAnotherThreadButNotForItsOwn) {
    auto& bus = VirtualHidBus::Instance();
    std::vector<uint8_t> report(64, 0);
    report[0] = 4;
    {
        // release is set in advance, so this handler returns at once. The Unplug it makes inside
        // its own handler must not wait for itself.
        BlockingEndpoint self;
        self.unplugItself = true;
        self.release.Set();
        self.id = bus.Plug(MouseInterface(1, test::kMouseCommandInterface), &self);
        CHidDevice device(Bus());
        ASSERT_TRUE(device.Open(bus.PathsOf(self.id)[1], true, true, true, false));
        uint32_t written = 0;
        // The handler removed the device during the write, so the write reports failure.
        EXPECT_FALSE(device.Write(report.data(), 64, &written, 1000)) << "the device vanished during the write";
        EXPECT_TRUE(bus.PathsOf(self.id).empty());
    }

    BlockingEndpoint blocked;
    blocked.id = bus.Plug(MouseInterface(1, test::kMouseCommandInterface), &blocked);
    CHidDevice device(Bus());
    ASSERT_TRUE(device.Open(bus.PathsOf(blocked.id)[1], true, true, true, false));
    // Here the handler blocks on the writer's thread, and Unplug comes from yet another thread.
    auto writer = std::async(std::launch::async, [&] {
        uint32_t written = 0;
        return device.Write(report.data(), 64, &written, 1000);
    });
    ASSERT_TRUE(blocked.entered.Wait(5000));
    auto unplug = std::async(std::launch::async, [&] { bus.Unplug(blocked.id); });
    // The handler is released only once the unplug has taken the paths away.
    EXPECT_TRUE(Eventually([&] { return bus.PathsOf(blocked.id).empty(); }));
    // Unplug removes the paths at once but must not return while the handler still runs. 50 ms
    // with no return shows that it waits.
    EXPECT_EQ(unplug.wait_for(50ms), std::future_status::timeout) << "Unplug returned while the handler runs";
    blocked.release.Set();
    ASSERT_EQ(unplug.wait_for(5s), std::future_status::ready);
    // The write that the unplug cut off reports failure once its handler is released.
    EXPECT_FALSE(writer.get()) << "a write cut off by the unplug fails";
}

TEST_F(CHidDeviceTest, OpenOfAVanishedPathFailsAndALaterOpenWorks) {
    auto& bus = VirtualHidBus::Instance();
    const uint64_t gone = bus.Plug(MouseInterface(1, test::kMouseCommandInterface), nullptr);
    // The path is kept after its device is unplugged, so it names nothing.
    const std::string vanished = bus.PathsOf(gone)[1];
    bus.Unplug(gone);
    const uint64_t present = bus.Plug(MouseInterface(0, test::kEventInterface), nullptr);

    CHidDevice device(Bus());
    EXPECT_FALSE(device.Open(vanished, true, false, true, false));
    EXPECT_FALSE(device.IsOpen());
    // The event interface's third path is col03, the consumer collection with usage page 0x000C
    // and usage 1.
    ASSERT_TRUE(device.Open(bus.PathsOf(present)[2], true, false, true, false));
    EXPECT_EQ(device.UsagePage(), 0x000C);
    EXPECT_EQ(device.Usage(), 0x0001);
    EXPECT_EQ(device.CollectionNumber(), 3u);
}

TEST_F(CHidDeviceTest, MalformedDescriptorMakesOpenFailAndLeavesTheObjectClosed) {
    auto& bus = VirtualHidBus::Instance();
    // These descriptor bytes open a collection that is never closed, so parsing the descriptor
    // fails during Open.
    const uint64_t id = bus.Plug(MouseInterface(1, {0x05, 0x01, 0xA1, 0x01}), nullptr);  // never closed
    const auto paths = bus.PathsOf(id);
    ASSERT_EQ(paths.size(), 1u);
    CHidDevice device(Bus());
    EXPECT_FALSE(device.Open(paths[0], true, false, true, false));
    EXPECT_FALSE(device.IsOpen());
    // Open failed after the bus handle was already taken, and it handed that handle back.
    EXPECT_EQ(bus.OpenHandleCount(id), 0u) << "the handle was closed again";
}

TEST_F(CHidDeviceTest, OpenOptionsAreHonoured) {
    auto& bus = VirtualHidBus::Instance();
    const uint64_t id = bus.Plug(MouseInterface(1, test::kMouseCommandInterface), nullptr);
    const std::string path = bus.PathsOf(id)[1];

    CHidDevice probe(Bus());
    // The second flag false means no write access, so this handle's writes fail.
    ASSERT_TRUE(probe.Open(path, true, false, true, false));
    std::vector<uint8_t> report(64, 0);
    report[0] = 4;
    uint32_t count = 0;
    EXPECT_FALSE(probe.Write(report.data(), 64, &count, 100)) << "opened without write access";

    CHidDevice exclusive(Bus());
    // The fifth flag asks for read-only sharing. Other readers may still open, but writers are
    // refused until that handle closes.
    EXPECT_TRUE(exclusive.Open(path, true, false, true, true)) << "read-only sharing admits a reader";
    CHidDevice writer(Bus());
    EXPECT_FALSE(writer.Open(path, true, true, true, false)) << "a writer is refused while read-only sharing holds";
    exclusive.Close();
    EXPECT_TRUE(writer.Open(path, true, true, true, false));

    CHidDevice readOnlySharer(Bus());
    // The reverse holds as well: read-only sharing is refused while a writer is open.
    EXPECT_FALSE(readOnlySharer.Open(path, true, false, true, true)) << "a writer is open";

    // A 300-character path is rejected. The failed Open leaves the earlier handle closed.
    EXPECT_FALSE(probe.Open(std::string(300, 'x'), true, false, true, false)) << "path too long";
    EXPECT_FALSE(probe.IsOpen());
}

TEST_F(CHidDeviceTest, DefaultBackendFollowsTheVirtualBusSetting) {
    VirtualHidBus::Instance().Plug(MouseInterface(3, test::kHeadsetInterface), nullptr);
    VirtualHidBus::Enable(true);
    // A default-constructed device takes its backend from HidBackendSelection. With the virtual
    // bus enabled, it enumerates and opens the plugged virtual path.
    CHidDevice device;
    ASSERT_TRUE(device.Enumerate());
    auto path = device.NextPath();
    ASSERT_TRUE(path);
    EXPECT_TRUE(device.Open(*path, true, false, true, false));
    VirtualHidBus::Enable(false);
    // Disabling the virtual bus leaves the mode at Automatic for later tests.
    EXPECT_EQ(HidBackendSelection::Mode(), HidBackendMode::Automatic);
}

TEST_F(CHidDeviceTest, BothBackendsListVirtualPathsFirstAndOpenByPrefix) {
    const uint64_t id = VirtualHidBus::Instance().Plug(MouseInterface(3, test::kHeadsetInterface), nullptr);
    // In Both mode, enumeration lists virtual paths first and then real /dev/ paths. Open picks
    // the backend by the path's prefix.
    HidBackendSelection::SetMode(HidBackendMode::Both);
    CHidDevice device;
    ASSERT_TRUE(device.Enumerate());
    EXPECT_EQ(device.NextPath(), VirtualHidBus::Instance().PathsOf(id)[0]);
    while (auto path = device.NextPath()) EXPECT_EQ(path->rfind("/dev/", 0), 0u) << *path;
    EXPECT_TRUE(device.Open(VirtualHidBus::Instance().PathsOf(id)[0], true, false, true, false));
    // No backend claims the elsewhere: prefix, so Open fails.
    EXPECT_FALSE(device.Open("elsewhere:hid#vid_3a5c&pid_0930&mi_03", true, false, true, false))
        << "no backend owns the path";
    HidBackendSelection::SetMode(HidBackendMode::Real);
    // In Real mode only hidraw is used, so even a plugged virtual path does not open.
    EXPECT_FALSE(device.Open(VirtualHidBus::Instance().PathsOf(id)[0], true, false, true, false))
        << "hidraw alone does not open virtual paths";
    // Setting the mode back to Automatic keeps this test from changing later ones.
    HidBackendSelection::SetMode(HidBackendMode::Automatic);
}

TEST_F(CHidDeviceTest, ParseInputDecodesButtonsAndSignedValues) {
    auto& bus = VirtualHidBus::Instance();
    const uint64_t id = bus.Plug(MouseInterface(1, test::kMouseCommandInterface), nullptr);
    CHidDevice device(Bus());
    ASSERT_TRUE(device.Open(bus.PathsOf(id)[0], true, false, true, false));

    const uint8_t report[] = {
        1,           // report ID
        0b0000'0101, // buttons 1 and 3
        0xFB, 0xFF,  // X = -5
        0x2C, 0x01,  // Y = 300
        0xFF,        // wheel = -1
    };
    // Set bits 0 and 2 give buttons 1 and 3, padded with zeros to five slots. X is 0xFFFB,
    // little-endian and 16 bits wide. rawValue keeps the unsigned bits, and scaledValue
    // sign-extends them to -5. 0x012C is 300 and the 8-bit 0xFF is -1.
    ASSERT_TRUE(device.ParseInput(report, sizeof report));
    const auto& usages = device.InputUsages();
    ASSERT_EQ(usages.size(), 4u);  // one button entry, then X, Y, wheel
    EXPECT_TRUE(usages[0].isButton);
    EXPECT_EQ(usages[0].status, HidStatus::Success);
    EXPECT_EQ(usages[0].usageList, (std::vector<uint16_t>{1, 3, 0, 0, 0}));
    EXPECT_EQ(usages[1].usageFirst, 0x30);
    EXPECT_EQ(usages[1].rawValue, 0xFFFBu);
    EXPECT_EQ(usages[1].scaledValue, -5);
    EXPECT_EQ(usages[2].scaledValue, 300);
    EXPECT_EQ(usages[3].scaledValue, -1);
    for (const auto& entry : usages) EXPECT_TRUE(entry.updated);

    const uint8_t truncated[] = {1, 0x01, 0x00};
    // Three bytes hold the ID and the buttons but not the value fields. ParseInput fails, and the
    // button entry's status records InvalidReportLength.
    EXPECT_FALSE(device.ParseInput(truncated, sizeof truncated)) << "value fields lie past the end";
    EXPECT_EQ(device.InputUsages()[0].status, HidStatus::InvalidReportLength);
}

TEST_F(CHidDeviceTest, ParseInputDecodesArraysAndIgnoresOtherReportIds) {
    auto& bus = VirtualHidBus::Instance();
    const uint64_t id = bus.Plug(MouseInterface(0, test::kEventInterface), nullptr);
    CHidDevice keyboard(Bus()), consumer(Bus());
    ASSERT_TRUE(keyboard.Open(bus.PathsOf(id)[0], true, false, true, false));
    ASSERT_TRUE(consumer.Open(bus.PathsOf(id)[2], true, false, true, false));

    const uint8_t keys[] = {1, 0x02 /* left shift */, 0, 0x04, 0x05, 0, 0, 0, 0};
    // Modifier bit 1 maps to usage 0xE1 in an eight-slot list. The key array holds 0x04 and 0x05
    // followed by four empty slots.
    ASSERT_TRUE(keyboard.ParseInput(keys, sizeof keys));
    const auto& entries = keyboard.InputUsages();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].usageList, (std::vector<uint16_t>{0xE1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(entries[1].usageList, (std::vector<uint16_t>{0x04, 0x05, 0, 0, 0, 0}));

    const uint8_t volumeUp[] = {3, 0xE9, 0x00};
    ASSERT_TRUE(consumer.ParseInput(volumeUp, sizeof volumeUp));
    ASSERT_EQ(consumer.InputUsages().size(), 1u);
    EXPECT_EQ(consumer.InputUsages()[0].usageList, (std::vector<uint16_t>{0xE9}));

    const uint8_t otherId[] = {2, 0x01};
    // Report ID 2 is not part of the consumer collection. ParseInput still succeeds, but it leaves
    // the entry from ID 3 as it was.
    ASSERT_TRUE(consumer.ParseInput(otherId, sizeof otherId));
    EXPECT_EQ(consumer.InputUsages()[0].usageList, (std::vector<uint16_t>{0xE9})) << "entry of another ID untouched";
}

TEST_F(CHidDeviceTest, ParseInputScalesValuesIntoTheirPhysicalRange) {
    const std::vector<uint8_t> descriptor = {
        0x06, 0x00, 0xFF,                    // Usage Page (vendor)
        0x09, 0x01,                          // Usage (1)
        0xA1, 0x01,                          // Collection (Application)
        0x09, 0x10,                          //   Usage (0x10)
        0x15, 0x00,                          //   Logical Minimum (0)
        0x26, 0xFF, 0x00,                    //   Logical Maximum (255)
        0x35, 0x00,                          //   Physical Minimum (0)
        0x46, 0xE8, 0x03,                    //   Physical Maximum (1000)
        0x75, 0x08, 0x95, 0x01, 0x81, 0x02,  //   8 bits, Input
        0x09, 0x11,                          //   Usage (0x11)
        0x17, 0x00, 0x00, 0x00, 0x80,        //   Logical Minimum (-2147483648)
        0x27, 0xFF, 0xFF, 0xFF, 0x7F,        //   Logical Maximum (2147483647)
        0x37, 0x00, 0x00, 0x00, 0x80,        //   Physical Minimum (-2147483648)
        0x47, 0xFF, 0xFF, 0xFF, 0x7F,        //   Physical Maximum (2147483647)
        0x75, 0x20, 0x81, 0x02,              //   32 bits, Input
        0x09, 0x12,                          //   Usage (0x12)
        0x15, 0x01, 0x25, 0x03,              //   Logical 1..3
        0x35, 0x00, 0x45, 0x00,              //   no physical range
        0x75, 0x08, 0x81, 0x42,              //   8 bits, Input (Data, Variable, Null state)
        0xC0,                                // End Collection
    };
    auto& bus = VirtualHidBus::Instance();
    const uint64_t id = bus.Plug(MouseInterface(2, descriptor), nullptr);
    CHidDevice device(Bus());
    ASSERT_TRUE(device.Open(bus.PathsOf(id)[0], true, false, true, false));
    // The descriptor declares no report ID, so the report starts with a zero byte: 1 + 1 + 4 + 1 =
    // 7 bytes.
    ASSERT_EQ(device.InputReportByteLength(), 7);

    const uint8_t report[] = {0, 128, 0xFF, 0xFF, 0xFF, 0x7F, 0};
    ASSERT_TRUE(device.ParseInput(report, sizeof report));
    const auto& values = device.InputUsages();
    ASSERT_EQ(values.size(), 3u);
    // Logical 0..255 maps to physical 0..1000.
    EXPECT_EQ(values[0].scaledValue, 501);  // 128 * 1000 / 255, truncated
    EXPECT_EQ(values[0].status, HidStatus::Success);
    // The 32-bit field's logical and physical ranges are both the full int32 range. 0x7FFFFFFF
    // maps to itself even though the span, 2^32 - 1, does not fit in 32 bits.
    EXPECT_EQ(values[1].scaledValue, 2147483647) << "spans of 2^32 - 1 scale without overflow";
    // The third field reads 0, which lies outside its logical range 1..3, and its Input item has
    // the null-state bit (0x42), so the status is Null.
    EXPECT_EQ(values[2].status, HidStatus::Null) << "0 lies outside 1..3 and the field has a null state";

    const uint8_t inRange[] = {0, 255, 0x00, 0x00, 0x00, 0x80, 2};
    ASSERT_TRUE(device.ParseInput(inRange, sizeof inRange));
    const auto again = device.InputUsages();
    // 255 * 1000 / 255 is exactly 1000, and 0x80000000 maps to the lowest int32.
    EXPECT_EQ(again[0].scaledValue, 1000);
    EXPECT_EQ(again[1].scaledValue, -2147483647 - 1);
    EXPECT_EQ(again[2].status, HidStatus::Success);
    // A physical range of 0..0 counts as missing, so the logical value 2 is reported as it is.
    EXPECT_EQ(again[2].scaledValue, 2) << "the logical range stands in for a missing physical one";
}

}  // namespace
}  // namespace p905

#include "device/hid/HidHotplugMonitor.h"

namespace p905 {
namespace {

TEST(HidHotplugMonitorTest, VirtualPlugAndUnplugWakeTheDetection) {
    Event wake(false);
    HidHotplugMonitor monitor(wake);
    // Start may or may not find udev events on this machine. The virtual bus must wake the event
    // either way.
    monitor.Start();  // with or without udev events on this machine
    const uint64_t id = VirtualHidBus::Instance().Plug(MouseInterface(3, test::kHeadsetInterface), nullptr);
    EXPECT_TRUE(wake.Wait(5000));
    VirtualHidBus::Instance().Unplug(id);
    EXPECT_TRUE(wake.Wait(5000));
    VirtualHidBus::Instance().Unplug(id);
    // The id is already gone, so the second Unplug changes nothing and the event stays unset.
    EXPECT_FALSE(wake.Wait(0)) << "unplugging an unknown id changes nothing";
    monitor.Stop();
    VirtualHidBus::Instance().Plug(MouseInterface(3, test::kHeadsetInterface), nullptr);
    // After Stop, plugging no longer sets the event.
    EXPECT_FALSE(wake.Wait(0)) << "a stopped monitor no longer wakes";
    // This test uses no fixture, so it empties the bus itself.
    VirtualHidBus::Instance().UnplugAll();
}

}  // namespace
}  // namespace p905
