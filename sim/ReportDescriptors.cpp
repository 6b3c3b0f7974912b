/*
 * Builds the HID report descriptors that the virtual devices present on their USB interfaces. A
 * private writer appends HID short items to a byte buffer and picks each item's data size from its
 * value. Per-collection helpers chain those items into one top-level application collection each,
 * under a fixed report ID. EventInterface and CommandInterface each create a fresh writer, call
 * the helpers for the device family in a set order, and take the bytes. VirtualDevice's path
 * lookups rely on that order: the consumer control collection comes third on the event interface,
 * and the vendor collection comes last on the command interface.
 */
#include "sim/ReportDescriptors.h"

#include <initializer_list>

namespace p905::sim {

namespace {

// Writes HID short items, choosing the smallest data size that holds the value.
class DescriptorWriter {
public:
    // Main items.
    DescriptorWriter& Input(uint8_t flags) { return Item(0x80, flags); }
    DescriptorWriter& Output(uint8_t flags) { return Item(0x90, flags); }
    DescriptorWriter& Collection(uint8_t type) { return Item(0xA0, type); }
    // End Collection is the only item here with no data: a lone byte whose size code is 0.
    DescriptorWriter& EndCollection() {
        bytes_.push_back(0xC0);
        return *this;
    }
    // Global items.
    DescriptorWriter& UsagePage(uint32_t page) { return Unsigned(0x04, page); }
    DescriptorWriter& LogicalMinimum(int32_t value) { return Signed(0x14, value); }
    DescriptorWriter& LogicalMaximum(int32_t value) { return Signed(0x24, value); }
    DescriptorWriter& ReportSize(uint32_t bits) { return Unsigned(0x74, bits); }
    // A report ID takes a uint8_t, so it always uses the one-byte form through Item.
    DescriptorWriter& ReportId(uint8_t id) { return Item(0x84, id); }
    DescriptorWriter& ReportCount(uint32_t count) { return Unsigned(0x94, count); }
    // Local items.
    DescriptorWriter& Usage(uint32_t usage) { return Unsigned(0x08, usage); }
    DescriptorWriter& UsageMinimum(uint32_t usage) { return Unsigned(0x18, usage); }
    DescriptorWriter& UsageMaximum(uint32_t usage) { return Unsigned(0x28, usage); }

    // Moves the buffer out. Each public function builds its own writer and takes from it once, at
    // the end.
    std::vector<uint8_t> Take() { return std::move(bytes_); }

private:
    // Always writes size code 1 and exactly one data byte, so it is used only for values typed as
    // uint8_t.
    DescriptorWriter& Item(uint8_t prefix, uint8_t value) {
        bytes_.push_back(static_cast<uint8_t>(prefix | 1));
        bytes_.push_back(value);
        return *this;
    }
    // The low two bits of the prefix hold the HID size code: 1 and 2 bytes are codes 1 and 2, and
    // 4 bytes is code 3. The data follows least significant byte first, so Usage(0x0238) gives
    // 0x0A, 0x38, 0x02.
    DescriptorWriter& Sized(uint8_t prefix, uint32_t raw, int size) {
        const uint8_t code = size == 1 ? 1 : size == 2 ? 2 : 3;
        bytes_.push_back(static_cast<uint8_t>(prefix | code));
        for (int i = 0; i < size; ++i) bytes_.push_back(static_cast<uint8_t>(raw >> (8 * i)));
        return *this;
    }
    DescriptorWriter& Unsigned(uint8_t prefix, uint32_t value) {
        // 255 fits one byte, 256 needs two, and 0x10000 needs four. Three-byte data does not exist
        // in HID, so anything above 0xFFFF goes straight to 4.
        return Sized(prefix, value, value <= 0xFF ? 1 : value <= 0xFFFF ? 2 : 4);
    }
    DescriptorWriter& Signed(uint8_t prefix, int32_t value) {
        // The width is chosen so that the sign bit survives. -32767 needs two bytes and is stored
        // as 0x01 0x80, the low bits of its two's complement. A logical maximum of 0xFFFF needs
        // four bytes (FF FF 00 00), because in two bytes it would read back as -1.
        const int size = (value >= -128 && value <= 127) ? 1 : (value >= -32768 && value <= 32767) ? 2 : 4;
        return Sized(prefix, static_cast<uint32_t>(value), size);
    }

    std::vector<uint8_t> bytes_;
};

// These are collection types and main-item flag bits. Bit 0 marks constant padding, bit 1 a
// variable rather than an array, and bit 2 a relative value, so 0x06 is a relative variable.
constexpr uint8_t kApplication = 0x01;
constexpr uint8_t kPhysical = 0x00;
constexpr uint8_t kDataArrayAbs = 0x00;
constexpr uint8_t kConstant = 0x01;
constexpr uint8_t kDataVarAbs = 0x02;
constexpr uint8_t kDataVarRel = 0x06;

constexpr uint32_t kGenericDesktop = 0x01;
constexpr uint32_t kKeyboardPage = 0x07;
constexpr uint32_t kLedPage = 0x08;
constexpr uint32_t kButtonPage = 0x09;
constexpr uint32_t kConsumerPage = 0x0C;
// This page number lies in the HID vendor-defined range 0xFF00 to 0xFFFF.
constexpr uint32_t kVendorPage = 0xFF1C;
constexpr uint32_t kVendorUsage = 0x92;

void Mouse(DescriptorWriter& d, uint8_t reportId) {
    // After the ID byte the input report holds 5 button bits plus 3 padding bits, 16-bit X and Y,
    // an 8-bit wheel and an 8-bit pan: 7 bytes. Global items persist, so the pan inherits size 8
    // and the range -127..127 from the wheel.
    d.UsagePage(kGenericDesktop).Usage(0x02).Collection(kApplication)  // Mouse
        .ReportId(reportId)
        .Usage(0x01).Collection(kPhysical)                               // Pointer
        .UsagePage(kButtonPage).UsageMinimum(1).UsageMaximum(5)
        .LogicalMinimum(0).LogicalMaximum(1).ReportSize(1).ReportCount(5).Input(kDataVarAbs)
        .ReportSize(3).ReportCount(1).Input(kConstant)
        .UsagePage(kGenericDesktop).Usage(0x30).Usage(0x31)             // X, Y
        .LogicalMinimum(-32767).LogicalMaximum(32767).ReportSize(16).ReportCount(2).Input(kDataVarRel)
        .Usage(0x38)                                                     // Wheel
        .LogicalMinimum(-127).LogicalMaximum(127).ReportSize(8).ReportCount(1).Input(kDataVarRel)
        .UsagePage(kConsumerPage).Usage(0x0238)                          // AC Pan
        .ReportCount(1).Input(kDataVarRel)
        .EndCollection()
        .EndCollection();
}

// Boot-style keyboard: modifier bits, a reserved byte, six key slots, LED output.
void Keyboard(DescriptorWriter& d, uint8_t reportId) {
    // The input report holds the modifier byte, the reserved byte and six key bytes: 8 bytes after
    // the ID. The output report is one LED byte (5 bits plus 3 padding), and it reuses the 0..1
    // range set for the modifiers.
    d.UsagePage(kGenericDesktop).Usage(0x06).Collection(kApplication)
        .ReportId(reportId)
        .UsagePage(kKeyboardPage).UsageMinimum(0xE0).UsageMaximum(0xE7)
        .LogicalMinimum(0).LogicalMaximum(1).ReportSize(1).ReportCount(8).Input(kDataVarAbs)
        .ReportSize(8).ReportCount(1).Input(kConstant)
        .UsagePage(kLedPage).UsageMinimum(1).UsageMaximum(5)
        .ReportSize(1).ReportCount(5).Output(kDataVarAbs)
        .ReportSize(3).ReportCount(1).Output(kConstant)
        .UsagePage(kKeyboardPage).UsageMinimum(0).UsageMaximum(0xFF)
        .LogicalMinimum(0).LogicalMaximum(0xFF).ReportSize(8).ReportCount(6).Input(kDataArrayAbs)
        .EndCollection();
}

// Every key as one bit (n-key rollover), for keys beyond the six slots.
void KeyboardBitmap(DescriptorWriter& d, uint8_t reportId) {
    // 0xA0 (160) one-bit fields cover usages 0 through 0x9F, which makes 20 bytes of input.
    d.UsagePage(kGenericDesktop).Usage(0x06).Collection(kApplication)
        .ReportId(reportId)
        .UsagePage(kKeyboardPage).UsageMinimum(0).UsageMaximum(0x9F)
        .LogicalMinimum(0).LogicalMaximum(1).ReportSize(1).ReportCount(0xA0).Input(kDataVarAbs)
        .EndCollection();
}

void SystemControl(DescriptorWriter& d, uint8_t reportId) {
    // Three bits plus five padding bits make one byte. The usage range stays on the Generic
    // Desktop page set just above.
    d.UsagePage(kGenericDesktop).Usage(0x80).Collection(kApplication)
        .ReportId(reportId)
        .UsageMinimum(0x81).UsageMaximum(0x83)                          // power down, sleep, wake up
        .LogicalMinimum(0).LogicalMaximum(1).ReportSize(1).ReportCount(3).Input(kDataVarAbs)
        .ReportSize(5).ReportCount(1).Input(kConstant)
        .EndCollection();
}

// Consumer control carrying one 16-bit usage: media keys, and the device's
// notification codes (0x0401 and up), which read the same as raw bytes 1-2.
void ConsumerControl(DescriptorWriter& d, uint8_t reportId) {
    // A single 16-bit array field makes the input report [ID, low byte, high byte]. That is the
    // three-byte layout VirtualDevice::Notify pushes.
    d.UsagePage(kConsumerPage).Usage(0x01).Collection(kApplication)
        .ReportId(reportId)
        .UsageMinimum(0).UsageMaximum(0xFFFF)
        .LogicalMinimum(0).LogicalMaximum(0xFFFF).ReportSize(16).ReportCount(1).Input(kDataArrayAbs)
        .EndCollection();
}

// The vendor command collection: report 4, 63 data bytes in and out.
void VendorCommands(DescriptorWriter& d) {
    // The logical range and report size are set again here rather than left to whatever collection
    // came before. The output reuses them, so each direction carries 63 bytes, 64 with the ID
    // byte.
    d.UsagePage(kVendorPage).Usage(kVendorUsage).Collection(kApplication)
        .ReportId(4)
        .Usage(0x01).LogicalMinimum(0).LogicalMaximum(0xFF).ReportSize(8).ReportCount(63).Input(kDataVarAbs)
        .Usage(0x02).ReportCount(63).Output(kDataVarAbs)
        .EndCollection();
}

}  // namespace

// Mouse gets the mouse collection, keyboard and pad get the keyboard one. In both cases system
// control and then consumer control follow, so notifications sit in the third collection. The
// headset gets an empty vector.
std::vector<uint8_t> ReportDescriptors::EventInterface(DeviceFamily family) {
    DescriptorWriter d;
    switch (family) {
        case DeviceFamily::Mouse:
            Mouse(d, 1);
            SystemControl(d, 2);
            ConsumerControl(d, kNotificationReportId);
            break;
        case DeviceFamily::Keyboard:
        case DeviceFamily::MousePad:
            Keyboard(d, 1);
            SystemControl(d, 2);
            ConsumerControl(d, kNotificationReportId);
            break;
        case DeviceFamily::Headset:
            break;
    }
    return d.Take();
}

std::vector<uint8_t> ReportDescriptors::CommandInterface(DeviceFamily family) {
    DescriptorWriter d;
    switch (family) {
        case DeviceFamily::Mouse:
            // On the mouse the keyboard uses report 5, which keeps it apart from the vendor report
            // 4 in the same interface.
            Keyboard(d, 5);  // keys a mouse button can be assigned to
            VendorCommands(d);
            break;
        case DeviceFamily::Keyboard:
        case DeviceFamily::MousePad:
            Mouse(d, 1);
            KeyboardBitmap(d, 2);
            ConsumerControl(d, 3);
            VendorCommands(d);
            break;
        case DeviceFamily::Headset:
            // Three volume bits plus five padding bits, with ReportSize 1 carried over, make one
            // byte. Reports 4 and the LED report share this one collection. LogicalMinimum 0
            // carries over, so only the maximum is set, and the LED output is 16 bytes at size 8.
            d.UsagePage(kConsumerPage).Usage(0x01).Collection(kApplication)
                .ReportId(1)
                .Usage(0xE9).Usage(0xEA).Usage(0xE2)                      // volume up, down, mute
                .LogicalMinimum(0).LogicalMaximum(1).ReportSize(1).ReportCount(3).Input(kDataVarAbs)
                .ReportCount(5).Input(kConstant)
                .ReportId(4)
                .UsagePage(kVendorPage)
                .Usage(0x01).LogicalMaximum(0xFF).ReportSize(8).ReportCount(63).Input(kDataVarAbs)
                .Usage(0x02).ReportCount(63).Output(kDataVarAbs)
                .ReportId(kHeadsetLedReportId)
                .Usage(0x03).ReportCount(16).Output(kDataVarAbs)
                .EndCollection();
            break;
    }
    return d.Take();
}

uint8_t ReportDescriptors::CommandInterfaceNumber(DeviceFamily family) {
    // Interface 3 for the headset, 1 for every other family.
    return family == DeviceFamily::Headset ? 3 : 1;
}

bool ReportDescriptors::HasEventInterface(DeviceFamily family) {
    return family != DeviceFamily::Headset;
}

}  // namespace p905::sim
