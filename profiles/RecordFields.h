// Field tables for the typed records: each record type is described once as a
// list of (JSON key, field type, offset in the record), and that one list
// drives both reading the record from its document group and writing it back.
// A field's type says how the JSON value becomes bytes: the low 8 or 16 bits,
// a 0/1 flag, a signed 32-bit value, or a three-byte assignment stored most
// significant byte first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

#include <json/value.h>

namespace p905 {

class RecordFields {
public:
    enum class Type : uint8_t {
        kU8,          // low 8 bits of the integer
        kFlag,        // read as a boolean (0/1), written as an integer
        kU16,         // low 16 bits, little-endian in the record
        kI32,         // 32-bit signed, little-endian in the record
        kAssignment,  // bits 16-23, 8-15, 0-7 of the integer as three bytes
    };
    enum class Access : uint8_t { kReadWrite, kReadOnly };

    struct Field {
        const char* key;
        Type type;
        size_t offset;
        Access access = Access::kReadWrite;
    };
    using Table = std::span<const Field>;

    // Fills the table's fields of the record from the object's members (a
    // missing or mistyped member reads as 0); other bytes are left as they are.
    template <typename Record>
    static void Read(const Json::Value& object, Table fields, Record& record) {
        static_assert(std::is_standard_layout_v<Record> && std::is_trivially_copyable_v<Record>);
        ReadBytes(object, fields, reinterpret_cast<uint8_t*>(&record), sizeof(Record));
    }
    template <typename Record>
    static Record Read(const Json::Value& object, Table fields) {
        Record record{};
        Read(object, fields, record);
        return record;
    }

    // Sets each writable field's member of the object (made an object first)
    // as a JSON integer; members not in the table stay.
    template <typename Record>
    static void Write(const Record& record, Table fields, Json::Value& object) {
        static_assert(std::is_standard_layout_v<Record> && std::is_trivially_copyable_v<Record>);
        WriteBytes(reinterpret_cast<const uint8_t*>(&record), sizeof(Record), fields, object);
    }
    // A new object holding exactly the table's writable fields.
    template <typename Record>
    static Json::Value ToObject(const Record& record, Table fields) {
        Json::Value object(Json::objectValue);
        Write(record, fields, object);
        return object;
    }

    // Bytes a field takes in a record.
    static constexpr size_t SizeOf(Type type) {
        switch (type) {
            case Type::kU16: return 2;
            case Type::kI32: return 4;
            case Type::kAssignment: return 3;
            default: return 1;
        }
    }
    // True when every field lies inside a record of the size.
    static constexpr bool Fits(Table fields, size_t recordSize) {
        for (const Field& field : fields) {
            if (field.offset + SizeOf(field.type) > recordSize) return false;
        }
        return true;
    }

private:
    static void ReadBytes(const Json::Value& object, Table fields, uint8_t* record, size_t size);
    static void WriteBytes(const uint8_t* record, size_t size, Table fields, Json::Value& object);
};

}  // namespace p905
