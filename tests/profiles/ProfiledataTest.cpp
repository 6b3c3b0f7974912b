// Loading, saving and the document-level behaviour of the profile objects.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "ProfileTestSupport.h"
#include "profiles/CDe6533Profiledata.h"
#include "profiles/CKeyboardProfiledata.h"
#include "profiles/CMouseProfiledata.h"
#include "support/TempFolder.h"

namespace p905 {
namespace {

// The entry that each fixture's Default.Json holds. Tests compare results against its parsed form,
// so every fallback shows up as exactly this value.
constexpr const char* kDefaultEntry =
    R"({"LightInfo": {"SelectItem": 1, "Red": 255}, "KeyList": [{"Assignment": 1048832, "DefaultAssignment": 1048832}]})";

// Each test gets a fresh temp folder holding Default.Json, which is {"Device": [kDefaultEntry]},
// and a mouse profile already pointed at that file before anything is loaded.
class ProfiledataTest : public ::testing::Test {
protected:
    void SetUp() override {
        defaultPath_ = folder_.File("Default.Json");
        test::WriteProfileFile(defaultPath_, kDefaultEntry);
        // This must run before any LoadProfile, because the fallback and completion cases read the
        // default entry through this path.
        profile_.SetDefaultProfilePath(defaultPath_);
    }
    Json::Value ReadFile(const std::string& name) { return JsonDocument::LoadJsonDocument(folder_.File(name)); }

    test::TempFolder folder_;
    std::string defaultPath_;
    CMouseProfiledata profile_;
};

TEST_F(ProfiledataTest, FirstLoadCompletesTheFileFromTheDefaultAndKeepsItsNames) {
    const std::string path = folder_.File("2024_03_05_14_07_09_042.Json");
    Json::Value named(Json::objectValue);
    named["profilename"] = "Aim";
    named["profileUUID"] = "2024_03_05_14_07_09_042";
    ASSERT_TRUE(JsonDocument::SaveJsonDocument(path, named).ok());

    // The file has names but no "Device" array. LoadProfile returns the default entry and writes
    // it into the file as Device[0], while the top-level names stay as they were.
    const Json::Value loaded = profile_.LoadProfile(path);
    EXPECT_EQ(loaded, test::Parse(kDefaultEntry));

    const Json::Value file = JsonDocument::LoadJsonDocument(path);
    EXPECT_EQ(file["profilename"].asString(), "Aim");
    EXPECT_EQ(file["profileUUID"].asString(), "2024_03_05_14_07_09_042");
    EXPECT_EQ(file["Device"][0], test::Parse(kDefaultEntry));
    // SelectItem 1 in the default entry's LightInfo reaches the typed getter, so the same load
    // fills the records and the document.
    EXPECT_EQ(profile_.GetLightInfo().selectItem, 1);
}

TEST_F(ProfiledataTest, MissingOrUnusableFilesFallBackToTheDefault) {
    struct Case {
        const char* name;
        const char* text;  // nullptr: no file
    };
    const Case cases[] = {
        {"missing", nullptr},
        {"malformed", "{\"Device\": [ {"},
        {"Device not an array", R"({"Device": {"LightInfo": {}}, "profilename": "x"})"},
        {"entry not an object", R"({"Device": [5], "profilename": "x"})"},
        {"root not an object", R"([1, 2, 3])"},
    };
    // Each case writes its own file name in the shared folder, so one case's rewrite can't become
    // the next case's input.
    for (const Case& c : cases) {
        const std::string path = folder_.File(std::string(c.name) + ".Json");
        // In the "missing" case nothing is written, so LoadProfile finds no file at all.
        if (c.text != nullptr) {
            std::ofstream(path, std::ios::binary) << c.text;
        }
        EXPECT_EQ(profile_.LoadProfile(path), test::Parse(kDefaultEntry)) << c.name;
        // Every case, including the missing file, also leaves the default entry on disk as
        // Device[0], not just in the returned value.
        EXPECT_EQ(JsonDocument::LoadJsonDocument(path)["Device"][0], test::Parse(kDefaultEntry)) << c.name;
    }
}

// Before the defaults are written, a file whose entry or whole content would
// be lost is kept beside it; the members a readable file has are kept.
TEST_F(ProfiledataTest, ADamagedFileIsKeptAsideBeforeTheDefaultsAreWritten) {
    struct Case {
        const char* name;
        const char* text;
        bool keptAside;
        // remaining is a JSON text whose Device[0] is replaced below. The unparsable case keeps no
        // member at all, only a one-element Device array.
        const char* remaining;  // what the rewritten file holds besides "Device"[0]
    };
    const Case cases[] = {
        {"entry not an object", R"({"profilename": "Aim", "Extra": [1], "Device": ["broken", {"b": 1}]})", true,
         R"({"profilename": "Aim", "Extra": [1], "Device": [null, {"b": 1}]})"},
        {"does not parse", "{\"profilename\": \"Aim\", \"Device\": [ {", true, R"({"Device": [null]})"},
        {"Device not an array", R"({"profilename": "Aim", "Device": {"LightInfo": {}}})", true,
         R"({"profilename": "Aim", "Device": [null]})"},
        {"no entry yet", R"({"profilename": "Aim", "Device": [null, {"b": 1}]})", false,
         R"({"profilename": "Aim", "Device": [null, {"b": 1}]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder per case keeps the directory scan below limited to this case's file and its
        // kept-aside copies.
        test::TempFolder folder;
        const std::string path = folder.File("p.Json");
        std::ofstream(path, std::ios::binary) << c.text;
        EXPECT_EQ(profile_.LoadProfile(path), test::Parse(kDefaultEntry));

        Json::Value expected = test::Parse(c.remaining);
        // Expected file: the members listed in remaining, with Device[0] overwritten by the
        // default entry. For the first case, "broken" is replaced and {"b": 1} at index 1
        // survives.
        expected["Device"][0] = test::Parse(kDefaultEntry);
        EXPECT_EQ(JsonDocument::LoadJsonDocument(path), expected);
        std::vector<std::string> copies;
        // Collects the contents of every sibling whose name starts with "p.Json.damaged-".
        // rfind(prefix, 0) == 0 is a starts-with test.
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
            if (entry.path().filename().string().rfind("p.Json.damaged-", 0) != 0) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            copies.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        // The kept-aside copy must hold the original text byte for byte, and there must be exactly
        // one. A null Device[0] ("no entry yet") is filled in without any copy.
        EXPECT_EQ(copies, c.keptAside ? std::vector<std::string>{c.text} : std::vector<std::string>{});
    }
}

TEST_F(ProfiledataTest, AFileThatCannotBeReadIsNeverWrittenOver) {
    // A folder in place of the profile file: it exists but cannot be read.
    const std::string path = folder_.File("p.Json");
    // A directory at the profile path exists but cannot be read as a file.
    ASSERT_TRUE(std::filesystem::create_directory(path));
    EXPECT_EQ(profile_.LoadProfile(path), test::Parse(kDefaultEntry)) << "the defaults in memory";
    profile_.SetProfilePath(path);
    // Save must fail rather than replace the directory.
    EXPECT_FALSE(profile_.Save().ok());
    EXPECT_TRUE(std::filesystem::is_directory(path));
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder_.Path())) ++entries;
    // Exactly two entries remain: Default.Json from SetUp and the directory. No damaged copy was
    // made and no other file was written.
    EXPECT_EQ(entries, 2) << "the default profile and the folder; nothing kept aside";
}

TEST_F(ProfiledataTest, WithoutAnyEntryTheFileGetsANullElement) {
    // A basic profile whose default path names no file, so no entry exists anywhere.
    CBasicProfiledata pad;
    pad.SetDefaultProfilePath(folder_.File("no-default.Json"));
    const std::string path = folder_.File("p.Json");
    // With neither a usable file nor a default, the load returns null, and the file still receives
    // a one-element Device array holding null.
    EXPECT_TRUE(pad.LoadProfile(path).isNull());
    const Json::Value file = JsonDocument::LoadJsonDocument(path);
    ASSERT_TRUE(file["Device"].isArray());
    EXPECT_EQ(file["Device"].size(), 1u);
    EXPECT_TRUE(file["Device"][0].isNull());
    // With nothing loaded, the light info is all zero bytes. The comparison also pins
    // LightInfoRecord at 14 bytes.
    EXPECT_EQ(test::Bytes(pad.GetLightInfo()), std::vector<uint8_t>(14, 0));
}

TEST_F(ProfiledataTest, SaveDeviceEntryReplacesOnlyItsElement) {
    const std::string path = folder_.File("p.Json");
    const Json::Value original = test::Parse(
        R"({"profilename": "Aim", "profileUUID": "u1", "Extra": [1, 2], "Device": [{"a": 0}, {"b": 1}, {"c": 2}]})");
    ASSERT_TRUE(JsonDocument::SaveJsonDocument(path, original).ok());

    // Index 1 selects the second element. The other elements and the top-level members are
    // expected unchanged.
    profile_.SetDeviceIndex(1);
    ASSERT_TRUE(profile_.SaveDeviceEntry(test::Parse(R"({"new": true})"), path).ok());
    Json::Value expected = original;
    expected["Device"][1] = test::Parse(R"({"new": true})");
    EXPECT_EQ(JsonDocument::LoadJsonDocument(path), expected);

    // An index past the end pads with nulls.
    profile_.SetDeviceIndex(4);
    // Index 4 on a three-element array: element 3 becomes null, element 4 takes the entry, the
    // size becomes 5, and element 2 keeps its {"c": 2}.
    ASSERT_TRUE(profile_.SaveDeviceEntry(test::Parse(R"({"d": 4})"), path).ok());
    const Json::Value padded = JsonDocument::LoadJsonDocument(path)["Device"];
    ASSERT_EQ(padded.size(), 5u);
    EXPECT_TRUE(padded[3].isNull());
    EXPECT_EQ(padded[4]["d"].asInt(), 4);
    EXPECT_EQ(padded[2]["c"].asInt(), 2);

    // A negative index is refused, and the file keeps its five elements.
    profile_.SetDeviceIndex(-1);
    EXPECT_FALSE(profile_.SaveDeviceEntry(Json::Value(), path).ok());
    EXPECT_EQ(JsonDocument::LoadJsonDocument(path)["Device"].size(), 5u);
}

TEST_F(ProfiledataTest, SaveWritesTheEditedDocumentAndWriteDocumentReplacesTheFile) {
    const std::string path = folder_.File("p.Json");
    Json::Value named(Json::objectValue);
    named["profilename"] = "Aim";
    ASSERT_TRUE(JsonDocument::SaveJsonDocument(path, named).ok());
    profile_.SetProfilePath(path);
    // The file has no Device, so the load completes it from the default entry. That entry has no
    // DPIStages, so the value read before Save is null, and asInt gives 0.
    profile_.LoadProfile(path);
    profile_.SetActiveDpiStage(4);
    EXPECT_EQ(JsonDocument::LoadJsonDocument(path)["Device"][0]["DPIStages"]["StageActive"].asInt(), 0)
        << "setters change memory only";
    // Save writes the whole edited document to the profile path, and the top-level profilename is
    // kept alongside Device.
    ASSERT_TRUE(profile_.Save().ok());
    const Json::Value saved = JsonDocument::LoadJsonDocument(path);
    EXPECT_EQ(saved["Device"][0]["DPIStages"]["StageActive"].asInt(), 4);
    EXPECT_EQ(saved["profilename"].asString(), "Aim");

    profile_.SetProfilePath("");
    // After an empty path is ignored, the earlier path is still the target of Save.
    EXPECT_EQ(profile_.GetProfilePath(), path) << "an empty path is ignored";

    // WriteDocument replaces the whole file with the given value; no Device or name member is
    // carried over.
    ASSERT_TRUE(profile_.WriteDocument(test::Parse(R"({"only": 1})"), path).ok());
    EXPECT_EQ(JsonDocument::LoadJsonDocument(path), test::Parse(R"({"only": 1})"));
}

TEST_F(ProfiledataTest, OtherProfileIsEditedApartFromTheActiveOne) {
    const std::string active = folder_.File("active.Json");
    const std::string other = folder_.File("other.Json");
    test::WriteProfileFile(active, R"({"KeyList": [{"Assignment": 1, "DefaultAssignment": 1}]})");
    test::WriteProfileFile(other, R"({"KeyList": [{"Assignment": 7340032, "DefaultAssignment": 1048832}]})");
    profile_.LoadProfile(active);
    // The other profile is loaded into a second document, next to the active one loaded just
    // before.
    profile_.LoadOtherProfile(other);

    std::vector<KeyAssignmentRecord> keys = profile_.GetOtherKeyList();
    ASSERT_EQ(keys.size(), 1u);
    // 7340032 is 0x700000, and the test expects its top byte, 0x70, in assignment[0].
    EXPECT_EQ(keys[0].assignment[0], 0x70);
    // All three assignment bytes are copied from the defaults, which come from 1048832 (0x100100),
    // putting the key back to its default.
    keys[0].assignment[0] = keys[0].defaultAssignment[0];
    keys[0].assignment[1] = keys[0].defaultAssignment[1];
    keys[0].assignment[2] = keys[0].defaultAssignment[2];
    profile_.SetOtherKeyList(keys);
    ASSERT_TRUE(profile_.SaveOtherProfile(other).ok());

    // Saving the other profile writes the restored 1048832 into other.Json only.
    EXPECT_EQ(JsonDocument::LoadJsonDocument(other)["Device"][0]["KeyList"][0]["Assignment"].asInt(), 1048832);
    // The active file's Assignment 1 reads back as byte 2 equal to 1, unchanged by the edits to
    // the other profile.
    EXPECT_EQ(profile_.GetKeyList()[0].assignment[2], 1) << "the active document is untouched";
}

TEST_F(ProfiledataTest, SetKeyListChangesOnlyTheGivenAssignments) {
    const std::string path = folder_.File("p.Json");
    test::WriteProfileFile(path, R"({"KeyList": [
        {"Assignment": 1, "DefaultAssignment": 11}, {"Assignment": 2, "DefaultAssignment": 12},
        {"Assignment": 3, "DefaultAssignment": 13}, {"Assignment": 4, "DefaultAssignment": 14},
        {"Assignment": 5, "DefaultAssignment": 15}]})");
    profile_.LoadProfile(path);
    // Three records against a five-entry list: only the first three entries may change.
    std::vector<KeyAssignmentRecord> keys(3);
    // Only assignment[2] is set, with the other bytes zero, so the expected Assignments are
    // exactly 100, 101 and 102.
    for (int i = 0; i < 3; ++i) keys[i].assignment[2] = static_cast<uint8_t>(100 + i);
    keys[1].defaultAssignment[2] = 99;  // never written
    profile_.SetKeyList(keys);

    const Json::Value list = profile_.GetProfileDocument()["KeyList"];
    ASSERT_EQ(list.size(), 5u);
    const int assignments[] = {100, 101, 102, 4, 5};
    for (Json::ArrayIndex i = 0; i < 5; ++i) {
        EXPECT_EQ(list[i]["Assignment"].asInt(), assignments[i]) << i;
        // Entries 3 and 4 keep Assignments 4 and 5. Every DefaultAssignment stays 11 to 15,
        // including entry 1, whose record carried 99.
        EXPECT_EQ(list[i]["DefaultAssignment"].asInt(), static_cast<int>(11 + i)) << i;
    }
}

TEST_F(ProfiledataTest, LightListKeepsTheLastListWhenTheGroupIsMissing) {
    const std::string with = folder_.File("with.Json");
    const std::string without = folder_.File("without.Json");
    test::WriteProfileFile(with, R"({"LightList": [{"red": 9}, {"red": 8}]})");
    test::WriteProfileFile(without, R"({"LightInfo": {}})");
    profile_.LoadProfile(with);
    ASSERT_EQ(profile_.GetLightList().size(), 2u);
    // The second file has no LightList group, so the two-entry list from the first load stays
    // instead of being cleared.
    profile_.LoadProfile(without);
    const std::vector<LightListEntry> kept = profile_.GetLightList();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[1].red, 8);
}

TEST_F(ProfiledataTest, DpiStagesMergeByPositionKeepingSurplusStages) {
    const std::string seven = folder_.File("seven.Json");
    const std::string two = folder_.File("two.Json");
    std::string stages;
    // Seven stages whose StageDPIX values run from 10 to 16, so each value shows its position.
    for (int i = 0; i < 7; ++i) {
        stages += (i ? "," : "") + std::string(R"({"StageActive": 1, "StageDPIX": )") + std::to_string(10 + i) + "}";
    }
    test::WriteProfileFile(seven, R"({"DPIStages": {"StageActive": 5, "StageDPIs": [)" + stages + "]}}");
    test::WriteProfileFile(two, R"({"DPIStages": {"StageActive": 1, "StageDPIs": [{"StageDPIX": 1}, {"StageDPIX": 2}]}})");
    profile_.LoadProfile(seven);
    ASSERT_EQ(profile_.GetDpiStages().size(), 7u);
    EXPECT_EQ(profile_.GetActiveDpiStage(), 5);
    // The two-stage file overwrites positions 0 and 1 only. Positions 2 to 6 keep 12 to 16, and
    // the active stage follows the new file's 1.
    profile_.LoadProfile(two);
    const std::vector<DpiStage> merged = profile_.GetDpiStages();
    ASSERT_EQ(merged.size(), 7u);
    EXPECT_EQ(merged[0].dpiX, 1);
    EXPECT_EQ(merged[1].dpiX, 2);
    EXPECT_EQ(merged[2].dpiX, 12);
    EXPECT_EQ(merged[6].dpiX, 16);
    EXPECT_EQ(profile_.GetActiveDpiStage(), 1);
}

TEST(KeyboardProfiledataTest, MissingCustomColoursAreWrittenAsZeros) {
    test::TempFolder folder;
    const std::string path = folder.File("p.Json");
    test::WriteProfileFile(path, R"({"LightInfo": {}})");
    CKeyboardProfiledata keyboard;
    keyboard.SetProfilePath(path);
    keyboard.LoadProfile(path);
    // The file has no CustomLightMode. Asking for three colours of group 2 gives three zeroed
    // colours, 12 bytes in all, so each CustomColour is 4 bytes.
    EXPECT_EQ(test::Bytes(keyboard.GetCustomColours(2, 3)), std::vector<uint8_t>(12, 0));
    // Save writes LightColorInfo with three rows, indexes 0 to 2, so that group 2 exists, and each
    // colour has all four members set to 0.
    ASSERT_TRUE(keyboard.Save().ok());
    const Json::Value info = JsonDocument::LoadJsonDocument(path)["Device"][0]["CustomLightMode"]["LightColorInfo"];
    ASSERT_EQ(info.size(), 3u);
    ASSERT_EQ(info[2].size(), 3u);
    for (Json::ArrayIndex j = 0; j < 3; ++j) {
        EXPECT_EQ(info[2][j], test::Parse(R"({"Red": 0, "Green": 0, "Blue": 0, "Alpha": 0})")) << j;
    }
    // A missing group index reads as 0.
    EXPECT_EQ(keyboard.GetCustomGroupIndex(), 0);
}

// Indexes that come from the document itself are bounded by what the device
// has: a hand-edited index of two thousand million neither hangs nor grows
// the file.
TEST(ProfileIndexTest, HugeIndexesFromTheDocumentAreRefused) {
    test::TempFolder folder;
    const std::string path = folder.File("p.Json");
    test::WriteProfileFile(path, R"({"CustomLightMode": {"CustomLightModeGroupIndex": 2000000000},
        "SystemSetStages": {"EqType": 13, "CustomEqSeletIndex": 2000000000}})");

    CKeyboardProfiledata keyboard;
    keyboard.SetProfilePath(path);
    keyboard.LoadProfile(path);
    const Json::Value before = keyboard.GetProfileDocument();
    const int32_t group = keyboard.GetCustomGroupIndex();
    // The getter returns the stored index unclamped. The bounds are enforced by the calls that use
    // it, checked next.
    ASSERT_EQ(group, 2000000000);
    // A group past the last one, or a colour count of two thousand million, gives an empty vector
    // rather than growing or looping.
    EXPECT_TRUE(keyboard.GetCustomColours(group, 126).empty());
    EXPECT_TRUE(keyboard.GetCustomColours(0, 2000000000).empty());
    keyboard.SetCustomColours(std::vector<CustomColour>(3), group);
    // kCustomGroupCount is one past the last group, so this write is refused just like the huge
    // index.
    keyboard.SetCustomColours(std::vector<CustomColour>(3), CKeyboardProfiledata::kCustomGroupCount);
    EXPECT_EQ(keyboard.GetProfileDocument(), before);
    // The last page and the last colour of a page are still there to use.
    EXPECT_EQ(keyboard.GetCustomColours(CKeyboardProfiledata::kCustomGroupCount - 1,
                                        CKeyboardProfiledata::kMaxCustomColours).size(),
              static_cast<size_t>(CKeyboardProfiledata::kMaxCustomColours));

    CDe6533Profiledata headset;
    headset.SetProfilePath(path);
    headset.LoadProfile(path);
    const Json::Value headsetBefore = headset.GetProfileDocument();
    // The headset reads the same file's SystemSetStages.CustomEqSeletIndex, also unclamped.
    const int32_t curve = headset.GetHeadsetSystem().customEqSelectIndex;
    ASSERT_EQ(curve, 2000000000);
    EXPECT_TRUE(headset.GetCustomEqBands(curve).empty());
    headset.SetCustomEqBands(curve, std::vector<int32_t>(10, 1));
    // kMaxUserCurves is one past the last curve, so this write is refused too.
    headset.SetCustomEqBands(CDe6533Profiledata::kMaxUserCurves, std::vector<int32_t>(10, 1));
    EXPECT_EQ(headset.GetProfileDocument(), headsetBefore);
    ASSERT_TRUE(headset.Save().ok());
    // Staying under 1 KiB shows that Save did not pad the curve arrays up to the huge index.
    EXPECT_LT(std::filesystem::file_size(path), 1024u);
    // The last curve still gives its ten bands, here as zeros from a missing array.
    EXPECT_EQ(headset.GetCustomEqBands(CDe6533Profiledata::kMaxUserCurves - 1).size(), 10u);
}

TEST(HeadsetProfiledataTest, EqualiserTypesSelectTheirRow) {
    test::TempFolder folder;
    const std::string path = folder.File("p.Json");
    std::string rows;
    // Thirteen rows of ten bands, where band b of row r holds r * 100 + b, so each value shows
    // which row it came from.
    for (int r = 0; r < 13; ++r) {
        rows += r ? "," : "";
        rows += "[";
        for (int b = 0; b < 10; ++b) rows += (b ? "," : "") + std::string("{\"value\": ") + std::to_string(r * 100 + b) + "}";
        rows += "]";
    }
    test::WriteProfileFile(path, R"({"EQHzValueInfo": [)" + rows + "]}");
    CDe6533Profiledata headset;
    headset.LoadProfile(path);
    struct Case {
        int32_t type;
        int32_t row;  // -1: no row
    };
    // Types 1 to 12 pick their own row. Type 0, 14 and the negative -3 all pick row 1, and type 13
    // picks no row.
    const Case cases[] = {{0, 1}, {1, 1}, {7, 7}, {12, 12}, {13, -1}, {14, 1}, {-3, 1}};
    for (const Case& c : cases) {
        const std::vector<int32_t> bands = headset.GetEqBands(c.type);
        if (c.row < 0) {
            EXPECT_TRUE(bands.empty()) << c.type;
            continue;
        }
        ASSERT_EQ(bands.size(), 10u) << c.type;
        EXPECT_EQ(bands[0], c.row * 100) << c.type;
        EXPECT_EQ(bands[9], c.row * 100 + 9) << c.type;
    }
    const Json::Value before = headset.GetProfileDocument();
    headset.SetEqBands(13, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    headset.SetEqBands(2, {1, 2, 3});  // too few values: nothing is written
    // A type with no row, or too few values for a ten-band row, leaves the document exactly as it
    // was.
    EXPECT_EQ(headset.GetProfileDocument(), before);
}

TEST(HeadsetProfiledataTest, MissingCurvesReadAsZerosAndAreWritten) {
    test::TempFolder folder;
    const std::string path = folder.File("p.Json");
    test::WriteProfileFile(path, R"({"SystemSetStages": {}})");
    CDe6533Profiledata headset;
    headset.LoadProfile(path);
    // With no EQ arrays in the file, reading type 4 or custom curve 0 gives ten zeros, and it also
    // creates those rows in the document, as the checks below show.
    EXPECT_EQ(headset.GetEqBands(4), std::vector<int32_t>(10, 0));
    EXPECT_EQ(headset.GetCustomEqBands(0), std::vector<int32_t>(10, 0));
    const Json::Value& document = headset.GetProfileDocument();
    EXPECT_EQ(document["EQHzValueInfo"][4].size(), 10u);
    EXPECT_TRUE(document["EQHzValueInfo"][4][9]["value"].isInt());
    EXPECT_EQ(document["CustomEQHzValueInfo"][0].size(), 10u);
    // No custom EQ names in the file give an empty list.
    EXPECT_TRUE(headset.GetCustomEqNames().empty());
}

// A catalogue with three items: an unknown guid, "wave", and "../wave". Only wave.light exists,
// next to the catalogue.
class EffectStepsTest : public ::testing::Test {
protected:
    void SetUp() override {
        catalogue_ = folder_.File("zelta_light.config");
        std::ofstream(catalogue_, std::ios::binary)
            << R"({"LightInfo": [[{"Guid": "no-such-effect"}, {"Guid": "wave"}, {"Guid": "../wave"}]]})";
        std::ofstream(folder_.File("wave.light"), std::ios::binary)
            << R"({"LEDEffectList": [
                {"LEDREGMode": 1, "LEDDirection": 2, "LEDBrightness": 3, "LEDSpeed": 4, "LEDMultiColor": 5,
                 "red": 6, "green": 7, "blue": 8, "Time": 1000, "Cyle": -2},
                {"red": 300, "Time": 4294967295}]})";
        profile_.SetLightCataloguePath(catalogue_);
        profile_.LoadLightCatalogue(catalogue_);
    }
    // Picks a catalogue item through selectItem and reads the steps of the effect that item names.
    std::vector<EffectStep> StepsFor(uint8_t selectItem) {
        LightInfoRecord light;
        light.selectItem = selectItem;
        profile_.SetLightInfo(light);
        return profile_.GetEffectSteps();
    }

    test::TempFolder folder_;
    std::string catalogue_;
    CBasicProfiledata profile_;
};

TEST_F(EffectStepsTest, StepsComeFromTheEffectFileTheSelectionNames) {
    const std::vector<EffectStep> steps = StepsFor(1);
    // mode, brightness, speed, direction, multi, r, g, b, 8 reserved, time 1000, cycle -2
    const std::vector<uint8_t> expected = {
        1, 3, 4, 2, 5, 6, 7, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0xE8, 0x03, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF,
        0, 0, 0, 0, 0, 44, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    // Two 24-byte steps in little-endian order, with fields in a different order from the JSON.
    // Time 1000 becomes E8 03, cycle -2 becomes FE FF FF FF, red 300 is stored as 44 (300 - 256),
    // Time 4294967295 becomes FF FF FF FF, and absent fields are 0.
    EXPECT_EQ(test::Bytes(steps), expected);
}

TEST_F(EffectStepsTest, NoStepsWithoutAnEffectFile) {
    EXPECT_TRUE(StepsFor(0).empty()) << "the named file does not exist";
    EXPECT_TRUE(StepsFor(2).empty()) << "a name that leaves the folder is refused";
    EXPECT_TRUE(StepsFor(3).empty()) << "selection beyond the catalogue";
    CBasicProfiledata fresh;
    // A profile that never loaded a catalogue has no effect to look up.
    EXPECT_TRUE(fresh.GetEffectSteps().empty()) << "no catalogue";
}

}  // namespace
}  // namespace p905
