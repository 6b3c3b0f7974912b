/*
 * Reads and writes the keyboard's parts of the profile document, "SystemStages" and
 * "CustomLightMode", through the type-tolerant JSON helpers. Each getter decodes from
 * profileDocument_ and refreshes the matching cached field, and each setter stores the cache and
 * then writes into the document, creating missing members on the way. The custom colours sit in
 * "LightColorInfo" as one array per group, indexed first by group and then by LED position.
 */
#include "profiles/CKeyboardProfiledata.h"

#include "profiles/JsonAccess.h"

namespace p905 {
namespace {

using A = JsonAccess;

void WriteColour(Json::Value& element, const CustomColour& colour) {
    RecordFields::Write(colour, kCustomColourFields, element);
}

// Accepts groups 0 to 4, since kCustomGroupCount is 5; -1 or 5 is refused.
bool IsCustomGroup(int32_t group) { return group >= 0 && group < CKeyboardProfiledata::kCustomGroupCount; }

}  // namespace

KeyboardSystemRecord CKeyboardProfiledata::GetKeyboardSystem() {
    keyboardSystem_ =
        RecordFields::Read<KeyboardSystemRecord>(A::Member(profileDocument_, "SystemStages"), kKeyboardSystemFields);
    return keyboardSystem_;
}

void CKeyboardProfiledata::SetKeyboardSystem(const KeyboardSystemRecord& record) {
    keyboardSystem_ = record;
    RecordFields::Write(record, kKeyboardSystemFields, A::MemberRef(profileDocument_, "SystemStages"));
}

std::vector<CustomColour> CKeyboardProfiledata::GetCustomColours(int32_t group, int32_t count) {
    std::vector<CustomColour> colours;
    // The limits are checked before any document access, so a bad group or count neither reads nor
    // pads the document; the cache is cleared to the empty list as well.
    if (!IsCustomGroup(group) || count <= 0 || count > kMaxCustomColours) {
        customColours_ = colours;
        return colours;
    }
    colours.reserve(static_cast<size_t>(count));
    for (int32_t j = 0; j < count; ++j) {
        const Json::Value& row = A::Element(
            A::Member(A::Member(profileDocument_, "CustomLightMode"), "LightColorInfo"), group);
        const Json::Value& element = A::Element(row, j);
        CustomColour colour;
        // For a short or missing row (say group 2 holds 10 colours and count is 12), the
        // default-built colour is written at positions 10 and 11 and returned for them.
        if (row.isNull() || element.isNull()) {
            Json::Value& info = A::MemberRef(A::MemberRef(profileDocument_, "CustomLightMode"), "LightColorInfo");
            // Both indexes stay below kMaxElements (group under 5, j under 256), so ElementRef
            // cannot return nullptr here.
            WriteColour(*A::ElementRef(*A::ElementRef(info, group), j), colour);
        } else {
            RecordFields::Read(element, kCustomColourFields, colour);
        }
        colours.push_back(colour);
    }
    customColours_ = colours;
    return colours;
}

void CKeyboardProfiledata::SetCustomColours(const std::vector<CustomColour>& colours, int32_t group) {
    customColours_ = colours;
    // The cache takes the list even when the write is refused; document colours past
    // colours.size() are left as they were.
    if (!IsCustomGroup(group) || colours.size() > static_cast<size_t>(kMaxCustomColours)) return;
    Json::Value& info = A::MemberRef(A::MemberRef(profileDocument_, "CustomLightMode"), "LightColorInfo");
    Json::Value& row = *A::ElementRef(info, group);
    for (size_t i = 0; i < colours.size(); ++i) WriteColour(*A::ElementRef(row, static_cast<int64_t>(i)), colours[i]);
}

int32_t CKeyboardProfiledata::GetCustomGroupIndex() {
    // I32Member gives 0 when "CustomLightMode" or its member is missing or not a number.
    customGroupIndex_ = A::I32Member(A::Member(profileDocument_, "CustomLightMode"), "CustomLightModeGroupIndex");
    return customGroupIndex_;
}

void CKeyboardProfiledata::SetCustomGroupIndex(int32_t index) {
    customGroupIndex_ = index;
    A::MemberRef(A::MemberRef(profileDocument_, "CustomLightMode"), "CustomLightModeGroupIndex") = index;
}

}  // namespace p905
