// A mutex named across the user's programs, as far as "does it exist" and
// "who created it first" go: the single-instance guard and the audio-capture
// program's presence. Creating one takes a lock file under the runtime folder
// ($XDG_RUNTIME_DIR/P905-DAL, else /tmp/P905-DAL-<uid>) and, with a session
// bus, the bus name io.p905.DAL.Mutex.N<name> (BusNames.h), so programs
// without a lock file (other languages, busctl) see it too. It is held until
// the object dies or the process ends.
#pragma once

#include <string>
#include <string_view>

namespace p905 {

class DesktopBus;

class NamedMutex {
public:
    enum class CreateResult {
        Created,        // this object holds the mutex now
        AlreadyExists,  // another program (or another object here) holds it
        Failed,         // neither the lock file nor the bus could be used: run as if none held it
    };

    NamedMutex() = default;
    ~NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    // `bus` may be null or not connected: the lock file alone decides then.
    CreateResult Create(std::string_view name, DesktopBus* bus);
    void Release();
    bool IsHeld() const { return lockFd_ >= 0 || !busName_.empty(); }

    // Whether anyone holds the mutex (OpenMutex succeeding).
    static bool Exists(std::string_view name, DesktopBus* bus);

    // The lock file of a name; empty when no safe folder is available.
    static std::string LockFilePath(std::string_view name);

    // Replaces flock() (tests: lock errors other than "held elsewhere");
    // null restores it. Only a "would block" answer means another holder.
    using LockCall = int (*)(int fd, int operation);
    static void SetLockCallForTesting(LockCall call);

private:
    int lockFd_ = -1;
    std::string busName_;
    DesktopBus* bus_ = nullptr;
};

}  // namespace p905
