#include "platform/BusConnection.h"

#include <systemd/sd-bus.h>

#include <cstring>
#include <mutex>

namespace p905 {

namespace {

std::mutex& SetUpLock()
{
    static std::mutex lock;
    return lock;
}

std::function<void()>& SetUpHook()
{
    static std::function<void()> hook;
    return hook;
}

int OpenAt(const std::string& address, sd_bus** bus)
{
    if (address.empty())
        return sd_bus_open_user(bus);
    int r = sd_bus_new(bus);
    if (r >= 0)
        r = sd_bus_set_address(*bus, address.c_str());
    if (r >= 0)
        r = sd_bus_set_bus_client(*bus, 1);
    if (r >= 0)
        r = sd_bus_start(*bus);
    return r;
}

}  // namespace

sd_bus* BusConnection::Open(const std::string& address, const SetUp& setUp, std::string* why)
{
    std::lock_guard guard(SetUpLock());
    if (SetUpHook())
        SetUpHook()();
    sd_bus* bus = nullptr;
    if (const int r = OpenAt(address, &bus); r < 0) {
        sd_bus_unref(bus);
        *why = std::string("no session bus") + (address.empty() ? "" : " at " + address) + " (" + std::strerror(-r) + ")";
        return nullptr;
    }
    if (setUp && !setUp(bus)) {
        sd_bus_flush_close_unref(bus);
        *why = "the session bus refused the connection's objects";
        return nullptr;
    }
    return bus;
}

void BusConnection::SetSetUpHookForTesting(std::function<void()> hook)
{
    std::lock_guard guard(SetUpLock());
    SetUpHook() = std::move(hook);
}

}  // namespace p905
