// The supported HID interfaces, one row per interface of every product, and
// the two-stage matching the device detection uses: a pre-match on the
// numbers a path carries, then, once a probe has opened the path, the full
// match on attributes and capabilities that binds the path to a row.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "device/hid/DeviceKinds.h"
#include "platform/CriticalSection.h"

namespace p905 {

class CHidDevice;

// Interface roles.
inline constexpr uint8_t kRoleCommand = 0;
inline constexpr uint8_t kRoleEvent = 0xFF;

struct SupportedDeviceRow {
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    uint32_t interfaceNumber = 0;
    uint32_t collectionNumber = 0;  // 0: the interface has a single collection
    uint8_t kind = 0;
    uint8_t role = kRoleCommand;
    uint16_t usagePage = 0;
    uint16_t usage = 0;
    bool hasPartner = false;
    int partner = -1;               // the same interface of the product's other connection
    std::string path;               // of the bound interface; empty when unbound
    bool connected = false;
};

class SupportedDeviceTable {
public:
    // The product identities, kept in this one place.
    static constexpr uint16_t kVendorId = 0x3A5C;
    static constexpr uint16_t kMouseCableProductId = 0x0905;
    static constexpr uint16_t kMouseReceiverProductId = 0x0906;
    static constexpr uint16_t kKeyboardCableProductId = 0x0910;
    static constexpr uint16_t kKeyboardReceiverProductId = 0x0911;
    static constexpr uint16_t kMousePadProductId = 0x0920;
    static constexpr uint16_t kHeadsetProductId = 0x0930;

    SupportedDeviceTable();  // the supported products
    explicit SupportedDeviceTable(std::vector<SupportedDeviceRow> rows);

    // The unbound product rows: keyboard (cable, receiver), mouse (cable,
    // receiver), mouse pad, headset; command row before event row.
    static std::vector<SupportedDeviceRow> ProductRows();

    size_t Size() const;
    SupportedDeviceRow Row(size_t index) const;
    std::vector<SupportedDeviceRow> Rows() const;

    // Stage 1, before opening: the first unbound row whose vendor, product,
    // interface and collection equal the path's fields; -1 when none.
    int PreMatch(std::string_view path) const;
    // Stage 2, after opening: binds the first unbound row matching the
    // attributes' vendor and product, the path's interface and collection
    // and the capabilities' usage page and usage. The row index, or -1.
    int Bind(const std::string& path, uint16_t vendorId, uint16_t productId, uint16_t usagePage,
             uint16_t usage);
    // Stage 2 with the values of an open probe.
    int Bind(const std::string& path, const CHidDevice& probe);

    int RowOfPath(std::string_view path) const;  // the row bound to the path, or -1
    void Unbind(int index);                      // forgets the path; the row is free again
    void SetConnected(int index, bool connected);

private:
    mutable CriticalSection lock_;
    std::vector<SupportedDeviceRow> rows_;
};

}  // namespace p905
