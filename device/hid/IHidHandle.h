// One open HID interface as a backend provides it: what it is (attributes and
// report descriptor) and how reports move. CHidDevice adds the capabilities,
// the usage tables and the closing rules on top.
#pragma once

#include <cstdint>
#include <vector>

namespace p905 {

struct HidHandleInfo {
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    uint16_t versionNumber = 0;
    std::vector<uint8_t> reportDescriptor;
    uint32_t collectionIndex = 0;  // top-level collection of the descriptor, counted from 0
};

class IHidHandle {
public:
    virtual ~IHidHandle() = default;
    virtual const HidHandleInfo& Info() const = 0;

    // Waits for one input report of the handle's collection. buffer[0] is the
    // report ID (0 when the device uses none). reportLength is the length the
    // caller expects (the collection's input report length); the report is
    // copied zero-padded to it. False on time-out, cancel or a failed device,
    // with *transferred 0.
    virtual bool Read(uint8_t* buffer, uint32_t length, uint32_t* transferred, uint32_t timeoutMs) = 0;
    // Sends one output report (buffer[0] = report ID).
    virtual bool Write(const uint8_t* buffer, uint32_t length, uint32_t* transferred, uint32_t timeoutMs) = 0;
    // Sends one output report over the control pipe (HID SET_REPORT).
    virtual bool SetOutputReport(const uint8_t* buffer, uint32_t length) = 0;
    // Makes every Read or Write waiting now, and every later one, return false
    // promptly. Called from any thread; the handle is destroyed only after the
    // waiters have left it.
    virtual void Cancel() = 0;
};

}  // namespace p905
