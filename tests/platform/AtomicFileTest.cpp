/*
 * Checks AtomicFile against real files, each test in its own TempFolder: Write swaps in the whole
 * new content, WriteWith whose writer returns false keeps the old file and leaves no temporary
 * beside it, a missing parent folder fails with a message and is not created, and file modes
 * follow the umask for new files but are kept for replaced ones.
 */
#include "platform/AtomicFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/stat.h>

#include "support/TempFolder.h"

namespace p905 {
namespace {

TEST(AtomicFileTest, ReplacesTheWholeFile) {
    test::TempFolder folder;
    const std::string path = folder.File("profile.Json");
    // The longer first content proves no tail of it survives the shorter write.
    ASSERT_TRUE(AtomicFile::Write(path, "old content that is longer").ok());
    ASSERT_TRUE(AtomicFile::Write(path, "new").ok());
    std::string content;
    ASSERT_TRUE(AtomicFile::ReadAll(path, content));
    EXPECT_EQ(content, "new");
}

TEST(AtomicFileTest, FailureMidwayLeavesTheOldFileIntactAndNoTemporary) {
    test::TempFolder folder;
    const std::string path = folder.File("profile.Json");
    ASSERT_TRUE(AtomicFile::Write(path, "{ \"profilename\" : \"Aim\" }").ok());

    const Result result = AtomicFile::WriteWith(path, [](const AtomicFile::ChunkSink& sink) {
        sink("{ \"profilename\" : ");
        return false;  // the writer gives up halfway
    });
    EXPECT_FALSE(result.ok());

    std::string content;
    ASSERT_TRUE(AtomicFile::ReadAll(path, content));
    EXPECT_EQ(content, "{ \"profilename\" : \"Aim\" }");
    int entries = 0;
    // Only profile.Json may be left; any extra entry would be a leftover temporary.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path())) ++entries;
    EXPECT_EQ(entries, 1) << "the temporary file was removed";
}

TEST(AtomicFileTest, WriteIntoMissingFolderFailsWithoutCreatingAnything) {
    test::TempFolder folder;
    const Result result = AtomicFile::Write(folder.File("missing/profile.Json"), "x");
    EXPECT_FALSE(result.ok());
    EXPECT_FALSE(result.message.empty());
    EXPECT_FALSE(std::filesystem::exists(folder.File("missing")));
}

TEST(AtomicFileTest, NewFilesFollowTheUmaskAndReplacedFilesKeepTheirMode) {
    test::TempFolder folder;
    struct Case {
        mode_t umask;
        mode_t expected;
    } const cases[] = {{022, 0644}, {077, 0600}, {002, 0664}};
    // umask returns the previous mask, which is restored after the last check.
    const mode_t saved = ::umask(022);
    for (const Case& c : cases) {
        ::umask(c.umask);
        const std::string path = folder.File("new" + std::to_string(c.umask));
        ASSERT_TRUE(AtomicFile::Write(path, "x").ok());
        EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(c.expected)) << c.umask;
    }
    ::umask(022);
    // std::to_string(077) gives "63", so this is the file made under umask 077 with mode 0600;
    // rewritten under 022 it keeps 0600 rather than taking 0644.
    const std::string kept = folder.File("new63");  // made under umask 077
    ASSERT_TRUE(AtomicFile::Write(kept, "y").ok());
    EXPECT_EQ(std::filesystem::status(kept).permissions(), std::filesystem::perms(0600));
    ::umask(saved);
}

}  // namespace
}  // namespace p905
