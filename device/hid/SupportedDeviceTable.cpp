/*
 * Holds the supported product interfaces, one row per expected top-level collection. Each row
 * lists vendor, product, interface, collection, usage page, usage and role, plus a path slot that
 * Bind fills when a matching interface appears and Unbind empties again. PreMatch picks a free row
 * from a path's tags alone, and Bind additionally checks the opened device's usage page and usage.
 * Every access holds lock_, and Row and Rows return copies, so callers keep no reference into the
 * shared vector.
 */
#include "device/hid/SupportedDeviceTable.h"

#include "device/hid/CHidDevice.h"
#include "platform/Text.h"

namespace p905 {
namespace {

constexpr uint16_t kVendorPage = 0xFF1C;
constexpr uint16_t kVendorUsage = 0x92;
constexpr uint16_t kConsumerPage = 0x000C;
constexpr uint16_t kConsumerControl = 0x0001;

// A vendor-defined command collection on interface 1 at the given collection number, unpartnered
// and with no path bound.
SupportedDeviceRow CommandRow(uint16_t productId, uint8_t kind, uint32_t collection) {
    return {SupportedDeviceTable::kVendorId, productId, 1, collection, kind, kRoleCommand,
            kVendorPage, kVendorUsage, false, -1, {}, false};
}

// A consumer control event collection, always interface 0, collection 3.
SupportedDeviceRow EventRow(uint16_t productId, uint8_t kind) {
    return {SupportedDeviceTable::kVendorId, productId, 0, 3, kind, kRoleEvent,
            kConsumerPage, kConsumerControl, false, -1, {}, false};
}

// Links both rows to each other. There is no bounds check, so a and b must be valid indexes.
void Partner(std::vector<SupportedDeviceRow>& rows, int a, int b) {
    rows[a].hasPartner = rows[b].hasPartner = true;
    rows[a].partner = b;
    rows[b].partner = a;
}

}  // namespace

std::vector<SupportedDeviceRow> SupportedDeviceTable::ProductRows() {
    std::vector<SupportedDeviceRow> rows = {
        CommandRow(kKeyboardCableProductId, kKindKeyboardCable, 4),        // 0
        EventRow(kKeyboardCableProductId, kKindKeyboardCable),             // 1
        CommandRow(kKeyboardReceiverProductId, kKindKeyboardReceiver, 4),  // 2
        EventRow(kKeyboardReceiverProductId, kKindKeyboardReceiver),       // 3
        CommandRow(kMouseCableProductId, kKindMouseCable, 2),              // 4
        EventRow(kMouseCableProductId, kKindMouseCable),                   // 5
        CommandRow(kMouseReceiverProductId, kKindMouseReceiver, 2),        // 6
        EventRow(kMouseReceiverProductId, kKindMouseReceiver),             // 7
        CommandRow(kMousePadProductId, kKindMousePad, 4),                  // 8
        EventRow(kMousePadProductId, kKindMousePad),                       // 9
        // The headset's single collection: no "&col" in its path.
        {kVendorId, kHeadsetProductId, 3, 0, kKindHeadset, kRoleCommand, kConsumerPage, kConsumerControl,
         false, -1, {}, false},                                            // 10
    };
    // These indexes depend on the row order above; inserting or reordering a row means updating
    // them.
    Partner(rows, 0, 2);  // keyboard: cable and receiver
    Partner(rows, 1, 3);
    Partner(rows, 4, 6);  // mouse: cable and receiver
    Partner(rows, 5, 7);
    return rows;
}

SupportedDeviceTable::SupportedDeviceTable() : rows_(ProductRows()) {}

// Takes any row set as given, including rows whose paths are already bound.
SupportedDeviceTable::SupportedDeviceTable(std::vector<SupportedDeviceRow> rows) : rows_(std::move(rows)) {}

size_t SupportedDeviceTable::Size() const {
    CriticalSection::Guard guard(lock_);
    return rows_.size();
}

SupportedDeviceRow SupportedDeviceTable::Row(size_t index) const {
    CriticalSection::Guard guard(lock_);
    // An index past the end yields a default row, not an error.
    return index < rows_.size() ? rows_[index] : SupportedDeviceRow{};
}

std::vector<SupportedDeviceRow> SupportedDeviceTable::Rows() const {
    CriticalSection::Guard guard(lock_);
    return rows_;
}

// The tags are read before the lock is taken. Only unbound rows match, and usage page and usage
// are ignored because the path does not carry them.
int SupportedDeviceTable::PreMatch(std::string_view path) const {
    const uint16_t vendorId = CHidDevice::PathField(path, "vid_");
    const uint16_t productId = CHidDevice::PathField(path, "pid_");
    const uint16_t interfaceNumber = CHidDevice::PathField(path, "&mi_");
    const uint16_t collectionNumber = CHidDevice::PathField(path, "&col");
    CriticalSection::Guard guard(lock_);
    for (size_t i = 0; i < rows_.size(); ++i) {
        const SupportedDeviceRow& row = rows_[i];
        if (row.path.empty() && row.vendorId == vendorId && row.productId == productId &&
            row.interfaceNumber == interfaceNumber && row.collectionNumber == collectionNumber) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Refuses a path that any row already holds, compared case-insensitively. Otherwise the first
// unbound row that matches all six fields takes the path, and its index is returned.
int SupportedDeviceTable::Bind(const std::string& path, uint16_t vendorId, uint16_t productId, uint16_t usagePage,
                               uint16_t usage) {
    if (path.empty()) return -1;
    const uint32_t interfaceNumber = CHidDevice::PathField(path, "&mi_");
    const uint32_t collectionNumber = CHidDevice::PathField(path, "&col");
    CriticalSection::Guard guard(lock_);
    for (const SupportedDeviceRow& row : rows_) {
        if (Text::EqualsIgnoreCase(row.path, path)) return -1;  // already bound to another row
    }
    for (size_t i = 0; i < rows_.size(); ++i) {
        SupportedDeviceRow& row = rows_[i];
        if (row.path.empty() && row.vendorId == vendorId && row.productId == productId &&
            row.interfaceNumber == interfaceNumber && row.collectionNumber == collectionNumber &&
            row.usagePage == usagePage && row.usage == usage) {
            row.path = path;
            return static_cast<int>(i);
        }
    }
    return -1;
}

int SupportedDeviceTable::Bind(const std::string& path, const CHidDevice& probe) {
    // A probe that is not open cannot supply usages, so it binds nothing.
    if (!probe.IsOpen()) return -1;
    return Bind(path, probe.VendorID(), probe.ProductID(), probe.UsagePage(), probe.Usage());
}

int SupportedDeviceTable::RowOfPath(std::string_view path) const {
    // An empty path would otherwise match the first unbound row, whose path is empty too.
    if (path.empty()) return -1;
    CriticalSection::Guard guard(lock_);
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (Text::EqualsIgnoreCase(rows_[i].path, path)) return static_cast<int>(i);
    }
    return -1;
}

// Clearing the path frees the row for PreMatch and Bind again. Out-of-range indexes, including -1
// from a failed Bind, are ignored.
void SupportedDeviceTable::Unbind(int index) {
    CriticalSection::Guard guard(lock_);
    if (index < 0 || static_cast<size_t>(index) >= rows_.size()) return;
    rows_[index].path.clear();
    rows_[index].connected = false;
}

// Changes only the flag; the bound path stays.
void SupportedDeviceTable::SetConnected(int index, bool connected) {
    CriticalSection::Guard guard(lock_);
    if (index < 0 || static_cast<size_t>(index) >= rows_.size()) return;
    rows_[index].connected = connected;
}

}  // namespace p905
