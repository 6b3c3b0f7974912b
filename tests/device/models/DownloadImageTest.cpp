// The pure parts of the key, macro and recoil downloads: the image layout,
// the event bytes, the key block with its macro slots, and the limits checked
// on the files before anything reaches a device.
#include "device/models/DownloadImage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "DownloadTestFiles.h"
#include "device/models/KeyDownload.h"
#include "device/models/MacroDownload.h"
#include "macros/MacroDocument.h"
#include "support/TempFolder.h"

namespace p905 {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Type and button are int, so out-of-range values can be given to Fits.
MacroEvent Event(bool down, int type, int button, uint16_t delay) {
    MacroEvent event;
    event.down = down;
    event.type = type;
    event.button = button;
    event.delay = delay;
    return event;
}

TEST(DownloadImageTest, EventBytesAreDelayTypeWithDownBitAndButton) {
    struct Case {
        MacroEvent event;
        DownloadImage::Event bytes;
    } const cases[] = {
        {Event(true, 1, 4, 300), {0x2C, 0x01, 0x81, 0x04}},     // mouse middle pressed, 300 ms
        {Event(false, 1, 4, 300), {0x2C, 0x01, 0x01, 0x04}},    // released: bit 7 clear
        {Event(true, 10, 0x04, 85), {0x55, 0x00, 0x8A, 0x04}},  // key A
        {Event(false, 9, 0x80, 0), {0x00, 0x00, 0x09, 0x80}},   // right Win released
        {Event(true, 5, 255, 65535), {0xFF, 0xFF, 0x85, 0xFF}}, // move up 255, longest delay
    };
    // Each event is four bytes: the delay low byte then high byte (300 = 0x012C gives 0x2C, 0x01),
    // the type with bit 7 set when down, then the button.
    for (const Case& c : cases) {
        EXPECT_EQ(DownloadImage::EncodeEvent(c.event), c.bytes) << c.event.type << "/" << c.event.button;
    }
}

// Fits accepts types 0 to 127, leaving bit 7 for the down flag, and buttons 0 to 255, one byte;
// -1, 128 and 256 fail.
TEST(DownloadImageTest, EventsFitOnlyWithTypeBelowTheDownBitAndAButtonByte) {
    EXPECT_TRUE(DownloadImage::Fits(Event(true, 127, 255, 0)));
    EXPECT_TRUE(DownloadImage::Fits(Event(true, 0, 0, 0)));
    EXPECT_FALSE(DownloadImage::Fits(Event(true, 128, 0, 0)));
    EXPECT_FALSE(DownloadImage::Fits(Event(true, -1, 0, 0)));
    EXPECT_FALSE(DownloadImage::Fits(Event(true, 1, 256, 0)));
    EXPECT_FALSE(DownloadImage::Fits(Event(true, 1, -1, 0)));
}

TEST(DownloadImageTest, ImageOfTwoEntriesByteByByte) {
    const std::vector<DownloadImage::Entry> entries = {
        {Event(true, 1, 1, 10), Event(false, 1, 1, 0x0102)},
        {},
    };
    // The header is 16 bytes, followed by a two-byte offset per entry, then for each entry a
    // four-byte event count and four bytes per event; entry 0 lands at 16 + 2 x 2 and entry 1 at
    // 20 + 4 + 2 x 4.
    EXPECT_THAT(DownloadImage::Build(entries),
                ElementsAre(0xAA, 0x55,              // signature
                            0x24, 0x00,              // size 16 + 2 x 6 + 2 x 4 = 36
                            0x02, 0x00,              // two entries
                            0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // reserved
                            0x14, 0x00,              // entry 0 at 20
                            0x20, 0x00,              // entry 1 at 32
                            0x02, 0x00, 0x00, 0x00,  // entry 0: two events
                            0x0A, 0x00, 0x81, 0x01,  // left pressed, 10 ms
                            0x02, 0x01, 0x01, 0x01,  // left released, 258 ms
                            0x00, 0x00, 0x00, 0x00)); // entry 1: no events
}

TEST(DownloadImageTest, SizeIsHeaderSixPerEntryAndFourPerEvent) {
    struct Case {
        std::vector<size_t> counts;
        size_t size;
    } const cases[] = {
        {{}, 16}, {{0}, 22}, {{58}, 254}, {{59}, 258}, {{60, 60}, 508}, {{180, 180, 180, 180}, 2920},
    };
    // 16 plus 6 per entry plus 4 per event: one entry of 58 gives 16 + 6 + 232 = 254, and four of
    // 180 give 16 + 24 + 2880 = 2920.
    for (const Case& c : cases) EXPECT_EQ(DownloadImage::SizeOf(c.counts), c.size) << c.size;
}

// The default bytes take a common value, so most cases can leave them out.
KeyAssignmentRecord Key(uint8_t type, uint8_t first, uint8_t second, std::array<uint8_t, 3> defaults = {0x10, 0x01, 0}) {
    KeyAssignmentRecord key;
    key.assignment[0] = type;
    key.assignment[1] = first;
    key.assignment[2] = second;
    std::copy(defaults.begin(), defaults.end(), key.defaultAssignment);
    return key;
}

TEST(KeyDownloadTest, MacrosGetSlotsByFirstUseAndUnmappedKeysKeepTheirBytes) {
    // Fifteen bytes read from the device, three for each of the 5 keys, kept for any key that no
    // button writes.
    const std::vector<uint8_t> read = {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5};
    const std::vector<KeyAssignmentRecord> keys = {
        Key(0x70, 3, 0),                      // macro 3: slot 0
        Key(0x20, 0x04, 0),                   // unmapped: never written
        Key(0x71, 3, 1),                      // macro 3 again: slot 0
        Key(0x70, 1, 0),                      // macro 1: slot 1
        Key(0x70, 9, 0, {0x13, 0x02, 0x00}),  // macro 9 is past the list: the default
    };
    // deviceKeys[i] is the device key written by button i: 170 is past the 5 keys, so button 1
    // writes nothing, and key 3 is no button's target.
    const std::vector<uint8_t> deviceKeys = {4, 170, 0, 2, 1};
    // Slots are handed out as the buttons are walked in order, so macro 3 from button 0 gets slot
    // 0 before macro 1 from button 3; the macro byte becomes the slot, while the type and the
    // second byte are kept.
    const KeyDownload::Plan plan = KeyDownload::BuildKeyBlock(read, 5, keys, deviceKeys, 5);
    EXPECT_THAT(plan.block, ElementsAre(0x71, 0, 1,      // key 0: button 2, slot 0
                                        0x13, 0x02, 0,   // key 1: button 4's default
                                        0x70, 1, 0,      // key 2: button 3, slot 1
                                        4, 4, 4,         // key 3: no button, as read
                                        0x70, 0, 0));    // key 4: button 0, slot 0
    EXPECT_THAT(plan.slots, ElementsAre(3, 1));
    EXPECT_EQ(KeyDownload::UsedMacros(5, keys, deviceKeys, 5), plan.slots);
    // A device key past the key count is no key.
    EXPECT_THAT(KeyDownload::UsedMacros(3, keys, deviceKeys, 5), ElementsAre(3, 1));
    EXPECT_THAT(KeyDownload::UsedMacros(2, keys, deviceKeys, 5), ElementsAre(3));
}

TEST(KeyDownloadTest, ResetGivesKeysOfMissingMacrosTheirDefault) {
    std::vector<KeyAssignmentRecord> keys = {Key(0x70, 0, 0), Key(0x71, 2, 5, {0x10, 0x02, 0}), Key(0x20, 9, 0)};
    // Returns whether any key changed: with 3 macros both macros 0 and 2 exist, and with 2 the key
    // on macro 2 takes its default bytes.
    EXPECT_FALSE(KeyDownload::ResetMissingMacros(keys, 3));
    EXPECT_TRUE(KeyDownload::ResetMissingMacros(keys, 2));
    EXPECT_THAT(keys[1].assignment, ElementsAre(0x10, 0x02, 0));
    EXPECT_THAT(keys[0].assignment, ElementsAre(0x70, 0, 0));
    EXPECT_THAT(keys[2].assignment, ElementsAre(0x20, 9, 0)) << "not a macro key: untouched";
}

class MacroDownloadTest : public ::testing::Test {
protected:
    // Ends in a slash because the paths below append file names to it.
    std::string Folder() const { return folder_.Path() + "/"; }
    test::TempFolder folder_;
};

TEST_F(MacroDownloadTest, EventLimitAndCapacityAreCheckedBeforeAnImageIsMade) {
    struct Case {
        size_t events;
        size_t capacity;
        size_t limit;
        int32_t result;
        size_t imageSize;  // 0: none
    } const cases[] = {
        {60, 2048, 60, 0, 16 + 6 + 240},  // the limit itself
        {61, 2048, 60, 61, 0},            // one over: its count
        {61, 2048, 0, 0, 16 + 6 + 244},   // no limit (keyboard)
        {58, 256, 60, 0, 254},            // capacity 2: fits
        {59, 256, 60, 1, 0},              // 258 bytes: one event to remove
        {60, 256, 60, 2, 0},              // 262 bytes: (262 - 256) / 4 + 1
    };
    // The result is 0 when the macro fits, the event count when it passes the limit, and otherwise
    // the number of events to remove; 60 events make 262 bytes, so (262 - 256) / 4 + 1 = 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.events << " events, capacity " << c.capacity);
        // The index is removed each round so that every case starts from a single macro.
        std::filesystem::remove(Folder() + MacroIndex::kFileName);
        test::AddMacro(Folder(), "2024_01_01_00_00_00_000", test::EventList(c.events));
        const int used[] = {0};
        const MacroDownload::Prepared prepared = MacroDownload::PrepareMacros(Folder(), used, c.capacity, c.limit);
        EXPECT_EQ(prepared.result, c.result);
        EXPECT_EQ(prepared.image.size(), c.imageSize);
    }
}

TEST_F(MacroDownloadTest, EntriesFollowTheSlotOrderAndMissingOrBadFilesGiveEmptyEntries) {
    test::AddMacro(Folder(), "2024_01_01_00_00_00_000", test::EventList(2));
    test::AddMacro(Folder(), "2024_01_01_00_00_00_001", Json::Value());      // never stored
    test::AddMacro(Folder(), "2024_01_01_00_00_00_002", test::EventList(3, 1, 300));  // Button past a byte
    test::AddMacro(Folder(), "2024_01_01_00_00_00_003", test::EventList(1, 10, 0x04, "85"));
    // Slot i gets macro used[i]: macro 3's delay is read from the string "85"; macro 1 was never
    // stored, macro 2's button 300 does not fit a byte, and 7 is past the list, so each of these
    // gives an empty entry while the result stays 0.
    const int used[] = {3, 1, 0, 2, 7};  // 7 is past the list
    const MacroDownload::Prepared prepared = MacroDownload::PrepareMacros(Folder(), used, 2048, 60);
    ASSERT_EQ(prepared.result, 0);
    const std::vector<DownloadImage::Entry> expected = {
        {Event(true, 10, 0x04, 85)}, {}, {Event(true, 1, 4, 300), Event(false, 1, 4, 300)}, {}, {}};
    EXPECT_THAT(prepared.image, ElementsAreArray(DownloadImage::Build(expected)));
}

TEST_F(MacroDownloadTest, NothingToSendWithoutUsedMacrosOrAReadableIndex) {
    const int used[] = {0};
    EXPECT_EQ(MacroDownload::PrepareMacros(Folder(), used, 2048, 60).image.size(), 0u) << "no macro.config";
    test::AddMacro(Folder(), "2024_01_01_00_00_00_000", test::EventList(2));
    // An empty used list sends nothing even though a macro exists; a truncated index gives result
    // 0 and no image.
    EXPECT_THAT(MacroDownload::PrepareMacros(Folder(), {}, 2048, 60).image, IsEmpty());
    std::ofstream(Folder() + MacroIndex::kFileName, std::ios::trunc) << "{\"MacroInfo\": [";  // damaged
    const MacroDownload::Prepared prepared = MacroDownload::PrepareMacros(Folder(), used, 2048, 60);
    EXPECT_EQ(prepared.result, 0);
    EXPECT_THAT(prepared.image, IsEmpty());
}

TEST_F(MacroDownloadTest, RecoilImageAlwaysHoldsFourPatterns) {
    // Pattern 1 is missing, pattern 3 is not JSON; the editor writes "Delay" as a number.
    Json::Value events = test::EventList(2, 4, 12);
    for (Json::Value& event : events) event["Delay"] = 30;
    test::WriteEventFile(MacroDownload::RecoilPatternPath(Folder(), 0), events);
    test::WriteEventFile(MacroDownload::RecoilPatternPath(Folder(), 2), test::EventList(1, 1, 1, "7"));
    std::ofstream(MacroDownload::RecoilPatternPath(Folder(), 3)) << "not a pattern";
    EXPECT_EQ(MacroDownload::RecoilPatternPath(Folder(), 2), Folder() + "ShootData_2.Shoot");
    // Pattern 0's numeric delay 30 and pattern 2's string "7" are both read; the missing and
    // unreadable patterns become empty entries, so the image still holds four.
    const std::vector<DownloadImage::Entry> expected = {
        {Event(true, 4, 12, 30), Event(false, 4, 12, 30)}, {}, {Event(true, 1, 1, 7)}, {}};
    EXPECT_THAT(MacroDownload::BuildRecoilImage(Folder()), ElementsAreArray(DownloadImage::Build(expected)));
}

}  // namespace
}  // namespace p905
