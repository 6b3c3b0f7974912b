// The macros of a page on a temporary user folder: names and limits, unique
// Guids, import and export, renumbering of every profile on delete, and
// hand-edited or hostile index files.
#include "macros/MacroStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "macros/MacroDocument.h"
#include "macros/MacroReferences.h"
#include "platform/Clock.h"
#include "profiles/CBasicProfiledata.h"
#include "profiles/JsonDocument.h"
#include "support/Fifo.h"
#include "MacroTestSupport.h"
#include "support/TempFolder.h"

namespace p905 {
namespace {

using test::ReadBytes;
using test::WriteBytes;

// Checks the path with the filesystem, not with the store, so the tests see what really reached
// the disk.
bool Exists(const std::string& path) { return std::filesystem::exists(path); }

// Fixes the wall clock for the life of the object: every Guid is made "in the same millisecond".
class FixedWallClock {
public:
    // Each Clock call made while this object lives returns the same unixMs, so Guid creation sees
    // one frozen millisecond.
    explicit FixedWallClock(int64_t unixMs) { Clock::SetWallClockForTest([unixMs] { return unixMs; }); }
    // Passing an empty function ends the fixing unconditionally, so two overlapping FixedWallClock
    // objects would both be undone by whichever is destroyed first.
    ~FixedWallClock() { Clock::SetWallClockForTest({}); }
};

// Each test gets a new temporary folder and a store already loaded on it. The store's folder is
// the "user" subfolder, so files made with temp_.File lie one level above it. Tests use this to
// check that imports are copied into the folder and that hand-edited names never reach outside it.
class MacroStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The trailing slash matters: IndexPath and the action file paths below are built by plain
        // string concatenation onto folder_.
        folder_ = temp_.Path() + "/user/";
        std::filesystem::create_directories(folder_);
        store_.SetFolder(folder_);
        store_.Load();
    }

    std::string IndexPath() const { return folder_ + "macro.config"; }
    // Reads macro.config from disk rather than asking the store, so a comparison with
    // store_.Names() shows that memory and file agree.
    Json::Value Index() const { return JsonDocument::LoadJsonDocument(IndexPath()); }
    std::vector<std::string> IndexNames() const {
        std::vector<std::string> names;
        const Json::Value index = Index();
        for (const Json::Value& entry : index["MacroInfo"]) names.push_back(entry["MacroName"].asString());
        return names;
    }
    // Creates count macros; each must succeed.
    void Create(int count) {
        // ASSERT_TRUE in a void helper only leaves the helper, so a failed creation still lets the
        // calling test run on; gtest reports the failure either way.
        for (int i = 0; i < count; ++i) ASSERT_TRUE(store_.CreateMacro().ok());
    }
    // Stores one event so that the macro has an action file.
    void StoreOne(int index, uint16_t delay = 10) {
        // The delay is the only field the tests vary, and reading it back tells apart which action
        // file a macro really uses.
        std::vector<MacroEvent> events{MacroDocument::MakeEvent(MacroEventType::Key, true, 0x04, delay)};
        ASSERT_TRUE(store_.StoreEvents(index, events).ok());
    }

    test::TempFolder temp_;
    std::string folder_;
    MacroStore store_;
};

TEST_F(MacroStoreTest, NewMacrosAreNumberedAndAFreedNumberIsUsedAgain) {
    Create(3);
    EXPECT_EQ(IndexNames(), (std::vector<std::string>{"macro_1", "macro_2", "macro_3"}));
    // No action file until the events are first stored.
    EXPECT_FALSE(Exists(store_.ActionFilePath(0)));

    // Frees "macro_2". The next creation takes that lowest free number but is appended at the end,
    // index 2, not put back in the gap.
    ASSERT_TRUE(store_.DeleteMacro(1).ok());
    const MacroOutcome made = store_.CreateMacro();
    ASSERT_TRUE(made.ok());
    EXPECT_EQ(made.name, "macro_2");
    EXPECT_EQ(made.index, 2);
    EXPECT_EQ(IndexNames(), (std::vector<std::string>{"macro_1", "macro_3", "macro_2"}));
    EXPECT_EQ(store_.Names(), IndexNames());
}

TEST_F(MacroStoreTest, MacrosMadeInOneMillisecondGetTheirOwnFiles) {
    // With every call in one millisecond, a Guid taken from the time alone would repeat; the set
    // size of 3 below shows each macro got its own.
    const FixedWallClock clock(1681052605117);
    Create(3);
    ASSERT_EQ(store_.Count(), 3);
    std::set<std::string> guids;
    for (const MacroIndexEntry& entry : store_.Entries()) guids.insert(entry.guid);
    EXPECT_EQ(guids.size(), 3u);
    // Different delays, 100 and 200, prove the two macros write to separate files, not one shared
    // file.
    StoreOne(0, 100);
    StoreOne(1, 200);
    EXPECT_EQ(store_.LoadEvents(0).at(0).delay, 100);
    EXPECT_EQ(store_.LoadEvents(1).at(0).delay, 200);
    // An import in that millisecond does not take an existing file either.
    WriteBytes(temp_.File("rec.mac"), R"({"Events": [{"Action": "up", "Button": 1, "Type": 1, "Delay": "300"}]})");
    ASSERT_TRUE(store_.ImportMacro(temp_.File("rec.mac")).ok());
    EXPECT_EQ(store_.LoadEvents(0).at(0).delay, 100);
    // The import is appended after the three created macros, so it sits at index 3.
    EXPECT_EQ(store_.LoadEvents(3).at(0).delay, 300);
}

TEST_F(MacroStoreTest, TheFiftyFirstMacroIsRefusedAndNothingChanges) {
    Create(MacroStore::kMaxMacros);
    // The index bytes are taken before the refusals so the last checks can show that neither
    // refusal wrote anything.
    const std::string before = ReadBytes(IndexPath());
    EXPECT_EQ(store_.CreateMacro().status, MacroStatus::kLimitReached);
    // A minimal valid file, so the import is refused by the limit rather than by its content.
    WriteBytes(temp_.File("rec.mac"), "{}");
    EXPECT_EQ(store_.ImportMacro(temp_.File("rec.mac")).status, MacroStatus::kLimitReached);
    EXPECT_EQ(ReadBytes(IndexPath()), before);
    EXPECT_EQ(store_.Count(), MacroStore::kMaxMacros);
}

TEST_F(MacroStoreTest, RenameRules) {
    Create(2);
    struct Case {
        int index;
        std::string name;
        MacroStatus status;
    };
    // The cases run in order on the same store and their effects build up: once macro 0 is " burst
    // ", the name " BURST " for macro 1 collides even though case differs, and macro 1 then
    // becomes "a/b".
    const Case cases[] = {
        {0, "", MacroStatus::kNameBlank},
        {0, " \t", MacroStatus::kNameBlank},
        {0, "macro_1", MacroStatus::kNameTaken},  // its own name too
        {0, "MACRO_2", MacroStatus::kNameTaken},
        {0, "two\nlines", MacroStatus::kNameUnfit},
        {2, "burst", MacroStatus::kNoMacro},
        {-1, "burst", MacroStatus::kNoMacro},
        {0, " burst ", MacroStatus::kDone},  // stored untrimmed
        {1, " BURST ", MacroStatus::kNameTaken},
        {1, "a/b", MacroStatus::kDone},  // a name never becomes a path
    };
    for (const Case& c : cases) {
        // The name is printed in quotes so that blank and whitespace cases can be told apart in a
        // failure message.
        EXPECT_EQ(store_.RenameMacro(c.index, c.name).status, c.status) << c.index << " '" << c.name << "'";
    }
    EXPECT_EQ(IndexNames(), (std::vector<std::string>{" burst ", "a/b"}));
}

TEST_F(MacroStoreTest, ImportNamesAfterTheFileAndCopiesItUnderAFreshGuid) {
    Create(1);
    ASSERT_TRUE(store_.RenameMacro(0, "rec").ok());
    WriteBytes(temp_.File("rec.mac"), "{}");
    // The name comes from the file's stem "rec", which macro 0 already holds, so this first import
    // becomes "rec(2)".
    ASSERT_TRUE(store_.ImportMacro(temp_.File("rec.mac")).ok());

    // A file written by the program on another page: its own name and Guid play no part.
    std::vector<MacroEvent> events{MacroDocument::MakeEvent(MacroEventType::MoveX, true, 30, 15)};
    const std::string exported = temp_.File("export/rec.mac");
    std::filesystem::create_directories(temp_.File("export"));
    // The Guid "../../stolen" and the name "other" written inside the file must not decide where
    // the copy goes or what it is called.
    ASSERT_TRUE(MacroDocument::StoreMacroDocument(exported, "other", "../../stolen", events).result.ok());
    const MacroOutcome imported = store_.ImportMacro(exported);
    ASSERT_TRUE(imported.ok());
    // The same stem "rec" again: with "rec" and "rec(2)" taken, this import becomes "rec(2)(3)".
    EXPECT_EQ(imported.name, "rec(2)(3)");
    EXPECT_EQ(IndexNames(), (std::vector<std::string>{"rec", "rec(2)", "rec(2)(3)"}));
    const std::string copy = store_.ActionFilePath(imported.index);
    // folder_ ends in "/", so its parent_path is the user folder itself, and the copy must sit
    // directly in that folder.
    EXPECT_EQ(std::filesystem::path(copy).parent_path(), std::filesystem::path(folder_).parent_path());
    EXPECT_EQ(ReadBytes(copy), ReadBytes(exported));
    ASSERT_EQ(store_.LoadEvents(imported.index).size(), 1u);
    // LoadEvents gives the type as a raw number; the MoveX event stored above comes back as 4.
    EXPECT_EQ(store_.LoadEvents(imported.index)[0].type, 4);
}

TEST_F(MacroStoreTest, FilesThatCannotBeImportedAreRefusedWithoutATrace) {
    Create(1);
    const std::string before = ReadBytes(IndexPath());
    WriteBytes(temp_.File("broken.mac"), "{\"Events\": [");
    WriteBytes(temp_.File("list.mac"), "[1, 2]");
    // The padding alone is kMaxFileBytes spaces, so the JSON wrapper pushes the file past that
    // limit.
    WriteBytes(temp_.File("huge.mac"), "{\"pad\": \"" + std::string(MacroDocument::kMaxFileBytes, ' ') + "\"}");
    std::filesystem::create_directories(temp_.File("folder.mac"));
    test::Fifo fifo(temp_.File("fifo.mac"));
    ASSERT_TRUE(fifo.made());
    for (const char* name : {"broken.mac", "list.mac", "huge.mac", "folder.mac", "fifo.mac", "missing.mac"}) {
        MacroOutcome outcome;
        // Finishes must return for every name. This matters for the FIFO, because opening a FIFO
        // for reading can block until some writer opens it.
        EXPECT_TRUE(fifo.Finishes([&] { outcome = store_.ImportMacro(temp_.File(name)); })) << name;
        EXPECT_EQ(outcome.status, MacroStatus::kFileRefused) << name;
    }
    EXPECT_EQ(ReadBytes(IndexPath()), before);
    size_t files = 0;
    for ([[maybe_unused]] const auto& file : std::filesystem::directory_iterator(folder_)) ++files;
    // One entry is left, the index, so no refused import left a partial copy in the folder.
    EXPECT_EQ(files, 1u) << "only macro.config";
}

TEST_F(MacroStoreTest, ExportCopiesTheActionFileAndNothingForANeverStoredMacro) {
    Create(2);
    StoreOne(1, 77);
    const std::string target = temp_.File("out.mac");
    // Macro 0 was never stored, so it has no action file. The export reports kNotStored and must
    // not create the target.
    EXPECT_EQ(store_.ExportMacro(0, target).status, MacroStatus::kNotStored);
    EXPECT_FALSE(Exists(target));
    EXPECT_EQ(store_.ExportMacro(5, target).status, MacroStatus::kNoMacro);
    ASSERT_TRUE(store_.ExportMacro(1, target).ok());
    EXPECT_EQ(ReadBytes(target), ReadBytes(store_.ActionFilePath(1)));
}

TEST_F(MacroStoreTest, StoringKeepsSixtyAndTellsHowManyWereDropped) {
    Create(1);
    std::vector<MacroEvent> events(70, MacroDocument::MakeEvent(MacroEventType::MouseButton, true, 1, 5));
    const MacroOutcome stored = store_.StoreEvents(0, events);
    ASSERT_TRUE(stored.ok());
    // 70 events in, 60 kept, so 10 are reported as dropped.
    EXPECT_EQ(stored.dropped, 10u);
    EXPECT_EQ(store_.LoadEvents(0).size(), 60u);
    const Json::Value file = JsonDocument::LoadJsonDocument(store_.ActionFilePath(0));
    // The action file carries the entry's name and Guid, not only the events.
    EXPECT_EQ(file["MacroName"], "macro_1");
    EXPECT_EQ(file["Guid"], store_.Entries()[0].guid);
}

TEST_F(MacroStoreTest, DeletingRemovesTheEntryAndItsFileButNotAFileAnotherEntryNames) {
    // Two entries share the Guid g1, and so share one action file.
    WriteBytes(IndexPath(), R"({"MacroInfo": [{"MacroName": "a", "Guid": "g1"}, {"MacroName": "b", "Guid": "g1"},
                                              {"MacroName": "c", "Guid": "g2"}]})");
    WriteBytes(folder_ + "g1.mac", "{}");
    WriteBytes(folder_ + "g2.mac", "{}");
    store_.Load();
    ASSERT_TRUE(store_.DeleteMacro(0).ok());
    EXPECT_TRUE(Exists(folder_ + "g1.mac"));  // "b" still uses it
    // After the first delete, "b" is at 0 and "c" is at 1. This removes "c", whose file g2.mac no
    // other entry names.
    ASSERT_TRUE(store_.DeleteMacro(1).ok());
    EXPECT_FALSE(Exists(folder_ + "g2.mac"));
    EXPECT_EQ(IndexNames(), std::vector<std::string>{"b"});
}

// Key lists of three profiles: A (active) and B run macros, C runs none.
class MacroRenumberTest : public MacroStoreTest {
protected:
    // Four keys of one device. The test's expected values after deleting macro 1 are written in
    // hexadecimal.
    static constexpr const char* kKeys = R"({"KeyList": [
        {"Assignment": 7340288, "DefaultAssignment": 1048832},
        {"Assignment": 7406080, "DefaultAssignment": 1049088},
        {"Assignment": 7340032, "DefaultAssignment": 1049600},
        {"Assignment": 2097408, "DefaultAssignment": 2097408}]})";  // macro 1, macro 2 (0x71), macro 0, a key whose parameter is 1
    void SetUp() override {
        MacroStoreTest::SetUp();
        // A and B get the macro keys; C gets only the key that runs no macro.
        for (const char* name : {"A", "B", "C"}) {
            Json::Value file(Json::objectValue);
            file["profilename"] = name;
            file["Device"].append(JsonDocument::ParseText(std::string(name) == "C" ? R"({"KeyList": [
                {"Assignment": 2097408, "DefaultAssignment": 2097408}]})" : kKeys));
            // The profiles are written in the temporary root, outside the macro folder.
            ASSERT_TRUE(JsonDocument::SaveJsonDocument(Profile(name), file).ok());
        }
        // Only A is loaded into profile_. It is passed to DeleteMacro as the loaded profile, while
        // B and C exist only as files.
        profile_.SetProfilePath(Profile("A"));
        profile_.LoadProfile(Profile("A"));
    }
    std::string Profile(const std::string& name) const { return temp_.File(name + ".Json"); }
    std::vector<int64_t> Assignments(const std::string& name) const {
        std::vector<int64_t> values;
        const Json::Value file = JsonDocument::LoadJsonDocument(Profile(name));
        // Only the first device's key list is read, the only one SetUp writes.
        for (const Json::Value& key : file["Device"][0]["KeyList"]) {
            values.push_back(key["Assignment"].asInt64());
        }
        return values;
    }
    CBasicProfiledata profile_;
};

TEST_F(MacroRenumberTest, DeletingMacroOneOfThreeRenumbersEveryProfile) {
    Create(3);
    StoreOne(1);
    const std::string unchanged = ReadBytes(Profile("C"));
    // The path list names A as well as the loaded profile_, and both copies must end up renumbered
    // alike.
    const MacroOutcome deleted = store_.DeleteMacro(1, &profile_, {Profile("A"), Profile("B"), Profile("C")});
    ASSERT_TRUE(deleted.ok()) << deleted.message;
    // 1 -> its key's default, 2 -> 1, 0 unchanged, other types untouched.
    const std::vector<int64_t> expected = {0x100100, 0x710100, 0x700000, 0x200100};
    EXPECT_EQ(Assignments("A"), expected);
    EXPECT_EQ(Assignments("B"), expected);
    // C holds no macro reference, so it must stay byte for byte the same, which means it is not
    // rewritten.
    EXPECT_EQ(ReadBytes(Profile("C")), unchanged);
    EXPECT_EQ(IndexNames(), (std::vector<std::string>{"macro_1", "macro_3"}));
    // The profile's names and the default assignments stay as they were.
    const Json::Value b = JsonDocument::LoadJsonDocument(Profile("B"));
    EXPECT_EQ(b["profilename"], "B");
    EXPECT_EQ(b["Device"][0]["KeyList"][0]["DefaultAssignment"], 0x100100);
}

TEST_F(MacroRenumberTest, RenumberingOneKeyList) {
    // The key list of profile A as loaded in SetUp, before any renumbering.
    std::vector<KeyAssignmentRecord> keys = profile_.GetKeyList();
    EXPECT_TRUE(MacroReferences::RunsMacro(keys, 2));
    EXPECT_FALSE(MacroReferences::RunsMacro(keys, 3));
    std::vector<KeyAssignmentRecord> same = keys;
    // A false result means no key changed; the check on same[1] confirms it for both refused
    // numbers.
    EXPECT_FALSE(MacroReferences::RenumberMacroReferences(same, 3));  // beyond every reference
    EXPECT_FALSE(MacroReferences::RenumberMacroReferences(same, -1));
    EXPECT_EQ(same[1].assignment[1], 2);
    // Deleting macro 0: key 0 goes from 1 to 0 and key 1 from 2 to 1, and key 2, which ran macro
    // 0, falls back to its default assignment.
    EXPECT_TRUE(MacroReferences::RenumberMacroReferences(keys, 0));
    EXPECT_EQ(keys[0].assignment[1], 0);
    EXPECT_EQ(keys[1].assignment[1], 1);
    EXPECT_EQ(keys[2].assignment[0], 0x10);  // the default of the key that ran macro 0
}

TEST_F(MacroStoreTest, HandEditedIndexEntriesNeverReachOutsideTheFolder) {
    const std::string outside = temp_.File("victim.mac");
    WriteBytes(outside, "keep me");
    // Entries 0 to 3 are unusable: a Guid that climbs out of the folder, a number where a string
    // belongs, an element that is not an object, and a Guid of "..". Only the last entry is
    // usable.
    WriteBytes(IndexPath(), R"({"MacroInfo": [
        {"MacroName": "up", "Guid": "../victim"},
        {"MacroName": 5, "Guid": 17},
        "not an object",
        {"MacroName": "dots", "Guid": ".."},
        {"MacroName": "fine", "Guid": "2024_01_01_00_00_00_000"}]})");
    store_.Load();
    ASSERT_EQ(store_.Count(), 5);
    // A MacroName that is not a string is read as an empty name, and the entry is still counted.
    EXPECT_EQ(store_.Entries()[1].name, "");
    for (int index = 0; index < 4; ++index) {
        EXPECT_EQ(store_.ActionFilePath(index), "") << index;
        EXPECT_TRUE(store_.LoadEvents(index).empty());
        std::vector<MacroEvent> events{MacroDocument::MakeEvent(MacroEventType::Key, true, 4, 1)};
        EXPECT_EQ(store_.StoreEvents(index, events).status, MacroStatus::kNoGuid) << index;
        EXPECT_EQ(store_.ExportMacro(index, temp_.File("out.mac")).status, MacroStatus::kNoGuid) << index;
    }
    // Deleting an entry with an unusable Guid still removes the entry, but it must not touch a
    // file outside the folder.
    ASSERT_TRUE(store_.DeleteMacro(0).ok());
    EXPECT_EQ(ReadBytes(outside), "keep me");
    // Positions stay macro indexes: the element that is not an object is still there.
    EXPECT_EQ(Index()["MacroInfo"].size(), 4u);
    EXPECT_EQ(store_.Entries()[3].name, "fine");
}

TEST_F(MacroStoreTest, ADamagedIndexIsKeptAsideAndRebuiltFromTheActionFiles) {
    WriteBytes(folder_ + "2024_02_01_00_00_00_000.mac", R"({"MacroName": "later", "Guid": "x"})");
    WriteBytes(folder_ + "2024_01_01_00_00_00_000.mac", R"({"MacroName": "burst", "Events": []})");
    WriteBytes(folder_ + "2024_03_01_00_00_00_000.mac", R"({"MacroName": "burst"})");
    WriteBytes(folder_ + "2024_04_01_00_00_00_000.mac", "not a macro");
    WriteBytes(folder_ + "2024_05_01_00_00_00_000.mac", R"({"MacroName": "bell\u0007"})");
    // Five damaged forms: truncated JSON, a top-level array, MacroInfo as a string, an empty file,
    // and a file over MacroIndex::kMaxFileBytes.
    const std::string damagedIndexes[] = {
        "{\"MacroInfo\": [{\"MacroName\": \"burst\"",
        "[{\"MacroName\": \"burst\"}]",
        R"({"MacroInfo": "burst"})",
        "",
        R"({"MacroInfo": [], "pad": ")" + std::string(MacroIndex::kMaxFileBytes, ' ') + "\"}",
    };
    for (const std::string& damaged : damagedIndexes) {
        SCOPED_TRACE(damaged.substr(0, 40));
        // Removes the index and earlier kept-aside copies, so each round counts exactly its own
        // copy.
        for (const auto& file : std::filesystem::directory_iterator(folder_)) {
            if (file.path().filename().string().starts_with("macro.config")) std::filesystem::remove(file.path());
        }
        WriteBytes(IndexPath(), damaged);
        EXPECT_EQ(store_.Load(), MacroIndex::State::kDamaged);
        // Guid (creation) order; a repeated name made unique; an unfit one replaced by the Guid.
        EXPECT_EQ(store_.Names(),
                  (std::vector<std::string>{"burst", "later", "burst(2)", "2024_05_01_00_00_00_000"}));
        EXPECT_EQ(store_.Entries()[1].guid, "2024_02_01_00_00_00_000");
        EXPECT_EQ(IndexNames(), store_.Names());
        int kept = 0;
        for (const auto& file : std::filesystem::directory_iterator(folder_)) {
            if (file.path().filename().string().starts_with("macro.config.damaged-")) {
                ++kept;
                EXPECT_EQ(ReadBytes(file.path().string()), damaged);
            }
        }
        EXPECT_EQ(kept, 1);
        // The file that is not a macro is left out of the list but left on disk.
        EXPECT_TRUE(Exists(folder_ + "2024_04_01_00_00_00_000.mac"));
    }
}

TEST_F(MacroStoreTest, IndexChangesAtAPositionThatDoesNotExistWriteNothing) {
    Create(2);
    const std::string before = ReadBytes(IndexPath());
    // One below the range, one past the two entries, and one far beyond.
    for (const int index : {-1, 2, 1000000}) {
        EXPECT_FALSE(MacroIndex::RenameIndexEntry(folder_, index, "x").ok()) << index;
        EXPECT_FALSE(MacroIndex::RemoveIndexEntry(folder_, index).ok()) << index;
    }
    EXPECT_EQ(ReadBytes(IndexPath()), before);
    ASSERT_TRUE(MacroIndex::RemoveIndexEntry(folder_, 0).ok());
    // After the removal, position 0 holds the former macro_2, which this renames.
    ASSERT_TRUE(MacroIndex::RenameIndexEntry(folder_, 0, "only").ok());
    EXPECT_EQ(IndexNames(), std::vector<std::string>{"only"});
}

TEST_F(MacroStoreTest, AnIndexThatCannotBeReadIsNeverWrittenOver) {
    // A folder where the index file should be makes it unreadable rather than damaged.
    std::filesystem::create_directories(IndexPath());  // a folder where the file should be
    EXPECT_EQ(store_.Load(), MacroIndex::State::kUnreadable);
    EXPECT_EQ(store_.CreateMacro().status, MacroStatus::kWriteFailed);
    WriteBytes(temp_.File("rec.mac"), "{}");
    EXPECT_EQ(store_.ImportMacro(temp_.File("rec.mac")).status, MacroStatus::kWriteFailed);
    EXPECT_TRUE(std::filesystem::is_directory(IndexPath()));
    size_t files = 0;
    for ([[maybe_unused]] const auto& file : std::filesystem::directory_iterator(folder_)) ++files;
    // The one entry left is the folder named like the index, so the copy made for the import was
    // removed when writing the index failed.
    EXPECT_EQ(files, 1u) << "the imported copy is removed again";
}

TEST_F(MacroStoreTest, AChangeMadeBehindTheListIsNotAppliedToAnotherMacro) {
    Create(3);
    // Another program removes the first entry: index 1 now holds macro_3.
    MacroStore other;
    other.SetFolder(folder_);
    other.Load();
    // The file now lists macro_2 and macro_3, while store_ still holds macro_1, macro_2 and
    // macro_3 in memory.
    ASSERT_TRUE(other.DeleteMacro(0).ok());
    EXPECT_EQ(store_.RenameMacro(1, "renamed").status, MacroStatus::kNoMacro);
    EXPECT_EQ(IndexNames(), (std::vector<std::string>{"macro_2", "macro_3"}));
    // After the refusal, store_ has taken up the file's list.
    EXPECT_EQ(store_.Names(), IndexNames());

    other.Load();
    ASSERT_TRUE(other.DeleteMacro(0).ok());
    // store_ sees macro_2 at 0, but the file has only macro_3 there, so the delete is refused
    // instead of removing the wrong macro.
    EXPECT_EQ(store_.DeleteMacro(0).status, MacroStatus::kNoMacro);
    EXPECT_EQ(IndexNames(), std::vector<std::string>{"macro_3"});
    EXPECT_EQ(store_.Names(), IndexNames());
}

}  // namespace
}  // namespace p905
