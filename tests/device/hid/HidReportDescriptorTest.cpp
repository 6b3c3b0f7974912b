/*
 * Checks HidReportDescriptor::Parse on the shared product descriptors and on short hand-written
 * item sequences. It checks usage, per-type byte lengths, report IDs, capabilities with bit
 * offsets and logical ranges, and global-state handling. Malformed or oversized input must be
 * refused with a reason. ExpectCollections compares the parsed collections, in order, with one
 * expectation row each. The last test checks ReadField, which extracts a little-endian bit field
 * from a report.
 */
#include "device/hid/HidReportDescriptor.h"

#include <gtest/gtest.h>

#include "device/hid/HidTestDescriptors.h"

namespace p905 {
namespace {

// One collection's expected usage page and usage, input, output and feature byte lengths, and
// input report IDs in the order the descriptor declares them.
struct CollectionExpectation {
    uint16_t usagePage;
    uint16_t usage;
    uint16_t inputLength;
    uint16_t outputLength;
    uint16_t featureLength;
    std::vector<uint8_t> inputIds;
};

// Parses with a reason string so a refusal prints why. It then checks the report-ID flag and the
// collection count before comparing field by field.
void ExpectCollections(const std::vector<uint8_t>& descriptor, bool usesReportIds,
                       const std::vector<CollectionExpectation>& expected) {
    std::string why;
    const auto info = HidReportDescriptor::Parse(descriptor, &why);
    ASSERT_TRUE(info) << why;
    EXPECT_EQ(info->usesReportIds, usesReportIds);
    // ASSERT rather than EXPECT, so the loop below never indexes past the parsed collections.
    ASSERT_EQ(info->collections.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        // Collections are numbered from 1 in failure output.
        SCOPED_TRACE("collection " + std::to_string(i + 1));
        const HidCollectionInfo& c = info->collections[i];
        EXPECT_EQ(c.usagePage, expected[i].usagePage);
        EXPECT_EQ(c.usage, expected[i].usage);
        EXPECT_EQ(c.inputReportByteLength, expected[i].inputLength);
        EXPECT_EQ(c.outputReportByteLength, expected[i].outputLength);
        EXPECT_EQ(c.featureReportByteLength, expected[i].featureLength);
        EXPECT_EQ(c.inputReportIds, expected[i].inputIds);
    }
}

// Pointer input is 1 ID byte, then 5 button bits and 3 padding bits (1 byte), then X and Y at 16
// bits each (4 bytes), then an 8-bit wheel, so 1 + 1 + 4 + 1 = 7.
TEST(HidReportDescriptorTest, MouseCommandInterfaceHasPointerThenVendorCollection) {
    ExpectCollections(test::kMouseCommandInterface, true,
                      {
                          // ID byte + 5 buttons, 3 padding bits, X, Y (16 each), wheel
                          {0x0001, 0x0002, 7, 0, 0, {1}},
                          // ID byte + 63 bytes each way
                          {0xFF1C, 0x0092, 64, 64, 0, {4}},
                      });
}

// Keyboard input is 1 + 1 modifier byte + 1 reserved + 6 keys = 9, and output is 1 + 5 LED bits +
// 3 padding = 2. System control is 1 + 1 = 2; consumer is 1 + one 16-bit usage = 3.
TEST(HidReportDescriptorTest, EventInterfaceHasConsumerControlThird) {
    ExpectCollections(test::kEventInterface, true,
                      {
                          {0x0001, 0x0006, 9, 2, 0, {1}},
                          {0x0001, 0x0080, 2, 0, 0, {2}},
                          {0x000C, 0x0001, 3, 0, 0, {3}},
                      });
}

// 3 data bits plus 5 padding bits make one byte; the length still adds an ID byte, giving 2, and
// the only input ID is 0.
TEST(HidReportDescriptorTest, HeadsetWithoutReportIdsCountsTheIdByteAnyway) {
    ExpectCollections(test::kHeadsetInterface, false, {{0x000C, 0x0001, 2, 0, 0, {0}}});
}

TEST(HidReportDescriptorTest, CapabilitiesCarryBitPositionsAndRanges) {
    const auto info = HidReportDescriptor::Parse(test::kMouseCommandInterface);
    ASSERT_TRUE(info);
    const HidCollectionInfo& mouse = info->collections[0];
    ASSERT_EQ(mouse.buttonCaps.size(), 1u);
    EXPECT_EQ(mouse.buttonCaps[0].usagePage, 0x09);
    EXPECT_EQ(mouse.buttonCaps[0].usageMin, 1);
    EXPECT_EQ(mouse.buttonCaps[0].usageMax, 5);
    EXPECT_TRUE(mouse.buttonCaps[0].isRange);
    // Bit offsets count from the first data bit after the ID byte, so the buttons start at 0.
    EXPECT_EQ(mouse.buttonCaps[0].bitOffset, 0u);
    // X and Y as one value per usage, then the wheel, behind the 8 button/padding bits.
    ASSERT_EQ(mouse.valueCaps.size(), 3u);
    EXPECT_EQ(mouse.valueCaps[0].usageMin, 0x30);
    // X follows the 5 button and 3 padding bits, so it starts at 8. Y starts at 8 + 16 = 24, and
    // the wheel at 24 + 16 = 40.
    EXPECT_EQ(mouse.valueCaps[0].bitOffset, 8u);
    EXPECT_EQ(mouse.valueCaps[1].usageMin, 0x31);
    EXPECT_EQ(mouse.valueCaps[1].bitOffset, 24u);
    EXPECT_EQ(mouse.valueCaps[2].usageMin, 0x38);
    EXPECT_EQ(mouse.valueCaps[2].bitOffset, 40u);
    EXPECT_EQ(mouse.valueCaps[2].logicalMin, -127);
    // Logical Minimum 0x01 0x80 is sign-extended from 16 bits to -32767, and 0x81 from 8 bits to
    // -127.
    EXPECT_EQ(mouse.valueCaps[0].logicalMin, -32767);

    const HidCollectionInfo& vendor = info->collections[1];
    EXPECT_TRUE(vendor.OwnsReportId(HidReportType::Output, 4));
    // Report ID 1 belongs to the pointer collection, so the vendor collection does not own it for
    // output.
    EXPECT_FALSE(vendor.OwnsReportId(HidReportType::Output, 1));
    EXPECT_EQ(vendor.ReportByteLength(HidReportType::Input, 4), 64u);
    // An 8-bit field with Logical Maximum written as 0xFF 0x00 stays 255.
    ASSERT_FALSE(vendor.valueCaps.empty());
    // The two-byte value 0xFF 0x00 has a clear top bit, so it is not sign-extended.
    EXPECT_EQ(vendor.valueCaps[0].logicalMax, 255);
}

TEST(HidReportDescriptorTest, ReportsOfSeveralIdsTakeTheLongestAsTheLength) {
    const std::vector<uint8_t> descriptor = {
        0x06, 0x00, 0xFF,  // Usage Page (vendor)
        0x09, 0x01,        // Usage (1)
        0xA1, 0x01,        // Collection (Application)
        0x85, 0x05,        //   Report ID (5)
        0x09, 0x01, 0x75, 0x08, 0x95, 0x03, 0x81, 0x02,  // 3 bytes in
        0x85, 0x06,        //   Report ID (6)
        0x09, 0x01, 0x75, 0x08, 0x95, 0x09, 0x81, 0x02,  // 9 bytes in
        0x09, 0x01, 0x75, 0x08, 0x95, 0x10, 0xB1, 0x02,  // 16 bytes feature
        0xC0,
    };
    const auto info = HidReportDescriptor::Parse(descriptor);
    ASSERT_TRUE(info);
    const HidCollectionInfo& c = info->collections[0];
    // The collection's input length is the longest of its IDs: ID 6 has 9 bytes + 1 = 10 against
    // ID 5's 3 + 1 = 4. Feature is 16 + 1 = 17.
    EXPECT_EQ(c.inputReportByteLength, 10);
    EXPECT_EQ(c.featureReportByteLength, 17);
    EXPECT_EQ(c.ReportByteLength(HidReportType::Input, 5), 4u);
    EXPECT_EQ(c.inputReportIds, (std::vector<uint8_t>{5, 6}));
}

TEST(HidReportDescriptorTest, LongItemsAndPushPopAreHandled) {
    const std::vector<uint8_t> descriptor = {
        0x06, 0x00, 0xFF,        // Usage Page (vendor)
        0x09, 0x01,              // Usage (1)
        0xA1, 0x01,              // Collection
        0xFE, 0x02, 0x10, 0xAA, 0xBB,  // long item, 2 data bytes: skipped
        0x75, 0x08,              //   Report Size (8)
        0xA4,                    //   Push
        0x75, 0x10,              //   Report Size (16)
        0xB4,                    //   Pop: back to 8
        0x95, 0x02, 0x09, 0x01, 0x81, 0x02,  // 2 x 8 bits
        0xC0,
    };
    const auto info = HidReportDescriptor::Parse(descriptor);
    ASSERT_TRUE(info);
    // The long item's size byte (2) skips the tag and both data bytes. Pop restores Report Size 8,
    // so the input is 2 × 8 bits + 1 ID byte = 3; with a size of 16 it would be 5.
    EXPECT_EQ(info->collections[0].inputReportByteLength, 3);
}

// Worked cases: 0x06 promises two data bytes but one remains; 0x0C has item type 3; Report Count
// 0xFFFF × 32 bits is 262140 bytes. Four inputs of 0x1000 × 32 bits add up to 65536 bytes. Usage
// Minimum 5 with Maximum 1 is also refused.
TEST(HidReportDescriptorTest, MalformedDescriptorsAreRefused) {
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"truncated item data", {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x06, 0x1C}},
        {"collection never closed", {0x09, 0x01, 0xA1, 0x01}},
        {"end collection without collection", {0xC0}},
        {"input outside any collection", {0x75, 0x08, 0x95, 0x01, 0x81, 0x02}},
        {"pop without push", {0xA1, 0x01, 0xB4, 0xC0}},
        {"report ID 0", {0xA1, 0x01, 0x85, 0x00, 0xC0}},
        {"reserved item type", {0xA1, 0x01, 0x0C, 0xC0}},
        {"truncated long item", {0xA1, 0x01, 0xFE, 0x05, 0x10, 0x01}},
        {"report longer than 64 KiB",
         {0xA1, 0x01, 0x09, 0x01, 0x75, 0x20, 0x97, 0xFF, 0xFF, 0x00, 0x00, 0x81, 0x02, 0xC0}},
        {"two items that together exceed 64 KiB",
         {0xA1, 0x01, 0x75, 0x20, 0x96, 0x00, 0x10, 0x81, 0x02, 0x81, 0x02, 0x81, 0x02, 0x81, 0x02, 0xC0}},
        {"no top-level collection", {0x05, 0x01, 0x09, 0x02}},
        {"usage maximum below minimum", {0xA1, 0x01, 0x19, 0x05, 0x29, 0x01, 0xC0}},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(HidReportDescriptor::Parse(c.bytes, &why)) << c.name;
        // Every refusal must also fill the reason string.
        EXPECT_FALSE(why.empty()) << c.name << ": a refusal says why";
    }
}

// 100 Push items inside one collection, and 100 nested collections closed in full, must both be
// refused rather than accepted without limit.
TEST(HidReportDescriptorTest, PushStackAndNestingAreBounded) {
    std::vector<uint8_t> pushes = {0xA1, 0x01};
    pushes.insert(pushes.end(), 100, 0xA4);
    pushes.push_back(0xC0);
    EXPECT_FALSE(HidReportDescriptor::Parse(pushes));

    std::vector<uint8_t> nested;
    for (int i = 0; i < 100; ++i) nested.insert(nested.end(), {0xA1, 0x00});
    nested.insert(nested.end(), 100, 0xC0);
    EXPECT_FALSE(HidReportDescriptor::Parse(nested));
}

// ReadField(data, bit offset, bit count, out) numbers bits from the least significant bit of byte
// 0 upward.
TEST(HidReportDescriptorTest, ReadFieldPacksLittleEndianAcrossBytes) {
    const std::vector<uint8_t> data = {0b1011'0100, 0b0000'0011, 0xFF, 0x7F, 0x12, 0x34, 0x56, 0x78, 0x9A};
    uint32_t value = 0;
    // Bit 2 of 1011'0100 is 1.
    ASSERT_TRUE(HidReportDescriptor::ReadField(data, 2, 1, &value));
    EXPECT_EQ(value, 1u);
    // The low 2 bits of byte 1 become the high bits of the result.
    ASSERT_TRUE(HidReportDescriptor::ReadField(data, 4, 6, &value));  // bits 4..9: 1011 + 11
    EXPECT_EQ(value, 0b11'1011u);
    ASSERT_TRUE(HidReportDescriptor::ReadField(data, 16, 16, &value));
    EXPECT_EQ(value, 0x7FFFu);
    // Bytes 0x12 0x34 0x56 0x78 0x9A read as 0x9A78563412, shifted right 4, give the low 32 bits
    // 0xA7856341.
    ASSERT_TRUE(HidReportDescriptor::ReadField(data, 36, 32, &value));  // unaligned 32 bits over five bytes
    EXPECT_EQ(value, 0xA7856341u);
    // The data holds 72 bits, and bits 65 to 72 need one more.
    EXPECT_FALSE(HidReportDescriptor::ReadField(data, 65, 8, &value)) << "field past the end";
    // 33 bits cannot fit the 32-bit output and are refused.
    EXPECT_FALSE(HidReportDescriptor::ReadField(data, 0, 33, &value));
}

}  // namespace
}  // namespace p905
