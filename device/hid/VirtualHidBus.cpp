/*
 * Implements the in-process HID bus. Each plugged interface is a shared Interface record keyed by
 * a rising id, holding its parsed descriptor, one path per top-level collection and raw pointers
 * to its open Handles. Open matches a path case-insensitively, refuses a sharing conflict on the
 * same collection and registers the new Handle, which detaches itself when destroyed. Input
 * travels PushInput → owning collection → each reading Handle's bounded queue → Read. Host writes
 * travel Handle::Write → Deliver → endpoint, and are counted so that Unplug can wait until no
 * delivery is still running. Plug and Unplug then set every registered change event.
 */
#include "device/hid/VirtualHidBus.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <deque>
#include <optional>

#include "device/hid/HidReportDescriptor.h"
#include "platform/Event.h"
#include "platform/Text.h"

namespace p905 {

struct VirtualHidBus::Interface {
    uint64_t id = 0;
    VirtualHidInterface info;
    IVirtualHidEndpoint* endpoint = nullptr;
    std::optional<HidDescriptorInfo> parsed;
    // Index i is the path of collection i; Open passes that index to the Handle as its
    // collectionIndex, and PushInput compares against it.
    std::vector<std::string> paths;  // one per collection (one when unparsable)
    bool unplugged = false;
    std::vector<Handle*> handles;    // guarded by the bus mutex
    // Changed only under the bus mutex by Deliver; UnplugLocked waits on deliveriesDone until it
    // is back at zero.
    int deliveries = 0;              // host reports being handed to the endpoint
    std::condition_variable deliveriesDone;
};

namespace {

// Only Enable and IsEnabled touch this flag; nothing else in this file consults it.
std::atomic<bool> g_enabled{false};
// The interface whose endpoint the current thread is calling, so that an
// Unplug from inside OnHostReport does not wait for itself.
thread_local const VirtualHidBus::Interface* t_delivering = nullptr;

// Symmetric. A reader that asked for read-only sharing blocks a new writer, and an open writer
// blocks a new opener that asks for read-only sharing. Two openers without writeAccess never
// conflict.
bool Conflicts(const HidOpenOptions& a, const HidOpenOptions& b) {
    // Sharing always allows readers; writers only when no side asked for read-only sharing.
    return (a.writeAccess && b.shareReadOnly) || (b.writeAccess && a.shareReadOnly);
}

}  // namespace

// One open of one collection path. It keeps the Interface alive through its shared_ptr, so a
// handle outliving Unplug still finds gone_ set. Its own mutex guards the queue and flags;
// PushInput and UnplugLocked take it while already holding the bus mutex.
class VirtualHidBus::Handle : public IHidHandle {
public:
    Handle(VirtualHidBus& bus, std::shared_ptr<Interface> plugged, uint32_t collection,
           const HidOpenOptions& options)
        : bus_(bus), plugged_(std::move(plugged)), options_(options) {
        info_.vendorId = plugged_->info.vendorId;
        info_.productId = plugged_->info.productId;
        info_.versionNumber = plugged_->info.versionNumber;
        info_.reportDescriptor = plugged_->info.reportDescriptor;
        info_.collectionIndex = collection;
    }
    // Detach removes this pointer under the bus mutex, so PushInput and UnplugLocked stop reaching
    // the handle before it is freed.
    ~Handle() override { bus_.Detach(this); }

    const HidHandleInfo& Info() const override { return info_; }
    const HidOpenOptions& Options() const { return options_; }
    const std::shared_ptr<Interface>& Plugged() const { return plugged_; }

    bool Read(uint8_t* buffer, uint32_t length, uint32_t* transferred, uint32_t timeoutMs) override {
        *transferred = 0;
        std::unique_lock lock(mutex_);
        auto ready = [&] { return cancelled_ || gone_ || !queue_.empty(); };
        if (timeoutMs == kInfinite) {
            changed_.wait(lock, ready);
        } else if (!changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready)) {
            return false;
        }
        // Cancel and unplug win over queued reports: once either flag is set, every later Read
        // fails even with reports still waiting.
        if (cancelled_ || gone_) return false;
        const std::vector<uint8_t> report = std::move(queue_.front());
        queue_.pop_front();
        // The buffer is zero-padded and the full length is reported. For example, a 9-byte report
        // read into a 65-byte buffer yields 65, with bytes 9 to 64 zero; a longer report is
        // truncated.
        std::memset(buffer, 0, length);
        std::memcpy(buffer, report.data(), std::min<size_t>(report.size(), length));
        *transferred = length;
        return true;
    }

    bool Write(const uint8_t* buffer, uint32_t length, uint32_t* transferred, uint32_t) override {
        *transferred = 0;
        // Deliver checks the unplugged flag again under the bus mutex, because an Unplug can land
        // between this check and the delivery.
        if (!Deliverable()) return false;
        if (!bus_.Deliver(plugged_, std::span<const uint8_t>(buffer, length))) return false;
        *transferred = length;
        return true;
    }

    bool SetOutputReport(const uint8_t* buffer, uint32_t length) override {
        return Deliverable() && bus_.Deliver(plugged_, std::span<const uint8_t>(buffer, length));
    }

    // Sticky: cancelled_ is never cleared, so it ends this handle's Reads and Writes for good.
    void Cancel() override {
        std::lock_guard lock(mutex_);
        cancelled_ = true;
        changed_.notify_all();
    }

    void MarkGone() {
        std::lock_guard lock(mutex_);
        gone_ = true;
        changed_.notify_all();
    }

    void Enqueue(std::span<const uint8_t> report) {
        std::lock_guard lock(mutex_);
        // Bounded queue. With the limit of 64, the 65th unread report evicts the oldest.
        if (queue_.size() >= kInputQueueLimit) queue_.pop_front();
        queue_.emplace_back(report.begin(), report.end());
        changed_.notify_all();
    }

private:
    bool Deliverable() {
        std::lock_guard lock(mutex_);
        return !cancelled_ && !gone_;
    }

    VirtualHidBus& bus_;
    std::shared_ptr<Interface> plugged_;
    HidOpenOptions options_;
    HidHandleInfo info_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::vector<uint8_t>> queue_;
    bool cancelled_ = false;
    bool gone_ = false;
};

VirtualHidBus& VirtualHidBus::Instance() {
    static VirtualHidBus bus;
    return bus;
}

void VirtualHidBus::Enable(bool on) { g_enabled = on; }
bool VirtualHidBus::IsEnabled() { return g_enabled; }

// PlugLocked has already released the bus mutex when it returns, so change events are set without
// holding it.
uint64_t VirtualHidBus::Plug(const VirtualHidInterface& info, IVirtualHidEndpoint* endpoint) {
    const uint64_t id = PlugLocked(info, endpoint);
    SignalChange();
    return id;
}

uint64_t VirtualHidBus::PlugLocked(const VirtualHidInterface& info, IVirtualHidEndpoint* endpoint) {
    auto plugged = std::make_shared<Interface>();
    plugged->info = info;
    plugged->endpoint = endpoint;
    // Parsing happens before the lock is taken. A failed parse leaves parsed empty, which gives a
    // single path and makes PushInput drop all input for this interface.
    plugged->parsed = HidReportDescriptor::Parse(info.reportDescriptor);
    std::lock_guard lock(mutex_);
    plugged->id = nextId_++;
    const size_t collections = plugged->parsed ? plugged->parsed->collections.size() : 1;
    for (size_t i = 0; i < collections; ++i) {
        std::string tags = Text::Format("vid_%04x&pid_%04x&mi_%02x", info.vendorId, info.productId,
                                        info.interfaceNumber);
        // Example: vendor 0x3a5c, product 0x0905, interface 1, second of two collections, id 7
        // gives "virtual:hid#vid_3a5c&pid_0905&mi_01&col02#7".
        if (collections > 1) tags += Text::Format("&col%02zx", i + 1);
        plugged->paths.push_back(std::string(kPathPrefix) + "hid#" + tags + "#" +
                                 std::to_string(plugged->id));
    }
    // nextId_ starts at 1 and only increases, so 0 is never a plugged id.
    interfaces_[plugged->id] = plugged;
    return plugged->id;
}

void VirtualHidBus::Unplug(uint64_t id) {
    if (UnplugLocked(id)) SignalChange();
}

bool VirtualHidBus::UnplugLocked(uint64_t id) {
    std::unique_lock lock(mutex_);
    auto it = interfaces_.find(id);
    if (it == interfaces_.end()) return false;
    std::shared_ptr<Interface> plugged = it->second;
    // Erasing first hides the paths from Open and Paths. The unplugged flag makes every new
    // Deliver refuse at once.
    interfaces_.erase(it);
    plugged->unplugged = true;
    for (Handle* handle : plugged->handles) handle->MarkGone();
    if (t_delivering != plugged.get()) {
        // The wait releases mutex_, so a Deliver running on another thread can take it to
        // decrement and notify.
        plugged->deliveriesDone.wait(lock, [&] { return plugged->deliveries == 0; });
    }
    return true;
}

void VirtualHidBus::AddChangeEvent(Event* event) {
    std::lock_guard lock(changeMutex_);
    changeEvents_.push_back(event);
}

void VirtualHidBus::RemoveChangeEvent(Event* event) {
    std::lock_guard lock(changeMutex_);
    changeEvents_.erase(std::remove(changeEvents_.begin(), changeEvents_.end(), event), changeEvents_.end());
}

// Sets events under changeMutex_, so RemoveChangeEvent cannot return while its event is still
// being set.
void VirtualHidBus::SignalChange() {
    std::lock_guard lock(changeMutex_);
    for (Event* event : changeEvents_) event->Set();
}

void VirtualHidBus::UnplugAll() {
    std::vector<uint64_t> ids;
    {
        std::lock_guard lock(mutex_);
        // Ids are copied under the lock because Unplug takes the bus mutex itself. An id unplugged
        // in the meantime is simply skipped by UnplugLocked.
        for (const auto& entry : interfaces_) ids.push_back(entry.first);
    }
    for (uint64_t id : ids) Unplug(id);
}

void VirtualHidBus::PushInput(uint64_t id, std::span<const uint8_t> report) {
    if (report.empty()) return;
    std::lock_guard lock(mutex_);
    auto it = interfaces_.find(id);
    if (it == interfaces_.end() || !it->second->parsed) return;
    const Interface& plugged = *it->second;
    const auto& collections = plugged.parsed->collections;
    uint32_t owner = 0;
    while (owner < collections.size() && !collections[owner].OwnsReportId(HidReportType::Input, report[0])) ++owner;
    if (owner == collections.size()) return;  // no collection sends this report
    for (Handle* handle : plugged.handles) {
        // Only handles opened with readAccess on the owning collection receive the report.
        if (handle->Info().collectionIndex == owner && handle->Options().readAccess) handle->Enqueue(report);
    }
}

std::vector<std::string> VirtualHidBus::Paths() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> paths;
    for (const auto& entry : interfaces_) {
        paths.insert(paths.end(), entry.second->paths.begin(), entry.second->paths.end());
    }
    return paths;
}

std::vector<std::string> VirtualHidBus::PathsOf(uint64_t id) const {
    std::lock_guard lock(mutex_);
    auto it = interfaces_.find(id);
    return it == interfaces_.end() ? std::vector<std::string>{} : it->second->paths;
}

size_t VirtualHidBus::OpenHandleCount(uint64_t id) const {
    std::lock_guard lock(mutex_);
    auto it = interfaces_.find(id);
    return it == interfaces_.end() ? 0 : it->second->handles.size();
}

bool VirtualHidBus::EnumeratePaths(std::vector<std::string>* paths) {
    *paths = Paths();
    // Always succeeds, even with nothing plugged.
    return true;
}

bool VirtualHidBus::OwnsPath(const std::string& path) const {
    // A prefix test only: any "virtual:" path belongs to this backend, whether or not it is still
    // plugged.
    return Text::StartsWithIgnoreCase(path, kPathPrefix);
}

std::unique_ptr<IHidHandle> VirtualHidBus::Open(const std::string& path, const HidOpenOptions& options) {
    std::lock_guard lock(mutex_);
    for (const auto& entry : interfaces_) {
        const std::shared_ptr<Interface>& plugged = entry.second;
        for (uint32_t collection = 0; collection < plugged->paths.size(); ++collection) {
            if (!Text::EqualsIgnoreCase(plugged->paths[collection], path)) continue;
            for (Handle* other : plugged->handles) {
                // Only handles on the same collection matter: two different collection paths of
                // one interface never block each other.
                if (other->Info().collectionIndex == collection && Conflicts(options, other->Options())) {
                    return nullptr;  // sharing violation
                }
            }
            auto handle = std::make_unique<Handle>(*this, plugged, collection, options);
            plugged->handles.push_back(handle.get());
            return handle;
        }
    }
    // Both an unknown path and a sharing violation give null.
    return nullptr;
}

void VirtualHidBus::Detach(Handle* handle) {
    std::lock_guard lock(mutex_);
    auto& handles = handle->Plugged()->handles;
    handles.erase(std::remove(handles.begin(), handles.end(), handle), handles.end());
}

bool VirtualHidBus::Deliver(const std::shared_ptr<Interface>& plugged, std::span<const uint8_t> report) {
    {
        std::lock_guard lock(mutex_);
        if (plugged->unplugged) return false;
        // The count is raised under the lock before the endpoint is called, so an Unplug that
        // starts now waits for this delivery.
        ++plugged->deliveries;
    }
    // The previous value is saved and restored, so an endpoint that writes to another virtual
    // interface from inside OnHostReport nests correctly.
    const Interface* outer = t_delivering;
    t_delivering = plugged.get();
    // The endpoint runs without the bus mutex, so it may call PushInput or Unplug itself. A null
    // endpoint accepts every report.
    const bool accepted = plugged->endpoint == nullptr || plugged->endpoint->OnHostReport(report);
    t_delivering = outer;
    std::lock_guard lock(mutex_);
    if (--plugged->deliveries == 0) plugged->deliveriesDone.notify_all();
    // A write fails if the interface was unplugged while the endpoint handled it, even if the
    // endpoint accepted it.
    return accepted && !plugged->unplugged;
}

}  // namespace p905
