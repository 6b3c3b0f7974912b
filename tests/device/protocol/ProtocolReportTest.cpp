/*
 * Tests the 64-byte request report helpers and the device information block: where the checksum is
 * summed and stored, how a request is laid out, padded or cut to 64 bytes, how bytes print as hex,
 * how a transfer splits into pieces, and how named fields are read from raw block bytes.
 */
#include "device/protocol/ProtocolReport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "device/protocol/DeviceInfoBlock.h"

namespace p905 {
namespace {

using ::testing::ElementsAre;
using Piece = ProtocolReport::Piece;

TEST(ProtocolReportTest, ChecksumCoversBytesThreeToSixtyThree)
{
    // Checksum sums bytes 3 to 63 only, and Seal stores that sum low byte first in bytes 1 and 2,
    // so a lone 1 at byte 3 seals as 01 00.
    uint8_t report[64] = {};
    report[0] = 4;  // report ID and the checksum bytes themselves are not summed
    report[1] = 0x77;
    report[2] = 0x88;
    EXPECT_EQ(ProtocolReport::Checksum(report), 0);

    report[3] = 1;
    ProtocolReport::Seal(report);
    EXPECT_EQ(report[1], 0x01);
    EXPECT_EQ(report[2], 0x00);

    for (int i = 3; i < 64; ++i) report[i] = 0xFF;  // 61 x 255 = 0x3CC3 still fits
    ProtocolReport::Seal(report);
    // Sealing again overwrites the earlier 01 00 with 0x3CC3, low byte first.
    EXPECT_EQ(report[1], 0xC3);
    EXPECT_EQ(report[2], 0x3C);
}

TEST(ProtocolReportTest, BuildRequestLaysOutHeaderAndPayload)
{
    const uint8_t payload[3] = {0x10, 0x20, 0x30};
    uint8_t report[64];
    ProtocolReport::BuildRequest(report, 0x06, 3, 0x0138, payload);
    EXPECT_EQ(report[0], 4);     // report ID
    EXPECT_EQ(report[3], 0x06);  // code
    EXPECT_EQ(report[4], 3);     // payload length
    EXPECT_EQ(report[5], 0x38);  // offset, low byte
    EXPECT_EQ(report[6], 0x01);  // offset, high byte
    EXPECT_EQ(report[7], 0);     // status
    EXPECT_EQ(report[8], 0x10);
    EXPECT_EQ(report[10], 0x30);
    EXPECT_EQ(report[11], 0);    // zero after the payload
    // The zero status byte adds nothing, so the sum is 6+3+56+1+16+32+48 = 162.
    const uint16_t sum = 0x06 + 3 + 0x38 + 0x01 + 0x10 + 0x20 + 0x30;
    EXPECT_EQ(report[1] | (report[2] << 8), sum);
}

TEST(ProtocolReportTest, FramePadsShortRequestsAndCutsLongOnes)
{
    uint8_t longRequest[70];
    for (int i = 0; i < 70; ++i) longRequest[i] = static_cast<uint8_t>(i + 1);
    uint8_t report[64];
    // Only the first 64 of the 70 bytes are copied, so byte 63 holds the 64th value, 64.
    ProtocolReport::Frame(report, longRequest, sizeof longRequest);
    EXPECT_EQ(report[63], 64);

    const uint8_t shortRequest[2] = {4, 9};
    // The short request fills bytes 0 and 1, and zeros replace what the long request left; byte 1
    // stays 9, so Frame does not seal.
    ProtocolReport::Frame(report, shortRequest, sizeof shortRequest);
    EXPECT_EQ(report[1], 9);
    EXPECT_EQ(report[2], 0);
    EXPECT_EQ(report[63], 0);
}

TEST(ProtocolReportTest, HexLinesGroupBytesInFours)
{
    uint8_t bytes[64];
    for (int i = 0; i < 64; ++i) bytes[i] = static_cast<uint8_t>(i);
    // The first four groups of four are split by three spaces and the rest by two; the 64-byte
    // line repeats this pattern after one space.
    const std::string half =
        "00 01 02 03   04 05 06 07   08 09 0a 0b   0c 0d 0e 0f  10 11 12 13  14 15 16 17  18 19 1a 1b  1c 1d 1e 1f";
    EXPECT_EQ(ProtocolReport::HexLine32(bytes), half);
    EXPECT_EQ(ProtocolReport::HexLine64(bytes),
              half + " 20 21 22 23   24 25 26 27   28 29 2a 2b   2c 2d 2e 2f  30 31 32 33  34 35 36 37  38 39 3a 3b"
                     "  3c 3d 3e 3f");
}

TEST(ProtocolReportTest, PiecesCutTransfersByChunkSize)
{
    struct Case {
        uint32_t total;
        uint32_t chunk;
        std::vector<Piece> pieces;
    };
    // Each piece is an offset and a length, and the last piece takes the remainder: 86 by 24 gives
    // 24 at 0, 24 and 48, then 14 at 72.
    const Case cases[] = {
        {34, 56, {{0, 34}}},                                  // information block by cable
        {34, 24, {{0, 24}, {24, 10}}},                        // and through the receiver
        {86, 56, {{0, 56}, {56, 30}}},                        // settings block by cable
        {86, 24, {{0, 24}, {24, 24}, {48, 24}, {72, 14}}},    // and through the receiver
        {120, 56, {{0, 56}, {56, 56}, {112, 8}}},             // recoil data
        {48, 24, {{0, 24}, {24, 24}}},                        // exact multiple: no empty piece
        {0, 24, {}},                                          // nothing to move
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProtocolReport::Pieces(c.total, c.chunk), c.pieces) << c.total << " by " << c.chunk;
    }
}

TEST(DeviceInfoBlockTest, NamedFieldsReadLittleEndian)
{
    DeviceInfoBlock block;
    // Two-byte fields read low byte first: 0x89 0x33 gives 0x3389, 0x10 0x02 gives 0x0210, and
    // 0x64 0x00 gives 100.
    const uint8_t raw[16] = {0xAA, 0x55, 0, 0, 0, 104, 32, 11, 0, 0x89, 0x33, 50, 0x10, 0x02, 0x64, 0x00};
    std::copy(std::begin(raw), std::end(raw), block.bytes.begin());
    EXPECT_TRUE(block.HasSignature());
    EXPECT_EQ(block.KeyCount(), 104);
    EXPECT_EQ(block.MacroCapacityBytes(), 32u * 128);
    EXPECT_TRUE(block.IsInitialised());
    EXPECT_EQ(block.SensorId(), 0x3389);
    EXPECT_EQ(block.DpiStep(), 50);
    EXPECT_EQ(block.DpiStepCount(), 0x0210);
    EXPECT_EQ(block.DpiBase(), 100);
}

}  // namespace
}  // namespace p905
