/*
 * Parses a HID report descriptor into its top-level collections, with their button and value
 * capabilities and the bit length of each report, and reads bit fields out of reports. Parser
 * walks the items once. Global items update globals_, with a push/pop stack. Local items collect
 * usages into slots_. Each main item turns the collected usages into capabilities of the latest
 * top-level collection and then clears the locals. Bits are summed per collection, report type and
 * report ID, and Finish turns those sums into ID lists and byte lengths. Fixed limits make
 * malformed input fail with an error string.
 */
#include "device/hid/HidReportDescriptor.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace p905 {
namespace {

// Bounds on stack, nesting, usages, capabilities and report length; reaching any of them fails the
// parse.
constexpr size_t kMaxGlobalStack = 32;
constexpr size_t kMaxCollectionDepth = 64;
constexpr size_t kMaxUsageSlots = 1024;
constexpr size_t kMaxCaps = 4096;
// At the limit, 524,272 bits give (524,272+7)/8+1 = 65,535 bytes, exactly 0xFFFF.
constexpr uint32_t kMaxReportBits = (0xFFFFu - 1u) * 8u;  // byte length incl. the ID byte fits 16 bits

// The global item state. Push copies it whole and Pop restores it. Report size and count are
// stored as given and only bounded in Field.
struct Globals {
    uint32_t usagePage = 0;
    int32_t logicalMin = 0;
    int32_t logicalMax = 0;
    int32_t physicalMin = 0;
    int32_t physicalMax = 0;
    uint32_t reportSize = 0;
    uint32_t reportCount = 0;
    uint8_t reportId = 0;
};

// One usage or one usage range of the local state.
struct UsageSlot {
    bool extended = false;  // the 32-bit form carried its own usage page
    uint16_t page = 0;
    uint16_t min = 0;
    uint16_t max = 0;
};

// Reads a 1- or 2-byte item's data as signed: 0xFF with size 1 gives -1. Sizes 0 and 4 fall to the
// default, so an empty item gives 0 and a 4-byte item is reinterpreted as is.
int32_t SignExtend(uint32_t value, size_t size) {
    switch (size) {
        case 1: return static_cast<int8_t>(value & 0xFF);
        case 2: return static_cast<int16_t>(value & 0xFFFF);
        default: return static_cast<int32_t>(value);
    }
}

class Parser {
public:
    explicit Parser(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    // error is written only on failure and may be null. Finish runs only after a complete walk, so
    // a failed parse returns nothing partial.
    std::optional<HidDescriptorInfo> Run(std::string* error) {
        if (!Walk()) {
            if (error) *error = error_;
            return std::nullopt;
        }
        Finish();
        return std::move(info_);
    }

private:
    bool Fail(const char* why) {
        error_ = why;
        return false;
    }

    bool Walk() {
        if (bytes_.empty()) return Fail("empty descriptor");
        if (bytes_.size() > HidReportDescriptor::kMaxDescriptorBytes) return Fail("descriptor too long");
        size_t pos = 0;
        while (pos < bytes_.size()) {
            const uint8_t prefix = bytes_[pos++];
            if (prefix == 0xFE) {  // long item: size, tag, data; nothing we use
                // The two header bytes are checked before the size is read, so a descriptor ending
                // right after 0xFE fails instead of reading past its end.
                if (bytes_.size() - pos < 2) return Fail("truncated long item");
                const size_t size = bytes_[pos];
                pos += 2;
                if (bytes_.size() - pos < size) return Fail("truncated long item");
                pos += size;
                continue;
            }
            // The low two bits give the data size, with 3 meaning 4 bytes. For example, prefix
            // 0x75 has size 1, type 1 (global) and tag 7, which is Report Size.
            const size_t size = (prefix & 3) == 3 ? 4 : (prefix & 3);
            const uint8_t type = (prefix >> 2) & 3;
            const uint8_t tag = prefix >> 4;
            if (bytes_.size() - pos < size) return Fail("truncated item");
            uint32_t data = 0;
            // Item data is little-endian: bytes 0x34 0x12 after a 2-byte prefix give 0x1234.
            for (size_t i = 0; i < size; ++i) data |= static_cast<uint32_t>(bytes_[pos + i]) << (8 * i);
            pos += size;
            bool ok = true;
            switch (type) {
                case 0: ok = Main(tag, data); break;
                case 1: ok = Global(tag, data, size); break;
                case 2: ok = Local(tag, data, size); break;
                default: return Fail("reserved item type");
            }
            if (!ok) return false;
        }
        // Every collection must be closed and at least one must be opened, so a successful result
        // always has a collection that Field and Finish index into.
        if (depth_ != 0) return Fail("collection not closed");
        if (info_.collections.empty()) return Fail("no top-level collection");
        return true;
    }

    bool Global(uint8_t tag, uint32_t data, size_t size) {
        switch (tag) {
            case 0: globals_.usagePage = data & 0xFFFF; break;
            case 1: globals_.logicalMin = SignExtend(data, size); logicalMaxRaw_ = false; break;
            // The unsigned data is kept for Field. Logical Maximum 0xFF in one byte sign-extends
            // to -1; with a minimum of 0 before it, Field uses 255 instead. Setting the minimum
            // afterwards clears the flag, so this correction applies only when the maximum comes
            // last.
            case 2: globals_.logicalMax = SignExtend(data, size); logicalMaxUnsigned_ = data; logicalMaxRaw_ = true; break;
            case 3: globals_.physicalMin = SignExtend(data, size); break;
            case 4: globals_.physicalMax = SignExtend(data, size); break;
            case 7: globals_.reportSize = data; break;
            case 8:
                // A single Report ID item anywhere marks the whole descriptor as using IDs. The ID
                // stays in force for all later fields until changed or popped.
                if (data == 0 || data > 0xFF) return Fail("invalid report ID");
                globals_.reportId = static_cast<uint8_t>(data);
                info_.usesReportIds = true;
                break;
            case 9: globals_.reportCount = data; break;
            case 10:
                // Push and Pop must pair up and nest at most 32 deep.
                if (stack_.size() >= kMaxGlobalStack) return Fail("push stack overflow");
                stack_.push_back(globals_);
                break;
            case 11:
                if (stack_.empty()) return Fail("pop without push");
                globals_ = stack_.back();
                stack_.pop_back();
                break;
            default: break;  // unit, unit exponent, reserved: not needed
        }
        return true;
    }

    // A 4-byte usage carries its own page in the upper half. Shorter usages have page 0 and take
    // the global page in FillCommon.
    bool Local(uint8_t tag, uint32_t data, size_t size) {
        const bool extended = size == 4;
        const uint16_t page = static_cast<uint16_t>(data >> 16);
        const uint16_t id = static_cast<uint16_t>(data & 0xFFFF);
        switch (tag) {
            case 0:
                if (slots_.size() >= kMaxUsageSlots) return Fail("too many usages");
                slots_.push_back({extended, page, id, id});
                break;
            case 1:
                // A second Usage Minimum before its maximum replaces the first.
                pendingMin_ = UsageSlot{extended, page, id, id};
                break;
            case 2:
                // A Usage Maximum with no pending minimum is ignored. A maximum below the minimum
                // fails, and one equal to it gives a single-usage range.
                if (pendingMin_) {
                    if (id < pendingMin_->min) return Fail("usage maximum below minimum");
                    if (slots_.size() >= kMaxUsageSlots) return Fail("too many usages");
                    UsageSlot slot = *pendingMin_;
                    slot.max = id;
                    slots_.push_back(slot);
                    pendingMin_.reset();
                }
                break;
            default: break;  // designators, strings, delimiters
        }
        return true;
    }

    void ClearLocals() {
        slots_.clear();
        pendingMin_.reset();
    }

    bool Main(uint8_t tag, uint32_t flags) {
        bool ok = true;
        switch (tag) {
            case 0xA:  // Collection
                if (depth_ >= kMaxCollectionDepth) return Fail("collections nested too deep");
                // Only top-level collections become entries. Nested ones only raise depth_, so
                // their fields land in the enclosing top-level collection.
                if (depth_ == 0) {
                    HidCollectionInfo collection;
                    // The collection's usage is taken from the first Usage, or else from a pending
                    // Usage Minimum. With neither, only the global page is set.
                    const UsageSlot* first = !slots_.empty() ? &slots_.front() : (pendingMin_ ? &*pendingMin_ : nullptr);
                    if (first) {
                        collection.usagePage = first->extended ? first->page : static_cast<uint16_t>(globals_.usagePage);
                        collection.usage = first->min;
                    } else {
                        collection.usagePage = static_cast<uint16_t>(globals_.usagePage);
                    }
                    info_.collections.push_back(std::move(collection));
                }
                ++depth_;
                break;
            case 0xC:  // End Collection
                if (depth_ == 0) return Fail("end collection without collection");
                --depth_;
                break;
            case 0x8: ok = Field(HidReportType::Input, flags); break;
            case 0x9: ok = Field(HidReportType::Output, flags); break;
            case 0xB: ok = Field(HidReportType::Feature, flags); break;
            default: break;
        }
        // Locals are cleared after every main item, including Collection and End Collection, so
        // usages never carry over to the next item.
        ClearLocals();
        return ok;
    }

    bool Field(HidReportType type, uint32_t flags) {
        if (depth_ == 0) return Fail("main item outside a collection");
        const size_t tlc = info_.collections.size() - 1;
        const uint32_t size = globals_.reportSize;
        const uint32_t count = globals_.reportCount;
        // Checked by division first so that size*count cannot overflow 32 bits. For example, size
        // 8 allows at most 65,534 fields in one item.
        if (size > 0 && count > kMaxReportBits / size) return Fail("report too long");
        // Offsets restart at 0 for each collection, type and report ID. The ID byte is not part of
        // this count.
        uint32_t& bits = reportBits_[{tlc, static_cast<uint8_t>(type), globals_.reportId}];
        const uint32_t offset = bits;
        bits += size * count;
        if (bits > kMaxReportBits) return Fail("report too long");

        const bool constant = flags & 0x01;
        const bool variable = flags & 0x02;
        const bool hasNull = flags & 0x40;
        // Skipped fields still advance the bit count above. For example, 3 constant padding bits
        // after 5 buttons shift everything that follows by 3.
        if (constant || size == 0 || count == 0 || size > 32) return true;  // padding or not decodable
        // A pending minimum is folded into the slots here, so it is counted as the last usage.
        if (pendingMin_) {  // a minimum without a maximum: treat it as a single usage
            slots_.push_back(*pendingMin_);
            pendingMin_.reset();
        }
        if (slots_.empty()) return true;

        int32_t logicalMax = globals_.logicalMax;
        // A maximum below a non-negative minimum is read as unsigned; see Global.
        if (logicalMaxRaw_ && globals_.logicalMin >= 0 && logicalMax < globals_.logicalMin) {
            logicalMax = static_cast<int32_t>(logicalMaxUnsigned_ & 0x7FFFFFFF);  // written unsigned
        }
        HidCollectionInfo& collection = info_.collections[tlc];

        // Each usage slot of an array becomes one capability sharing the same bits and count.
        // arrayIndexBase numbers the slots one after another: usages 0xE0-0xE7 followed by 0x04
        // give bases 0 and 8.
        if (!variable) {  // array: each field holds an index into the usage list
            uint32_t base = 0;
            for (const UsageSlot& slot : slots_) {
                if (collection.buttonCaps.size() + collection.valueCaps.size() >= kMaxCaps) return Fail("too many capabilities");
                HidButtonCap cap;
                FillCommon(cap, type, slot, offset, size, count);
                cap.isArray = true;
                cap.isRange = slot.max != slot.min;
                cap.logicalMin = globals_.logicalMin;
                cap.logicalMax = logicalMax;
                cap.arrayIndexBase = base;
                base += static_cast<uint32_t>(slot.max - slot.min) + 1;
                collection.buttonCaps.push_back(cap);
            }
            return true;
        }

        // Variable fields are handed out to the usages in order; fields left
        // over when the usages run out belong to the last usage.
        uint32_t field = 0;
        // The loop stops once every field has a usage; any usages left over get no capability.
        for (size_t i = 0; i < slots_.size() && field < count; ++i) {
            if (collection.buttonCaps.size() + collection.valueCaps.size() >= kMaxCaps) return Fail("too many capabilities");
            UsageSlot slot = slots_[i];
            const uint32_t span = static_cast<uint32_t>(slot.max - slot.min) + 1;
            // Example with size 1, Usage Minimum 1, Usage Maximum 8 and Report Count 5: take =
            // min(8, 5) = 5 and max is trimmed to 5, giving one button range 1-5.
            uint32_t take = std::min(span, count - field);
            if (take < span) slot.max = static_cast<uint16_t>(slot.min + take - 1);
            // Example with usages X and Y, count 4 and size 8: X takes one field; Y, being last,
            // takes the remaining 3 in one capability with usageMin = usageMax = Y.
            if (i + 1 == slots_.size()) take = count - field;
            const uint32_t at = offset + field * size;
            // One-bit variable fields become button caps. Wider fields become value caps that also
            // carry the null flag and the physical range.
            if (size == 1) {
                HidButtonCap cap;
                FillCommon(cap, type, slot, at, size, take);
                cap.isRange = slot.max != slot.min;
                cap.logicalMin = globals_.logicalMin;
                cap.logicalMax = logicalMax;
                collection.buttonCaps.push_back(cap);
            } else {
                HidValueCap cap;
                FillCommon(cap, type, slot, at, size, take);
                cap.isRange = slot.max != slot.min;
                cap.hasNull = hasNull;
                cap.logicalMin = globals_.logicalMin;
                cap.logicalMax = logicalMax;
                cap.physicalMin = globals_.physicalMin;
                cap.physicalMax = globals_.physicalMax;
                collection.valueCaps.push_back(cap);
            }
            field += take;
        }
        return true;
    }

    template <typename Cap>
    void FillCommon(Cap& cap, HidReportType type, const UsageSlot& slot, uint32_t offset, uint32_t size,
                    uint32_t count) const {
        cap.reportType = type;
        cap.reportId = globals_.reportId;
        // Without its own page, a usage takes the global page in force at the main item, not the
        // one in force when the usage was read.
        cap.usagePage = slot.extended ? slot.page : static_cast<uint16_t>(globals_.usagePage);
        cap.usageMin = slot.min;
        cap.usageMax = slot.max;
        cap.bitOffset = offset;
        cap.reportSize = static_cast<uint16_t>(size);
        // The clamp matters for 1-bit fields, whose count may reach 524,272 under the bit limit.
        cap.reportCount = static_cast<uint16_t>(std::min<uint32_t>(count, 0xFFFF));
    }

    // The map iterates in key order, so each ID list ends up ascending and free of duplicates. For
    // example, 24 bits under ID 1 give (24+7)/8+1 = 4 bytes. The +1 is the ID byte and is added
    // even when no IDs are used. The longest report of a type sets the collection's byte length.
    void Finish() {
        for (const auto& [key, bits] : reportBits_) {
            const auto [tlc, type, reportId] = key;
            HidCollectionInfo& collection = info_.collections[tlc];
            const auto reportType = static_cast<HidReportType>(type);
            collection.reportSizes.push_back({reportType, reportId, bits});
            const auto length = static_cast<uint16_t>((bits + 7) / 8 + 1);
            std::vector<uint8_t>* ids = nullptr;
            uint16_t* byteLength = nullptr;
            switch (reportType) {
                case HidReportType::Input: ids = &collection.inputReportIds; byteLength = &collection.inputReportByteLength; break;
                case HidReportType::Output: ids = &collection.outputReportIds; byteLength = &collection.outputReportByteLength; break;
                case HidReportType::Feature: ids = &collection.featureReportIds; byteLength = &collection.featureReportByteLength; break;
            }
            ids->push_back(reportId);
            *byteLength = std::max(*byteLength, length);
        }
    }

    std::span<const uint8_t> bytes_;
    std::string error_;
    HidDescriptorInfo info_;
    Globals globals_;
    bool logicalMaxRaw_ = false;
    uint32_t logicalMaxUnsigned_ = 0;
    std::vector<Globals> stack_;
    std::vector<UsageSlot> slots_;
    std::optional<UsageSlot> pendingMin_;
    size_t depth_ = 0;
    std::map<std::tuple<size_t, uint8_t, uint8_t>, uint32_t> reportBits_;
};

}  // namespace

bool HidCollectionInfo::OwnsReportId(HidReportType type, uint8_t reportId) const {
    // Any type other than Input or Output is looked up among the feature IDs.
    const std::vector<uint8_t>& ids = type == HidReportType::Input    ? inputReportIds
                                      : type == HidReportType::Output ? outputReportIds
                                                                      : featureReportIds;
    return std::find(ids.begin(), ids.end(), reportId) != ids.end();
}

uint32_t HidCollectionInfo::ReportByteLength(HidReportType type, uint8_t reportId) const {
    for (const ReportSize& size : reportSizes) {
        // Uses the same length formula as Finish, and returns 0 when the collection has no such
        // report.
        if (size.type == type && size.reportId == reportId) return (size.bits + 7) / 8 + 1;
    }
    return 0;
}

std::optional<HidDescriptorInfo> HidReportDescriptor::Parse(std::span<const uint8_t> descriptor,
                                                            std::string* error) {
    return Parser(descriptor).Run(error);
}

// Gathers the needed bytes from the last one down to the first into 64 bits, then shifts by the
// start bit. Example: bitOffset 4 and 8 bits over bytes 0xAB 0xCD give 0xCDAB >> 4 = 0xCDA, masked
// to 0xDA.
bool HidReportDescriptor::ReadField(std::span<const uint8_t> data, uint32_t bitOffset, uint32_t bits,
                                    uint32_t* value) {
    if (bits == 0 || bits > 32) return false;
    // The end is computed in 64 bits so a large bitOffset cannot wrap. A field that runs past data
    // fails without touching *value.
    const uint64_t end = static_cast<uint64_t>(bitOffset) + bits;
    if ((end + 7) / 8 > data.size()) return false;
    uint64_t result = 0;
    const uint32_t firstByte = bitOffset / 8;
    const uint32_t lastByte = static_cast<uint32_t>((end - 1) / 8);
    for (uint32_t i = lastByte + 1; i-- > firstByte;) result = (result << 8) | data[i];
    result >>= bitOffset % 8;
    *value = static_cast<uint32_t>(bits == 32 ? result : result & ((uint64_t{1} << bits) - 1));
    return true;
}

}  // namespace p905
