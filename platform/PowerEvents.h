// Suspend and resume of the machine, as window messages: logind's
// PrepareForSleep signal on the system bus becomes WM_POWERBROADCAST with
// PBT_APMSUSPEND (going to sleep) or PBT_APMRESUMEAUTOMATIC (woken up),
// posted to one window. Only signals from the owner of logind's name are
// taken. Without a system bus nothing ever arrives: the program simply never
// suspends.
#pragma once

#include <string>

#include "platform/BusConnection.h"
#include "platform/WindowMessages.h"

namespace p905 {

inline constexpr WParam PBT_APMSUSPEND = 4;
inline constexpr WParam PBT_APMRESUMEAUTOMATIC = 18;

class PowerEvents {
public:
    PowerEvents() = default;
    ~PowerEvents();  // stops
    PowerEvents(const PowerEvents&) = delete;
    PowerEvents& operator=(const PowerEvents&) = delete;

    // Listens on the system bus ($DBUS_SYSTEM_BUS_ADDRESS, else the standard
    // socket) and posts the power messages to the window. Returns at once;
    // WaitUntilListening tells whether the bus took the subscription.
    void Start(WindowHandle window);
    bool WaitUntilListening();
    void Stop();

    static std::string SystemBusAddress();

private:
    WindowHandle m_window = 0;
    BusConnection m_connection;
};

}  // namespace p905
