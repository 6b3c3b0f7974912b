#include "platform/SettingsStore.h"

#include <gtest/gtest.h>

#include "platform/AtomicFile.h"
#include "support/TempFolder.h"

namespace p905 {
namespace {

TEST(SettingsStoreTest, KeepsValuesPerKeyAcrossInstances) {
    test::TempFolder folder;
    const std::string file = folder.File("P905-DAL/settings.json");
    {
        SettingsStore store(file);
        EXPECT_FALSE(store.GetString("SOFTWARE\\P905-DAL", "LANGUAGE").has_value());
        ASSERT_TRUE(store.SetString("SOFTWARE\\P905-DAL", "LANGUAGE", "lan_cn.xml").ok());
        ASSERT_TRUE(store.SetNumber("SOFTWARE\\Other", "LANGUAGE", 7).ok());
    }
    SettingsStore reopened(file);
    EXPECT_EQ(reopened.GetString("SOFTWARE\\P905-DAL", "LANGUAGE"), "lan_cn.xml");
    EXPECT_EQ(reopened.GetNumber("SOFTWARE\\Other", "LANGUAGE"), 7u);
    EXPECT_FALSE(reopened.GetNumber("SOFTWARE\\P905-DAL", "LANGUAGE").has_value()) << "wrong type";
    ASSERT_TRUE(reopened.Remove("SOFTWARE\\P905-DAL", "LANGUAGE").ok());
    EXPECT_FALSE(reopened.GetString("SOFTWARE\\P905-DAL", "LANGUAGE").has_value());
}

TEST(SettingsStoreTest, CorruptFileReadsAsEmptyAndIsRepairedByAWrite) {
    test::TempFolder folder;
    const std::string file = folder.File("settings.json");
    ASSERT_TRUE(AtomicFile::Write(file, "{ not json").ok());
    SettingsStore store(file);
    EXPECT_FALSE(store.GetString("k", "v").has_value());
    ASSERT_TRUE(store.SetString("k", "v", "x").ok());
    EXPECT_EQ(store.GetString("k", "v"), "x");
}

TEST(SettingsStoreTest, DefaultFileLivesUnderTheConfigRoot) {
    test::TempFolder folder;
    test::ScopedEnv config("XDG_CONFIG_HOME", folder.Path());
    EXPECT_EQ(SettingsStore::DefaultFilePath(), folder.Path() + "/P905-DAL/settings.json");
}

}  // namespace
}  // namespace p905
