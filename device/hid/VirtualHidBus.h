// In-process HID interfaces: a simulated device plugs one interface per USB
// interface, with a real report descriptor, and CHidDevice opens its paths
// exactly as it opens hidraw nodes. Reports written by the host go to the
// device's endpoint; input reports the device pushes are queued for every
// open handle of the collection that owns their report ID.
//
// Paths: "virtual:hid#vid_3a5c&pid_0905&mi_01&col02#<id>", one per top-level
// collection, "&colXX" only when the descriptor has more than one. A
// descriptor that cannot be parsed still gives one path (without "&col"),
// whose Open then fails while loading the capabilities.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "device/hid/IHidBackend.h"
#include "platform/Event.h"

namespace p905 {

struct VirtualHidInterface {
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    uint16_t versionNumber = 0;
    uint8_t interfaceNumber = 0;
    std::vector<uint8_t> reportDescriptor;
};

class IVirtualHidEndpoint {
public:
    virtual ~IVirtualHidEndpoint() = default;
    // The host wrote a report (report[0] = report ID) through Write or
    // SetOutputReport. False makes the host's write fail.
    virtual bool OnHostReport(std::span<const uint8_t> report) = 0;
};

class VirtualHidBus : public IHidBackend {
public:
    static constexpr size_t kInputQueueLimit = 64;
    static constexpr const char* kPathPrefix = "virtual:";

    static VirtualHidBus& Instance();
    // Makes the virtual bus the default backend of CHidDevice (see HidBackendSelection).
    static void Enable(bool on);
    static bool IsEnabled();

    // Plugs an interface and returns its id (never reused). The endpoint must
    // outlive its plugging; it may be null for a device that ignores writes.
    uint64_t Plug(const VirtualHidInterface& info, IVirtualHidEndpoint* endpoint);
    // Its paths vanish and its open handles fail every Read and Write from
    // now on. Waits for a host write being delivered to the endpoint on
    // another thread, so the endpoint may be destroyed once this returns.
    void Unplug(uint64_t id);
    // Device -> host input report (report[0] = report ID), queued for every
    // open handle of the owning collection; the oldest report is dropped when
    // a handle already holds kInputQueueLimit.
    void PushInput(uint64_t id, std::span<const uint8_t> report);
    std::vector<std::string> Paths() const;
    std::vector<std::string> PathsOf(uint64_t id) const;
    size_t OpenHandleCount(uint64_t id) const;
    void UnplugAll();
    // Events set after every Plug and Unplug (the detection's early wake).
    void AddChangeEvent(Event* event);
    void RemoveChangeEvent(Event* event);

    // IHidBackend
    bool EnumeratePaths(std::vector<std::string>* paths) override;
    std::unique_ptr<IHidHandle> Open(const std::string& path, const HidOpenOptions& options) override;
    bool OwnsPath(const std::string& path) const override;

    class Handle;
    struct Interface;

private:
    VirtualHidBus() = default;
    void Detach(Handle* handle);
    bool Deliver(const std::shared_ptr<Interface>& plugged, std::span<const uint8_t> report);
    void SignalChange();
    uint64_t PlugLocked(const VirtualHidInterface& info, IVirtualHidEndpoint* endpoint);
    bool UnplugLocked(uint64_t id);  // false when the id was not plugged

    mutable std::mutex mutex_;
    std::map<uint64_t, std::shared_ptr<Interface>> interfaces_;
    uint64_t nextId_ = 1;
    std::mutex changeMutex_;
    std::vector<Event*> changeEvents_;
};

}  // namespace p905
