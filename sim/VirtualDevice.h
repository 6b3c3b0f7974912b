// A virtual product on the virtual HID bus: its firmware, and the USB
// interfaces it shows when plugged by cable or through its receiver. Host
// writes on the command interface go to the firmware; its replies come back
// as input reports once the report time has passed. The event interface
// carries the device's notifications.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "device/hid/VirtualHidBus.h"
#include "sim/DeferredQueue.h"
#include "sim/DeviceDescription.h"
#include "sim/DeviceFirmware.h"

namespace p905::sim {

enum class Connection : uint8_t { Cable, Receiver };

// Notification codes on the event interface.
inline constexpr uint16_t kNotifySettingsChanged = 0x0401;  // the host should read the settings again
inline constexpr uint16_t kNotifyProfilesChanged = 0x0402;  // the profile list changed on the device
inline constexpr uint16_t kNotifyKeyPressed = 0x0403;       // a key was pressed (reactive lighting)
inline constexpr uint16_t kNotifyProfileBase = 0x1000;      // + profile (low four bits)
inline constexpr uint16_t kNotifyProfileStageBase = 0x1100; // + stage << 4 + profile

class VirtualDevice {
public:
    // The device with its factory memory (DevicePresets::LoadFactoryDefaults).
    explicit VirtualDevice(DeviceDescription description);
    ~VirtualDevice();  // unplugs every interface
    VirtualDevice(const VirtualDevice&) = delete;
    VirtualDevice& operator=(const VirtualDevice&) = delete;

    DeviceFirmware& Firmware() { return firmware_; }
    const DeviceFirmware& Firmware() const { return firmware_; }
    const DeviceDescription& Description() const { return firmware_.Description(); }

    // Cable: the product's own USB identity. Receiver: the receiver's (false
    // when the product has none). False too when that connection is plugged.
    bool Plug(Connection connection);
    void Unplug(Connection connection);
    void UnplugAll();
    bool IsPlugged(Connection connection) const;

    // Bus paths of a plugged connection: the vendor command collection and
    // the notification collection (empty when absent or unplugged).
    std::string CommandPath(Connection connection) const;
    std::string EventPath(Connection connection) const;
    std::vector<std::string> Paths(Connection connection) const;

    // The radio link between the device and its receiver.
    void SetLinked(bool linked) { firmware_.SetLinked(linked); }
    bool IsLinked() const { return firmware_.IsLinked(); }

    // Sends a notification on every plugged event interface; through the
    // receiver only while linked. Returns how many interfaces it went out on.
    int Notify(uint16_t code);
    // The user pressed the profile button on the device: settings byte 0
    // changes, and the host is told. A profile the device does not have
    // changes nothing and sends nothing.
    int SwitchProfile(uint8_t profile);
    // The user pressed the DPI button: the active profile's stage byte
    // changes (mouse byte 12, keyboard byte 17), and the host is told.
    int SwitchDpiStage(uint8_t stage);
    int PressKey() { return Notify(kNotifyKeyPressed); }
    int RequestSync() { return Notify(kNotifySettingsChanged); }

    // Waits until every reply due has been handed to the bus.
    bool WaitIdle(uint32_t timeoutMs) { return deliveries_.WaitIdle(timeoutMs); }

private:
    class Endpoint : public IVirtualHidEndpoint {
    public:
        Endpoint(VirtualDevice& device, Connection connection, bool command)
            : device_(device), connection_(connection), command_(command) {}
        bool OnHostReport(std::span<const uint8_t> report) override {
            return device_.OnHostReport(connection_, command_, report);
        }

    private:
        VirtualDevice& device_;
        Connection connection_;
        bool command_;
    };

    struct Plugging {
        uint64_t commandId = 0;  // 0: not plugged
        uint64_t eventId = 0;
    };

    bool OnHostReport(Connection connection, bool command, std::span<const uint8_t> report);
    Plugging PluggingOf(Connection connection) const;
    static size_t Slot(Connection connection) { return connection == Connection::Cable ? 0 : 1; }

    VirtualHidBus& bus_;
    DeviceFirmware firmware_;
    std::array<Endpoint, 2> commandEndpoints_;
    std::array<Endpoint, 2> eventEndpoints_;
    mutable std::mutex mutex_;
    std::array<Plugging, 2> plugged_{};
    DeferredQueue deliveries_;
};

}  // namespace p905::sim
