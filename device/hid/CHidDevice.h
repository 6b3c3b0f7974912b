// One HID interface: lists the paths of the present interfaces, opens one by
// path, holds its attributes and capabilities, and moves reports in and out
// under a time-out that Close from another thread cuts short.
//
// A path carries "vid_XXXX", "pid_XXXX", "&mi_XX" and, on an interface with
// several top-level collections, "&colXX"; the rest belongs to the backend
// (hidraw or the virtual bus, see HidBackendSelection).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/hid/HidReportDescriptor.h"
#include "device/hid/IHidBackend.h"
#include "platform/Event.h"

namespace p905 {

// Outcome of decoding one usage, named after the HID parser's statuses.
enum class HidStatus : uint32_t {
    Success = 0,
    Null,                  // the value lies outside its logical range and the field has a null state
    InvalidReportLength,   // the report is shorter than its report ID's layout
    ValueOutOfRange,       // outside the logical range, no null state
    BadLogPhyValues,       // the logical or physical range is empty, nothing to scale
    BufferTooSmall,        // more usages are on than the usage list holds
};

// One entry of a usage table: one button capability, or one usage of a value capability.
struct HidUsageEntry {
    bool isButton = false;
    uint16_t usagePage = 0;
    HidStatus status = HidStatus::Success;
    uint8_t reportId = 0;
    uint16_t usageFirst = 0;
    uint16_t usageLast = 0;
    uint32_t maxUsageListLength = 0;      // buttons
    std::vector<uint16_t> usageList;       // buttons: usages that are on, 0-terminated when shorter
    uint32_t rawValue = 0;                 // values: the field's bits
    int32_t scaledValue = 0;               // values: scaled into the physical range
    bool updated = false;
    uint32_t capIndex = 0;                 // into the collection's button or value caps
    uint32_t fieldIndex = 0;               // values: field of a ranged capability
};

class CHidDevice {
public:
    static constexpr size_t kInitialPathCapacity = 8;
    static constexpr size_t kMaxPathUnits = 260;  // UTF-16 units, terminator included

    CHidDevice();  // uses the process-wide backend selection
    explicit CHidDevice(std::shared_ptr<IHidBackend> backend);
    ~CHidDevice();
    CHidDevice(const CHidDevice&) = delete;
    CHidDevice& operator=(const CHidDevice&) = delete;

    bool Enumerate();
    std::optional<std::string> NextPath();
    void FreePathList();
    size_t PathCapacity() const { return pathCapacity_; }

    bool Open(const std::string& path, bool readAccess, bool writeAccess, bool overlapped, bool shareReadOnly);
    void Close();  // may be called from another thread; wakes a waiting Read/Write
    bool IsOpen() const;

    // buffer[0] is the report ID. timeoutMs == kInfinite waits without limit.
    // The buffer must hold the interface's report length; that many bytes move.
    bool Read(uint8_t* buffer, uint32_t length, uint32_t* transferred, uint32_t timeoutMs);
    bool Write(const uint8_t* buffer, uint32_t length, uint32_t* transferred, uint32_t timeoutMs);
    bool SetOutputReport(const uint8_t* buffer, uint32_t length);

    // Decodes an input report into the input usage table: true unless reading
    // a value usage fails; false too when the interface is not open. Safe
    // against a Close on another thread, which waits for it.
    bool ParseInput(const uint8_t* report, uint32_t length);
    // Copies of the usage tables (empty when the interface is not open), taken
    // under the same guard as ParseInput.
    std::vector<HidUsageEntry> InputUsages() const { return UsageTable(HidReportType::Input); }
    std::vector<HidUsageEntry> OutputUsages() const { return UsageTable(HidReportType::Output); }
    std::vector<HidUsageEntry> FeatureUsages() const { return UsageTable(HidReportType::Feature); }
    const HidCollectionInfo& Capabilities() const { return caps_; }
    // The reusable report buffers, one per type, zeroed at open.
    std::vector<uint8_t>& InputReportBuffer() { return reportBuffers_[0]; }

    uint16_t VendorID() const { return vendorId_; }
    uint16_t ProductID() const { return productId_; }
    uint16_t VersionNumber() const { return versionNumber_; }
    uint16_t UsagePage() const { return caps_.usagePage; }
    uint16_t Usage() const { return caps_.usage; }
    uint16_t InputReportByteLength() const { return caps_.inputReportByteLength; }
    uint16_t OutputReportByteLength() const { return caps_.outputReportByteLength; }
    uint16_t FeatureReportByteLength() const { return caps_.featureReportByteLength; }
    uint32_t InterfaceNumber() const { return interfaceNumber_; }
    uint32_t CollectionNumber() const { return collectionNumber_; }
    const std::string& DevicePath() const { return devicePath_; }
    bool ReadPending() const { return readPending_; }
    bool WritePending() const { return writePending_; }

    // The 16-bit number behind a tag ("vid_", "pid_", "&mi_", "&col") found
    // case-insensitively, read as hexadecimal; 0 when the tag is absent.
    static uint16_t PathField(std::string_view path, std::string_view tag);
    // The same, as a 32-bit number (interface and collection numbers).
    static uint32_t PathNumber(std::string_view path, std::string_view tag);

private:
    std::shared_ptr<IHidBackend> Backend() const;
    bool LoadCapabilities(const HidHandleInfo& info);
    void ForgetCapabilities();
    void BuildUsageTable(HidReportType type);
    void DecodeButtons(HidUsageEntry& entry, std::span<const uint8_t> data, uint8_t reportId);
    bool DecodeValue(HidUsageEntry& entry, std::span<const uint8_t> data);
    std::vector<HidUsageEntry> UsageTable(HidReportType type) const;
    // Admits one Read or Write on the open handle; null when there is none.
    IHidHandle* BeginIo(bool read);
    void EndIo(bool read);
    // Admits one user of the tables of the open interface (Close waits for
    // it to leave); false when there is none.
    bool Admit() const;
    void Leave() const;

    std::shared_ptr<IHidBackend> backend_;  // null: the process-wide selection
    std::shared_ptr<IHidBackend> openedBy_;

    std::vector<std::string> paths_;
    size_t pathCapacity_ = 0;
    size_t cursor_ = 0;
    bool hasList_ = false;

    HidOpenOptions options_;
    std::string devicePath_;
    std::unique_ptr<IHidHandle> handle_;
    uint16_t vendorId_ = 0;
    uint16_t productId_ = 0;
    uint16_t versionNumber_ = 0;
    HidCollectionInfo caps_;
    uint32_t interfaceNumber_ = 0;
    uint32_t collectionNumber_ = 0;
    std::vector<uint8_t> reportBuffers_[3];
    std::vector<HidUsageEntry> usageTables_[3];
    std::vector<uint16_t> usageScratch_;  // usages that are on, while decoding one report

    // Close waits until every admitted Read, Write, parse and table copy has
    // left the handle and its tables.
    mutable std::mutex ioMutex_;
    mutable std::condition_variable ioIdle_;
    mutable int ioInFlight_ = 0;
    // Parses and table copies one at a time: they share the tables and the scratch list.
    mutable std::mutex parseMutex_;
    bool closing_ = false;
    std::atomic<bool> readPending_{false};
    std::atomic<bool> writePending_{false};
};

}  // namespace p905
