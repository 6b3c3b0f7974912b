/*
 * Runs a virtual product on the shared virtual HID bus. For each connection it plugs one or two
 * HID interfaces, routes the host's writes on the command interface to the firmware, and returns
 * the firmware's replies and the device's notifications as input reports. Each connection owns a
 * slot in plugged_ that holds the bus ids of its interfaces. mutex_ guards only those slots, and
 * bus calls that may wait on host writes are made outside it. Delayed replies go through
 * deliveries_, which the destructor stops before it unplugs.
 */
#include "sim/VirtualDevice.h"

#include "sim/DevicePresets.h"
#include "sim/ReportDescriptors.h"

namespace p905::sim {

namespace {

// Collection positions inside the interfaces (see ReportDescriptors).
constexpr size_t kEventCollection = 2;  // consumer control, third

}  // namespace

// The endpoints keep a reference to this device and live in fixed arrays, so the pointers handed
// to the bus keep their addresses for the device's whole life.
VirtualDevice::VirtualDevice(DeviceDescription description)
    : bus_(VirtualHidBus::Instance()),
      firmware_(std::move(description)),
      commandEndpoints_{Endpoint(*this, Connection::Cable, true), Endpoint(*this, Connection::Receiver, true)},
      eventEndpoints_{Endpoint(*this, Connection::Cable, false), Endpoint(*this, Connection::Receiver, false)} {
    DevicePresets::LoadFactoryDefaults(firmware_);
}

VirtualDevice::~VirtualDevice() {
    // Queued replies capture this, so the queue is stopped before the interfaces and the rest of
    // the device go away.
    deliveries_.Stop();
    UnplugAll();
}

bool VirtualDevice::Plug(Connection connection) {
    const auto& d = firmware_.Description();
    const uint16_t productId = connection == Connection::Cable ? d.cableProductId : d.receiverProductId;
    // A product id of 0 means the product has no such connection, for example no receiver.
    if (productId == 0) return false;
    std::lock_guard lock(mutex_);
    Plugging& plugging = plugged_[Slot(connection)];
    // A non-zero commandId means this connection is already plugged, so a second Plug returns
    // false without touching the bus.
    if (plugging.commandId != 0) return false;
    // The event interface is plugged first, and only for families that have one. The headset gets
    // just its command interface, numbered 3.
    if (ReportDescriptors::HasEventInterface(d.family)) {
        VirtualHidInterface events{kVendorId, productId, d.versionNumber, kEventInterfaceNumber,
                                   ReportDescriptors::EventInterface(d.family)};
        plugging.eventId = bus_.Plug(events, &eventEndpoints_[Slot(connection)]);
    }
    VirtualHidInterface commands{kVendorId, productId, d.versionNumber,
                                 ReportDescriptors::CommandInterfaceNumber(d.family),
                                 ReportDescriptors::CommandInterface(d.family)};
    plugging.commandId = bus_.Plug(commands, &commandEndpoints_[Slot(connection)]);
    return true;
}

void VirtualDevice::Unplug(Connection connection) {
    Plugging gone;
    {
        std::lock_guard lock(mutex_);
        // The slot is copied and cleared under the lock, so it already reads as unplugged while
        // the bus is told. A second Unplug finds zero ids and does nothing.
        gone = plugged_[Slot(connection)];
        plugged_[Slot(connection)] = Plugging{};
    }
    // Outside the lock: the bus waits for host writes still being delivered,
    // and those take the lock.
    if (gone.commandId != 0) bus_.Unplug(gone.commandId);
    if (gone.eventId != 0) bus_.Unplug(gone.eventId);
}

void VirtualDevice::UnplugAll() {
    Unplug(Connection::Cable);
    Unplug(Connection::Receiver);
}

// Every successful Plug sets commandId, so that id alone tells whether the connection is plugged.
bool VirtualDevice::IsPlugged(Connection connection) const { return PluggingOf(connection).commandId != 0; }

VirtualDevice::Plugging VirtualDevice::PluggingOf(Connection connection) const {
    std::lock_guard lock(mutex_);
    return plugged_[Slot(connection)];
}

std::string VirtualDevice::CommandPath(Connection connection) const {
    const Plugging plugging = PluggingOf(connection);
    if (plugging.commandId == 0) return {};
    const auto paths = bus_.PathsOf(plugging.commandId);
    return paths.empty() ? std::string{} : paths.back();  // the vendor collection comes last
}

std::string VirtualDevice::EventPath(Connection connection) const {
    const Plugging plugging = PluggingOf(connection);
    if (plugging.eventId == 0) return {};
    const auto paths = bus_.PathsOf(plugging.eventId);
    // Index 2 is the consumer control collection, which EventInterface writes third for every
    // family that has an event interface. Fewer paths give an empty string.
    return paths.size() > kEventCollection ? paths[kEventCollection] : std::string{};
}

std::vector<std::string> VirtualDevice::Paths(Connection connection) const {
    const Plugging plugging = PluggingOf(connection);
    std::vector<std::string> paths;
    // Event paths come first, then command paths. Interfaces that are not plugged (id 0) add
    // nothing.
    for (uint64_t id : {plugging.eventId, plugging.commandId}) {
        if (id == 0) continue;
        const auto some = bus_.PathsOf(id);
        paths.insert(paths.end(), some.begin(), some.end());
    }
    return paths;
}

bool VirtualDevice::OnHostReport(Connection connection, bool command, std::span<const uint8_t> report) {
    if (!command) return true;  // keyboard LED states and the like: nothing to do

    const Route route = connection == Connection::Cable ? Route::Cable : Route::Receiver;
    FirmwareOutcome outcome = firmware_.HandleHostReport(report, route);
    // The firmware can drop the connection in answer to a write. The slot is then cleared and the
    // host sees the write fail.
    if (outcome.unplug) {
        Unplug(connection);
        return false;
    }
    if (!outcome.accepted) return false;
    if (!outcome.reply) return true;

    // The id is read again after the firmware has run, because the connection may have changed
    // meanwhile. An id of 0 makes the write fail.
    const uint64_t id = PluggingOf(connection).commandId;
    if (id == 0) return false;
    // The reply is copied so that the delayed lambda owns its own bytes and the plugging id it was
    // meant for.
    const CommandReport reply = *outcome.reply;
    if (outcome.replyDelayMs == 0) {
        bus_.PushInput(id, reply.Bytes());
    } else {
        // An unplugged id is ignored by the bus, so a late reply cannot reach
        // a later plugging of the same device.
        deliveries_.Post(outcome.replyDelayMs, [this, id, reply] { bus_.PushInput(id, reply.Bytes()); });
    }
    return true;
}

int VirtualDevice::Notify(uint16_t code) {
    // The code goes low byte first. For example, 0x0401 becomes {3, 0x01, 0x04}, matching the
    // 16-bit consumer field of report 3.
    const std::array<uint8_t, 3> report = {kNotificationReportId, static_cast<uint8_t>(code & 0xFF),
                                           static_cast<uint8_t>(code >> 8)};
    int sent = 0;
    for (Connection connection : {Connection::Cable, Connection::Receiver}) {
        const uint64_t id = PluggingOf(connection).eventId;
        if (id == 0) continue;
        // The cable interface always gets the report. The receiver interface gets it only while
        // the radio link is up, so the result is 0, 1 or 2.
        if (connection == Connection::Receiver && !firmware_.IsLinked()) continue;
        bus_.PushInput(id, report);
        ++sent;
    }
    return sent;
}

int VirtualDevice::SwitchProfile(uint8_t profile) {
    // With three profiles, profile 2 gives code 0x1002, while profile 3 changes nothing and
    // returns 0.
    if (profile >= firmware_.Description().profileCount) return 0;  // the button has no such step
    firmware_.SetActiveProfile(profile);
    return Notify(static_cast<uint16_t>(kNotifyProfileBase | (profile & 0x0F)));
}

int VirtualDevice::SwitchDpiStage(uint8_t stage) {
    const uint8_t profile = firmware_.ActiveProfile();
    switch (firmware_.Description().family) {
        case DeviceFamily::Mouse:
            firmware_.WriteByte(MemoryRegion::Settings,
                                size_t{profile} * DevicePresets::kMouseSettingsStride + 12, stage);
            break;
        case DeviceFamily::Keyboard:
            firmware_.WriteByte(MemoryRegion::Settings,
                                size_t{profile} * DevicePresets::kKeyboardSettingsStride + 17, stage);
            break;
        default:
            break;
    }
    // Stage and profile take four bits each: stage 3 on profile 1 gives 0x1131. A stage above 15
    // is stored whole but folds to its low four bits in the code. Families other than mouse and
    // keyboard write nothing, yet still notify.
    return Notify(static_cast<uint16_t>(kNotifyProfileStageBase | ((stage & 0x0F) << 4) | (profile & 0x0F)));
}

}  // namespace p905::sim
