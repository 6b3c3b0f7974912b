// One connection to the user's session bus (sd-bus) and the thread that
// serves it: the layer under the program's bus objects (DesktopBus) and the
// tray item. The thread opens the connection, lets its owner register
// objects, names and matches, and then dispatches incoming calls and signals
// and runs the commands other threads post to it; nothing else touches the
// connection.
//
// libsystemd seeds process-wide state (the keys of its hash tables) without a
// lock the first time connections and their tables are made, so every
// connection is opened and set up here, one at a time in the process.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "platform/Event.h"
#include "platform/PollThread.h"

typedef struct sd_bus sd_bus;

namespace p905 {

class BusConnection {
public:
    // Registers the owner's objects, names and matches; false refuses the connection.
    using SetUp = std::function<bool(sd_bus* bus)>;
    // Work on the connection; `bus` is null when there is none (the set-up
    // failed, the connection was lost, or it is closing).
    using Command = std::function<void(sd_bus* bus)>;
    // Why there is no connection (any more); on the connection's thread.
    using Failure = std::function<void(const std::string& why)>;

    BusConnection() = default;
    ~BusConnection();  // closes
    BusConnection(const BusConnection&) = delete;
    BusConnection& operator=(const BusConnection&) = delete;

    // Starts the thread, which opens the bus at `address` (empty:
    // $DBUS_SESSION_BUS_ADDRESS, else sd-bus's default) and runs `setUp` on
    // it. Without a connection the thread still runs the posted commands
    // (with a null bus). False when it runs already.
    bool Start(std::string address, SetUp setUp, Failure failed);
    // Waits for the set-up; true when the connection is open.
    bool WaitUntilSetUp();
    // Ends the thread. Commands still queued run on the calling thread, then
    // `last`, both with the connection unless it is gone; then it is closed.
    void Close(const Command& last = nullptr);

    // Runs the command on the connection's thread (at once, with a null bus,
    // when the thread does not run).
    void Post(Command command);
    // Runs the function there and waits for its result (directly when called
    // on that thread).
    template <class R>
    R Call(const std::function<R(sd_bus*)>& function);

    // Called inside the set-up section, before a connection is opened (tests).
    static void SetSetUpHookForTesting(std::function<void()> hook);

private:
    std::optional<PollThread::Wait> Turn();
    void OpenAndSetUp();
    std::optional<PollThread::Wait> Serve();
    void RunCommands(sd_bus* bus);
    void Lose(const std::string& why);

    std::string address_;
    SetUp setUp_;
    Failure failed_;
    PollThread thread_;
    Event setUpDone_{true};
    // Thread only (and the caller of Close once the thread has ended):
    sd_bus* bus_ = nullptr;
    bool setUpRun_ = false;
    bool opened_ = false;
    bool lost_ = false;

    std::mutex mutex_;
    std::deque<Command> commands_;
    bool running_ = false;
};

template <class R>
R BusConnection::Call(const std::function<R(sd_bus*)>& function)
{
    if (thread_.IsCurrentThread())
        return function(lost_ ? nullptr : bus_);
    R result{};
    Event done(true);
    Post([&](sd_bus* bus) {
        result = function(bus);
        done.Set();
    });
    done.Wait(kInfinite);
    return result;
}

}  // namespace p905
