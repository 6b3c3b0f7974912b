// The tray icon on a freedesktop desktop: an org.kde.StatusNotifierItem
// object on the user's session bus, registered with the
// StatusNotifierWatcher (again whenever a watcher appears). Activate is a
// left click, ContextMenu a right click. The item has a connection of its own
// (platform BusConnection), whose thread does all bus work and is stopped
// and joined with the object. Without a session bus or a watcher the program
// carries on without an icon, and says so once on the debug output.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "platform/BusConnection.h"
#include "ui/window/ITrayBackend.h"

namespace p905 {

class CStatusNotifierItem : public ITrayBackend {
public:
    static constexpr const char* kObjectPath = "/StatusNotifierItem";
    static constexpr const char* kInterface = "org.kde.StatusNotifierItem";
    static constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";

    explicit CStatusNotifierItem(ITrayEvents& events);
    ~CStatusNotifierItem() override;
    CStatusNotifierItem(const CStatusNotifierItem&) = delete;
    CStatusNotifierItem& operator=(const CStatusNotifierItem&) = delete;

    void Update(const TrayState& state) override;

    // The item's bus name ("org.kde.StatusNotifierItem-<pid>-<n>").
    std::string BusName() const { return m_busName; }
    // True once a watcher accepted the item.
    bool IsRegistered() const { return m_registered.load(); }

private:
    // On the connection's thread: the object, its name and the watcher match.
    bool SetUp(sd_bus* bus);
    // On the connection's thread: tells the bus what should show now.
    void Publish(sd_bus* bus);
    void RegisterWithWatcher(sd_bus* bus);
    void EmitChanges(sd_bus* bus, const TrayState& before, const TrayState& after);

    // The bus callbacks (in the source file, where the bus types are known).
    friend struct SniCallbacks;

    ITrayEvents& m_events;
    std::string m_busName;
    mutable std::mutex m_lock;
    TrayState m_state;          // what should show (written by the owner)
    TrayState m_published;      // what the bus was told (connection thread only)
    std::atomic<bool> m_registered{false};
    BusConnection m_connection;
};

}  // namespace p905
