// Type-tolerant access to JSON values. The profile files are edited by people
// and programs outside ours, so a member may hold the wrong type: readers here
// take a missing or mistyped value as 0 / null, and writers replace a mistyped
// container by an empty one, instead of letting jsoncpp throw.
#pragma once

#include <cstdint>
#include <string>

#include <json/value.h>

namespace p905 {

class JsonAccess {
public:
    // No array of the program's documents comes near this length; an index
    // beyond it (taken from a hand-edited file) is never padded up to.
    static constexpr int64_t kMaxElements = 65536;

    // obj[name] when obj is an object holding it, else the null value.
    static const Json::Value& Member(const Json::Value& obj, const char* name);
    // arr[index] when arr is an array long enough, else the null value.
    static const Json::Value& Element(const Json::Value& arr, int64_t index);

    // Numbers as integers (fractions cut towards zero), booleans as 0/1,
    // anything else (null, text, containers, out-of-range numbers) as 0.
    static int64_t ToInt(const Json::Value& value);
    // Booleans as they are, numbers as "not zero", anything else false.
    static bool ToBool(const Json::Value& value);
    // Low 8 / 16 / 32 bits of ToInt.
    static uint8_t ToU8(const Json::Value& value) { return static_cast<uint8_t>(ToInt(value)); }
    static uint16_t ToU16(const Json::Value& value) { return static_cast<uint16_t>(ToInt(value)); }
    static int32_t ToI32(const Json::Value& value) {
        return static_cast<int32_t>(static_cast<uint32_t>(ToInt(value)));
    }

    static int64_t IntMember(const Json::Value& obj, const char* name) { return ToInt(Member(obj, name)); }
    static int32_t I32Member(const Json::Value& obj, const char* name) { return ToI32(Member(obj, name)); }
    // The text of a string member; empty for anything else.
    static std::string StringMember(const Json::Value& obj, const char* name);

    // Makes value an object (replacing anything else) and returns it.
    static Json::Value& AsObject(Json::Value& value);
    // Makes value an array (replacing anything else) and returns it.
    static Json::Value& AsArray(Json::Value& value);
    // The member, created when missing; the parent becomes an object first.
    static Json::Value& MemberRef(Json::Value& obj, const char* name);
    // The element, the array padded with nulls up to it; the parent becomes an
    // array first. A negative index or one of kMaxElements or more is not an
    // element: nullptr, and the parent is left as it was.
    static Json::Value* ElementRef(Json::Value& arr, int64_t index);
};

}  // namespace p905
