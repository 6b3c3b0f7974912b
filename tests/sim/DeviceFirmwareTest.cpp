// The firmware answers raw command reports from its own memory.
#include "sim/DeviceFirmware.h"
#include "sim/DevicePresets.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numeric>

namespace p905::sim {
namespace {

using ::testing::ElementsAre;

// Holds a mouse preset built with sensor 0x3104 and a keyboard preset built with 104. Both are
// loaded with factory defaults, so every test starts from the same memory.
class FirmwareTest : public ::testing::Test {
protected:
    // Firmware is built from a preset description, then LoadFactoryDefaults fills its memory.
    // gtest builds a new fixture for each test, so no test sees another test's writes.
    FirmwareTest() : mouse(DevicePresets::Mouse(0x3104)), keyboard(DevicePresets::Keyboard(104)) {
        DevicePresets::LoadFactoryDefaults(mouse);
        DevicePresets::LoadFactoryDefaults(keyboard);
    }

    static FirmwareOutcome Send(DeviceFirmware& fw, const CommandReport& request, Route route = Route::Cable) {
        return fw.HandleHostReport(request.Bytes(), route);
    }
    // Records a failure when the report is not accepted or gets no reply, but still returns an
    // empty report so the caller's checks keep running.
    static CommandReport Reply(DeviceFirmware& fw, const CommandReport& request, Route route = Route::Cable) {
        FirmwareOutcome outcome = Send(fw, request, route);
        EXPECT_TRUE(outcome.accepted);
        EXPECT_TRUE(outcome.reply.has_value());
        return outcome.reply.value_or(CommandReport{});
    }
    // Copies the first length payload bytes. The caller must keep length within the payload.
    static std::vector<uint8_t> PayloadOf(const CommandReport& reply, size_t length) {
        return {reply.Payload().begin(), reply.Payload().begin() + static_cast<std::ptrdiff_t>(length)};
    }

    DeviceFirmware mouse;
    DeviceFirmware keyboard;
};

// The checksum is the 16-bit sum of bytes 3 to 63, stored little-endian in bytes 1 and 2.
TEST(CommandReportTest, ChecksumSumsBytesThreeToSixtyThree) {
    CommandReport zero = CommandReport::Request(0, 0, 0);
    EXPECT_EQ(zero.StoredChecksum(), 0);
    // Code 1 alone sums to 1, so byte 1 holds the low byte 0x01 and byte 2 the high byte 0.
    CommandReport one = CommandReport::Request(1, 0, 0);
    EXPECT_EQ(one.Bytes()[1], 0x01);
    EXPECT_EQ(one.Bytes()[2], 0x00);

    std::vector<uint8_t> full(56, 0xFF);
    CommandReport big = CommandReport::Request(0xFF, 0xFF, 0xFFFF, full);
    // Bytes 3-6 and 8-63 are 0xFF, byte 7 stays 0: 60 * 255 = 15300 = 0x3BC4.
    EXPECT_EQ(big.StoredChecksum(), 0x3BC4);
    // 0x3BC4 is stored low byte first.
    EXPECT_EQ(big.Bytes()[1], 0xC4);
    EXPECT_EQ(big.Bytes()[2], 0x3B);
    EXPECT_TRUE(big.ChecksumValid());
}

TEST_F(FirmwareTest, BadChecksumIsRefusedWith0xFFAndNothingIsStored) {
    const std::vector<uint8_t> before = mouse.Read(MemoryRegion::Settings, 0, 4);
    CommandReport request = CommandReport::Request(kCmdWriteSettings, 4, 0, std::vector<uint8_t>{9, 9, 9, 9});
    // Flipping one bit of the stored checksum makes it disagree with the bytes it covers.
    request.Bytes()[1] ^= 0x01;

    CommandReport reply = Reply(mouse, request);
    EXPECT_EQ(reply.Code(), kCmdWriteSettings);
    EXPECT_EQ(reply.Status(), kStatusRefused);
    EXPECT_EQ(mouse.Read(MemoryRegion::Settings, 0, 4), before);
    // The fixture is fresh, so this refused report is the only checksum error counted.
    EXPECT_EQ(mouse.Counters().checksumErrors, 1u);
}

TEST_F(FirmwareTest, ShortReportIsPaddedBeforeTheChecksumIsTested) {
    // A host that writes only the header: the missing bytes count as zero.
    CommandReport request = CommandReport::Request(kCmdReadStatus, 2, 0);
    // Keeps the report ID, checksum and header only. The dropped payload bytes were zero, so the
    // checksum still matches once the firmware pads them back.
    const std::vector<uint8_t> shortReport(request.Bytes().begin(), request.Bytes().begin() + 8);
    FirmwareOutcome outcome = mouse.HandleHostReport(shortReport, Route::Cable);
    ASSERT_TRUE(outcome.reply);
    EXPECT_EQ(outcome.reply->Status(), kStatusOk);
    // 80 and 0 are the mouse preset's first status bytes. The traffic test reads 80 as the battery
    // level.
    EXPECT_EQ(PayloadOf(*outcome.reply, 2), (std::vector<uint8_t>{80, 0}));
}

// One bounds probe: the request's code, length and offset, and the status the mouse must answer
// with.
struct RangeCase {
    const char* what;
    uint8_t code;
    uint8_t length;
    uint16_t offset;
    uint8_t status;
};

TEST_F(FirmwareTest, OffsetOrLengthOutsideARegionAnswers0xFE) {
    // Mouse: info 34, settings 512, key block 33, macro 2048, recoil 4096, status 6, no colour pages.
    const RangeCase cases[] = {
        {"info, last bytes", kCmdReadDeviceInfo, 10, 24, kStatusOk},
        {"info, one past", kCmdReadDeviceInfo, 11, 24, kStatusOutOfRange},
        {"info write of 34", kCmdWriteDeviceInfo, 34, 0, kStatusOk},
        {"settings, last bytes", kCmdReadSettings, 12, 500, kStatusOk},
        {"settings, one past", kCmdWriteSettings, 12, 501, kStatusOutOfRange},
        {"payload above 56", kCmdReadSettings, 57, 0, kStatusOutOfRange},
        {"key block, last key", kCmdReadKeyBlock, 3, 30, kStatusOk},
        {"key block, one past", kCmdWriteKeyBlock, 4, 30, kStatusOutOfRange},
        {"key block, bank 1", kCmdWriteKeyBlock, 3, 512, kStatusOutOfRange},
        {"macro, end", kCmdWriteMacroData, 8, 2040, kStatusOk},
        {"macro, one past", kCmdWriteMacroData, 9, 2040, kStatusOutOfRange},
        {"recoil, end", kCmdWriteRecoilData, 40, 4056, kStatusOk},
        {"recoil, one past", kCmdWriteRecoilData, 41, 4056, kStatusOutOfRange},
        {"status, 6 bytes", kCmdReadStatus, 6, 0, kStatusOk},
        {"status, 7 bytes", kCmdReadStatus, 7, 0, kStatusOutOfRange},
        {"no colour pages on a mouse", kCmdReadKeyColours, 3, 0, kStatusOutOfRange},
        {"empty read at the end", kCmdReadSettings, 0, 512, kStatusOk},
    };
    // Each case ends exactly at a region's size or one byte past it. For example, 24 + 10 = 34
    // fits the information block and 24 + 11 = 35 does not; 500 + 12 = 512 fits settings and 501 +
    // 12 = 513 does not. A zero-length read at offset 512 touches no byte and passes.
    for (const auto& c : cases) {
        // The payload vector is capped at 56 bytes while the header still claims 57, so the
        // firmware itself must reject the length.
        std::vector<uint8_t> payload(c.length > 56 ? 56 : c.length, 0x11);
        CommandReport reply = Reply(mouse, CommandReport::Request(c.code, c.length, c.offset, payload));
        EXPECT_EQ(reply.Status(), c.status) << c.what;
        EXPECT_EQ(reply.Code(), c.code) << c.what;
    }
}

// Code 8 matches no handler. The reply echoes the code with the refused status and raises the
// unknown-command counter.
TEST_F(FirmwareTest, UnknownCommandIsRefused) {
    CommandReport reply = Reply(mouse, CommandReport::Request(8, 0, 0));
    EXPECT_EQ(reply.Code(), 8);
    EXPECT_EQ(reply.Status(), kStatusRefused);
    EXPECT_EQ(mouse.Counters().unknownCommands, 1u);
}

// A write command, its matching read command, an offset and the region where both must land, so
// the test can check the reply and the memory itself.
struct RoundTrip {
    const char* what;
    uint8_t writeCode;
    uint8_t readCode;
    uint16_t offset;
    MemoryRegion region;
};

// Uses the keyboard because the range test shows the mouse has no colour pages.
TEST_F(FirmwareTest, AReadReturnsWhatAWriteStored) {
    const RoundTrip cases[] = {
        {"settings", kCmdWriteSettings, kCmdReadSettings, 25, MemoryRegion::Settings},
        {"key block", kCmdWriteKeyBlock, kCmdReadKeyBlock, 56, MemoryRegion::KeyBlock},
        {"colour page 3", kCmdWriteKeyColours, kCmdReadKeyColours, 3 * 512 + 56, MemoryRegion::KeyColours},
        {"information block", kCmdWriteDeviceInfo, kCmdReadDeviceInfo, 10, MemoryRegion::Info},
    };
    for (const auto& c : cases) {
        // Fills 24 bytes counting up from 0x40, so a shifted or truncated copy would not match.
        std::vector<uint8_t> data(24);
        std::iota(data.begin(), data.end(), uint8_t{0x40});
        CommandReport written = Reply(keyboard, CommandReport::Request(c.writeCode, 24, c.offset, data));
        EXPECT_EQ(written.Status(), kStatusOk) << c.what;
        CommandReport read = Reply(keyboard, CommandReport::Request(c.readCode, 24, c.offset));
        EXPECT_EQ(read.Status(), kStatusOk) << c.what;
        EXPECT_EQ(PayloadOf(read, 24), data) << c.what;
        // Reads memory directly, so a reply that only echoed the request would not pass.
        EXPECT_EQ(keyboard.Read(c.region, c.offset, 24), data) << c.what << ": memory itself";
    }
}

// Only write commands are sent for macro and recoil, so memory is read directly to show the bytes
// were stored unchanged.
TEST_F(FirmwareTest, WriteOnlyRegionsKeepTheBytesTheHostSent) {
    std::vector<uint8_t> image = {0xAA, 0x55, 0x16, 0x00, 0x01, 0x00};
    EXPECT_EQ(Reply(mouse, CommandReport::Request(kCmdWriteMacroData, 6, 128, image)).Status(), kStatusOk);
    EXPECT_EQ(mouse.Read(MemoryRegion::Macro, 128, 6), image);
    EXPECT_EQ(Reply(mouse, CommandReport::Request(kCmdWriteRecoilData, 6, 56, image)).Status(), kStatusOk);
    EXPECT_EQ(mouse.Read(MemoryRegion::Recoil, 56, 6), image);
}

TEST_F(FirmwareTest, InformationBlockReadInReceiverPiecesCarriesTheDeviceFacts) {
    std::vector<uint8_t> block;
    // 24 + 10 bytes cover the 34-byte information block in two reads on the receiver route.
    for (auto [length, offset] : {std::pair<uint8_t, uint16_t>{24, 0}, {10, 24}}) {
        CommandReport reply = Reply(mouse, CommandReport::Request(kCmdReadDeviceInfo, length, offset), Route::Receiver);
        ASSERT_EQ(reply.Status(), kStatusOk);
        auto piece = PayloadOf(reply, length);
        block.insert(block.end(), piece.begin(), piece.end());
    }
    ASSERT_EQ(block.size(), 34u);
    EXPECT_EQ(block[0], 0xAA);  // signature 0x55AA, little-endian
    EXPECT_EQ(block[1], 0x55);
    EXPECT_EQ(block[5], 11);    // key count
    EXPECT_EQ(block[6], 16);    // macro capacity (x 128 bytes)
    EXPECT_EQ(block[7], 11);    // layout version
    // Bytes 9 and 10 hold, little-endian, the sensor ID 0x3104 the mouse preset was built with.
    EXPECT_EQ(block[9] | block[10] << 8, 0x3104);
    EXPECT_EQ(block[11], 50);                    // DPI step
    EXPECT_EQ(block[12] | block[13] << 8, 114);  // step count
    EXPECT_EQ(block[14] | block[15] << 8, 200);  // base
}

TEST_F(FirmwareTest, UnlinkedReceiverAnswersEveryRequestWith0xAA) {
    // While unlinked, every receiver-routed request gets the receiver's 0xAA code instead of its
    // own, whatever the command.
    mouse.SetLinked(false);
    const std::vector<uint8_t> before = mouse.Read(MemoryRegion::Settings, 0, 2);
    for (uint8_t code : {kCmdStartTransfer, kCmdReadDeviceInfo, kCmdWriteSettings, kCmdQueryLink}) {
        CommandReport reply =
            Reply(mouse, CommandReport::Request(code, 2, 0, std::vector<uint8_t>{7, 7}), Route::Receiver);
        EXPECT_EQ(reply.Code(), kReceiverNoDevice) << int(code);
        EXPECT_NE(reply.Payload()[0], kLinkUp) << int(code);
    }
    EXPECT_EQ(mouse.Read(MemoryRegion::Settings, 0, 2), before) << "nothing reached the device";
    // CommandCount shows the write never reached the device's handlers.
    EXPECT_EQ(mouse.CommandCount(kCmdWriteSettings), 0u);

    // By cable the device is there whatever its radio does.
    EXPECT_EQ(Reply(mouse, CommandReport::Request(kCmdReadStatus, 2, 0)).Code(), kCmdReadStatus);

    // Once linked again, the same query reaches the device and reports the link as up.
    mouse.SetLinked(true);
    CommandReport linked = Reply(mouse, CommandReport::Request(kCmdQueryLink, 0, 0), Route::Receiver);
    EXPECT_EQ(linked.Code(), kCmdQueryLink);
    EXPECT_EQ(linked.Status(), kStatusOk);
    EXPECT_EQ(linked.Payload()[0], kLinkUp);
}

TEST_F(FirmwareTest, FaultsHitTheNthMatchingRequest) {
    struct Case {
        FaultKind kind;
        bool accepted;
        bool replied;
        uint8_t code;
        uint8_t status;
        bool stored;
        bool unplug;
    };
    const Case cases[] = {
        {FaultKind::NoReply, true, false, 0, 0, true, false},
        {FaultKind::WrongCode, true, true, kCmdWriteSettings ^ 0x40, kStatusOk, true, false},
        {FaultKind::StatusFF, true, true, kCmdWriteSettings, kStatusRefused, false, false},
        {FaultKind::StatusFE, true, true, kCmdWriteSettings, kStatusOutOfRange, false, false},
        {FaultKind::WriteFailure, false, false, 0, 0, false, false},
        {FaultKind::Unplug, true, false, 0, 0, false, true},
    };
    // Keeps counting up across all cases, so a byte left by an earlier case never equals this
    // case's faulty value.
    uint8_t value = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        // Second settings write; other commands in between do not count.
        mouse.InjectFault(Fault::OnPacket(c.kind, 2, kCmdWriteSettings));
        auto write = [&](uint8_t v) {
            return Send(mouse, CommandReport::Request(kCmdWriteSettings, 1, 100, std::vector<uint8_t>{v}));
        };
        // This is the first matching write, which the armed fault only counts.
        EXPECT_TRUE(write(value++).reply.has_value());
        EXPECT_TRUE(Send(mouse, CommandReport::Request(kCmdReadStatus, 1, 0)).reply.has_value());
        const uint8_t faulty = value++;
        FirmwareOutcome hit = write(faulty);
        EXPECT_EQ(hit.accepted, c.accepted);
        EXPECT_EQ(hit.reply.has_value(), c.replied);
        EXPECT_EQ(hit.unplug, c.unplug);
        if (hit.reply) {
            EXPECT_EQ(hit.reply->Code(), c.code);
            EXPECT_EQ(hit.reply->Status(), c.status);
        }
        // NoReply and WrongCode still store the faulty byte at settings offset 100. Every other
        // kind leaves the previous value there.
        EXPECT_EQ(mouse.Read(MemoryRegion::Settings, 100, 1)[0] == faulty, c.stored);
        // The traffic log tags the hit request with the fault that struck it.
        EXPECT_EQ(mouse.Traffic().back().fault, c.kind);
        // Spent: the next request is normal again.
        FirmwareOutcome after = write(value++);
        ASSERT_TRUE(after.reply);
        EXPECT_EQ(after.reply->Status(), kStatusOk);
        // A fault armed for one packet is disarmed after its single hit.
        EXPECT_EQ(mouse.ArmedFaults(), 0u);
    }
}

TEST_F(FirmwareTest, AlwaysFaultLastsUntilCleared) {
    mouse.InjectFault(Fault::Always(FaultKind::NoReply));
    // Stays armed across all three requests until ClearFaults removes it.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Send(mouse, CommandReport::Request(kCmdStartTransfer, 0, 0)).reply);
    mouse.ClearFaults();
    EXPECT_TRUE(Send(mouse, CommandReport::Request(kCmdStartTransfer, 0, 0)).reply);
}

// StartTransfer and EndTransfer set and clear InTransfer. HostLightControl switches host light
// control on. Each stream frame lands in the light-frame memory at its offset.
TEST_F(FirmwareTest, BracketsLightControlAndStreamAreRecorded) {
    EXPECT_FALSE(keyboard.InTransfer());
    Reply(keyboard, CommandReport::Request(kCmdStartTransfer, 0, 0));
    EXPECT_TRUE(keyboard.InTransfer());
    Reply(keyboard, CommandReport::Request(kCmdEndTransfer, 0, 0));
    EXPECT_FALSE(keyboard.InTransfer());

    EXPECT_FALSE(keyboard.HostLightControlOn());
    EXPECT_EQ(Reply(keyboard, CommandReport::Request(kCmdHostLightControl, 0, 0)).Status(), kStatusOk);
    EXPECT_TRUE(keyboard.HostLightControlOn());

    std::vector<uint8_t> frame(56, 0x33);
    for (uint16_t offset : {0, 56}) {
        EXPECT_EQ(Reply(keyboard, CommandReport::Request(kCmdStreamLightFrame, 56, offset, frame)).Status(), kStatusOk);
    }
    // Two 56-byte frames at offsets 0 and 56 fill 112 bytes and count as two stream packets.
    EXPECT_EQ(keyboard.Counters().streamPackets, 2u);
    EXPECT_EQ(keyboard.Read(MemoryRegion::LightFrame, 0, 112), std::vector<uint8_t>(112, 0x33));

    // Requests holds each command's code, length and offset in the order received.
    EXPECT_THAT(keyboard.Requests(),
                ElementsAre(Packet{kCmdStartTransfer, 0, 0}, Packet{kCmdEndTransfer, 0, 0},
                            Packet{kCmdHostLightControl, 0, 0}, Packet{kCmdStreamLightFrame, 56, 0},
                            Packet{kCmdStreamLightFrame, 56, 56}));
}

TEST_F(FirmwareTest, TrafficRecordsRouteRequestAndReply) {
    mouse.SetLinked(false);
    Send(mouse, CommandReport::Request(kCmdQueryLink, 0, 0), Route::Receiver);
    mouse.SetLinked(true);
    Send(mouse, CommandReport::Request(kCmdReadStatus, 2, 0), Route::Receiver);
    const auto traffic = mouse.Traffic();
    ASSERT_EQ(traffic.size(), 2u);
    // The unlinked query was answered by the receiver, and the linked read by the device itself.
    EXPECT_TRUE(traffic[0].answeredByReceiver);
    EXPECT_EQ(traffic[1].route, Route::Receiver);
    EXPECT_FALSE(traffic[1].answeredByReceiver);
    ASSERT_TRUE(traffic[1].reply);
    EXPECT_EQ(traffic[1].reply->Payload()[0], 80);  // battery level
    // Sequence numbers grow with each request.
    EXPECT_LT(traffic[0].sequence, traffic[1].sequence);
    mouse.ClearTraffic();
    EXPECT_TRUE(mouse.Traffic().empty());
    // requests counts both reports, including the one the receiver answered, and ClearTraffic
    // leaves it alone.
    EXPECT_EQ(mouse.Counters().requests, 2u) << "counters outlive the log";
}

TEST_F(FirmwareTest, EveryReportCostsTheReportTime) {
    // replyDelayMs equals the report time: 1 for the mouse preset, 1500 after SetReportTime.
    EXPECT_EQ(Send(mouse, CommandReport::Request(kCmdStartTransfer, 0, 0)).replyDelayMs, 1u);
    mouse.SetReportTime(1500);
    EXPECT_EQ(Send(mouse, CommandReport::Request(kCmdStartTransfer, 0, 0)).replyDelayMs, 1500u);
}

TEST_F(FirmwareTest, DeviceSideChangesShowInMemory) {
    // The active profile shows as settings byte 0.
    mouse.SetActiveProfile(2);
    EXPECT_EQ(PayloadOf(Reply(mouse, CommandReport::Request(kCmdReadSettings, 1, 0)), 1)[0], 2);
    // Battery values 42 and 1 show as status bytes 0 and 1.
    mouse.SetBattery(42, 1);
    EXPECT_EQ(PayloadOf(Reply(mouse, CommandReport::Request(kCmdReadStatus, 2, 0)), 2),
              (std::vector<uint8_t>{42, 1}));
}

TEST(HeadsetFirmwareTest, LedReportsAreDecodedPerZoneAndChannel) {
    DeviceFirmware headset(DevicePresets::Headset());
    // Builds a 17-byte report starting with 0xFF: byte 1 picks the colour channel, byte 2 picks
    // the LEDs, and bytes 4 to 10 carry base, base + 1 and so on.
    auto send = [&](uint8_t zone, uint8_t selector, uint8_t base) {
        std::vector<uint8_t> report(17, 0);
        report[0] = 0xFF;
        report[1] = zone;
        report[2] = selector;
        for (int i = 0; i < 7; ++i) report[4 + i] = static_cast<uint8_t>(base + i);
        FirmwareOutcome outcome = headset.HandleHostReport(report, Route::Cable);
        EXPECT_TRUE(outcome.accepted);
        EXPECT_FALSE(outcome.reply);
    };
    send(0x22, 0xAA, 10);   // red, LEDs 0-6
    send(0x22, 0xAD, 20);   // red, LEDs 7-12
    send(0x44, 0xAE, 30);   // green, LEDs 7-12, zone 1
    const auto zone0 = headset.HeadsetLeds(0);
    // LEDs 0 to 6 take 10 to 16. LEDs 7 to 12 take 20 to 25 from the second report, so LED 12
    // holds 20 + 5.
    EXPECT_EQ(zone0[0].red, 10);
    EXPECT_EQ(zone0[6].red, 16);
    EXPECT_EQ(zone0[7].red, 20);
    EXPECT_EQ(zone0[12].red, 25);
    EXPECT_EQ(zone0[12].green, 0);
    EXPECT_EQ(headset.HeadsetLeds(1)[7].green, 30);
    // Headset LED reports are logged as output reports and get no reply; they do not count as
    // command requests.
    EXPECT_EQ(headset.OutputReports().size(), 3u);
    EXPECT_EQ(headset.Counters().requests, 0u);
}

}  // namespace
}  // namespace p905::sim
