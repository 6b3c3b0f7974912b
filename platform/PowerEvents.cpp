/*
 * Subscribes, over a BusConnection to the system bus, to logind's PrepareForSleep signal and turns
 * each one into a posted WM_POWERBROADCAST for the window stored by Start. The handler reads
 * m_window through the pointer given at subscription, so the destructor closes the connection
 * before that member goes away.
 */
#include "platform/PowerEvents.h"

#include <systemd/sd-bus.h>

#include <cstdlib>

#include "platform/DebugOutput.h"

namespace p905 {

namespace {

constexpr const char* kLogindName = "org.freedesktop.login1";
constexpr const char* kLogindPath = "/org/freedesktop/login1";
constexpr const char* kLogindManager = "org.freedesktop.login1.Manager";
constexpr const char* kStandardSystemBus = "unix:path=/run/dbus/system_bus_socket";

// PrepareForSleep(b going_to_sleep); `window` is the window handle to tell.
int OnPrepareForSleep(sd_bus_message* message, void* window, sd_bus_error*) {
    int goingToSleep = 0;
    if (sd_bus_message_read(message, "b", &goingToSleep) < 0) return 0;  // a malformed signal is ignored
    // true gives PBT_APMSUSPEND (4) and false gives PBT_APMRESUMEAUTOMATIC (18); the message is
    // posted, so the handler does not wait for the window.
    PostMessage(*static_cast<const WindowHandle*>(window), WM_POWERBROADCAST,
                goingToSleep != 0 ? PBT_APMSUSPEND : PBT_APMRESUMEAUTOMATIC, 0);
    return 0;
}

}  // namespace

PowerEvents::~PowerEvents() {
    Stop();
}

std::string PowerEvents::SystemBusAddress() {
    const char* address = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
    // An unset variable and an empty one both fall back to the standard socket.
    return address != nullptr && *address != '\0' ? address : kStandardSystemBus;
}

void PowerEvents::Start(WindowHandle window) {
    m_window = window;
    m_connection.Start(
        SystemBusAddress(),
        [this](sd_bus* bus) {
            // The bus daemon delivers only what the owner of logind's name sent.
            return sd_bus_match_signal(bus, nullptr, kLogindName, kLogindPath, kLogindManager, "PrepareForSleep",
                                       &OnPrepareForSleep, &m_window) >= 0;
        },
        [](const std::string& why) { DebugOutput::Write("power events: no system bus: " + why); });
}

bool PowerEvents::WaitUntilListening() {
    return m_connection.WaitUntilSetUp();
}

void PowerEvents::Stop() {
    m_connection.Close();
}

}  // namespace p905
