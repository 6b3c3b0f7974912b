// A private D-Bus session daemon for one test: started on construction,
// DBUS_SESSION_BUS_ADDRESS points at it while the object lives.
#pragma once

#include <memory>
#include <string>

#include "support/ChildProcess.h"
#include "support/TempFolder.h"

namespace p905::test {

class PrivateBusDaemon {
public:
    PrivateBusDaemon()
        : daemon_({"/usr/bin/dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1",
                   "--address=unix:dir=" + folder_.Path()},
                  /*quietErrors=*/true) {
        if (auto line = daemon_.ReadLine(10000)) address_ = *line;
        if (!address_.empty()) env_ = std::make_unique<ScopedEnv>("DBUS_SESSION_BUS_ADDRESS", address_);
    }

    bool Running() const { return !address_.empty(); }
    // Ends the daemon now (as if the session bus died); true once it is gone.
    bool Stop() { return daemon_.Terminate(10000); }
    const std::string& Address() const { return address_; }

private:
    TempFolder folder_;
    ChildProcess daemon_;
    std::string address_;
    std::unique_ptr<ScopedEnv> env_;
};

}  // namespace p905::test
