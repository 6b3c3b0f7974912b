/*
 * Implements the tolerant readers and the creating writers. Readers return jsoncpp's shared null
 * value instead of adding members or throwing. Writers first turn the parent into an object or
 * array, so jsoncpp's subscript operators always meet the type they require.
 */
#include "profiles/JsonAccess.h"

#include <cmath>

namespace p905 {

const Json::Value& JsonAccess::Member(const Json::Value& obj, const char* name) {
    if (!obj.isObject()) return Json::Value::nullSingleton();
    // find looks the member up without adding it, which the non-const subscript would do.
    const Json::Value* found = obj.find(name, name + std::char_traits<char>::length(name));
    return found != nullptr ? *found : Json::Value::nullSingleton();
}

const Json::Value& JsonAccess::Element(const Json::Value& arr, int64_t index) {
    // The index is checked as int64 before it is narrowed to ArrayIndex, so -1 or 2^32 cannot wrap
    // onto a real element.
    if (!arr.isArray() || index < 0 || index >= static_cast<int64_t>(arr.size())) {
        return Json::Value::nullSingleton();
    }
    return arr[static_cast<Json::ArrayIndex>(index)];
}

int64_t JsonAccess::ToInt(const Json::Value& value) {
    switch (value.type()) {
        case Json::booleanValue:
            return value.asBool() ? 1 : 0;
        case Json::intValue:
            return value.asInt64();
        case Json::uintValue:
            return static_cast<int64_t>(value.asUInt64());
        case Json::realValue: {
            const double real = value.asDouble();
            // Only values that fit; the cast of anything else is undefined.
            if (!std::isfinite(real) || real <= -9.2e18 || real >= 9.2e18) return 0;
            return static_cast<int64_t>(real);
        }
        default:
            return 0;
    }
}

bool JsonAccess::ToBool(const Json::Value& value) {
    switch (value.type()) {
        case Json::booleanValue:
            return value.asBool();
        case Json::intValue:
        case Json::uintValue:
            return ToInt(value) != 0;
        case Json::realValue:
            // A fraction such as 0.4 is true here, even though ToInt would make it 0.
            return value.asDouble() != 0.0;
        default:
            return false;
    }
}

std::string JsonAccess::StringMember(const Json::Value& obj, const char* name) {
    const Json::Value& member = Member(obj, name);
    return member.isString() ? member.asString() : std::string();
}

Json::Value& JsonAccess::AsObject(Json::Value& value) {
    // Replacing discards the previous content: a string or array member becomes {}.
    if (!value.isObject()) value = Json::Value(Json::objectValue);
    return value;
}

Json::Value& JsonAccess::AsArray(Json::Value& value) {
    if (!value.isArray()) value = Json::Value(Json::arrayValue);
    return value;
}

Json::Value& JsonAccess::MemberRef(Json::Value& obj, const char* name) {
    return AsObject(obj)[name];
}

Json::Value* JsonAccess::ElementRef(Json::Value& arr, int64_t index) {
    // The check comes before AsArray, so a refused index leaves the parent untouched.
    if (index < 0 || index >= kMaxElements) return nullptr;
    AsArray(arr);
    // jsoncpp's array subscript pads with nulls up to the index: index 3 on [] gives four
    // elements.
    return &arr[static_cast<Json::ArrayIndex>(index)];
}

}  // namespace p905
