// Each typed record from a small JSON fixture, byte for byte, and back.
#include <gtest/gtest.h>

#include <functional>

#include "ProfileTestSupport.h"
#include "profiles/CDe6533Profiledata.h"
#include "profiles/CKeyboardProfiledata.h"
#include "profiles/CMouseProfiledata.h"
#include "support/TempFolder.h"

namespace p905 {
namespace {

using Bytes = std::vector<uint8_t>;

// One table row: a JSON fixture, the getter call to make on the loaded objects, and the exact
// bytes that getter must return.
struct RecordCase {
    const char* name;
    // The text goes through test::WriteProfileFile, and the round-trip tests read the saved entry
    // back under "Device"[0].
    const char* entry;  // the device entry of the profile file
    // Receives all three loaded objects so that one row can read from the headset, mouse or
    // keyboard side, or from several of them, as the last row does.
    std::function<Bytes(CDe6533Profiledata&, CMouseProfiledata&, CKeyboardProfiledata&)> read;
    // Byte counts fix each record's size: 14 for LightInfo, 9 for AudioLightInfo, 12 for
    // KeyboardSystem, 32 for MouseSystem and HeadsetSystem, 14 per LightList element, 12 per key
    // and 9 per DPI stage.
    Bytes expected;
};

// Lets GoogleTest print the row's name instead of dumping the struct's bytes when an expectation
// fails.
void PrintTo(const RecordCase& c, std::ostream* out) { *out << c.name; }

class ProfileRecordsTest : public ::testing::TestWithParam<RecordCase> {};

TEST_P(ProfileRecordsTest, ReadsTheExactBytes) {
    const RecordCase& c = GetParam();
    test::TempFolder folder;
    const std::string path = folder.File("p.Json");
    // Each run gets its own temporary folder, so rows never see one another's files.
    test::WriteProfileFile(path, c.entry);
    CDe6533Profiledata headset;
    CMouseProfiledata mouse;
    CKeyboardProfiledata keyboard;
    // All three objects load the same file, so the headset, mouse and keyboard sides of a row are
    // read from one identical fixture.
    headset.LoadProfile(path);
    mouse.LoadProfile(path);
    keyboard.LoadProfile(path);
    EXPECT_EQ(c.read(headset, mouse, keyboard), c.expected);
}

// Several rows show that the loaded values are narrowed, not range-checked. Red 300 becomes 44
// (300 − 256), Blue -1 and 511 become 255, and SelectItem 2.9 becomes 2. In the AudioLightInfo
// row, 7ColorFlags 5 reads back as 1. The key rows encode each assignment as three big-endian
// bytes, so 7340289 = 0x700101 gives 0x70 0x01 0x01. Sixteen-bit fields keep their low half in
// little-endian order, so 65537 gives 1 0, 258 gives 2 1, and 65792 gives 0x00 0x01. A null list
// element reads as zeros, and a null or missing list reads as no bytes.
const RecordCase kRecordCases[] = {
    {"LightInfo",
     R"({"LightInfo": {"SelectItem": 3, "Light": 4, "Speed": 2, "Fx": 1, "MultiColor": 7,
         "Red": 300, "Green": 17, "Blue": -1, "ZZCCLedMode": 9, "CustomGroup": 2, "OldLedmode": 5}})",
     [](auto& h, auto&, auto&) { return test::Bytes(h.GetLightInfo()); },
     // select, light, speed, fx, multi (bool), red 300 -> 44, green, blue -1 -> 255, 3 reserved, zz, group, old
     {3, 4, 2, 1, 1, 44, 17, 255, 0, 0, 0, 9, 2, 5}},
    {"LightInfo with booleans and a fraction",
     R"({"LightInfo": {"SelectItem": 2.9, "MultiColor": true, "Red": false, "Green": true}})",
     [](auto& h, auto&, auto&) { return test::Bytes(h.GetLightInfo()); },
     {2, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
    {"LightInfo missing", R"({})",
     [](auto& h, auto&, auto&) { return test::Bytes(h.GetLightInfo()); },
     Bytes(14, 0)},
    {"AudioLightInfo: colour type always 1",
     R"({"AudioLightInfo": {"AudioMode": 2, "BkColorR": 1, "BkColorG": 2, "BkColorB": 3, "FgColorR": 4,
         "FgColorG": 5, "FgColorB": 256, "7ColorFlags": 5, "ColorTypeFlags": 0}})",
     [](auto& h, auto&, auto&) { return test::Bytes(h.GetAudioLightInfo()); },
     {2, 1, 2, 3, 4, 5, 0, 1, 1}},
    {"AudioLightInfo missing", R"({"LightInfo": {}})",
     [](auto& h, auto&, auto&) { return test::Bytes(h.GetAudioLightInfo()); },
     Bytes(9, 0)},
    {"LightList with a null element",
     R"({"LightList": [{"LEDREGMode": 1, "LEDBrightness": 2, "LEDSpeed": 3, "LEDDirection": 9,
         "LEDMultiColor": 0, "red": 4, "green": 5, "blue": 511}, null]})",
     [](auto& h, auto&, auto&) { return test::Bytes(h.GetLightList()); },
     {1, 2, 3, 1, 0, 4, 5, 255, 0, 0, 1, 0, 0, 0,
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"KeyList",
     R"({"KeyList": [{"Assignment": 1048832, "DefaultAssignment": 1048832},
                     {"Assignment": 7340289, "DefaultAssignment": 1049600}]})",
     [](auto& h, auto&, auto&) { return test::Bytes(h.GetKeyList()); },
     // index, 10 01 00, reserved, index, default 10 01 00, reserved
     {0, 0, 0x10, 0x01, 0x00, 0, 0, 0, 0x10, 0x01, 0x00, 0,
      // key 1: macro 0x70 index 1 param 1; default 0x10 0x04 0x00
      1, 0, 0x70, 0x01, 0x01, 0, 1, 0, 0x10, 0x04, 0x00, 0}},
    {"KeyList missing", R"({"KeyList": null})",
     [](auto& h, auto&, auto&) { return test::Bytes(h.GetKeyList()); },
     {}},
    {"KeyboardSystem",
     R"({"SystemStages": {"Repeat": 31, "RepeatDelay": 65537, "Key6Flag": true, "PollingRate": 3,
         "WFlag": 0, "WinFlag": 258}})",
     [](auto&, auto&, auto& k) { return test::Bytes(k.GetKeyboardSystem()); },
     {31, 0, 1, 0, 1, 0, 3, 0, 0, 0, 2, 1}},
    {"CustomColours of group 1",
     R"({"CustomLightMode": {"LightColorInfo": [[], [{"Red": 1, "Green": 2, "Blue": 3, "Alpha": 255},
         {"Red": 256, "Green": 0, "Blue": 0, "Alpha": 0}]]}})",
     [](auto&, auto&, auto& k) { return test::Bytes(k.GetCustomColours(1, 2)); },
     {1, 2, 3, 255, 0, 0, 0, 0}},
    {"DpiStages",
     R"({"DPIStages": {"StageActive": 1, "StageDPIs": [
         {"StageActive": 1, "StageXY": 0, "StageDPIX": 26, "StageDPIY": 26, "StageColorR": 255,
          "StageColorG": 0, "StageColorB": 0},
         {"StageActive": 0, "StageXY": 1, "StageDPIX": 65792, "StageDPIY": 513, "StageColorR": 1,
          "StageColorG": 2, "StageColorB": 3}]}})",
     [](auto&, auto& m, auto&) { return test::Bytes(m.GetDpiStages()); },
     {1, 0, 26, 0, 26, 0, 255, 0, 0,
      0, 1, 0x00, 0x01, 0x01, 0x02, 1, 2, 3}},
    {"MouseSystem",
     R"({"SystemStages": {"DoubleClickTime": 500, "MouseSpeed": 10, "PointerPrecision": 1, "ScorllPage": 0,
         "WheelScorlllinse": 3},
         "ReportStages": {"StageActive": 3, "SilentAltitude": 1, "Linear_Calibration": 1, "Ripple": 1,
         "ble_sleep1": 2, "ble_sleep2": 3, "device_sleep1": 4, "device_sleep2": 5, "key_debounce_time": 6}})",
     [](auto&, auto& m, auto&) { return test::Bytes(m.GetMouseSystem()); },
     {0xF4, 0x01, 10, 0, 1, 0, 0, 0, 3, 0, 3, 0, 1, 0, 1, 0, 1, 0, 0, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 0, 0}},
    {"MouseSystem without ReportStages reads only the first five",
     R"({"SystemStages": {"DoubleClickTime": 500, "WheelScorlllinse": 3, "StageActive": 3}})",
     [](auto&, auto& m, auto&) { return test::Bytes(m.GetMouseSystem()); },
     {0xF4, 0x01, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"MouseSystem without SystemStages is all zero",
     R"({"ReportStages": {"StageActive": 3}})",
     [](auto&, auto& m, auto&) { return test::Bytes(m.GetMouseSystem()); },
     Bytes(32, 0)},
    {"HeadsetSystem",
     R"({"SystemSetStages": {"MagicEnable": 1, "MagicType": 4, "EqType": 13, "CustomEqSeletIndex": 2,
         "MicInSelect": 1, "MicInValue": 80, "MicMoniterSelect": 0, "MicMoniterValue": -1}})",
     [](auto& h, auto&, auto&) { return test::Bytes(h.GetHeadsetSystem()); },
     {1, 0, 0, 0, 4, 0, 0, 0, 13, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 80, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 255}},
    {"Mistyped groups read as zeros",
     R"({"LightInfo": "red", "SystemStages": [1, 2], "KeyList": {"Assignment": 5}, "DPIStages": 7,
         "SystemSetStages": {"EqType": "13"}})",
     [](auto& h, auto& m, auto& k) {
         // Mistyped groups (a string, an array, an object where a list is expected, a number) must
         // neither fail nor leak stray bytes. The sized records come back zero-filled, and KeyList
         // and DpiStages come back empty.
         Bytes all = test::Bytes(h.GetLightInfo());
         // Each record is appended in turn, so a wrong size in any one of them shifts the total
         // away from 14 + 32 + 12 + 32.
         for (uint8_t b : test::Bytes(m.GetMouseSystem())) all.push_back(b);
         for (uint8_t b : test::Bytes(k.GetKeyboardSystem())) all.push_back(b);
         for (uint8_t b : test::Bytes(k.GetKeyList())) all.push_back(b);
         for (uint8_t b : test::Bytes(m.GetDpiStages())) all.push_back(b);
         // EqType given as the string "13" is not converted, so the whole HeadsetSystem record
         // reads as 32 zeros.
         for (uint8_t b : test::Bytes(h.GetHeadsetSystem())) all.push_back(b);
         return all;
     },
     Bytes(14 + 32 + 12 + 32, 0)},
};

// Generates one test per row of kRecordCases, named after the row.
INSTANTIATE_TEST_SUITE_P(Records, ProfileRecordsTest, ::testing::ValuesIn(kRecordCases),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             // Test names may hold only letters, digits and underscores, so
                             // spaces, colons and the like become '_'. The cast keeps std::isalnum
                             // from receiving a negative char.
                             for (char& c : name) if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// Setters write integers under the exact member names; the getters of a
// fresh object read the same bytes back from the saved file.
TEST(ProfileRecordsRoundTrip, SettersWriteWhatGettersRead) {
    test::TempFolder folder;
    const std::string path = folder.File("p.Json");
    // The empty braces fill the three reserved bytes, which is why the saved group later holds 11
    // members rather than 14.
    LightInfoRecord light{7, 3, 2, 1, 1, 10, 20, 30, {}, 4, 5, 6};
    AudioLightRecord audio{1, 2, 3, 4, 5, 6, 7, 1, 1};
    KeyboardSystemRecord keyboardSystem{31, 1, 1, 3, 1, 1};
    std::vector<KeyAssignmentRecord> keys(2);
    // The three assignment bytes become one integer, high byte first. For keys[1], bytes 0x70 0x02
    // 0x00 are saved as 0x700200, as checked below.
    keys[0].assignment[0] = 0x20; keys[0].assignment[2] = 0x04;
    keys[1].assignment[0] = 0x70; keys[1].assignment[1] = 0x02;
    std::vector<CustomColour> colours{{1, 2, 3, 4}, {5, 6, 7, 8}};
    {
        CKeyboardProfiledata writer;
        writer.SetProfilePath(path);
        writer.SetLightInfo(light);
        writer.SetAudioLightInfo(audio);
        writer.SetKeyboardSystem(keyboardSystem);
        writer.SetKeyList(keys);
        writer.SetCustomColours(colours, 2);
        writer.SetCustomGroupIndex(2);
        // ASSERT stops the test here if saving fails, so the file checks below never run against a
        // missing file.
        ASSERT_TRUE(writer.Save().ok());
    }
    const Json::Value entry = JsonDocument::LoadJsonDocument(path)["Device"][0];
    // A flag set from 1 must be saved as an integer, not as a boolean.
    EXPECT_TRUE(entry["LightInfo"]["MultiColor"].isInt()) << "a flag is written as an integer";
    EXPECT_EQ(entry["LightInfo"].size(), 11u);
    EXPECT_EQ(entry["KeyList"][1]["Assignment"].asInt(), 0x700200);
    // Only Assignment is written for a key, so a loaded key's default part comes from whatever the
    // loader does with a missing member.
    EXPECT_FALSE(entry["KeyList"][1].isMember("DefaultAssignment"));

    CKeyboardProfiledata reader;
    reader.LoadProfile(path);
    // Comparing whole records byte for byte also checks that the reserved bytes and field order
    // survive the trip through JSON.
    EXPECT_EQ(test::Bytes(reader.GetLightInfo()), test::Bytes(light));
    EXPECT_EQ(test::Bytes(reader.GetAudioLightInfo()), test::Bytes(audio));
    EXPECT_EQ(test::Bytes(reader.GetKeyboardSystem()), test::Bytes(keyboardSystem));
    const std::vector<KeyAssignmentRecord> readKeys = reader.GetKeyList();
    ASSERT_EQ(readKeys.size(), 2u);
    // keyIndex was never set on the written records, yet the second key reads back as index 1.
    EXPECT_EQ(readKeys[1].keyIndex, 1);
    EXPECT_EQ(readKeys[1].assignment[0], 0x70);
    EXPECT_EQ(readKeys[1].assignment[1], 0x02);
    // The colours were saved under group 2, so they must be read back from group 2 with a count of
    // 2.
    EXPECT_EQ(test::Bytes(reader.GetCustomColours(2, 2)), test::Bytes(colours));
    EXPECT_EQ(reader.GetCustomGroupIndex(), 2);
}

TEST(ProfileRecordsRoundTrip, MouseAndHeadsetSetters) {
    test::TempFolder folder;
    const std::string path = folder.File("p.Json");
    std::vector<DpiStage> stages(2);
    // 0x0102 and 0x0304 use both bytes of the 16-bit DPI fields, so swapped byte order would show
    // up in the comparison.
    stages[0] = DpiStage{1, 0, 0x0102, 0x0304, 9, 8, 7};
    stages[1] = DpiStage{0, 1, 800, 1600, 1, 2, 3};
    // Value-initialised, so the fields left unset are zero and the byte comparison below is
    // deterministic.
    MouseSystemRecord system{};
    system.doubleClickTime = 500;
    system.reportRateStage = 3;
    system.keyDebounceTime = 6;
    HeadsetSystemRecord headsetSystem{1, 2, 13, 1, 1, 80, 0, 50};
    {
        CMouseProfiledata mouse;
        mouse.SetProfilePath(path);
        mouse.SetDpiStages(stages);
        // The active stage is set apart from the stage list and is checked on its own getter after
        // reloading.
        mouse.SetActiveDpiStage(1);
        mouse.SetMouseSystem(system);
        ASSERT_TRUE(mouse.Save().ok());
    }
    CMouseProfiledata mouse;
    mouse.LoadProfile(path);
    EXPECT_EQ(test::Bytes(mouse.GetDpiStages()), test::Bytes(stages));
    EXPECT_EQ(mouse.GetActiveDpiStage(), 1);
    EXPECT_EQ(test::Bytes(mouse.GetMouseSystem()), test::Bytes(system));

    {
        // A second writer saves its headset groups to the same path after the mouse save, and the
        // checks that follow only cover the headset groups.
        CDe6533Profiledata headset;
        headset.SetProfilePath(path);
        headset.SetHeadsetSystem(headsetSystem);
        // One name is outside ASCII, to check the conversion from UTF-16 to UTF-8 on save and back
        // to UTF-16 on load.
        headset.SetCustomEqNames({u"Bass", u"低音"});
        // Custom EQ bands are stored under index 1 and the plain EQ bands under index 3. Each list
        // holds ten values, including negatives, so the sign must survive the trip.
        headset.SetCustomEqBands(1, {1, 2, 3, 4, 5, 6, 7, 8, 9, -10});
        headset.SetEqBands(3, {-1, -2, -3, -4, -5, -6, -7, -8, -9, -10});
        ASSERT_TRUE(headset.Save().ok());
    }
    const Json::Value entry = JsonDocument::LoadJsonDocument(path)["Device"][0];
    // The JSON value must hold the UTF-8 text itself, not escaped or UTF-16 data.
    EXPECT_EQ(entry["CustomEQNameInfo"][1]["Name"].asString(), "低音") << "names are stored as UTF-8";
    CDe6533Profiledata headset;
    headset.LoadProfile(path);
    EXPECT_EQ(test::Bytes(headset.GetHeadsetSystem()), test::Bytes(headsetSystem));
    EXPECT_EQ(headset.GetCustomEqNames(), (std::vector<std::u16string>{u"Bass", u"低音"}));
    EXPECT_EQ(headset.GetCustomEqBands(1), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, -10}));
    // Reading index 3 must return the plain EQ bands and not the custom set saved above, so the
    // two stores stay apart.
    EXPECT_EQ(headset.GetEqBands(3), (std::vector<int32_t>{-1, -2, -3, -4, -5, -6, -7, -8, -9, -10}));
}

}  // namespace
}  // namespace p905
