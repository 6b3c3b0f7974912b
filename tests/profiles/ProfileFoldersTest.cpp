/*
 * Checks where profile folders lie. The per-model user folder sits under XDG_DATA_HOME, is created
 * on first request and is returned unchanged later. Default profiles lie in DefaultData beside the
 * program.
 */
#include "profiles/ProfileFolders.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Folders.h"
#include "support/TempFolder.h"

namespace p905 {
namespace {

TEST(ProfileFoldersTest, UserFolderIsCreatedUnderTheDataRoot) {
    test::TempFolder folder;
    test::ScopedEnv dataHome("XDG_DATA_HOME", folder.File("data"));
    const std::string user = ProfileFolders::UserFolder("mouse");
    // The returned path ends with a slash, so callers append file names to it directly.
    EXPECT_EQ(user, folder.File("data") + "/P905-DAL/mouse/");
    EXPECT_TRUE(std::filesystem::is_directory(user));
    EXPECT_EQ(ProfileFolders::UserFolder("mouse"), user) << "an existing folder is taken as it is";
}

TEST(ProfileFoldersTest, DefaultProfilesLieBesideTheProgram) {
    EXPECT_EQ(ProfileFolders::DefaultProfilePath("HD"), Folders::ProgramFolder() + "/DefaultData/HD.Json");
}

}  // namespace
}  // namespace p905
