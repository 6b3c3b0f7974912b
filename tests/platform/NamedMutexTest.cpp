// The named mutex without a bus: the lock file alone decides, and only a lock
// that is held elsewhere counts as another holder.
#include "platform/NamedMutex.h"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>

#include "support/TempFolder.h"

namespace p905 {
namespace {

int g_lockErrno = 0;

int FailingLock(int, int)
{
    errno = g_lockErrno;
    return -1;
}

TEST(NamedMutexTest, OnlyALockHeldElsewhereMeansAnotherInstance)
{
    test::TempFolder runtime;
    chmod(runtime.Path().c_str(), 0700);
    test::ScopedEnv runtimeEnv("XDG_RUNTIME_DIR", runtime.Path());
    struct Case {
        int lockErrno;
        NamedMutex::CreateResult created;
        bool exists;
    };
    const Case cases[] = {
        {EWOULDBLOCK, NamedMutex::CreateResult::AlreadyExists, true},
        // No lock for the kernel's own reasons: nobody else is known to run.
        {ENOLCK, NamedMutex::CreateResult::Failed, false},
        {EINVAL, NamedMutex::CreateResult::Failed, false},
        {EBADF, NamedMutex::CreateResult::Failed, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lockErrno);
        g_lockErrno = c.lockErrno;
        NamedMutex::SetLockCallForTesting(&FailingLock);
        NamedMutex mutex;
        EXPECT_EQ(mutex.Create("P905-DAL", nullptr), c.created);
        EXPECT_FALSE(mutex.IsHeld());
        EXPECT_EQ(NamedMutex::Exists("P905-DAL", nullptr), c.exists);
        NamedMutex::SetLockCallForTesting(nullptr);
    }
    // The real lock still works afterwards.
    NamedMutex first;
    ASSERT_EQ(first.Create("P905-DAL", nullptr), NamedMutex::CreateResult::Created);
    NamedMutex second;
    EXPECT_EQ(second.Create("P905-DAL", nullptr), NamedMutex::CreateResult::AlreadyExists);
}

}  // namespace
}  // namespace p905
