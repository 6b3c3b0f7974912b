// The firmware of a virtual device: its memory and how it answers the vendor
// command protocol. Pure: a host report goes in, the outcome (the reply, if
// any, and what the transport should do) comes out. The bus wiring lives in
// VirtualDevice. Every member is safe to call from any thread.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "sim/CommandReport.h"
#include "sim/DeviceDescription.h"
#include "sim/Fault.h"
#include "sim/TrafficEntry.h"

namespace p905::sim {

enum class MemoryRegion : uint8_t {
    Info,        // 34-byte information block (codes 3, 4)
    Settings,    // settings memory, every profile's block (codes 5, 6)
    KeyBlock,    // key assignments, 3 bytes per key (codes 7, 9)
    KeyCodes,    // LED index of every key, 1 byte per key (code 27)
    KeyColours,  // per-key colour pages of 512 bytes (codes 10, 11)
    LightFrame,  // the frame the host streams (code 18)
    Macro,       // macro memory, capacity x 128 bytes (code 21)
    Recoil,      // recoil-pattern memory (code 23)
    Status,      // battery, power state and the like (code 26)
};
inline constexpr size_t kMemoryRegionCount = 9;

// What the transport does with one host report.
struct FirmwareOutcome {
    bool accepted = true;                // false: the host's write fails
    std::optional<CommandReport> reply;  // sent back on the command interface
    uint32_t replyDelayMs = 0;           // time the device takes before the reply is there
    bool unplug = false;                 // the device leaves the bus after this report
};

struct FirmwareCounters {
    uint64_t reports = 0;          // every report the host wrote, command or not
    uint64_t requests = 0;         // command requests (report ID 4)
    uint64_t replies = 0;
    uint64_t checksumErrors = 0;
    uint64_t outOfRange = 0;
    uint64_t unknownCommands = 0;
    uint64_t receiverAnswers = 0;  // requests the receiver answered with 0xAA
    uint64_t faultsApplied = 0;
    uint64_t startTransfers = 0;
    uint64_t endTransfers = 0;
    uint64_t streamPackets = 0;
    uint64_t hostLightControl = 0;
    uint64_t outputReports = 0;    // reports with another report ID (the headset's LED reports)
};

class DeviceFirmware {
public:
    explicit DeviceFirmware(DeviceDescription description);

    const DeviceDescription& Description() const { return description_; }

    // One report from the host (report[0] = report ID), arriving by cable or
    // through the receiver.
    FirmwareOutcome HandleHostReport(std::span<const uint8_t> report, Route route);

    // Memory, for presets and for tests. Read clamps to the region; Write
    // fails (false) when the bytes do not fit.
    size_t RegionSize(MemoryRegion region) const;
    std::vector<uint8_t> Read(MemoryRegion region, size_t offset = 0, size_t length = SIZE_MAX) const;
    bool Write(MemoryRegion region, size_t offset, std::span<const uint8_t> bytes);
    bool WriteByte(MemoryRegion region, size_t offset, uint8_t value);

    // The radio link behind the receiver: while it is down the receiver
    // answers every request with code 0xAA itself.
    void SetLinked(bool linked);
    bool IsLinked() const;

    // Time each report costs before its reply is there (1 ms: the USB
    // full-speed interval). A large value makes a slow device.
    void SetReportTime(uint32_t ms);
    uint32_t ReportTime() const;

    void InjectFault(const Fault& fault);
    void ClearFaults();
    size_t ArmedFaults() const;

    // Inspection.
    std::vector<TrafficEntry> Traffic() const;     // the last kTrafficLimit requests
    std::vector<Packet> Requests() const;          // their headers, in order
    void ClearTraffic();
    FirmwareCounters Counters() const;
    uint64_t CommandCount(uint8_t code) const;     // requests with that code that reached the device
    bool HostLightControlOn() const;               // the host has taken over the lighting (code 28)
    bool InTransfer() const;                       // between StartTransfer and EndTransfer
    std::vector<std::vector<uint8_t>> OutputReports() const;  // non-command reports, last kTrafficLimit

    // Headset LED reports decoded: colour of each of 13 LEDs per zone (byte 1 0x22 = zone 0, 0x44 = zone 1).
    static constexpr size_t kHeadsetLeds = 13;
    struct LedColour {
        uint8_t red = 0, green = 0, blue = 0;
        bool operator==(const LedColour&) const = default;
    };
    std::array<LedColour, kHeadsetLeds> HeadsetLeds(int zone) const;

    // Device-side state changes (buttons on the device, battery).
    uint8_t ActiveProfile() const;                 // settings byte 0
    void SetActiveProfile(uint8_t profile);
    void SetBattery(uint8_t level, uint8_t powerState);  // status bytes 0 and 1
    void SetPhoneType(uint8_t type);                      // status byte 5 (mouse pad)

    static constexpr size_t kTrafficLimit = 4096;

private:
    struct ArmedFault {
        Fault fault;
        uint32_t seen = 0;
        uint32_t hits = 0;
    };

    FaultKind TakeFault(uint8_t code);
    CommandReport Execute(const CommandReport& request);
    uint8_t ReadRegion(MemoryRegion region, const CommandReport& request, CommandReport& reply);
    uint8_t WriteRegion(MemoryRegion region, const CommandReport& request);
    void HandleOutputReport(std::span<const uint8_t> report);
    void Record(TrafficEntry entry);
    std::vector<uint8_t>& Region(MemoryRegion region) { return memory_[static_cast<size_t>(region)]; }
    const std::vector<uint8_t>& Region(MemoryRegion region) const {
        return memory_[static_cast<size_t>(region)];
    }

    const DeviceDescription description_;
    mutable std::mutex mutex_;
    std::array<std::vector<uint8_t>, kMemoryRegionCount> memory_;
    bool linked_ = true;
    uint32_t reportTimeMs_ = 1;
    bool hostLightControl_ = false;
    int openTransfers_ = 0;
    std::vector<ArmedFault> faults_;
    std::deque<TrafficEntry> traffic_;
    std::deque<std::vector<uint8_t>> outputReports_;
    uint64_t sequence_ = 0;
    FirmwareCounters counters_;
    std::array<uint64_t, 256> commandCounts_{};
    std::array<std::array<LedColour, kHeadsetLeds>, 2> headsetLeds_{};
};

}  // namespace p905::sim
