// The default profiles installed with the program: each model's file is a
// well-formed profile whose groups the profile objects read in full.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/AtomicFile.h"
#include "profiles/CDe6533Profiledata.h"
#include "profiles/CKeyboardProfiledata.h"
#include "profiles/CMouseProfiledata.h"
#include "profiles/JsonDocument.h"
#include "support/TempFolder.h"

namespace p905 {
namespace {

// Builds the path of a model's shipped default, so "mouse" gives P905_DEFAULT_DATA_DIR followed by
// "/mouse.Json". The extension is spelled with a capital J, so it must match the file name exactly
// wherever file names are case sensitive.
std::string DefaultFile(const std::string& model) { return std::string(P905_DEFAULT_DATA_DIR) + "/" + model + ".Json"; }

// Loads the model's default through a new, empty profile file, as a first start does.
template <typename Profile>
void LoadDefault(Profile& profile, const std::string& model, test::TempFolder& folder) {
    // The default path is set before LoadProfile because "new.Json" does not exist in the fresh
    // folder. The entry checked below can then only have come from the default file.
    profile.SetDefaultProfilePath(DefaultFile(model));
    // LoadProfile returns the device entry that holds groups such as LightInfo. An ASSERT inside
    // this void helper only returns from the helper, so a caller's test goes on after a failure
    // here.
    const Json::Value entry = profile.LoadProfile(folder.File("new.Json"));
    ASSERT_TRUE(entry.isObject()) << model;
    ASSERT_TRUE(entry.isMember("LightInfo")) << model;
}

// Checks only that each shipped file parses and has an object as its first Device element.
// LoadJsonDocument yields null for an unusable file, and indexing a const null value yields null,
// so a missing or broken file fails the assertion.
TEST(DefaultDataTest, EveryModelHasAStyledDefaultProfile) {
    for (const char* model : {"mouse", "keyboard", "MousePad", "HD"}) {
        const Json::Value document = JsonDocument::LoadJsonDocument(DefaultFile(model));
        ASSERT_TRUE(document["Device"][0].isObject()) << model;
    }
}

TEST(DefaultDataTest, MouseDefaults) {
    test::TempFolder folder;
    CMouseProfiledata mouse;
    LoadDefault(mouse, "mouse", folder);
    const std::vector<DpiStage> stages = mouse.GetDpiStages();
    // Seven stages are expected, and each must be enabled with a positive horizontal DPI.
    ASSERT_EQ(stages.size(), 7u);
    for (const DpiStage& stage : stages) {
        EXPECT_EQ(stage.enabled, 1);
        EXPECT_GT(stage.dpiX, 0);
    }
    // The active stage must be below 7, so that it points at one of the seven stages read above.
    EXPECT_LT(mouse.GetActiveDpiStage(), 7);
    const std::vector<KeyAssignmentRecord> keys = mouse.GetKeyList();
    // There are eleven button records, indexed from 0.
    ASSERT_EQ(keys.size(), 11u);
    // Button 0 is the left button, and every button starts at its default.
    EXPECT_EQ(keys[0].assignment[0], 0x10);
    EXPECT_EQ(keys[0].assignment[1], 0x01);
    // A record's first three assignment bytes must equal its default bytes, so no button of a
    // freshly loaded default carries a user change.
    for (const KeyAssignmentRecord& key : keys) {
        EXPECT_EQ(0, std::memcmp(key.assignment, key.defaultAssignment, 3)) << key.keyIndex;
    }
    const MouseSystemRecord system = mouse.GetMouseSystem();
    EXPECT_GT(system.doubleClickTime, 0);
    // The report rate stage is at most 3. The double-click time must be positive.
    EXPECT_LE(system.reportRateStage, 3);
    EXPECT_FALSE(mouse.GetLightList().empty());
}

TEST(DefaultDataTest, KeyboardDefaults) {
    test::TempFolder folder;
    CKeyboardProfiledata keyboard;
    LoadDefault(keyboard, "keyboard", folder);
    const std::vector<KeyAssignmentRecord> keys = keyboard.GetKeyList();
    // There are 126 key records, and each Row's position below indexes them directly, so every
    // position must stay under 126.
    ASSERT_EQ(keys.size(), 126u);
    // A few rows of the default key table: Esc, F1, left Shift (modifier), media key 120.
    struct Row {
        int position;
        uint8_t type, p1, p2;
    };
    // Each row gives a position, then the expected type byte and the two parameter bytes of that
    // key's default assignment.
    const Row rows[] = {{0, 0x20, 0, 41}, {1, 0x20, 0, 58}, {16, 0xA0, 27, 0}, {84, 0x20, 0x02, 0},
                        {120, 0xD0, 0xA2, 1}, {124, 0xD0, 0xA2, 5}, {125, 0x20, 0x80, 0}};
    for (const Row& row : rows) {
        const KeyAssignmentRecord& key = keys[static_cast<size_t>(row.position)];
        EXPECT_EQ(key.defaultAssignment[0], row.type) << row.position;
        EXPECT_EQ(key.defaultAssignment[1], row.p1) << row.position;
        EXPECT_EQ(key.defaultAssignment[2], row.p2) << row.position;
        EXPECT_EQ(0, std::memcmp(key.assignment, key.defaultAssignment, 3)) << row.position;
    }
    // A snapshot is taken before the colour reads. If reading filled in absent colours, the
    // document would differ afterwards, and the comparison below would report it.
    const Json::Value before = keyboard.GetProfileDocument();
    for (int32_t group = 0; group < 5; ++group) {
        const std::vector<CustomColour> colours = keyboard.GetCustomColours(group, 126);
        // With 126 colours requested, index 125 is the last one, and its alpha must be fully
        // opaque at 255.
        EXPECT_EQ(colours[125].alpha, 255) << group;
    }
    EXPECT_EQ(keyboard.GetProfileDocument(), before) << "every custom colour is present";
    EXPECT_EQ(keyboard.GetAudioLightInfo().colorTypeFlags, 1);
    EXPECT_EQ(keyboard.GetLightList().size(), 126u);
}

TEST(DefaultDataTest, HeadsetDefaults) {
    test::TempFolder folder;
    CDe6533Profiledata headset;
    LoadDefault(headset, "HD", folder);
    const Json::Value before = headset.GetProfileDocument();
    // Same snapshot technique as for the keyboard: EQ types 1 through 12 must each return 10 bands
    // without the document changing.
    for (int32_t type = 1; type <= 12; ++type) EXPECT_EQ(headset.GetEqBands(type).size(), 10u) << type;
    EXPECT_EQ(headset.GetProfileDocument(), before) << "all 12 preset rows hold 10 bands";
    // The exact band values of the first and last preset pin the default table's contents, not
    // only its shape.
    EXPECT_EQ(headset.GetEqBands(1), (std::vector<int32_t>{7, 11, 2, -3, -1, 4, 9, 12, 9, 5}));
    EXPECT_EQ(headset.GetEqBands(12), (std::vector<int32_t>{2, 1, -2, -4, -8, 4, 12, 16, 18, 15}));
    const HeadsetSystemRecord system = headset.GetHeadsetSystem();
    EXPECT_GE(system.eqType, 1);
    EXPECT_LE(system.eqType, 12);
    EXPECT_TRUE(headset.GetProfileDocument()["CustomEQNameInfo"].isArray());
}

TEST(DefaultDataTest, MousePadDefaults) {
    test::TempFolder folder;
    // The mouse pad is read through the base class alone, with only the common light groups
    // checked.
    CBasicProfiledata pad;
    LoadDefault(pad, "MousePad", folder);
    EXPECT_FALSE(pad.GetLightList().empty());
    EXPECT_EQ(pad.GetLightInfo().brightness, 4);
}

// Every typed record read from a default profile and written back leaves the
// file byte for byte as it was: the readers and writers agree on every member.
TEST(DefaultDataTest, EveryRecordRoundTripsByteForByte) {
    // Each row has a default file's name, a factory for the matching profile class, and a lambda
    // that writes back the groups only that class has. LightInfo and KeyList are round-tripped for
    // every row in the loop.
    struct Model {
        const char* name;
        std::function<std::unique_ptr<CBasicProfiledata>()> make;
        std::function<void(CBasicProfiledata&)> roundTripKind;
    };
    const Model models[] = {
        {"mouse", [] { return std::make_unique<CMouseProfiledata>(); },
         [](CBasicProfiledata& base) {
             // The static_cast is valid only because the same row's factory builds this concrete
             // type. Pairing the lambda with another row's factory would be undefined behaviour.
             auto& mouse = static_cast<CMouseProfiledata&>(base);
             mouse.SetDpiStages(mouse.GetDpiStages());
             mouse.SetActiveDpiStage(mouse.GetActiveDpiStage());
             mouse.SetMouseSystem(mouse.GetMouseSystem());
         }},
        {"keyboard", [] { return std::make_unique<CKeyboardProfiledata>(); },
         [](CBasicProfiledata& base) {
             auto& keyboard = static_cast<CKeyboardProfiledata&>(base);
             keyboard.SetKeyboardSystem(keyboard.GetKeyboardSystem());
             // Every custom group is read with 126 colours and written back under the same group
             // index.
             for (int32_t group = 0; group < CKeyboardProfiledata::kCustomGroupCount; ++group) {
                 keyboard.SetCustomColours(keyboard.GetCustomColours(group, 126), group);
             }
             keyboard.SetCustomGroupIndex(keyboard.GetCustomGroupIndex());
             keyboard.SetAudioLightInfo(keyboard.GetAudioLightInfo());
         }},
        {"MousePad", [] { return std::make_unique<CBasicProfiledata>(); }, [](CBasicProfiledata&) {}},
        {"HD", [] { return std::make_unique<CDe6533Profiledata>(); },
         [](CBasicProfiledata& base) {
             auto& headset = static_cast<CDe6533Profiledata&>(base);
             headset.SetHeadsetSystem(headset.GetHeadsetSystem());
             // All twelve EQ types are written back with the bands just read.
             for (int32_t type = 1; type <= 12; ++type) headset.SetEqBands(type, headset.GetEqBands(type));
             headset.SetCustomEqNames(headset.GetCustomEqNames());
         }},
    };
    for (const Model& model : models) {
        SCOPED_TRACE(model.name);
        test::TempFolder folder;
        std::string original;
        // The shipped default is copied into a temporary folder, so Save overwrites only the copy.
        ASSERT_TRUE(AtomicFile::ReadAll(DefaultFile(model.name), original));
        const std::string path = folder.File("copy.Json");
        ASSERT_TRUE(AtomicFile::Write(path, original).ok());

        std::unique_ptr<CBasicProfiledata> profile = model.make();
        // SetProfilePath names where Save writes, and LoadProfile reads that same path. The saved
        // bytes can therefore be compared with the original.
        profile->SetProfilePath(path);
        profile->LoadProfile(path);
        // Each setter writes back the record just read. Any member a reader drops or a writer
        // formats differently shows up as a byte difference.
        profile->SetLightInfo(profile->GetLightInfo());
        profile->SetKeyList(profile->GetKeyList());
        model.roundTripKind(*profile);
        ASSERT_TRUE(profile->Save().ok());

        std::string saved;
        ASSERT_TRUE(AtomicFile::ReadAll(path, saved));
        // A byte comparison also covers the layout: member order, indentation and CR LF must all
        // match the shipped file.
        EXPECT_EQ(saved, original);
    }
}

}  // namespace
}  // namespace p905
