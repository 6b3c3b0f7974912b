/*
 * Tests the folder helpers: joining backslash-separated relative names onto a base, picking data
 * and config roots from XDG variables with a HOME fallback, creating nested folders, and finding
 * the running program's folder.
 */
#include "platform/Folders.h"

#include <gtest/gtest.h>

#include "support/TempFolder.h"

namespace p905 {
namespace {

// Join turns backslashes into '/' and leaves one separator between base and name, whether the base
// ends in '/' or the name starts with '\'. An empty name gives the base as it is, and an empty
// base gives the converted name alone.
TEST(FoldersTest, JoinsBackslashRelativeNames) {
    struct Case {
        const char* base;
        const char* relative;
        const char* joined;
    } const cases[] = {
        {"/opt/p905", "XML\\DeviceXml\\mousedevice.xml", "/opt/p905/XML/DeviceXml/mousedevice.xml"},
        {"/opt/p905/", "Font\\NotoSansThai-Regular.ttf", "/opt/p905/Font/NotoSansThai-Regular.ttf"},
        {"/home/u/.local/share", "\\P905-DAL\\Kavrix.log", "/home/u/.local/share/P905-DAL/Kavrix.log"},
        {"/a", "", "/a"},
        {"", "skin\\res.xml", "skin/res.xml"},
    };
    for (const auto& c : cases) EXPECT_EQ(Folders::Join(c.base, c.relative), c.joined) << c.relative;
}

// A trailing '/' on the variable is dropped. Once the relative XDG_DATA_HOME is ignored, the root
// falls back to HOME plus "/.local/share".
TEST(FoldersTest, DataAndConfigRootsFollowXdgVariables) {
    test::TempFolder folder;
    {
        test::ScopedEnv data("XDG_DATA_HOME", folder.Path() + "/data/");
        test::ScopedEnv config("XDG_CONFIG_HOME", folder.Path() + "/config");
        EXPECT_EQ(Folders::LocalAppDataRoot(), folder.Path() + "/data");
        EXPECT_EQ(Folders::ConfigRoot(), folder.Path() + "/config");
    }
    test::ScopedEnv home("HOME", folder.Path());
    test::ScopedEnv relative("XDG_DATA_HOME", "relative/path");  // not absolute: ignored
    EXPECT_EQ(Folders::LocalAppDataRoot(), folder.Path() + "/.local/share");
}

TEST(FoldersTest, CreatesAFolderChain) {
    test::TempFolder folder;
    const std::string chain = folder.Path() + "/P905-DAL/Mouse/deep";
    EXPECT_TRUE(Folders::CreateFolderChain(chain));
    EXPECT_TRUE(Folders::FolderExists(chain));
    EXPECT_TRUE(Folders::CreateFolderChain(chain)) << "an existing chain is fine";
}

TEST(FoldersTest, ProgramFolderHoldsTheRunningExecutable) {
    // Expects the test program itself to be named platform_tests.
    EXPECT_TRUE(Folders::FileExists(Folders::ProgramFolder() + "/platform_tests"));
}

}  // namespace
}  // namespace p905
