// The one way this program opens connections to the user's session bus
// (sd-bus). libsystemd seeds process-wide state (the keys of its hash
// tables) without a lock the first time connections and their tables are
// made, so every connection of the program (the desktop bus, the tray item)
// is opened and set up here, one at a time.
#pragma once

#include <functional>
#include <string>

typedef struct sd_bus sd_bus;

namespace p905 {

class BusConnection {
public:
    // Registers the caller's objects, names and matches on a new connection.
    using SetUp = std::function<bool(sd_bus* bus)>;

    // Opens the session bus at `address` (empty: $DBUS_SESSION_BUS_ADDRESS,
    // else sd-bus's default) and runs `setUp` on it, while no other
    // connection is being set up. Null with *why filled when either fails
    // (the connection is closed again then).
    static sd_bus* Open(const std::string& address, const SetUp& setUp, std::string* why);

    // Called inside the set-up section, before the connection is opened (tests).
    static void SetSetUpHookForTesting(std::function<void()> hook);
};

}  // namespace p905
