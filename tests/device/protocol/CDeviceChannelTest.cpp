// The channel and its command set against virtual devices: what each command
// puts on the wire, by cable and through the receiver, and how it judges the
// replies.
#include "device/protocol/CDeviceChannel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include <sched.h>

#include "device/hid/VirtualHidBus.h"
#include "device/protocol/ProtocolReport.h"
#include "device/protocol/TrafficLog.h"
#include "platform/DebugOutput.h"
#include "platform/Event.h"
#include "sim/DevicePresets.h"
#include "sim/VirtualDevice.h"
#include "support/TempFolder.h"

namespace p905 {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using sim::Connection;
using sim::Fault;
using sim::FaultKind;
using sim::MemoryRegion;
using sim::Packet;

// Consecutive bytes starting at first, wrapping through the cast: Sequence(3, 0xFF) gives FF 00
// 01. Distinct neighbours show any byte that lands at the wrong offset.
std::vector<uint8_t> Sequence(size_t length, uint8_t first)
{
    std::vector<uint8_t> bytes(length);
    for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(first + i);
    return bytes;
}

// Keeps the calling thread on the first processor it may use, for as long as
// it lives. Threads sharing one processor are preempted at arbitrary points
// of each other's work, so their interleavings are far more varied.
class OnOneProcessor {
public:
    // Saves the thread's allowed processors, then narrows them to the lowest-numbered one. If the
    // affinity cannot be read, nothing changes and pinned_ stays false.
    OnOneProcessor()
    {
        CPU_ZERO(&saved_);
        if (sched_getaffinity(0, sizeof saved_, &saved_) != 0) return;
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (!CPU_ISSET(cpu, &saved_)) continue;
            CPU_SET(cpu, &one);
            // Pid 0 names the calling thread. The loop stops after the first allowed processor,
            // whether or not the call succeeds.
            pinned_ = sched_setaffinity(0, sizeof one, &one) == 0;
            break;
        }
    }
    ~OnOneProcessor()
    {
        // Restores the saved set on whichever thread runs the destructor. The tests keep each
        // object on the thread that made it.
        if (pinned_) sched_setaffinity(0, sizeof saved_, &saved_);
    }
    OnOneProcessor(const OnOneProcessor&) = delete;
    OnOneProcessor& operator=(const OnOneProcessor&) = delete;

private:
    cpu_set_t saved_;
    bool pinned_ = false;
};

// Waits (bounded) for a state another thread reaches.
template <typename Condition>
bool WaitUntil(Condition condition)
{
    // Gives up after ten seconds, so a state that never comes fails the test instead of hanging
    // it.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until) return false;
        // Yielding lets the other thread run even when both share one processor.
        std::this_thread::yield();
    }
    return true;
}

class ChannelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VirtualHidBus::Enable(true);
        // The traffic log's folder under the temporary data home. TrafficLog opens the log there
        // and does not create the folder itself.
        std::filesystem::create_directories(std::filesystem::path(data_.Path()) / "P905-DAL");
    }
    void TearDown() override
    {
        // The channel goes first, so its interfaces are closed while the devices are still
        // plugged.
        channel_.reset();
        devices_.clear();
        VirtualHidBus::Instance().UnplugAll();
        VirtualHidBus::Enable(false);
    }

    // Plugs a device and opens the channel on the connection's command interface.
    sim::DeviceFirmware& Connect(sim::DeviceDescription description, Connection connection)
    {
        devices_.push_back(std::make_unique<sim::VirtualDevice>(std::move(description)));
        sim::VirtualDevice& device = *devices_.back();
        EXPECT_TRUE(device.Plug(connection));
        const bool receiver = connection == Connection::Receiver;
        CHidDevice& hid = receiver ? channel_->DongleInterface() : channel_->CableInterface();
        // The same opening as OpenCommandInterface, but without the I/O lock, since no page shares
        // this channel.
        EXPECT_TRUE(hid.Open(device.CommandPath(connection), true, true, true, false));
        channel_->SetConnected(true);
        channel_->SetConnectionMode(receiver ? CDeviceChannel::kModeReceiver : 1);
        // Clears the opening's traffic, so Requests holds only the packets of the command under
        // test.
        device.Firmware().ClearTraffic();
        return device.Firmware();
    }

    std::string ReadLog() const
    {
        std::ifstream in(TrafficLog::Path(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    test::TempFolder data_;
    // Declared after data_, so the folder exists before the variable points at it. The channel
    // below is created only after the variable is set.
    test::ScopedEnv dataHome_{"XDG_DATA_HOME", data_.Path()};
    std::unique_ptr<CDeviceChannel> channel_ = std::make_unique<CDeviceChannel>();
    std::vector<std::unique_ptr<sim::VirtualDevice>> devices_;
};

// Each Packet is command, length, offset. By cable a packet carries up to 56 bytes and through the
// receiver up to 24, for example 86 bytes as 56 + 30 or as 24 + 24 + 24 + 14. The info write and
// the recoil data keep one size whatever the connection.
TEST_F(ChannelTest, EachCommandIsCutIntoPacketsByConnection)
{
    const std::vector<uint8_t> source = Sequence(512, 1);
    std::vector<uint8_t> sink(512);
    DeviceInfoBlock info;
    struct Case {
        const char* name;
        Connection connection;
        std::function<int32_t(CDeviceChannel&)> command;
        std::vector<Packet> packets;
    };
    const Case cases[] = {
        {"start", Connection::Cable, [](auto& c) { return c.StartTransfer(); }, {{1, 0, 0}}},
        {"end", Connection::Receiver, [](auto& c) { return c.EndTransfer(); }, {{2, 0, 0}}},
        {"host light", Connection::Cable, [](auto& c) { return c.HostLightControl(); }, {{28, 0, 0}}},
        {"info by cable", Connection::Cable, [&](auto& c) { return c.ReadDeviceInfo(info); }, {{3, 34, 0}}},
        {"info by receiver", Connection::Receiver, [&](auto& c) { return c.ReadDeviceInfo(info); },
         {{3, 24, 0}, {3, 10, 24}}},
        {"info write is one packet", Connection::Receiver, [&](auto& c) { return c.WriteDeviceInfo(info); },
         {{4, 34, 0}}},
        {"settings by cable", Connection::Cable,
         [&](auto& c) { return c.WriteSettings(source.data(), 86, 128); }, {{6, 56, 128}, {6, 30, 184}}},
        {"settings by receiver", Connection::Receiver,
         [&](auto& c) { return c.WriteSettings(source.data(), 86, 128); },
         {{6, 24, 128}, {6, 24, 152}, {6, 24, 176}, {6, 14, 200}}},
        {"settings read", Connection::Receiver, [&](auto& c) { return c.ReadSettings(sink.data(), 30, 256); },
         {{5, 24, 256}, {5, 6, 280}}},
        {"recoil by cable", Connection::Cable, [&](auto& c) { return c.WriteRecoilData(source.data(), 120); },
         {{23, 56, 0}, {23, 56, 56}, {23, 8, 112}}},
        {"recoil by receiver too", Connection::Receiver,
         [&](auto& c) { return c.WriteRecoilData(source.data(), 120); },
         {{23, 56, 0}, {23, 56, 56}, {23, 8, 112}}},
        {"macro", Connection::Receiver, [&](auto& c) { return c.WriteMacroData(source.data(), 50); },
         {{21, 24, 0}, {21, 24, 24}, {21, 2, 48}}},
        {"key block over the block size", Connection::Cable,
         [&](auto& c) { return c.SetBlockSize(33), c.WriteKeyBlock(source.data(), 0); }, {{9, 33, 0}}},
        {"key block read", Connection::Receiver,
         [&](auto& c) { return c.SetBlockSize(33), c.ReadKeyBlock(sink.data()); }, {{7, 24, 0}, {7, 9, 24}}},
        {"key codes over a third of it", Connection::Cable,
         [&](auto& c) { return c.SetBlockSize(33), c.ReadKeyCodes(sink.data()); }, {{27, 11, 0}}},
        {"status", Connection::Cable, [&](auto& c) { return c.ReadStatus(sink.data(), 2, 0); }, {{26, 2, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh channel and device per case, so no block size or traffic carries over from an
        // earlier case.
        channel_ = std::make_unique<CDeviceChannel>();
        devices_.clear();
        sim::DeviceFirmware& firmware = Connect(sim::DevicePresets::Mouse(), c.connection);
        EXPECT_EQ(c.command(*channel_), CDeviceChannel::kOk);
        EXPECT_THAT(firmware.Requests(), ElementsAreArray(c.packets));
    }
}

TEST_F(ChannelTest, KeyColourPagesAddThePageToTheOffset)
{
    sim::DeviceFirmware& firmware = Connect(sim::DevicePresets::Keyboard(), Connection::Cable);
    const std::vector<uint8_t> colours = Sequence(60, 7);
    // Sixty colours go out as 56 + 4 and land at offset 512 of the key-colour region. A result of
    // 1 is success.
    ASSERT_EQ(channel_->WriteKeyColours(colours.data(), 60, 1, 512), 1);
    EXPECT_THAT(firmware.Requests(), ElementsAre(Packet{11, 56, 512}, Packet{11, 4, 568}));
    EXPECT_EQ(firmware.Read(MemoryRegion::KeyColours, 512, 60), colours);

    std::vector<uint8_t> back(60);
    ASSERT_EQ(channel_->ReadKeyColours(back.data(), 60, 1, 512), 1);
    EXPECT_EQ(back, colours);
}

TEST_F(ChannelTest, WrittenSettingsReadBackAndInfoBlockFields)
{
    // The preset's sensor id, 0x3389, must come back through the info block.
    sim::DeviceFirmware& firmware = Connect(sim::DevicePresets::Mouse(0x3389), Connection::Receiver);
    const std::vector<uint8_t> block = Sequence(86, 0x20);
    ASSERT_EQ(channel_->WriteSettings(block.data(), 86, 128), 1);
    EXPECT_EQ(firmware.Read(MemoryRegion::Settings, 128, 86), block);

    std::vector<uint8_t> back(86);
    ASSERT_EQ(channel_->ReadSettings(back.data(), 86, 128), 1);
    EXPECT_EQ(back, block);

    DeviceInfoBlock info;
    ASSERT_EQ(channel_->ReadDeviceInfo(info), 1);
    EXPECT_TRUE(info.HasSignature());
    EXPECT_EQ(info.SensorId(), 0x3389);
    EXPECT_EQ(info.KeyCount(), firmware.Description().keyCount);
    EXPECT_EQ(info.MacroCapacity(), firmware.Description().macroCapacity);
}

TEST_F(ChannelTest, RefusalInTheSecondPacketStopsWithTheFirstApplied)
{
    struct Case {
        FaultKind fault;
        int32_t result;
    };
    // A refusal status on the second packet: 0xFF gives -102 and 0xFE gives -103.
    for (const Case c : {Case{FaultKind::StatusFF, -102}, Case{FaultKind::StatusFE, -103}}) {
        channel_ = std::make_unique<CDeviceChannel>();
        devices_.clear();
        sim::DeviceFirmware& firmware = Connect(sim::DevicePresets::Mouse(), Connection::Cable);
        const std::vector<uint8_t> before = firmware.Read(MemoryRegion::Settings, 0, 86);
        firmware.InjectFault(Fault::OnPacket(c.fault, 2, 6));
        const std::vector<uint8_t> block = Sequence(86, 0x40);

        EXPECT_EQ(channel_->WriteSettings(block.data(), 86, 0), c.result);
        // Exactly two packets: the refusal is neither retried nor followed by more.
        EXPECT_THAT(firmware.Requests(), ElementsAre(Packet{6, 56, 0}, Packet{6, 30, 56}));
        const std::vector<uint8_t> after = firmware.Read(MemoryRegion::Settings, 0, 86);
        EXPECT_TRUE(std::equal(block.begin(), block.begin() + 56, after.begin()));
        // The first 56 bytes are written; the rest of the region keeps its old bytes.
        EXPECT_TRUE(std::equal(before.begin() + 56, before.end(), after.begin() + 56));
    }
}

TEST_F(ChannelTest, FailedInfoReadLeavesTheDestinationUntouched)
{
    sim::DeviceFirmware& firmware = Connect(sim::DevicePresets::Mouse(), Connection::Receiver);
    // Through the receiver the info read takes two packets, 24 + 10. The refusal comes on the
    // second.
    firmware.InjectFault(Fault::OnPacket(FaultKind::StatusFE, 2, 3));
    DeviceInfoBlock info;
    info.bytes.fill(0x5A);
    EXPECT_EQ(channel_->ReadDeviceInfo(info), -103);
    // A partial read is not copied out: every byte keeps the 0x5A it held.
    EXPECT_THAT(info.bytes, ::testing::Each(0x5A));
}

TEST_F(ChannelTest, ReceiverWithoutItsDeviceGivesOutOfReachAtOnce)
{
    Connect(sim::DevicePresets::Mouse(), Connection::Receiver);
    devices_.back()->SetLinked(false);
    const std::vector<uint8_t> block = Sequence(86, 1);
    EXPECT_EQ(channel_->WriteSettings(block.data(), 86, 0), CDeviceChannel::kOutOfReach);
    // Out of reach ends the command at once, after a single answer from the receiver.
    EXPECT_EQ(devices_.back()->Firmware().Counters().receiverAnswers, 1u);  // no second attempt
    EXPECT_FALSE(channel_->QueryLink());

    devices_.back()->SetLinked(true);
    EXPECT_TRUE(channel_->QueryLink());
}

TEST_F(ChannelTest, ReceiverMarkByCableIsAskedOnceMore)
{
    // A cable-mode channel that meets the receiver's "no device" code treats
    // it as any wrong reply code: a second attempt, then no answer.
    devices_.push_back(std::make_unique<sim::VirtualDevice>(sim::DevicePresets::Mouse()));
    sim::VirtualDevice& device = *devices_.back();
    ASSERT_TRUE(device.Plug(Connection::Receiver));
    device.SetLinked(false);
    ASSERT_TRUE(channel_->CableInterface().Open(device.CommandPath(Connection::Receiver), true, true, true, false));
    channel_->SetConnected(true);
    // Mode 1 is cable, so the receiver's answer is judged as a cable reply.
    channel_->SetConnectionMode(1);
    EXPECT_EQ(channel_->StartTransfer(), CDeviceChannel::kNoReply);
    EXPECT_EQ(device.Firmware().Counters().receiverAnswers, 2u);
}

TEST_F(ChannelTest, StreamWritesOnceAndOnlyReadsAgain)
{
    // A wrong reply code: no second write; the second read finds nothing.
    sim::DeviceFirmware& cable = Connect(sim::DevicePresets::Keyboard(), Connection::Cable);
    cable.InjectFault(Fault::OnPacket(FaultKind::WrongCode, 1, 18));
    const std::vector<uint8_t> frame = Sequence(20, 1);
    EXPECT_EQ(channel_->StreamLightFrame(frame.data(), 20), CDeviceChannel::kNoReply);
    // Command 18 is the light stream, and it is never written twice.
    EXPECT_EQ(cable.CommandCount(18), 1u);

    // Through a receiver without its device: out of reach at once, the rest of the frame unsent.
    channel_ = std::make_unique<CDeviceChannel>();
    devices_.clear();
    sim::DeviceFirmware& dongle = Connect(sim::DevicePresets::Keyboard(), Connection::Receiver);
    devices_.back()->SetLinked(false);
    // Sixty bytes through the receiver would take several packets; the first out-of-reach answer
    // stops the rest.
    EXPECT_EQ(channel_->StreamLightFrame(Sequence(60, 1).data(), 60), CDeviceChannel::kOutOfReach);
    EXPECT_EQ(dongle.Counters().receiverAnswers, 1u);
}

TEST_F(ChannelTest, PacketsTakeOnlyTheirOwnLock)
{
    // While another thread holds one channel lock, the commands that do not
    // take it still go through.
    const std::vector<uint8_t> data = Sequence(60, 1);
    enum class Held { Command, Stream };
    struct Case {
        const char* name;
        bool keyboard;
        Held held;
        std::function<int32_t(CDeviceChannel&)> command;
    };
    const Case cases[] = {
        {"recoil past the command lock", false, Held::Command,
         [&](auto& c) { return c.WriteRecoilData(data.data(), 60); }},
        {"key colours past the command lock", true, Held::Command,
         [&](auto& c) { return c.WriteKeyColours(data.data(), 60, 0, 512); }},
        {"stream past the command lock", true, Held::Command,
         [&](auto& c) { return c.StreamLightFrame(data.data(), 60); }},
        {"recoil past the stream lock", false, Held::Stream,
         [&](auto& c) { return c.WriteRecoilData(data.data(), 60); }},
        {"settings past the stream lock", false, Held::Stream,
         [&](auto& c) { return c.WriteSettings(data.data(), 60, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        channel_ = std::make_unique<CDeviceChannel>();
        devices_.clear();
        sim::DeviceFirmware& firmware =
            Connect(c.keyboard ? sim::DevicePresets::Keyboard() : sim::DevicePresets::Mouse(), Connection::Cable);
        // Holds one of the channel's two locks on another thread for the whole case.
        CriticalSection& held = c.held == Held::Command ? channel_->CommandLock() : channel_->StreamLock();
        Event locked(true);
        Event release(true);
        std::thread holder([&] {
            CriticalSection::Guard guard(held);
            locked.Set();
            release.Wait(kInfinite);
        });
        ASSERT_TRUE(locked.Wait(10000));
        Event done(true);
        std::atomic<int32_t> result{0};
        std::thread worker([&] {
            result = c.command(*channel_);
            done.Set();
        });
        // Waits for the command for ten seconds at most. Releasing the holder before the joins
        // lets both threads end even when the command is stuck.
        const bool finished = done.Wait(10000);
        release.Set();
        holder.join();
        worker.join();
        EXPECT_TRUE(finished);
        EXPECT_EQ(result.load(), 1);
        // Sixty bytes by cable are sent as 56 + 4.
        EXPECT_EQ(firmware.Requests().size(), 2u);  // 56 + 4
    }
}

TEST_F(ChannelTest, QueryLinkByCableSendsNothing)
{
    sim::DeviceFirmware& firmware = Connect(sim::DevicePresets::Mouse(), Connection::Cable);
    // By cable the link is reported up without sending a packet.
    EXPECT_TRUE(channel_->QueryLink());
    EXPECT_TRUE(firmware.Requests().empty());
}

TEST_F(ChannelTest, AWrongReplyCodeIsAskedOnceMore)
{
    sim::DeviceFirmware& firmware = Connect(sim::DevicePresets::Mouse(), Connection::Cable);
    firmware.InjectFault(Fault::OnPacket(FaultKind::WrongCode, 1));
    EXPECT_EQ(channel_->StartTransfer(), 1);
    // Only the first reply carries the wrong code, so the repeated request succeeds.
    EXPECT_THAT(firmware.Requests(), ElementsAre(Packet{1, 0, 0}, Packet{1, 0, 0}));

}

TEST_F(ChannelTest, AReplyToAnotherRequestOnBothAttemptsIsNoAnswer)
{
    // The reply is not copied into the caller's buffer as data: the result is
    // 0 and the destination keeps what it held.
    sim::DeviceFirmware& firmware = Connect(sim::DevicePresets::Mouse(), Connection::Cable);
    firmware.InjectFault(Fault{FaultKind::WrongCode, 1, -1, 2});
    // Byte 0 is the report id, byte 3 the command (5, a settings read) and byte 4 the length (8).
    uint8_t request[64] = {4, 0, 0, 5, 8};
    uint8_t reply[64];
    std::fill(std::begin(reply), std::end(reply), 0xEE);
    uint32_t transferred = 99;
    EXPECT_EQ(channel_->Exchange(request, 64, reply, 64, &transferred), CDeviceChannel::kNoReply);
    EXPECT_THAT(reply, ::testing::Each(0xEE));
    // The transferred count is reset to 0 even though the caller passed 99.
    EXPECT_EQ(transferred, 0u);
    EXPECT_EQ(firmware.Requests().size(), 2u);

    firmware.InjectFault(Fault{FaultKind::WrongCode, 1, -1, 2});
    std::vector<uint8_t> settings(16, 0x5A);
    EXPECT_EQ(channel_->ReadSettings(settings.data(), 16, 0), CDeviceChannel::kNoReply);
    EXPECT_THAT(settings, ::testing::Each(0x5A));
}

TEST_F(ChannelTest, TransportFailures)
{
    sim::DeviceFirmware& firmware = Connect(sim::DevicePresets::Mouse(), Connection::Cable);
    firmware.InjectFault(Fault::OnPacket(FaultKind::WriteFailure, 1));
    EXPECT_EQ(channel_->StartTransfer(), CDeviceChannel::kWriteFailed);
    // A failed write must not leave the channel marked busy.
    EXPECT_FALSE(channel_->IsBusy());

    firmware.InjectFault(Fault::Always(FaultKind::NoReply));
    EXPECT_EQ(channel_->StartTransfer(), CDeviceChannel::kNoReply);  // both attempts time out
    firmware.ClearFaults();

    firmware.ClearTraffic();
    channel_->SetConnected(false);
    // With the channel not connected, the command fails without any traffic.
    EXPECT_EQ(channel_->StartTransfer(), CDeviceChannel::kNoReply);
    EXPECT_TRUE(firmware.Requests().empty());
}

TEST_F(ChannelTest, SuspendedChannelAnswersWithoutTrafficButTheStreamStillSends)
{
    sim::DeviceFirmware& firmware = Connect(sim::DevicePresets::Keyboard(), Connection::Cable);
    channel_->SetSuspended(true);
    uint8_t request[64] = {4, 0, 0, 1};
    uint8_t reply[64];
    std::fill(std::begin(reply), std::end(reply), 0xEE);
    uint32_t transferred = 99;
    EXPECT_EQ(channel_->Exchange(request, 64, reply, 64, &transferred), 1);
    // The exchange reports success, but the reply buffer is left as the caller filled it.
    EXPECT_EQ(reply[3], 0xEE);  // the caller's buffer is left as it was
    EXPECT_TRUE(firmware.Requests().empty());

    const std::vector<uint8_t> frame = Sequence(30, 1);
    EXPECT_EQ(channel_->StreamLightFrame(frame.data(), 30), 1);
    // The stream ignores the suspension: one 30-byte packet with command 18.
    EXPECT_THAT(firmware.Requests(), ElementsAre(Packet{18, 30, 0}));
}

TEST_F(ChannelTest, BankAndBlockSizeArguments)
{
    sim::DeviceFirmware& firmware = Connect(sim::DevicePresets::Mouse(), Connection::Cable);
    const std::vector<uint8_t> source = Sequence(512, 0);
    // Bank 1 is rejected, and so is a status read of 57 bytes.
    EXPECT_EQ(channel_->WriteKeyBlock(source.data(), 1), CDeviceChannel::kBadArgument);
    uint8_t status[64];
    EXPECT_EQ(channel_->ReadStatus(status, 57, 0), CDeviceChannel::kBadArgument);

    EXPECT_TRUE(channel_->SetBlockSize(512));
    // 512 is accepted and 513 rejected; a rejected size leaves the earlier one in place.
    EXPECT_FALSE(channel_->SetBlockSize(513));
    EXPECT_EQ(channel_->BlockSize(), 512);
    ASSERT_TRUE(channel_->SetBlockSize(0));
    // A block size of 0 makes a key-block write succeed without sending anything.
    EXPECT_EQ(channel_->WriteKeyBlock(source.data(), 0), 1);
    EXPECT_TRUE(firmware.Requests().empty());
}

TEST_F(ChannelTest, OnlyKeyBlockWritesReachTheLogWithTheirExactBytes)
{
    Connect(sim::DevicePresets::Mouse(), Connection::Cable);
    ASSERT_TRUE(channel_->SetBlockSize(3));
    const uint8_t keys[3] = {0x10, 0x01, 0x00};
    ASSERT_EQ(channel_->StartTransfer(), 1);
    ASSERT_EQ(channel_->WriteKeyBlock(keys, 0), 1);
    ASSERT_EQ(channel_->EndTransfer(), 1);

    const std::string log = ReadLog();
    std::vector<std::string> lines;
    // Splits the log into lines. A fragment after the last newline is not counted.
    for (size_t start = 0, end; (end = log.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(log.substr(start, end - start));
    }
    // Start and end are not logged; the key-block write gives one request line and one reply line.
    ASSERT_EQ(lines.size(), 2u);
    // "YYYY-MM-DD-hh-mm-ss:" then the text.
    EXPECT_THAT(lines[0], ::testing::MatchesRegex("[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{2}-[0-9]{2}-[0-9]{2}:Out: .*"));
    // Checksum 0x09 + 3 + 0x10 + 0x01 = 0x1d; the rest of the report is zero.
    const std::string zeros4 = "00 00 00 00";
    // Skips the 19-character timestamp and its colon. The report is shown in groups of four bytes.
    EXPECT_EQ(lines[0].substr(20),
              "Out: 04 1d 00 09   03 00 00 00   10 01 00 00   " + zeros4 + "  " + zeros4 + "  " + zeros4 + "  " +
                  zeros4 + "  " + zeros4 + " " + zeros4 + "   " + zeros4 + "   " + zeros4 + "   " + zeros4 + "  " +
                  zeros4 + "  " + zeros4 + "  " + zeros4 + "  " + zeros4);
    EXPECT_EQ(lines[1].substr(20, 7), "In: 04 ");
}

TEST_F(ChannelTest, ExchangesShowRequestAndReplyOnTheDebugOutputButTheStreamDoesNot)
{
    Connect(sim::DevicePresets::Keyboard(), Connection::Cable);
    DebugOutput::Capture debug;
    ASSERT_EQ(channel_->StartTransfer(), 1);
    const std::vector<std::string> lines = debug.Lines();
    // One exchange gives six lines: a label and two lines of 32 bytes for the request, then the
    // same for the reply.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "命令");
    // Report ID 4, checksum 1, code 1; the reply answers with the same code.
    EXPECT_EQ(lines[1].substr(0, 24), "04 01 00 01   00 00 00 0");
    // 64 hex digits and 31 single spaces, plus 10 more characters for the wider gaps between
    // groups.
    EXPECT_EQ(lines[1].size(), 32 * 2 + 31 + 3 * 2 + 4u);  // 32 bytes; wider gaps between the groups of four
    EXPECT_EQ(lines[3], "返回");
    // Characters 9-10 are byte 3, the reply's command code, which is 01.
    EXPECT_EQ(lines[4].substr(9, 2), "01");

    const std::vector<uint8_t> frame = Sequence(20, 1);
    ASSERT_EQ(channel_->StreamLightFrame(frame.data(), 20), 1);
    // The stream's exchange adds no debug lines.
    EXPECT_EQ(debug.Lines().size(), 6u);
}

TEST_F(ChannelTest, LogIsEmptiedOnlyPastFourMebibytes)
{
    struct Case {
        uint64_t size;
        bool emptied;
    };
    // A log of exactly kMaxBytes is appended to; one byte more and it is emptied first.
    for (const Case c : {Case{TrafficLog::kMaxBytes, false}, Case{TrafficLog::kMaxBytes + 1, true}}) {
        { std::ofstream(TrafficLog::Path(), std::ios::binary | std::ios::trunc); }
        std::filesystem::resize_file(TrafficLog::Path(), c.size);
        TrafficLog::Append("line");
        const auto size = std::filesystem::file_size(TrafficLog::Path());
        // A timestamped line is 19 characters, a colon, the text and a newline: 19 + 1 + 4 + 1 =
        // 25 bytes.
        const uint64_t line = std::string("2026-12-12-00-00-00:line\n").size();
        EXPECT_EQ(size, c.emptied ? line : c.size + line) << c.size;
    }
}

TEST_F(ChannelTest, AnExchangesLogLinesStayTogetherWhenTheLogIsEmptied)
{
    // A log at the limit takes the whole pair; the next exchange empties it
    // first and again writes its request before its reply.
    Connect(sim::DevicePresets::Mouse(), Connection::Cable);
    ASSERT_TRUE(channel_->SetBlockSize(3));
    const uint8_t keys[3] = {0x10, 0x01, 0x00};
    { std::ofstream(TrafficLog::Path(), std::ios::binary | std::ios::trunc); }
    std::filesystem::resize_file(TrafficLog::Path(), TrafficLog::kMaxBytes);

    ASSERT_EQ(channel_->WriteKeyBlock(keys, 0), 1);
    const std::string full = ReadLog();
    // At exactly the limit the log is not emptied, so the pair is appended past it.
    ASSERT_GT(full.size(), TrafficLog::kMaxBytes);
    const std::string pair = full.substr(TrafficLog::kMaxBytes);
    EXPECT_THAT(pair, ::testing::MatchesRegex("[0-9-]{19}:Out: 04 1d 00 09 [^\n]*\n[0-9-]{19}:In: 04 [^\n]*\n"));

    ASSERT_EQ(channel_->WriteKeyBlock(keys, 0), 1);
    // The second write empties the log first, so afterwards the log holds only that one pair.
    EXPECT_EQ(ReadLog().size(), pair.size());
    EXPECT_THAT(ReadLog(), ::testing::MatchesRegex("[0-9-]{19}:Out: [^\n]*\n[0-9-]{19}:In: [^\n]*\n"));
}

TEST_F(ChannelTest, UnopenableLogIsReportedOnStderr)
{
    // Removes the log's folder, so the log cannot be opened.
    std::filesystem::remove_all(std::filesystem::path(data_.Path()) / "P905-DAL");
    ::testing::internal::CaptureStderr();
    TrafficLog::Append("line");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "unable to open log file\n");
    EXPECT_FALSE(std::filesystem::exists(TrafficLog::Path()));  // the folder is not created here
}

TEST_F(ChannelTest, StreamPacketMeetingARunningExchangeIsDropped)
{
    sim::DeviceFirmware& firmware = Connect(sim::DevicePresets::Keyboard(), Connection::Cable);
    // Keeps the settings write's exchanges slow enough that the channel is still busy when the
    // frame is sent.
    firmware.SetReportTime(300);  // a slow device keeps the settings write on the wire
    DebugOutput::Capture debug;

    std::atomic<int32_t> writeResult{0};
    const std::vector<uint8_t> block = Sequence(86, 1);
    std::thread writer([&] { writeResult = channel_->WriteSettings(block.data(), 86, 0); });
    while (!channel_->IsBusy()) std::this_thread::yield();
    const std::vector<uint8_t> frame = Sequence(20, 1);
    EXPECT_EQ(channel_->StreamLightFrame(frame.data(), 20), 1);  // counted as sent
    writer.join();

    EXPECT_EQ(writeResult.load(), 1);
    // The frame never reached the device, and the write is not harmed by it.
    EXPECT_EQ(firmware.CommandCount(18), 0u);
    firmware.SetReportTime(1);
    EXPECT_EQ(channel_->StreamLightFrame(frame.data(), 20), 1);  // sent once the channel is free
    EXPECT_EQ(firmware.CommandCount(18), 1u);
    // The dropped frame is noted on the debug output.
    EXPECT_TRUE(debug.Contains("放弃灯光数据"));
}

TEST_F(ChannelTest, CommandsAndStreamSharingTheInterfaceEachReadTheirOwnReplies)
{
    // One thread reads settings through the command set while another sends
    // lighting packets with the stream's exchange directly (so that no packet
    // is dropped for a busy channel and the two meet as often as they can),
    // both on one processor. Every reply must answer its own request: the
    // settings read back are the device's bytes at the asked offset, the
    // stream's replies echo their offset, and no request had to be sent twice.
    sim::DeviceFirmware& firmware = Connect(sim::DevicePresets::Keyboard(), Connection::Cable);
    firmware.SetReportTime(0);  // the reply is there at once; a command waits only its settle time
    const size_t settingsSize = firmware.RegionSize(MemoryRegion::Settings);
    const size_t frameSize = firmware.RegionSize(MemoryRegion::LightFrame);
    const std::vector<uint8_t> settings = Sequence(settingsSize, 0x31);
    ASSERT_TRUE(firmware.Write(MemoryRegion::Settings, 0, settings));
    constexpr uint32_t kCommands = 500;
    constexpr uint32_t kStreamPackets = 3000;
    constexpr uint8_t kPiece = 8;

    std::atomic<uint32_t> strayStreamReplies{0};
    // Pins the main thread, and the streamer pins itself below, so both share one processor.
    const OnOneProcessor pinned;
    std::thread streamer([&] {
        const OnOneProcessor alsoPinned;
        const std::vector<uint8_t> payload = Sequence(kPiece, 1);
        for (uint32_t i = 0; i < kStreamPackets; ++i) {
            // Offsets run in steps of 8 and wrap so that each piece stays inside the frame region.
            // For example, with a frame of 64 bytes, i = 7 gives 56 % 56 = 0.
            const auto offset = static_cast<uint16_t>((i * kPiece) % (frameSize - kPiece));
            uint8_t request[64];
            uint8_t reply[64] = {};
            ProtocolReport::BuildRequest(request, 18, kPiece, offset, payload);
            uint32_t transferred = 0;
            // The stream's exchange is called directly, so this thread takes the stream lock that
            // the channel's stream command would otherwise take.
            CriticalSection::Guard stream(channel_->StreamLock());
            const int32_t result = channel_->ExchangeStream(request, 64, reply, 64, &transferred);
            // A reply is its own when it echoes command 18, the piece length and the offset, which
            // is stored low byte first in bytes 5 and 6.
            const bool own = result == 1 && reply[3] == 18 && reply[4] == kPiece &&
                             (reply[5] | reply[6] << 8) == offset;
            if (!own) ++strayStreamReplies;
        }
    });
    uint32_t strayCommandReplies = 0;
    for (uint32_t i = 0; i < kCommands; ++i) {
        // Reads move across the settings region in 8-byte steps, so a reply meant for another
        // offset shows up as wrong bytes.
        const size_t offset = (i * kPiece) % (settingsSize - kPiece);
        std::vector<uint8_t> back(kPiece);
        const int32_t result = channel_->ReadSettings(back.data(), kPiece, static_cast<uint32_t>(offset));
        if (result != 1 || !std::equal(back.begin(), back.end(), settings.begin() + offset)) ++strayCommandReplies;
    }
    streamer.join();

    EXPECT_EQ(strayCommandReplies, 0u);
    EXPECT_EQ(strayStreamReplies.load(), 0u);
    // The counts match the loops exactly, so no request was sent a second time.
    EXPECT_EQ(firmware.CommandCount(5), kCommands);
    EXPECT_EQ(firmware.CommandCount(18), kStreamPackets);
    EXPECT_FALSE(channel_->IsBusy());
}

TEST_F(ChannelTest, ChannelStaysBusyUntilTheLastOfOverlappingExchangesEnds)
{
    // A stream exchange waits for a slow reply; a command exchange starts
    // meanwhile and waits for the interface. When the stream's exchange ends
    // the command's still runs, so the channel is still busy and a lighting
    // packet is dropped instead of queueing behind the command.
    sim::DeviceFirmware& firmware = Connect(sim::DevicePresets::Keyboard(), Connection::Cable);
    firmware.SetReportTime(400);
    DebugOutput::Capture debug;
    const std::vector<uint8_t> frame = Sequence(20, 1);
    uint8_t streamRequest[64];
    ProtocolReport::BuildRequest(streamRequest, 18, 20, 0, frame);
    std::thread stream([&] {
        uint8_t reply[64];
        EXPECT_EQ(channel_->ExchangeStream(streamRequest, 64, reply, 64, nullptr), 1);
    });
    // Waits until the stream's request has reached the device and its slow reply is pending.
    ASSERT_TRUE(WaitUntil([&] { return firmware.CommandCount(18) == 1; }));

    std::atomic<bool> commandDone{false};
    std::thread command([&] {
        EXPECT_EQ(channel_->StartTransfer(), 1);
        commandDone = true;
    });
    // The command's debug label means its exchange has started and now waits for the interface.
    ASSERT_TRUE(WaitUntil([&] { return debug.Contains("命令"); }));
    stream.join();
    // Guards the timing: had the command already ended, the busy check below would prove nothing.
    ASSERT_FALSE(commandDone) << "the command ended before the check could be made";
    EXPECT_TRUE(channel_->IsBusy());
    // Still busy because of the command, so this frame is dropped instead of waiting for the
    // command to finish.
    EXPECT_EQ(channel_->StreamLightFrame(frame.data(), 20), 1);  // counted as sent
    command.join();
    EXPECT_EQ(firmware.CommandCount(18), 1u) << "the second lighting packet was dropped";
    EXPECT_FALSE(channel_->IsBusy());
}

}  // namespace
}  // namespace p905
