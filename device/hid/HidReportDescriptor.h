// Our own HID report-descriptor parser. It splits a descriptor into its
// top-level collections and gives each one what the transport needs: usage
// page and usage, the byte length of its input, output and feature reports
// (report ID byte included, also when the device uses no report IDs), the
// report IDs it owns, and the button and value capabilities with their bit
// positions, from which input reports are decoded.
//
// A descriptor that cannot be parsed soundly (truncated item, unbalanced
// collections, a stack over- or underflow, a report larger than 64 KiB,
// report ID 0, a main item outside every collection, ...) is refused as a
// whole: Parse returns no result and never reads outside the input.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace p905 {

enum class HidReportType : uint8_t { Input = 0, Output = 1, Feature = 2 };

// One group of 1-bit fields (variable) or of array fields (indexes into a
// usage list) inside one report.
struct HidButtonCap {
    HidReportType reportType = HidReportType::Input;
    uint8_t reportId = 0;
    uint16_t usagePage = 0;
    uint16_t usageMin = 0;      // the usage when not a range
    uint16_t usageMax = 0;      // equals usageMin when not a range
    bool isRange = false;
    bool isArray = false;
    uint32_t bitOffset = 0;     // of the first field, counted from the first data byte
    uint16_t reportSize = 0;    // bits per field
    uint16_t reportCount = 0;   // fields
    int32_t logicalMin = 0;     // arrays: the index value of the first usage of the item
    int32_t logicalMax = 0;
    uint32_t arrayIndexBase = 0;  // arrays: index of usageMin among the item's usages
};

// One value field, or a range of value fields (one usage each), or a usage
// with several fields (a value array; only its first field is decoded).
struct HidValueCap {
    HidReportType reportType = HidReportType::Input;
    uint8_t reportId = 0;
    uint16_t usagePage = 0;
    uint16_t usageMin = 0;
    uint16_t usageMax = 0;
    bool isRange = false;
    bool hasNull = false;
    uint32_t bitOffset = 0;
    uint16_t reportSize = 0;
    uint16_t reportCount = 0;
    int32_t logicalMin = 0;
    int32_t logicalMax = 0;
    int32_t physicalMin = 0;
    int32_t physicalMax = 0;
};

struct HidCollectionInfo {
    uint16_t usagePage = 0;
    uint16_t usage = 0;
    uint16_t inputReportByteLength = 0;    // 0 when the collection has no report of the type
    uint16_t outputReportByteLength = 0;
    uint16_t featureReportByteLength = 0;
    std::vector<uint8_t> inputReportIds;   // {0} when the device uses no report IDs
    std::vector<uint8_t> outputReportIds;
    std::vector<uint8_t> featureReportIds;
    std::vector<HidButtonCap> buttonCaps;  // every report type, in descriptor order
    std::vector<HidValueCap> valueCaps;

    bool OwnsReportId(HidReportType type, uint8_t reportId) const;
    // Byte length of one report of the type and ID, report ID byte included; 0 when unknown.
    uint32_t ReportByteLength(HidReportType type, uint8_t reportId) const;

    struct ReportSize {
        HidReportType type;
        uint8_t reportId;
        uint32_t bits;
    };
    std::vector<ReportSize> reportSizes;
};

struct HidDescriptorInfo {
    bool usesReportIds = false;
    std::vector<HidCollectionInfo> collections;  // top-level collections in descriptor order
};

class HidReportDescriptor {
public:
    static constexpr size_t kMaxDescriptorBytes = 4096;

    // Parses a whole descriptor. On refusal, *error (when given) says why.
    static std::optional<HidDescriptorInfo> Parse(std::span<const uint8_t> descriptor,
                                                  std::string* error = nullptr);

    // Reads `bits` bits (1..32) at `bitOffset` of the data part of a report
    // (the bytes after the report ID byte), little-endian as HID packs them.
    // False when the field does not lie inside `data`.
    static bool ReadField(std::span<const uint8_t> data, uint32_t bitOffset, uint32_t bits,
                          uint32_t* value);
};

}  // namespace p905
