// The profile list operations on a temporary user folder with a headless combo.
#include "profiles/ProfileListModel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sys/stat.h>

#include "HeadlessProfileSelector.h"
#include "ProfileTestSupport.h"
#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "profiles/JsonDocument.h"
#include "profiles/ProfileIdentifier.h"
#include "profiles/ProfileNames.h"
#include "support/Fifo.h"
#include "support/TempFolder.h"

namespace p905 {
namespace {

// Each group of the default entry holds a distinct small value (SelectItem 2, EqType 5, one curve
// named "factory"), so the tests can tell a copy of the default from a user's data.
constexpr const char* kDefaultDevice = R"({"LightInfo": {"SelectItem": 2}, "SystemSetStages": {"EqType": 5},
    "CustomEQNameInfo": [{"Name": "factory"}], "CustomEQHzValueInfo": [[{"value": 0}]]})";

// Fixes the wall clock for the life of the object.
class FixedWallClock {
public:
    // Every Now() returns unixMs while the object lives. The destructor passes an empty function,
    // so instances should be scoped to one test.
    explicit FixedWallClock(int64_t unixMs) { Clock::SetWallClockForTest([unixMs] { return unixMs; }); }
    ~FixedWallClock() { Clock::SetWallClockForTest({}); }
};

class ProfileListTest : public ::testing::Test {
protected:
    // Each test gets a fresh "user/" folder and a default file in its own temporary folder. The
    // selector, kind and folders are all set before any load, since a model without a selector
    // does nothing.
    void SetUp() override {
        userFolder_ = folder_.Path() + "/user/";
        std::filesystem::create_directories(userFolder_);
        defaultPath_ = folder_.File("Default.Json");
        test::WriteProfileFile(defaultPath_, kDefaultDevice);
        model_.SetSelector(&combo_);
        model_.SetDeviceKind(kKindMouseCable);
        model_.SetFolders(userFolder_, defaultPath_);
    }

    // Writes a list of profiles (each with a file holding {"Device":[{"tag": name}]}) and loads it.
    void Start(const std::vector<std::string>& names, int selected = 0) {
        Json::Value list(Json::objectValue);
        list["profilelist"] = Json::Value(Json::arrayValue);
        for (size_t i = 0; i < names.size(); ++i) {
            // Identifiers differ only in their last three digits, 100 plus the index, so the
            // second profile is "2024_01_01_00_00_00_101". Later tests rely on these fixed values.
            const std::string uuid = "2024_01_01_00_00_00_" + std::to_string(100 + i);
            Json::Value entry;
            entry["profilename"] = names[i];
            entry["profileUUID"] = uuid;
            // The link fields are written as the model's own list entries carry them,
            // "profilelinkmame" spelling included.
            entry["profileislink"] = 0;
            entry["profilelinkmame"] = "";
            list["profilelist"].append(entry);
            Json::Value file;
            file["profilename"] = names[i];
            file["profileUUID"] = uuid;
            file["Device"][0]["tag"] = names[i];
            ASSERT_TRUE(JsonDocument::SaveJsonDocument(userFolder_ + uuid + ".Json", file).ok());
        }
        // The stored selection may be out of range on purpose; one test passes 7 for two profiles.
        list["profileselect"] = selected;
        ASSERT_TRUE(JsonDocument::SaveJsonDocument(userFolder_ + "ProfileList.ini", list).ok());
        // The load reads the list just written and fills combo_.
        model_.LoadProfileList();
    }
    // The next start of the program on the same folder: a new combo and model.
    struct NextStart {
        test::HeadlessProfileSelector combo;
        ProfileListModel model;
    };
    // The model keeps a pointer to the combo in the same struct. The struct is therefore
    // heap-allocated and handed out by unique_ptr, which keeps the combo's address fixed. No
    // device kind is set on the restarted model.
    std::unique_ptr<NextStart> Restart() {
        auto next = std::make_unique<NextStart>();
        next->model.SetSelector(&next->combo);
        next->model.SetFolders(userFolder_, defaultPath_);
        next->model.LoadProfileList();
        return next;
    }
    // Reads the list file each time, so assertions see what the model wrote to disk, not what it
    // holds in memory.
    Json::Value List() { return JsonDocument::LoadJsonDocument(userFolder_ + "ProfileList.ini"); }
    std::vector<std::string> ListNames() {
        std::vector<std::string> names;
        const Json::Value list = List();
        for (const Json::Value& entry : list["profilelist"]) names.push_back(entry["profilename"].asString());
        return names;
    }
    // Indexes the list on disk, so after a delete the indexes no longer match the order given to
    // Start.
    std::string UuidAt(int i) { return List()["profilelist"][i]["profileUUID"].asString(); }
    Json::Value ProfileFile(int i) { return JsonDocument::LoadJsonDocument(userFolder_ + UuidAt(i) + ".Json"); }
    // Counts every entry of the user folder, the list file included. A first start gives 2:
    // Profile1's file and ProfileList.ini.
    int FileCount() {
        int count = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(userFolder_)) ++count;
        return count;
    }

    test::TempFolder folder_;
    std::string userFolder_;
    std::string defaultPath_;
    test::HeadlessProfileSelector combo_;
    ProfileListModel model_;
};

// With no list in the folder, the first load creates Profile1 from the default's entry and writes
// a new list.
TEST_F(ProfileListTest, FirstStartCreatesProfile1FromTheDefault) {
    model_.LoadProfileList();
    EXPECT_EQ(ListNames(), std::vector<std::string>{"Profile1"});
    EXPECT_EQ(List()["profileselect"].asInt(), 0);
    EXPECT_EQ(List()["profilelist"][0]["profileislink"].asInt(), 0);
    EXPECT_EQ(List()["profilelist"][0]["profilelinkmame"].asString(), "");
    // The identifier is the date and time as four-digit year, then two-digit fields, then
    // three-digit milliseconds, all joined by underscores.
    EXPECT_TRUE(std::regex_match(UuidAt(0), std::regex(R"(\d{4}_\d\d_\d\d_\d\d_\d\d_\d\d_\d{3})"))) << UuidAt(0);
    const Json::Value file = ProfileFile(0);
    EXPECT_EQ(file["profilename"].asString(), "Profile1");
    EXPECT_EQ(file["profileUUID"].asString(), UuidAt(0));
    EXPECT_EQ(file["Device"][0], test::Parse(kDefaultDevice));
    EXPECT_EQ(FileCount(), 2);
    EXPECT_EQ(combo_.entries, std::vector<std::string>{"Profile1"});
    EXPECT_EQ(model_.GetSelectedIndex(), 0);
    EXPECT_EQ(combo_.nameEdit, "Profile1");
    EXPECT_EQ(model_.GetCurrentUUID(), UuidAt(0));
    // The initial selection is set without a notification.
    EXPECT_EQ(combo_.notifications, 0);

    // Loading again (the next device start) shows the same single profile.
    model_.LoadProfileList();
    EXPECT_EQ(combo_.entries, std::vector<std::string>{"Profile1"});
    // Still two files, so the second load neither added a profile nor recreated one.
    EXPECT_EQ(FileCount(), 2);
}

// The edge cases of the operations, one row each: the profiles present, the
// selected entry, what is done and what must hold afterwards.
struct OperationCase {
    // The name becomes the test's name through the instantiation lambda and PrintTo.
    const char* name;
    std::vector<std::string> profiles;
    int selected;
    std::function<void(ProfileListTest&)> run;
};

// Derives from the fixture and makes its protected helpers public. The table's lambdas receive a
// ProfileListTest& and reach these helpers after a static_cast.
class ProfileOperationTest : public ProfileListTest, public ::testing::WithParamInterface<OperationCase> {
public:
    // Accessors for the table's lambdas.
    ProfileListModel& Model() { return model_; }
    test::HeadlessProfileSelector& Combo() { return combo_; }
    using ProfileListTest::FileCount;
    using ProfileListTest::List;
    using ProfileListTest::ListNames;
    using ProfileListTest::ProfileFile;
    using ProfileListTest::UuidAt;
    const std::string& UserFolder() const { return userFolder_; }
    std::string Temp(const std::string& name) const { return folder_.File(name); }
};

// Lets gtest print a parameter as its name rather than as raw bytes.
void PrintTo(const OperationCase& c, std::ostream* out) { *out << c.name; }

TEST_P(ProfileOperationTest, Runs) {
    Start(GetParam().profiles, GetParam().selected);
    // Guards the case: if the stored selection was not applied, the case's expectations would not
    // hold.
    ASSERT_EQ(combo_.GetSelectedEntry(), GetParam().selected);
    // The fixture is passed as ProfileListTest&, and each lambda casts it back to
    // ProfileOperationTest.
    GetParam().run(*this);
}

using T = ProfileOperationTest;
const OperationCase kOperationCases[] = {
    {"NewProfileNamesProfile3", {"Profile1", "Profile2"}, 0, [](ProfileListTest& base) {
         // The static_cast is valid because every case runs under ProfileOperationTest.
         auto& t = static_cast<T&>(base);
         // NewProfile returns false when it adds a profile; the limit test shows it returns true
         // when refused.
         EXPECT_FALSE(t.Model().NewProfile());
         // Numbers 1 and 2 are in use, so the new name carries 3, with the spelling these
         // expectations give.
         EXPECT_EQ(t.ListNames(), (std::vector<std::string>{"Profile1", "Profile2", "profile3"}));
         EXPECT_EQ(t.Combo().entries.back(), "profile3");
         // The new entry's index is stored in the list while the combo's selection stays at 0.
         EXPECT_EQ(t.List()["profileselect"].asInt(), 2) << "the new entry's index is stored";
         EXPECT_EQ(t.Combo().GetSelectedEntry(), 0) << "but not selected";
         const Json::Value file = t.ProfileFile(2);
         EXPECT_EQ(file["profilename"].asString(), "profile3");
         EXPECT_EQ(file["profileUUID"].asString(), t.UuidAt(2));
         EXPECT_EQ(file["Device"][0], test::Parse(kDefaultDevice));
     }},
    {"NewProfileTakesTheFirstFreeNumber", {"profile2", "Other"}, 0, [](ProfileListTest& base) {
         auto& t = static_cast<T&>(base);
         t.Model().NewProfile();
         // Number 1 is free, so it is taken before any higher number.
         EXPECT_EQ(t.ListNames().back(), "Profile1");
     }},
    {"CopyAppendsCopyUntilFree", {"Game", "Game copy"}, 0, [](ProfileListTest& base) {
         auto& t = static_cast<T&>(base);
         // "Game copy" is taken, so " copy" is appended once more, giving "Game copy copy".
         // CopyProfile also returns false on success.
         EXPECT_FALSE(t.Model().CopyProfile());
         EXPECT_EQ(t.ListNames(), (std::vector<std::string>{"Game", "Game copy", "Game copy copy"}));
         EXPECT_EQ(t.List()["profileselect"].asInt(), 0) << "the selection is not stored";
         const Json::Value file = t.ProfileFile(2);
         EXPECT_EQ(file["profilename"].asString(), "Game copy copy");
         EXPECT_EQ(file["profileUUID"].asString(), t.UuidAt(2));
         // The copy's settings come from the selected profile at index 0. Its name and identifier
         // are its own.
         EXPECT_EQ(file["Device"][0]["tag"].asString(), "Game") << "the settings are the selected profile's";
         EXPECT_NE(t.UuidAt(2), t.UuidAt(0));
     }},
    {"ImportAddsANumberUntilFree", {"aim", "Aim(1)"}, 1, [](ProfileListTest& base) {
         auto& t = static_cast<T&>(base);
         const std::string source = t.Temp("Aim.json");
         // An exported profile from elsewhere, with an identifier that must not be used.
         std::ofstream(source, std::ios::binary)
             << R"({"profilename": "x", "profileUUID": "../../escape", "Device": [{"tag": "imported"}]})";
         // The name and identifier inside the file are ignored. The name comes from the file name
         // Aim.json, and a fresh identifier is made.
         EXPECT_FALSE(t.Model().ImportProfile(source));
         // Trace: "Aim" clashes with "aim" ignoring case, so it becomes "Aim(1)". That clashes
         // with the existing entry, so "(2)" is appended to give "Aim(1)(2)".
         EXPECT_EQ(t.ListNames().back(), "Aim(1)(2)");
         const Json::Value file = t.ProfileFile(2);
         EXPECT_EQ(file["profilename"].asString(), "Aim(1)(2)");
         EXPECT_EQ(file["profileUUID"].asString(), t.UuidAt(2));
         EXPECT_NE(t.UuidAt(2), "../../escape");
         EXPECT_EQ(file["Device"][0]["tag"].asString(), "imported");
         // Importing leaves the stored selection at 1.
         EXPECT_EQ(t.List()["profileselect"].asInt(), 1);
     }},
    {"ImportAddsOneNumber", {"aim"}, 0, [](ProfileListTest& base) {
         auto& t = static_cast<T&>(base);
         const std::string source = t.Temp("Aim.json");
         std::ofstream(source, std::ios::binary) << R"({"profilename": "x", "profileUUID": "y"})";
         t.Model().ImportProfile(source);
         EXPECT_EQ(t.ListNames().back(), "Aim(1)");
     }},
    {"ImportRefusesWhatIsNotAProfile", {"aim"}, 0, [](ProfileListTest& base) {
         auto& t = static_cast<T&>(base);
         // The sources lack an identifier, wrap the profile in an array, are not JSON, or are
         // empty. None is importable, and none may add an entry or a file.
         const char* sources[] = {R"({"profilename": "x"})", R"([{"profilename": "x", "profileUUID": "y"}])",
                                  "not json", ""};
         for (const char* text : sources) {
             const std::string source = t.Temp("Bad.json");
             std::ofstream(source, std::ios::binary) << text;
             EXPECT_FALSE(ProfileListModel::IsImportable(source)) << text;
             EXPECT_FALSE(t.Model().ImportProfile(source)) << text;
         }
         EXPECT_FALSE(t.Model().ImportProfile(t.Temp("missing.json")));
         EXPECT_EQ(t.ListNames(), std::vector<std::string>{"aim"});
         EXPECT_EQ(t.Combo().GetEntryCount(), 1);
         // Two files remain: aim's profile and the list.
         EXPECT_EQ(t.FileCount(), 2);
     }},
    {"DeleteTheFirstOfThree", {"A", "B", "C"}, 0, [](ProfileListTest& base) {
         auto& t = static_cast<T&>(base);
         const std::string gone = t.UserFolder() + t.UuidAt(0) + ".Json";
         // The selected first profile is deleted. Index 0 stays selected and now names B, so the
         // device switches to B.
         t.Model().DeleteProfile();
         EXPECT_EQ(t.ListNames(), (std::vector<std::string>{"B", "C"}));
         EXPECT_EQ(t.List()["profileselect"].asInt(), 0);
         EXPECT_FALSE(std::filesystem::exists(gone));
         EXPECT_EQ(t.Combo().entries, (std::vector<std::string>{"B", "C"}));
         EXPECT_EQ(t.Combo().GetSelectedEntry(), 0);
         EXPECT_EQ(t.Model().GetCurrentUUID(), t.UuidAt(0)) << "the device switches to B";
         EXPECT_EQ(t.Combo().nameEdit, "B");
     }},
    {"DeleteTheThirdOfThree", {"A", "B", "C"}, 2, [](ProfileListTest& base) {
         auto& t = static_cast<T&>(base);
         const std::string gone = t.UserFolder() + t.UuidAt(2) + ".Json";
         t.Model().DeleteProfile();
         EXPECT_EQ(t.ListNames(), (std::vector<std::string>{"A", "B"}));
         // Deleting the selected last entry moves the selection to the new last one, index 1.
         EXPECT_EQ(t.List()["profileselect"].asInt(), 1);
         EXPECT_FALSE(std::filesystem::exists(gone));
         // Three files remain: two profile files and the list.
         EXPECT_EQ(t.FileCount(), 3);
         EXPECT_EQ(t.Model().GetCurrentUUID(), t.UuidAt(1));
     }},
    {"DeleteTheLastProfileDoesNothing", {"A"}, 0, [](ProfileListTest& base) {
         auto& t = static_cast<T&>(base);
         // The only remaining profile cannot be deleted, so its file and entry stay.
         t.Model().DeleteProfile();
         EXPECT_EQ(t.ListNames(), std::vector<std::string>{"A"});
         EXPECT_EQ(t.FileCount(), 2);
     }},
    {"RenameClashesIgnoringCase", {"Aim", "Game"}, 1, [](ProfileListTest& base) {
         auto& t = static_cast<T&>(base);
         // RenameProfile returns a code, and "AIM" clashes with "Aim" ignoring case. RequestRename
         // reports the same outcome as a message key, where "" means accepted.
         EXPECT_EQ(t.Model().RenameProfile("AIM"), ProfileListModel::kRenameClash);
         EXPECT_EQ(t.Model().RequestRename("aim"), "message_text_5");
         EXPECT_EQ(t.ListNames(), (std::vector<std::string>{"Aim", "Game"}));
         // A name of only white space gives kRenameBlank.
         EXPECT_EQ(t.Model().RenameProfile("  \t"), ProfileListModel::kRenameBlank);
     }},
    {"RenameToItsOwnNameAndToANewOne", {"Aim", "Game"}, 1, [](ProfileListTest& base) {
         auto& t = static_cast<T&>(base);
         // Renaming a profile to its own name counts as renamed, not as a clash with itself.
         EXPECT_EQ(t.Model().RenameProfile("Game"), ProfileListModel::kRenamed);
         EXPECT_EQ(t.Model().RequestRename("Sniper"), "");
         EXPECT_EQ(t.ListNames(), (std::vector<std::string>{"Aim", "Sniper"}));
         EXPECT_EQ(t.Combo().entries[1], "Sniper");
         EXPECT_EQ(t.Combo().nameEdit, "Sniper");
         const Json::Value file = t.ProfileFile(1);
         EXPECT_EQ(file["profilename"].asString(), "Sniper");
         // The rename touches only the name in the file; the Device settings stay.
         EXPECT_EQ(file["Device"][0]["tag"].asString(), "Game") << "the settings stay";
     }},
    {"ExportWritesTheSelectedProfile", {"Aim", "Game"}, 1, [](ProfileListTest& base) {
         auto& t = static_cast<T&>(base);
         const std::string destination = t.Temp("out.json");
         // The export holds the selected profile's document and passes IsImportable, so it can be
         // imported again.
         EXPECT_TRUE(t.Model().ExportProfile(destination).ok());
         EXPECT_EQ(JsonDocument::LoadJsonDocument(destination), t.ProfileFile(1));
         EXPECT_TRUE(ProfileListModel::IsImportable(destination));
     }},
    {"ResetTakesTheDefaultsUnderTheSameName", {"Aim", "Game"}, 1, [](ProfileListTest& base) {
         auto& t = static_cast<T&>(base);
         // Reset replaces the Device entry with the default's and keeps the name and identifier.
         // For a mouse, no group of the old entry survives.
         t.Model().ResetProfile();
         const Json::Value file = t.ProfileFile(1);
         EXPECT_EQ(file["profilename"].asString(), "Game");
         EXPECT_EQ(file["profileUUID"].asString(), t.UuidAt(1));
         EXPECT_EQ(file["Device"][0], test::Parse(kDefaultDevice)) << "a mouse keeps nothing";
     }},
};

// Each row's name becomes the test's name, so names must be unique and use only letters, digits
// and underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(Operations, ProfileOperationTest, ::testing::ValuesIn(kOperationCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The kind is set before Start because Start loads the list. For a headset, reset takes LightInfo
// and SystemSetStages from the default but keeps the user's curve names and values.
TEST_F(ProfileListTest, HeadsetResetKeepsTheUserCurves) {
    model_.SetDeviceKind(kKindHeadset);
    Start({"Music"});
    const std::string path = userFolder_ + UuidAt(0) + ".Json";
    Json::Value file = JsonDocument::LoadJsonDocument(path);
    // Every value here differs from the default's, so each check below shows which source a group
    // came from.
    file["Device"][0] = test::Parse(R"({"LightInfo": {"SelectItem": 9}, "SystemSetStages": {"EqType": 13},
        "CustomEQNameInfo": [{"Name": "Mine"}], "CustomEQHzValueInfo": [[{"value": 7}, {"value": -3}]]})");
    ASSERT_TRUE(JsonDocument::SaveJsonDocument(path, file).ok());

    model_.ResetProfile();
    const Json::Value entry = JsonDocument::LoadJsonDocument(path)["Device"][0];
    EXPECT_EQ(entry["CustomEQNameInfo"], test::Parse(R"([{"Name": "Mine"}])"));
    EXPECT_EQ(entry["CustomEQHzValueInfo"], test::Parse(R"([[{"value": 7}, {"value": -3}]])"));
    EXPECT_EQ(entry["LightInfo"], test::Parse(R"({"SelectItem": 2})"));
    EXPECT_EQ(entry["SystemSetStages"], test::Parse(R"({"EqType": 5})"));
}

// The list is filled to kMaxProfiles, with a selection of 3 that must survive the refusals.
TEST_F(ProfileListTest, TheFiftyFirstProfileIsRefusedWithNothingChanged) {
    std::vector<std::string> names;
    for (int i = 0; i < ProfileListModel::kMaxProfiles; ++i) names.push_back("P" + std::to_string(i));
    Start(names, 3);
    std::string listBefore;
    ASSERT_TRUE(AtomicFile::ReadAll(userFolder_ + "ProfileList.ini", listBefore));
    const int filesBefore = FileCount();
    const std::string source = folder_.File("Import.json");
    std::ofstream(source, std::ios::binary) << R"({"profilename": "x", "profileUUID": "y"})";

    // A true result means refused: none of the three ways may add a profile at the limit.
    EXPECT_TRUE(model_.NewProfile());
    EXPECT_TRUE(model_.CopyProfile());
    EXPECT_TRUE(model_.ImportProfile(source));

    std::string listAfter;
    ASSERT_TRUE(AtomicFile::ReadAll(userFolder_ + "ProfileList.ini", listAfter));
    // The list file's bytes are unchanged, so a refusal writes nothing, not even the selection.
    EXPECT_EQ(listAfter, listBefore);
    EXPECT_EQ(FileCount(), filesBefore);
    EXPECT_EQ(combo_.GetEntryCount(), ProfileListModel::kMaxProfiles);
    EXPECT_EQ(combo_.GetSelectedEntry(), 3);

    // The limit counts the combo's entries.
    combo_.RemoveEntry(49);
    // After one combo entry is removed, the combo is one below the limit while the list file still
    // holds kMaxProfiles, and NewProfile succeeds.
    EXPECT_FALSE(model_.NewProfile());
}

TEST_F(ProfileListTest, ProfilesMadeInTheSameMillisecondGetTheirOwnFiles) {
    FixedWallClock clock(1709647629042);  // every Now() is the same millisecond
    model_.LoadProfileList();
    // A new profile and a copy are made in the same fixed millisecond as Profile1, yet each must
    // get its own identifier.
    EXPECT_FALSE(model_.NewProfile());
    EXPECT_FALSE(model_.CopyProfile());
    const std::string first = UuidAt(0), second = UuidAt(1), third = UuidAt(2);
    EXPECT_NE(first, second);
    EXPECT_NE(second, third);
    EXPECT_NE(first, third);
    EXPECT_EQ(FileCount(), 4) << "three profile files and the list";
    // They follow one another a millisecond apart, in the identifier format.
    EXPECT_EQ(first.substr(0, 20), second.substr(0, 20));
    // The first 20 characters hold everything up to the milliseconds. The fixed time ends in 042
    // milliseconds, so adding one cannot carry into the seconds and change that prefix.
    EXPECT_EQ(std::stoi(second.substr(20)), std::stoi(first.substr(20)) + 1);

    // A file left in the folder (a profile not in the list) is not overwritten either.
    std::filesystem::remove(userFolder_ + "ProfileList.ini");
    ProfileListModel other;
    test::HeadlessProfileSelector otherCombo;
    other.SetSelector(&otherCombo);
    other.SetFolders(userFolder_, defaultPath_);
    // This model has no device kind set; it only needs to create the first profile.
    other.LoadProfileList();
    const std::string fourth = List()["profilelist"][0]["profileUUID"].asString();
    EXPECT_NE(fourth, first);
    EXPECT_NE(fourth, second);
    EXPECT_NE(fourth, third);
}

// NextMillisecond carries through seconds, minutes, days and the year. 2024 is a leap year, so 28
// February moves to the 29th, while in 2023 it moves to 1 March.
TEST(ProfileIdentifierTest, NextMillisecondCarriesThroughTheCalendar) {
    struct Case {
        LocalTime from;
        const char* next;
    };
    const Case cases[] = {
        {{2024, 3, 5, 14, 7, 9, 42}, "2024_03_05_14_07_09_043"},
        {{2024, 3, 5, 14, 7, 59, 999}, "2024_03_05_14_08_00_000"},
        {{2024, 2, 28, 23, 59, 59, 999}, "2024_02_29_00_00_00_000"},
        {{2023, 2, 28, 23, 59, 59, 999}, "2023_03_01_00_00_00_000"},
        {{2024, 12, 31, 23, 59, 59, 999}, "2025_01_01_00_00_00_000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProfileIdentifier::Format(ProfileIdentifier::NextMillisecond(c.from)), c.next);
    }
}

// CheckProfileName returns "" for a valid name, message_text_34 for one that is too long and
// message_text_35 for a forbidden character, space included.
TEST(ProfileNameTest, NameChecks) {
    struct Case {
        const char* name;
        const char* message;
    };
    const Case cases[] = {
        {"abcdefghijklmnop", ""},                              // 16 ASCII letters
        {"abcdefghijklmnopq", "message_text_34"},              // 17
        {"一二三四五六七八", ""},                                // 8 characters, 16 bytes
        {"一二三四五六七八九", "message_text_34"},               // 9 characters, 18 bytes
        {"ab一二三四五六七", ""},
        {"ab一二三四五六七c", "message_text_34"},
        {"a<b", "message_text_35"}, {"a>b", "message_text_35"}, {"a:b", "message_text_35"},
        {"a\"b", "message_text_35"}, {"a b", "message_text_35"}, {"a/b", "message_text_35"},
        {"a\\b", "message_text_35"}, {"a|b", "message_text_35"}, {"a?b", "message_text_35"},
        {"a#b", "message_text_35"}, {"a%b", "message_text_35"}, {"a&b", "message_text_35"},
        {"a*b", "message_text_35"}, {"a=b", "message_text_35"},
        {"a_b-c(1)[2]!", ""},
    };
    // The length limit is 16, with each of these wide characters counting two. Eight give 16 and
    // pass, nine give 18 and fail. "ab" plus seven gives 2 + 14 = 16, and one more letter makes
    // 17.
    for (const Case& c : cases) EXPECT_EQ(ProfileListModel::CheckProfileName(c.name), c.message) << c.name;
}

// The list file is the authority, but a list that cannot be read in the middle
// of a session must not be replaced by one without the user's profiles.
TEST_F(ProfileListTest, AnUnreadableListIsNotWrittenBackEmpty) {
    // The list is damaged after a normal start, in the middle of the session.
    Start({"A", "B", "C"}, 1);
    std::ofstream(userFolder_ + "ProfileList.ini", std::ios::binary | std::ios::trunc) << "{ damaged";
    // Selecting with a notification stores the selection. The damaged file is rewritten from the
    // list the model already holds, so the names survive with selection 2.
    model_.SelectProfile(2, true);
    EXPECT_EQ(ListNames(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(List()["profileselect"].asInt(), 2);
    // The combo counts the single notified selection.
    EXPECT_EQ(combo_.notifications, 1);
}

// A list that does not parse (or is not a list) at start: every profile file
// of the folder stays reachable, the damaged list is kept beside them and the
// user is told once. A profile file that does not parse is skipped and kept.
TEST_F(ProfileListTest, ADamagedListAtStartIsKeptAsideAndRebuilt) {
    // The damaged texts are a truncated list, an empty file, an array, a non-array profilelist and
    // a JSON null.
    const char* damaged[] = {"{ \"profilelist\" : [ {", "", "[1, 2]", "{\"profilelist\": 5}", "null"};
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        // Each text gets its own folder, and the fixture's userFolder_ is pointed at it, so Start
        // and the helpers use that folder.
        test::TempFolder folder;
        userFolder_ = folder.Path() + "/";
        model_.SetFolders(userFolder_, defaultPath_);
        // Start writes and loads an intact list. The list is then damaged, and the restart reads
        // the damaged version.
        Start({"A", "B", "C"}, 2);
        std::ofstream(userFolder_ + "junk.Json", std::ios::binary) << "{ not a profile";
        std::ofstream(userFolder_ + "ProfileList.ini", std::ios::binary | std::ios::trunc) << text;

        const std::unique_ptr<NextStart> next = Restart();
        auto& [combo, restarted] = *next;

        EXPECT_EQ(combo.entries, (std::vector<std::string>{"A", "B", "C"}));
        EXPECT_EQ(ListNames(), (std::vector<std::string>{"A", "B", "C"}));
        // The rebuilt list keeps the identifiers of the files it found, and its order matches
        // theirs.
        EXPECT_EQ(UuidAt(1), "2024_01_01_00_00_00_101");
        // The damaged list's stored selection of 2 is lost, so the first profile becomes current.
        EXPECT_EQ(restarted.GetCurrentUUID(), UuidAt(0));
        // TakeNotice hands the message out once and returns "" afterwards.
        EXPECT_EQ(restarted.TakeNotice(), ProfileNames::kListRebuiltMessage);
        EXPECT_EQ(restarted.TakeNotice(), "") << "told once";
        std::vector<std::string> kept;
        for (const auto& entry : std::filesystem::directory_iterator(userFolder_)) {
            const std::string name = entry.path().filename().string();
            // The kept copy's name starts with "ProfileList.ini.damaged-". Only that prefix is
            // checked, together with its bytes, and exactly one copy must exist.
            if (name.rfind("ProfileList.ini.damaged-", 0) == 0) {
                std::string bytes;
                ASSERT_TRUE(AtomicFile::ReadAll(entry.path().string(), bytes));
                EXPECT_EQ(bytes, text);
                kept.push_back(name);
            }
        }
        EXPECT_EQ(kept.size(), 1u);
        std::string junk;
        ASSERT_TRUE(AtomicFile::ReadAll(userFolder_ + "junk.Json", junk));
        EXPECT_EQ(junk, "{ not a profile");
        // Six files: three profiles, the junk file, the rebuilt list and the damaged copy.
        EXPECT_EQ(FileCount(), 6) << "three profiles, the junk, the list and its damaged copy";
    }
}

// A list that exists but cannot be read is never written over, at start or
// later; the profiles found in the folder are offered meanwhile.
TEST_F(ProfileListTest, AnUnreadableListIsNeverRewritten) {
    // Start writes a readable list and saves its bytes, to compare after each way is undone.
    Start({"A", "B", "C"}, 1);
    const std::string listPath = userFolder_ + "ProfileList.ini";
    std::string before;
    ASSERT_TRUE(AtomicFile::ReadAll(listPath, before));

    struct Way {
        const char* name;
        std::function<bool()> apply;  // false when this way cannot make the list unreadable here
        std::function<void()> undo;
    };
    const Way ways[] = {
        {"no read permission",
         [&] {
             // Removing every permission bit makes an open for reading fail for an unprivileged
             // user.
             std::filesystem::permissions(listPath, std::filesystem::perms::none);
             // A privileged user reads it anyway; then this way proves nothing.
             const int fd = ::open(listPath.c_str(), O_RDONLY | O_CLOEXEC);
             if (fd >= 0) ::close(fd);
             return fd < 0;
         },
         [&] { std::filesystem::permissions(listPath, std::filesystem::perms::owner_read |
                                                           std::filesystem::perms::owner_write); }},
        {"a folder in its place",
         [&] {
             // The real list is moved aside and a folder takes its name, so reading the list as a
             // file fails.
             std::filesystem::rename(listPath, folder_.File("list.saved"));
             return std::filesystem::create_directory(listPath);
         },
         [&] {
             std::filesystem::remove(listPath);
             std::filesystem::rename(folder_.File("list.saved"), listPath);
         }},
    };
    int tried = 0;
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // A way that cannot make the list unreadable is skipped but still undone, so the list is
        // restored either way.
        const bool unreadable = way.apply();
        if (unreadable) {
            ++tried;
            const int files = FileCount();
            const std::unique_ptr<NextStart> next = Restart();
            auto& [combo, restarted] = *next;
            EXPECT_EQ(combo.entries, (std::vector<std::string>{"A", "B", "C"}));
            // This notice differs from the rebuilt one: the list exists but cannot be read, so no
            // damaged copy is made.
            EXPECT_EQ(restarted.TakeNotice(), ProfileNames::kListUnreadableMessage);
            restarted.SelectProfile(2, false);
            // NewProfile adds the profile, but the refused list write is reported through
            // GetLastError.
            EXPECT_FALSE(restarted.NewProfile());
            EXPECT_FALSE(restarted.GetLastError().ok()) << "the list write is refused, not lost silently";
            // Only the new profile's file appears, with no damaged copy and no replacement list.
            EXPECT_EQ(FileCount(), files + 1) << "only the new profile's own file";
        }
        way.undo();
        std::string after;
        ASSERT_TRUE(AtomicFile::ReadAll(listPath, after));
        // After each undo, the list's bytes match those saved earlier, so neither the restart nor
        // NewProfile wrote over it.
        EXPECT_EQ(after, before);
    }
    // At least one way must have run, or the test would prove nothing.
    EXPECT_GE(tried, 1);
}

// Opening a FIFO for reading waits for a writer; the list read must not.
TEST_F(ProfileListTest, AFifoInPlaceOfTheListDoesNotBlock) {
    test::Fifo fifo(userFolder_ + "ProfileList.ini");
    ASSERT_TRUE(fifo.made());
    // A single profile file holding an empty object. With no usable list, the load offers it as
    // one entry.
    test::WriteProfileFile(userFolder_ + "2024_01_01_00_00_00_100.Json", "{}");
    // Finishes reports whether the load returned; a blocking open of the FIFO would make it fail.
    EXPECT_TRUE(fifo.Finishes([&] { model_.LoadProfileList(); }));
    EXPECT_EQ(combo_.GetEntryCount(), 1);
    struct stat info {};
    ASSERT_EQ(::stat((userFolder_ + "ProfileList.ini").c_str(), &info), 0);
    // The FIFO is neither replaced by a list file nor removed.
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "left as it is";
}

TEST_F(ProfileListTest, AStoredSelectionOutOfRangeSelectsTheFirstProfile) {
    // Selection 7 with two profiles falls back to index 0, and 0 is written back to the list.
    Start({"A", "B"}, 7);
    EXPECT_EQ(combo_.GetSelectedEntry(), 0);
    EXPECT_EQ(model_.GetCurrentUUID(), UuidAt(0));
    EXPECT_EQ(List()["profileselect"].asInt(), 0);
}

TEST_F(ProfileListTest, IdentifiersFromTheListNeverLeaveTheUserFolder) {
    Start({"A", "B"}, 1);
    const std::string outside = folder_.File("outside.Json");
    std::ofstream(outside, std::ios::binary) << "{}";
    Json::Value list = List();
    // The identifier points one folder above the user folder, at outside.Json.
    list["profilelist"][1]["profileUUID"] = "../outside";
    ASSERT_TRUE(JsonDocument::SaveJsonDocument(userFolder_ + "ProfileList.ini", list).ok());
    model_.LoadProfileList();
    // Such an entry yields neither a path nor an identifier.
    EXPECT_EQ(model_.GetCurrentProfilePath(), "");
    EXPECT_EQ(model_.GetCurrentUUID(), "") << "no identifier that a page could turn into a path";
    // Rename still succeeds, since it changes only the list entry's name. Reset and delete follow
    // and must not touch the outside file.
    EXPECT_EQ(model_.RenameProfile("C"), ProfileListModel::kRenamed);
    model_.ResetProfile();
    model_.DeleteProfile();
    // outside.Json survives the reset and the delete with its content unchanged.
    EXPECT_TRUE(std::filesystem::exists(outside));
    std::string content;
    ASSERT_TRUE(AtomicFile::ReadAll(outside, content));
    EXPECT_EQ(content, "{}");
}

TEST_F(ProfileListTest, ProfilesSharingAFileKeepItUntilTheLastGoes) {
    Start({"A", "B", "C"}, 0);
    Json::Value list = List();
    list["profilelist"][1]["profileUUID"] = UuidAt(0);  // as two profiles made in one millisecond once did
    ASSERT_TRUE(JsonDocument::SaveJsonDocument(userFolder_ + "ProfileList.ini", list).ok());
    const std::string shared = userFolder_ + UuidAt(0) + ".Json";
    // Deleting the selected A removes its entry, but its file stays because B still names it.
    model_.DeleteProfile();
    EXPECT_TRUE(std::filesystem::exists(shared));
    EXPECT_EQ(ListNames(), (std::vector<std::string>{"B", "C"}));
}

TEST_F(ProfileListTest, CountAndPathsComeFromTheListFile) {
    Start({"A", "B"});
    // The count and the paths come from the list file. An index past the end yields "".
    EXPECT_EQ(model_.GetProfileCount(), 2);
    EXPECT_EQ(model_.GetProfilePathAt(1), userFolder_ + UuidAt(1) + ".Json");
    EXPECT_EQ(model_.GetProfilePathAt(2), "");
}

TEST_F(ProfileListTest, WithoutAComboOperationsDoNothing) {
    // The model has no selector. Its load creates nothing, NewProfile is refused, and the selected
    // index stays -1.
    ProfileListModel detached;
    detached.SetFolders(userFolder_, defaultPath_);
    detached.LoadProfileList();
    EXPECT_FALSE(detached.NewProfile());
    EXPECT_EQ(detached.GetSelectedIndex(), -1);
    // No file at all is written: neither a list nor a first profile.
    EXPECT_EQ(FileCount(), 0);
}

}  // namespace
}  // namespace p905
