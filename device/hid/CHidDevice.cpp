/*
 * Wraps one HID handle opened through either a given backend or the one currently selected. Open
 * parses the report descriptor into per-type capability tables, report buffers and usage entries
 * before it publishes the handle, and Close cancels and waits before clearing them. Read, Write,
 * SetOutputReport, ParseInput and UsageTable enter through a counter under ioMutex_ that Close
 * drains, so I/O never meets a handle being released. Parsing and copying the usage tables also
 * take parseMutex_. Enumerate builds a path list that NextPath walks in order.
 */
#include "device/hid/CHidDevice.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "device/hid/HidBackendSelection.h"
#include "platform/DebugOutput.h"
#include "platform/Text.h"

namespace p905 {
namespace {

constexpr size_t kMaxUsageEntries = 4096;  // per report type; building stops when full

// Sign-extends a field of the given width when its logical minimum is negative; otherwise the raw
// bits are returned as they are. For example, 8 bits with raw 0xFF: sign 0x80, (0xFF ^ 0x80) -
// 0x80 = 0x7F - 0x80 = -1.
int32_t SignedField(uint32_t raw, uint32_t bits, int32_t logicalMin) {
    if (logicalMin >= 0 || bits >= 32) return static_cast<int32_t>(raw);
    const uint32_t sign = 1u << (bits - 1);
    return static_cast<int32_t>((raw ^ sign) - sign);
}

// Returns the first byte position where tag matches ignoring ASCII case, or npos when the tag is
// empty or longer than the text.
size_t FindIgnoreCase(std::string_view text, std::string_view tag) {
    if (tag.empty() || tag.size() > text.size()) return std::string_view::npos;
    for (size_t i = 0; i + tag.size() <= text.size(); ++i) {
        bool same = true;
        for (size_t j = 0; j < tag.size() && same; ++j) {
            same = std::tolower(static_cast<unsigned char>(text[i + j])) ==
                   std::tolower(static_cast<unsigned char>(tag[j]));
        }
        if (same) return i;
    }
    return std::string_view::npos;
}

// Returns a hex digit's value, or -1 for any other character.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

CHidDevice::CHidDevice() = default;

CHidDevice::CHidDevice(std::shared_ptr<IHidBackend> backend) : backend_(std::move(backend)) {}

CHidDevice::~CHidDevice() {
    Close();
    FreePathList();
}

// The selection is read on each call, so a device without its own backend follows whatever is
// current at that moment.
std::shared_ptr<IHidBackend> CHidDevice::Backend() const {
    return backend_ ? backend_ : HidBackendSelection::Current();
}

// The old list is dropped first, so a failed enumeration leaves no list and NextPath returns
// nullopt. Capacity doubles each time the list fills.
bool CHidDevice::Enumerate() {
    FreePathList();
    std::vector<std::string> found;
    if (!Backend()->EnumeratePaths(&found)) return false;
    pathCapacity_ = kInitialPathCapacity;
    paths_.reserve(pathCapacity_);
    for (std::string& path : found) {
        if (paths_.size() == pathCapacity_) {  // grow before the list would overflow
            pathCapacity_ *= 2;
            paths_.reserve(pathCapacity_);
        }
        paths_.push_back(std::move(path));
    }
    cursor_ = 0;
    hasList_ = true;
    return true;
}

// Returns the paths one by one in enumeration order, and nullopt after the last one or when there
// is no list.
std::optional<std::string> CHidDevice::NextPath() {
    if (!hasList_ || cursor_ >= paths_.size()) return std::nullopt;
    return paths_[cursor_++];
}

void CHidDevice::FreePathList() {
    paths_.clear();
    paths_.shrink_to_fit();
    pathCapacity_ = 0;
    cursor_ = 0;
    hasList_ = false;
}

// Any open handle is closed first. The path, counted in UTF-16 units plus a terminator, must fit
// kMaxPathUnits.
bool CHidDevice::Open(const std::string& path, bool readAccess, bool writeAccess, bool overlapped,
                      bool shareReadOnly) {
    Close();
    if (Text::ToUtf16(path).size() + 1 > kMaxPathUnits) {
        DebugOutput::Write("CHidDevice: path too long, not opened\n");
        return false;
    }
    const HidOpenOptions options{readAccess, writeAccess, overlapped, shareReadOnly};
    std::shared_ptr<IHidBackend> backend = Backend();
    std::unique_ptr<IHidHandle> handle = backend->Open(path, options);
    std::lock_guard lock(ioMutex_);
    devicePath_ = path;
    options_ = options;
    // The path and options are recorded even when the backend fails to open, so LoadCapabilities'
    // message can name the path.
    if (!handle) return false;
    // The tables are complete before the handle is published: no Read, Write
    // or parse is admitted until then.
    if (!LoadCapabilities(handle->Info())) {
        ForgetCapabilities();
        return false;
    }
    // openedBy_ keeps the backend alive as long as the handle it produced.
    handle_ = std::move(handle);
    openedBy_ = std::move(backend);
    return true;
}

// Fails if the descriptor does not parse or has no collection at the handle's index. Buffers 0, 1
// and 2 are sized for input, output and feature reports. The scratch list is reserved to the total
// input button fields, which bounds what DecodeButtons can collect.
bool CHidDevice::LoadCapabilities(const HidHandleInfo& info) {
    std::string why;
    std::optional<HidDescriptorInfo> parsed = HidReportDescriptor::Parse(info.reportDescriptor, &why);
    if (!parsed || info.collectionIndex >= parsed->collections.size()) {
        DebugOutput::Write("CHidDevice: no capabilities for " + devicePath_ + " (" +
                           (why.empty() ? std::string("no such collection") : why) + ")\n");
        return false;
    }
    vendorId_ = info.vendorId;
    productId_ = info.productId;
    versionNumber_ = info.versionNumber;
    caps_ = std::move(parsed->collections[info.collectionIndex]);
    reportBuffers_[0].assign(caps_.inputReportByteLength, 0);
    reportBuffers_[1].assign(caps_.outputReportByteLength, 0);
    reportBuffers_[2].assign(caps_.featureReportByteLength, 0);
    BuildUsageTable(HidReportType::Input);
    BuildUsageTable(HidReportType::Output);
    BuildUsageTable(HidReportType::Feature);
    size_t buttonFields = 0;
    for (const HidButtonCap& cap : caps_.buttonCaps) {
        if (cap.reportType == HidReportType::Input) buttonFields += cap.reportCount;
    }
    usageScratch_.clear();
    usageScratch_.reserve(buttonFields);
    // Hex numbers after "&mi_" and "&col" in the path, or 0 when the tag is absent.
    interfaceNumber_ = PathNumber(devicePath_, "&mi_");
    collectionNumber_ = PathNumber(devicePath_, "&col");
    return true;
}

// Adds one entry per button cap of this type, covering its whole usage range, then one entry per
// usage of each value cap. For example, value usages 0x30 to 0x32 give three entries with
// fieldIndex 0, 1 and 2. Adding stops at kMaxUsageEntries.
void CHidDevice::BuildUsageTable(HidReportType type) {
    std::vector<HidUsageEntry>& table = usageTables_[static_cast<int>(type)];
    table.clear();
    for (uint32_t i = 0; i < caps_.buttonCaps.size() && table.size() < kMaxUsageEntries; ++i) {
        const HidButtonCap& cap = caps_.buttonCaps[i];
        if (cap.reportType != type) continue;
        HidUsageEntry entry;
        entry.isButton = true;
        entry.usagePage = cap.usagePage;
        entry.reportId = cap.reportId;
        entry.usageFirst = cap.usageMin;
        entry.usageLast = cap.usageMax;
        entry.maxUsageListLength = cap.reportCount;
        entry.usageList.assign(entry.maxUsageListLength, 0);
        entry.capIndex = i;
        table.push_back(std::move(entry));
    }
    for (uint32_t i = 0; i < caps_.valueCaps.size(); ++i) {
        const HidValueCap& cap = caps_.valueCaps[i];
        if (cap.reportType != type) continue;
        for (uint32_t usage = cap.usageMin; usage <= cap.usageMax; ++usage) {
            if (table.size() >= kMaxUsageEntries) return;
            HidUsageEntry entry;
            entry.usagePage = cap.usagePage;
            entry.reportId = cap.reportId;
            entry.usageFirst = static_cast<uint16_t>(usage);
            entry.usageLast = static_cast<uint16_t>(usage);
            entry.capIndex = i;
            entry.fieldIndex = usage - cap.usageMin;
            table.push_back(std::move(entry));
        }
    }
}

// Returns every parsed table and identity field to empty; the handle itself is not touched.
void CHidDevice::ForgetCapabilities() {
    caps_ = HidCollectionInfo{};
    for (auto& buffer : reportBuffers_) buffer.clear();
    for (auto& table : usageTables_) table.clear();
    vendorId_ = productId_ = versionNumber_ = 0;
    interfaceNumber_ = collectionNumber_ = 0;
}

// Setting closing_ stops new I/O from being admitted, and Cancel wakes I/O already waiting. Once
// the in-flight count reaches zero, the handle is moved out and destroyed after the lock is
// released.
void CHidDevice::Close() {
    std::unique_ptr<IHidHandle> handle;
    std::shared_ptr<IHidBackend> backend;
    {
        std::unique_lock lock(ioMutex_);
        // A Close racing another one returns only once the handle is gone.
        ioIdle_.wait(lock, [&] { return !closing_; });
        // Reached after any concurrent Close has finished; with no handle there is nothing to do.
        if (!handle_) return;
        closing_ = true;
        handle_->Cancel();  // a waiting Read or Write returns false now
        ioIdle_.wait(lock, [&] { return ioInFlight_ == 0; });
        handle = std::move(handle_);
        backend = std::move(openedBy_);
        ForgetCapabilities();
        closing_ = false;
        ioIdle_.notify_all();
    }
    handle.reset();  // released before its backend
}

bool CHidDevice::IsOpen() const {
    std::lock_guard lock(ioMutex_);
    return handle_ != nullptr && !closing_;
}

// Counts an operation in flight like BeginIo but without an access check. Every true result must
// be paired with Leave.
bool CHidDevice::Admit() const {
    std::lock_guard lock(ioMutex_);
    if (!handle_ || closing_) return false;
    ++ioInFlight_;
    return true;
}

// The last operation to leave wakes a Close waiting for the count to reach zero.
void CHidDevice::Leave() const {
    std::lock_guard lock(ioMutex_);
    if (--ioInFlight_ == 0) ioIdle_.notify_all();
}

// Refuses I/O in a direction that was not requested at Open, as well as any I/O while closing or
// without a handle.
IHidHandle* CHidDevice::BeginIo(bool read) {
    std::lock_guard lock(ioMutex_);
    if (!handle_ || closing_) return nullptr;
    if (read ? !options_.readAccess : !options_.writeAccess) return nullptr;
    ++ioInFlight_;
    (read ? readPending_ : writePending_) = true;
    return handle_.get();
}

void CHidDevice::EndIo(bool read) {
    (read ? readPending_ : writePending_) = false;
    Leave();
}

// Reads exactly one input report. A buffer shorter than the report fails without I/O: a 64-byte
// buffer against a 65-byte report returns false. transferred is 0 on any failure.
bool CHidDevice::Read(uint8_t* buffer, uint32_t length, uint32_t* transferred, uint32_t timeoutMs) {
    uint32_t count = 0;
    bool ok = false;
    if (buffer != nullptr) {
        if (IHidHandle* handle = BeginIo(true)) {
            const uint32_t reportLength = caps_.inputReportByteLength;
            if (reportLength > 0 && length >= reportLength) {
                ok = handle->Read(buffer, reportLength, &count, timeoutMs);
            }
            EndIo(true);
        }
    }
    if (!ok) count = 0;
    if (transferred) *transferred = count;
    return ok;
}

// Also requires the first byte to be a report ID that this collection uses for output.
bool CHidDevice::Write(const uint8_t* buffer, uint32_t length, uint32_t* transferred, uint32_t timeoutMs) {
    uint32_t count = 0;
    bool ok = false;
    if (buffer != nullptr) {
        if (IHidHandle* handle = BeginIo(false)) {
            const uint32_t reportLength = caps_.outputReportByteLength;
            if (reportLength > 0 && length >= reportLength &&
                caps_.OwnsReportId(HidReportType::Output, buffer[0])) {
                ok = handle->Write(buffer, reportLength, &count, timeoutMs);
            }
            EndIo(false);
        }
    }
    if (!ok) count = 0;
    if (transferred) *transferred = count;
    return ok;
}

bool CHidDevice::SetOutputReport(const uint8_t* buffer, uint32_t length) {
    if (buffer == nullptr) return false;
    // Needs the write access asked for at Open, like Write.
    IHidHandle* handle = BeginIo(false);
    if (!handle) return false;
    // A set-report carries one report of the given ID, so it is as long as that
    // report (the headset's 17-byte LED reports share a collection with 64-byte ones).
    const uint32_t reportLength = caps_.ReportByteLength(HidReportType::Output, buffer[0]);
    bool ok = false;
    if (reportLength > 0 && length >= reportLength && caps_.OwnsReportId(HidReportType::Output, buffer[0])) {
        ok = handle->SetOutputReport(buffer, reportLength);
    }
    EndIo(false);
    return ok;
}

// report[0] is the report ID and the rest is data. Every input entry with that ID is marked
// updated and decoded. The first value that cannot be read stops the loop and returns false,
// leaving the entries before it already updated.
bool CHidDevice::ParseInput(const uint8_t* report, uint32_t length) {
    if (report == nullptr || length == 0 || !Admit()) return false;
    bool ok = true;
    {
        std::lock_guard parsing(parseMutex_);
        const uint8_t reportId = report[0];
        const std::span<const uint8_t> data(report + 1, length - 1);
        for (HidUsageEntry& entry : usageTables_[0]) {
            if (entry.reportId != reportId) continue;
            entry.updated = true;
            if (entry.isButton) {
                DecodeButtons(entry, data, reportId);
            } else if (!DecodeValue(entry, data)) {
                ok = false;
                break;
            }
        }
    }
    Leave();
    return ok;
}

// Returns a copy taken under the parse lock, or an empty table when the device is not open.
std::vector<HidUsageEntry> CHidDevice::UsageTable(HidReportType type) const {
    if (!Admit()) return {};
    std::vector<HidUsageEntry> copy;
    {
        std::lock_guard parsing(parseMutex_);
        copy = usageTables_[static_cast<int>(type)];
    }
    Leave();
    return copy;
}

// needed counts the report ID byte, hence data.size() + 1. For example, a 9-byte report leaves 8
// data bytes, and 8 + 1 meets needed = 9.
void CHidDevice::DecodeButtons(HidUsageEntry& entry, std::span<const uint8_t> data, uint8_t reportId) {
    std::fill(entry.usageList.begin(), entry.usageList.end(), 0);
    const uint32_t needed = caps_.ReportByteLength(HidReportType::Input, reportId);
    if (needed == 0 || data.size() + 1 < needed) {
        entry.status = HidStatus::InvalidReportLength;
        return;
    }
    // Every usage of the entry's page that is on in this report, then only
    // those of the entry's own range are kept.
    std::vector<uint16_t>& on = usageScratch_;  // sized at open: no allocation per report
    on.clear();
    for (const HidButtonCap& cap : caps_.buttonCaps) {
        if (cap.reportType != HidReportType::Input || cap.reportId != reportId || cap.usagePage != entry.usagePage) {
            continue;
        }
        for (uint32_t i = 0; i < cap.reportCount; ++i) {
            uint32_t raw = 0;
            // Non-array caps use one bit per usage. Usage is usageMin + i, capped at usageMax.
            if (!cap.isArray) {
                if (!HidReportDescriptor::ReadField(data, cap.bitOffset + i, 1, &raw) || raw == 0) continue;
                on.push_back(static_cast<uint16_t>(std::min<uint32_t>(cap.usageMin + i, cap.usageMax)));
                continue;
            }
            // Array fields hold an index. With logicalMin 0, arrayIndexBase 0 and usages 0x04 to
            // 0x65, raw 5 gives index 5 and usage 0x09.
            if (!HidReportDescriptor::ReadField(data, cap.bitOffset + i * cap.reportSize, cap.reportSize, &raw)) continue;
            const int64_t value = SignedField(raw, cap.reportSize, cap.logicalMin);
            if (value < cap.logicalMin || value > cap.logicalMax) continue;  // nothing pressed in this field
            const int64_t index = value - cap.logicalMin - cap.arrayIndexBase;
            if (index < 0 || index > cap.usageMax - cap.usageMin) continue;  // another usage group's index
            const auto usage = static_cast<uint16_t>(cap.usageMin + index);
            if (usage != 0) on.push_back(usage);
        }
    }
    // Keeps only usages in the entry's own range. The list was zero-filled, so unused slots read
    // 0, and more usages than slots gives BufferTooSmall.
    size_t count = 0;
    entry.status = HidStatus::Success;
    for (uint16_t usage : on) {
        if (usage < entry.usageFirst || usage > entry.usageLast) continue;
        if (count == entry.usageList.size()) {
            entry.status = HidStatus::BufferTooSmall;
            break;
        }
        entry.usageList[count++] = usage;
    }
}

// Returns false only when the field cannot be read; range problems set the status but return true.
// For example, logical 0 to 255, physical 0 to 1000 and raw 128 give 128 × 1000 / 255 = 501.
bool CHidDevice::DecodeValue(HidUsageEntry& entry, std::span<const uint8_t> data) {
    const HidValueCap& cap = caps_.valueCaps[entry.capIndex];
    const uint32_t needed = caps_.ReportByteLength(HidReportType::Input, entry.reportId);
    uint32_t raw = 0;
    if (needed == 0 || data.size() + 1 < needed ||
        !HidReportDescriptor::ReadField(data, cap.bitOffset + entry.fieldIndex * cap.reportSize, cap.reportSize, &raw)) {
        entry.status = HidStatus::InvalidReportLength;
        return false;
    }
    entry.rawValue = raw;
    entry.scaledValue = 0;
    // Scaling maps the logical range onto the physical one; a field without
    // a physical range uses its logical range as such.
    const int64_t value = SignedField(raw, cap.reportSize, cap.logicalMin);
    int64_t physicalMin = cap.physicalMin;
    int64_t physicalMax = cap.physicalMax;
    if (physicalMin == 0 && physicalMax == 0) {
        physicalMin = cap.logicalMin;
        physicalMax = cap.logicalMax;
    }
    if (cap.logicalMin >= cap.logicalMax || physicalMin >= physicalMax) {
        entry.status = HidStatus::BadLogPhyValues;
    } else if (value < cap.logicalMin || value > cap.logicalMax) {
        entry.status = cap.hasNull ? HidStatus::Null : HidStatus::ValueOutOfRange;
    } else {
        const int64_t offset = value - cap.logicalMin;
        const int64_t physicalSpan = physicalMax - physicalMin;
        const int64_t logicalSpan = static_cast<int64_t>(cap.logicalMax) - cap.logicalMin;
        // Both spans reach 2^32 at most; their product only fits 64 bits below 2^31 each.
        const int64_t scaled =
            offset <= INT32_MAX && physicalSpan <= INT32_MAX
                ? offset * physicalSpan / logicalSpan
                : static_cast<int64_t>(static_cast<long double>(offset) * physicalSpan / logicalSpan);
        entry.scaledValue = static_cast<int32_t>(scaled + physicalMin);
        entry.status = HidStatus::Success;
    }
    return true;
}

// Reads hex after the tag found case-insensitively, stopping at the first non-hex character. For
// example, "&MI_01&COL02" gives 1 for "&mi_" and 2 for "&col". A missing tag gives 0, and a
// leading '-' wraps through 0u - value.
uint32_t CHidDevice::PathNumber(std::string_view path, std::string_view tag) {
    const size_t at = FindIgnoreCase(path, tag);
    if (at == std::string_view::npos) return 0;
    size_t pos = at + tag.size();
    // Read like "%x": optional blanks, sign and "0x" before the digits.
    while (pos < path.size() && std::isspace(static_cast<unsigned char>(path[pos]))) ++pos;
    bool negative = false;
    if (pos < path.size() && (path[pos] == '+' || path[pos] == '-')) negative = path[pos++] == '-';
    if (pos + 2 < path.size() + 0 && path[pos] == '0' && (path[pos + 1] == 'x' || path[pos + 1] == 'X') &&
        HexDigit(path[pos + 2]) >= 0) {
        pos += 2;
    }
    uint32_t value = 0;
    for (; pos < path.size() && HexDigit(path[pos]) >= 0; ++pos) {
        value = (value << 4) | static_cast<uint32_t>(HexDigit(path[pos]));
    }
    return negative ? 0u - value : value;
}

// Keeps the low 16 bits of PathNumber's result.
uint16_t CHidDevice::PathField(std::string_view path, std::string_view tag) {
    return static_cast<uint16_t>(PathNumber(path, tag) & 0xFFFF);
}

}  // namespace p905
