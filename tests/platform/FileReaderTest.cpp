// Whole-file reads of outside input: what each kind of path gives.
#include "platform/FileReader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <sys/resource.h>
#include <unistd.h>

#include "platform/AtomicFile.h"
#include "support/Fifo.h"
#include "support/TempFolder.h"

namespace p905 {
namespace {

using Status = FileReader::Status;

// Regular files are read whole, an empty one included. A missing name, or a path that runs through
// a regular file, is kMissing. A folder or the device /dev/null is kNotRegular. ok() holds only
// for kRead.
TEST(FileReaderTest, EachKindOfPathHasItsOutcome) {
    test::TempFolder folder;
    std::ofstream(folder.File("doc"), std::ios::binary) << "abc";
    std::ofstream(folder.File("empty"), std::ios::binary).flush();
    struct Case {
        std::string path;
        Status status;
        std::string bytes;
    };
    const Case cases[] = {
        {folder.File("doc"), Status::kRead, "abc"},
        {folder.File("empty"), Status::kRead, ""},
        {folder.File("missing"), Status::kMissing, ""},
        {folder.File("doc/below"), Status::kMissing, ""},  // a file where a folder should be
        {folder.Path(), Status::kNotRegular, ""},
        {"/dev/null", Status::kNotRegular, ""},
    };
    for (const Case& c : cases) {
        const FileReader::Outcome outcome = FileReader::Read(c.path);
        EXPECT_EQ(outcome.status, c.status) << c.path;
        EXPECT_EQ(outcome.bytes, c.bytes) << c.path;
        EXPECT_EQ(outcome.ok(), c.status == Status::kRead) << c.path;
    }
}

TEST(FileReaderTest, AFileAboveTheLimitIsRefusedUnread) {
    test::TempFolder folder;
    const std::string path = folder.File("big");
    std::ofstream(path, std::ios::binary) << std::string(101, 'x');
    // The limit is inclusive: 101 bytes pass with a limit of 101 and are refused with 100, and the
    // refused outcome carries no bytes.
    EXPECT_EQ(FileReader::Read(path, 101).status, Status::kRead);
    const FileReader::Outcome outcome = FileReader::Read(path, 100);
    EXPECT_EQ(outcome.status, Status::kTooLarge);
    EXPECT_TRUE(outcome.bytes.empty());
    EXPECT_NE(FileReader::Describe(outcome, path, 100).find("larger than 100 bytes"), std::string::npos);

    // The default limit, with a sparse file so that nothing is written.
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(FileReader::kDefaultLimit) + 1), 0);
    EXPECT_EQ(FileReader::Read(path).status, Status::kTooLarge);
    std::string content = "kept";
    // AtomicFile::ReadAll refuses the same oversized file and leaves the string it was given
    // untouched.
    EXPECT_FALSE(AtomicFile::ReadAll(path, content));
    EXPECT_EQ(content, "kept");
}

// Opening a FIFO for reading can block until a writer appears; each read runs inside
// fifo.Finishes, which must report true. Both readers reject the FIFO, one with kNotRegular and
// the other with false.
TEST(FileReaderTest, AFifoIsRefusedWithoutWaitingForAWriter) {
    test::TempFolder folder;
    test::Fifo fifo(folder.File("fifo"));
    ASSERT_TRUE(fifo.made());
    FileReader::Outcome outcome;
    std::string content;
    bool readAll = true;
    EXPECT_TRUE(fifo.Finishes([&] { outcome = FileReader::Read(folder.File("fifo")); }));
    EXPECT_TRUE(fifo.Finishes([&] { readAll = AtomicFile::ReadAll(folder.File("fifo"), content); }));
    EXPECT_EQ(outcome.status, Status::kNotRegular);
    EXPECT_FALSE(readAll);
}

// If the lowest free descriptor is 5, descriptors 0 to 4 are open, and a soft limit of 5 makes the
// next open fail with EMFILE. The limit is restored right after Read, before any check can end the
// test. The failure is kUnreadable with errno EMFILE, not kMissing.
TEST(FileReaderTest, RunningOutOfDescriptorsIsUnreadableNotMissing) {
    test::TempFolder folder;
    const std::string path = folder.File("doc");
    std::ofstream(path, std::ios::binary) << "abc";
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    // Lower the limit to the lowest free descriptor: the next open fails.
    const int probe = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(probe, 0);
    ::close(probe);
    struct rlimit limited = saved;
    limited.rlim_cur = static_cast<rlim_t>(probe);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limited), 0);
    const FileReader::Outcome outcome = FileReader::Read(path);
    ::setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_EQ(outcome.status, Status::kUnreadable);
    EXPECT_EQ(outcome.error, EMFILE);
}

}  // namespace
}  // namespace p905
