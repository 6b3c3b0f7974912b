// The language list and the choice of the language at start, and the
// shipped language files: every record's file exists and all of them hold
// the same keys.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "shell/LanguageConfig.h"
#include "support/TempFolder.h"

namespace p905 {
namespace {

// Reads the language list shipped in the source tree under P905_SOURCE_FOLDER, so these checks run
// against the real configuration and skin files.
std::vector<LanguageConfig::Record> Shipped() {
    return LanguageConfig::Load(std::string(P905_SOURCE_FOLDER) + "/DefaultData/Language.config");
}

// Collects the id of every <Text id="..."> element in one skin file. An unreadable file leaves the
// stream empty and gives an empty set, which then differs from any non-empty reference.
std::set<std::string> TextKeys(const std::string& file) {
    std::ifstream in(std::string(P905_SOURCE_FOLDER) + "/skin/" + file);
    std::stringstream text;
    text << in.rdbuf();
    std::set<std::string> keys;
    // Capture group 1 is everything between the opening quote of the id attribute and the next
    // quote.
    const std::regex key(R"re(<Text id="([^"]+)")re");
    const std::string content = text.str();
    for (auto it = std::sregex_iterator(content.begin(), content.end(), key); it != std::sregex_iterator(); ++it) {
        keys.insert((*it)[1]);
    }
    return keys;
}

TEST(LanguageConfigTest, ShippedListHasChineseFirstThenEnglishWithCompleteFiles) {
    const auto records = Shipped();
    ASSERT_GE(records.size(), 2u);
    EXPECT_EQ(records[0].name, "zh_CN");
    EXPECT_EQ(records[1].name, "en_US");
    // The first record's file is the reference, and every file must hold exactly its keys, so one
    // missing or extra key in any language fails.
    const std::set<std::string> reference = TextKeys(records[0].file);
    ASSERT_FALSE(reference.empty());
    // insert returns false in .second when the ID is already there, which is how a repeated ID is
    // caught.
    std::set<int64_t> ids;
    for (const auto& record : records) {
        EXPECT_TRUE(ids.insert(record.id).second) << "ID " << record.id << " twice";
        EXPECT_EQ(TextKeys(record.file), reference) << record.file;
        // Each record's text must itself be one of the keys the language files define.
        EXPECT_TRUE(reference.count(record.text)) << record.text << " has no text";
    }
}

TEST(LanguageConfigTest, StoredChoiceThenLocaleThenFirstRecord) {
    const auto records = Shipped();
    struct Case {
        std::optional<uint32_t> stored;
        const char* locale;
        int index;
    };
    // A stored ID that some record carries wins over the locale. A stored ID that no record
    // carries gives index 0 without consulting the locale (9999 with en_US). Without a stored ID,
    // the locale's language part matches even with another territory (en_GB and bare "en" give 1).
    // "C", the empty string and unlisted languages fall back to 0.
    const Case cases[] = {
        {1033, "zh_CN.UTF-8", 1},        // the stored choice wins over the locale
        {2052, "en_US.UTF-8", 0},
        {9999, "en_US.UTF-8", 0},        // a stored ID nobody offers: the first record
        {std::nullopt, "en_GB.UTF-8", 1},  // same language, other territory
        {std::nullopt, "en", 1},
        {std::nullopt, "zh_TW.UTF-8@x", 0},
        {std::nullopt, "de_DE.UTF-8", 0},
        {std::nullopt, "C", 0},
        {std::nullopt, "", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LanguageConfig::DetermineIndex(records, c.stored, c.locale), c.index)
            << (c.stored ? std::to_string(*c.stored) : "none") << " " << c.locale;
    }
}

// Entries that fail to parse still produce a record (id -1, empty name) in their place, so later
// records keep their positions and 1033 is found at index 2. Text that does not give a Language
// array produces no records.
TEST(LanguageConfigTest, DamagedRecordsKeepTheirPlaceAndBadFilesGiveNoRecords) {
    test::TempFolder folder;
    const std::string path = folder.Path() + "/Language.config";
    std::ofstream(path) << R"({"Language": [ 7, {"Language_ID": "x", "Language_name": 3},
                              {"Language_ID": 1033, "Language_name": "en_US", "Language_file": "lan_en.xml"} ]})";
    const auto records = LanguageConfig::Load(path);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].id, -1);
    EXPECT_EQ(records[1].id, -1);
    EXPECT_EQ(records[1].name, "");
    EXPECT_EQ(records[2].file, "lan_en.xml");
    EXPECT_EQ(LanguageConfig::DetermineIndex(records, 1033, ""), 2);

    // Empty text, broken JSON, a Language that is not an array, and a top-level array each give an
    // empty list, as does a missing file below.
    for (const char* text : {"", "{", R"({"Language": 3})", "[]"}) {
        std::ofstream(path, std::ios::trunc) << text;
        EXPECT_TRUE(LanguageConfig::Load(path).empty()) << text;
    }
    EXPECT_TRUE(LanguageConfig::Load(folder.Path() + "/missing").empty());
}

}  // namespace
}  // namespace p905
