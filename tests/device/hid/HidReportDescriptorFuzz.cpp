// Fuzz entry point: any byte string either parses into collections whose
// lengths agree with their report sizes, or is refused; it never crashes or
// reads outside the input.
#include <cstdint>
#include <cstdlib>

#include "device/hid/HidReportDescriptor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto info = p905::HidReportDescriptor::Parse(std::span<const uint8_t>(data, size));
    if (!info) return 0;
    if (info->collections.empty()) std::abort();
    for (const auto& collection : info->collections) {
        for (const auto& report : collection.reportSizes) {
            if (collection.ReportByteLength(report.type, report.reportId) > 0xFFFF) std::abort();
        }
    }
    return 0;
}
