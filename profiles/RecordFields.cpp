/*
 * Converts between JSON objects and fixed-layout byte records using a field table. ReadBytes puts
 * each member's value into the record at the field's offset, and WriteBytes turns those bytes back
 * into integer members. Both skip any field whose bytes would run past the record's size.
 * Multi-byte integers use the little-endian helpers below, while assignment fields are written
 * most significant byte first.
 */
#include "profiles/RecordFields.h"

#include <cstring>

#include "profiles/JsonAccess.h"

namespace p905 {
namespace {

using A = JsonAccess;

// Writes the low bytes of value, least significant first; e.g. 0x1234 with 2 bytes gives 34 12.
void Store(uint8_t* at, uint32_t value, size_t bytes) {
    // Little-endian, as the records are laid out for the device.
    for (size_t i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// Reverses Store: the bytes 34 12 load as 0x1234.
uint32_t Load(const uint8_t* at, size_t bytes) {
    uint32_t value = 0;
    for (size_t i = 0; i < bytes; ++i) value |= static_cast<uint32_t>(at[i]) << (8 * i);
    return value;
}

}  // namespace

void RecordFields::ReadBytes(const Json::Value& object, Table fields, uint8_t* record, size_t size) {
    for (const Field& field : fields) {
        // A field that fits only partly is skipped whole; e.g. a kI32 at offset 6 in an 8-byte
        // record leaves those bytes unchanged.
        if (field.offset + SizeOf(field.type) > size) continue;
        const Json::Value& member = A::Member(object, field.key);
        uint8_t* at = record + field.offset;
        switch (field.type) {
            case Type::kU8: *at = A::ToU8(member); break;
            case Type::kFlag: *at = A::ToBool(member) ? 1 : 0; break;
            case Type::kU16: Store(at, A::ToU16(member), 2); break;
            case Type::kI32: Store(at, static_cast<uint32_t>(A::ToI32(member)), 4); break;
            case Type::kAssignment: {
                const uint32_t value = static_cast<uint32_t>(A::ToInt(member));
                // Most significant byte first: 0x0A0B0C gives 0A 0B 0C, and any bits above 23 are
                // dropped.
                at[0] = static_cast<uint8_t>(value >> 16);
                at[1] = static_cast<uint8_t>(value >> 8);
                at[2] = static_cast<uint8_t>(value);
                break;
            }
        }
    }
}

void RecordFields::WriteBytes(const uint8_t* record, size_t size, Table fields, Json::Value& object) {
    A::AsObject(object);
    for (const Field& field : fields) {
        // Read-only fields are filled by ReadBytes but never written back as members.
        if (field.access == Access::kReadOnly || field.offset + SizeOf(field.type) > size) continue;
        const uint8_t* at = record + field.offset;
        Json::Int value = 0;
        switch (field.type) {
            case Type::kU8:
            case Type::kFlag: value = *at; break;
            case Type::kU16: value = static_cast<Json::Int>(Load(at, 2)); break;
            // The cast through int32_t makes the bytes FF FF FF FF come back as -1 rather than
            // 4294967295.
            case Type::kI32: value = static_cast<Json::Int>(static_cast<int32_t>(Load(at, 4))); break;
            case Type::kAssignment: value = (at[0] << 16) | (at[1] << 8) | at[2]; break;
        }
        object[field.key] = value;
    }
}

}  // namespace p905
