/*
 * Implements the cross-program named mutex with two independent holders: an flock on a lock file
 * in a per-user folder and, when a bus is connected, an owned bus name. Create tries the file
 * first and the bus second. Another holder reported by either one makes the result AlreadyExists,
 * success on either one makes it Created, and the result is Failed only when neither could be
 * used. Release drops both holders. Exists checks the bus name first, then probes the lock file
 * with a non-blocking lock that it gives back at once.
 */
#include "platform/NamedMutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/BusNames.h"
#include "platform/DesktopBus.h"

namespace p905 {

namespace {

// A folder only this user can write to, created when missing.
std::string PrivateLockFolder()
{
    std::string folder;
    // Only an absolute XDG_RUNTIME_DIR is used; otherwise the folder is under /tmp with the uid in
    // its name.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/')
        folder = std::string(runtime) + "/P905-DAL";
    else
        folder = "/tmp/P905-DAL-" + std::to_string(getuid());
    // EEXIST is accepted because the folder may remain from an earlier run; the checks below
    // decide whether it can be used.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    struct stat info {};
    // lstat does not follow a link, so a symlink at this name fails S_ISDIR. The folder must also
    // belong to this uid and be writable by no one else (mode bits 0022).
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid() ||
        (info.st_mode & 0022) != 0)
        return {};
    return folder;
}

int OpenLockFile(const std::string& path)
{
    // O_NOFOLLOW refuses a symlinked lock file. O_CLOEXEC keeps the descriptor out of programs
    // started from here, so they do not go on holding the lock.
    return open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

NamedMutex::LockCall g_lockCall = nullptr;

enum class LockOutcome { Locked, HeldElsewhere, Unusable };

// Only "would block" means someone holds the lock; any other failure says
// nothing about another program, so the lock file is simply not used.
LockOutcome TryLock(int fd)
{
    const NamedMutex::LockCall call = g_lockCall ? g_lockCall : &flock;
    // LOCK_NB makes the attempt fail at once instead of blocking.
    if (call(fd, LOCK_EX | LOCK_NB) == 0)
        return LockOutcome::Locked;
    return errno == EWOULDBLOCK ? LockOutcome::HeldElsewhere : LockOutcome::Unusable;
}

}  // namespace

void NamedMutex::SetLockCallForTesting(LockCall call)
{
    g_lockCall = call;
}

NamedMutex::~NamedMutex()
{
    Release();
}

std::string NamedMutex::LockFilePath(std::string_view name)
{
    const std::string folder = PrivateLockFolder();
    if (folder.empty() || name.empty())
        return {};
    return folder + "/" + BusNames::Escape(name) + ".lock";
}

NamedMutex::CreateResult NamedMutex::Create(std::string_view name, DesktopBus* bus)
{
    // Releasing first lets a second Create on the same object start again from nothing.
    Release();
    bool usable = false;
    if (const std::string path = LockFilePath(name); !path.empty()) {
        if (const int fd = OpenLockFile(path); fd >= 0) {
            switch (TryLock(fd)) {
            case LockOutcome::Locked:
                usable = true;
                lockFd_ = fd;
                break;
            case LockOutcome::HeldElsewhere:
                close(fd);
                return CreateResult::AlreadyExists;
            case LockOutcome::Unusable:
                close(fd);
                break;
            }
        }
    }
    // The bus is asked even after the file was locked, so a program that holds only the bus name
    // is still seen.
    if (bus && bus->IsConnected()) {
        const std::string busName = BusNames::MutexName(name);
        if (!busName.empty()) {
            switch (bus->AcquireName(busName)) {
            case DesktopBus::NameResult::Acquired:
                usable = true;
                busName_ = busName;
                bus_ = bus;
                break;
            case DesktopBus::NameResult::Taken:
                // This also drops the file lock that was just taken, so the mutex is never left
                // half held.
                Release();
                return CreateResult::AlreadyExists;
            case DesktopBus::NameResult::Failed:
                break;
            }
        }
    }
    return usable ? CreateResult::Created : CreateResult::Failed;
}

void NamedMutex::Release()
{
    if (lockFd_ >= 0) {
        close(lockFd_);  // drops the lock; the file stays for the next owner
        lockFd_ = -1;
    }
    // The name is given back only while the bus is connected; either way it is forgotten here.
    if (!busName_.empty() && bus_ && bus_->IsConnected())
        bus_->ReleaseName(busName_);
    busName_.clear();
    bus_ = nullptr;
}

bool NamedMutex::Exists(std::string_view name, DesktopBus* bus)
{
    if (bus && bus->IsConnected()) {
        const std::string busName = BusNames::MutexName(name);
        if (!busName.empty() && bus->NameHasOwner(busName))
            return true;
    }
    const std::string path = LockFilePath(name);
    if (path.empty())
        return false;
    // No O_CREAT: a missing file means no holder, and probing creates no file.
    const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    // An unusable lock file counts as not held.
    const bool held = TryLock(fd) == LockOutcome::HeldElsewhere;
    close(fd);  // releases the probe's own lock, if it got one
    return held;
}

}  // namespace p905
