#include "profiles/CKeyboardProfiledata.h"

#include "profiles/JsonAccess.h"

namespace p905 {
namespace {

using A = JsonAccess;

void WriteColour(Json::Value& element, const CustomColour& colour) {
    A::AsObject(element);
    element["Red"] = colour.red;
    element["Green"] = colour.green;
    element["Blue"] = colour.blue;
    element["Alpha"] = colour.alpha;
}

bool IsCustomGroup(int32_t group) { return group >= 0 && group < CKeyboardProfiledata::kCustomGroupCount; }

}  // namespace

KeyboardSystemRecord CKeyboardProfiledata::GetKeyboardSystem() {
    const Json::Value& system = A::Member(profileDocument_, "SystemStages");
    KeyboardSystemRecord record;
    record.repeat = A::U16Member(system, "Repeat");
    record.repeatDelay = A::U16Member(system, "RepeatDelay");
    record.key6Flag = A::U16Member(system, "Key6Flag");
    record.pollingRate = A::U16Member(system, "PollingRate");
    record.wFlag = A::U16Member(system, "WFlag");
    record.winFlag = A::U16Member(system, "WinFlag");
    keyboardSystem_ = record;
    return record;
}

void CKeyboardProfiledata::SetKeyboardSystem(const KeyboardSystemRecord& record) {
    keyboardSystem_ = record;
    Json::Value& system = A::AsObject(A::MemberRef(profileDocument_, "SystemStages"));
    system["Repeat"] = static_cast<int>(record.repeat);
    system["RepeatDelay"] = static_cast<int>(record.repeatDelay);
    system["Key6Flag"] = static_cast<int>(record.key6Flag);
    system["PollingRate"] = static_cast<int>(record.pollingRate);
    system["WFlag"] = static_cast<int>(record.wFlag);
    system["WinFlag"] = static_cast<int>(record.winFlag);
}

std::vector<CustomColour> CKeyboardProfiledata::GetCustomColours(int32_t group, int32_t count) {
    std::vector<CustomColour> colours;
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
        if (row.isNull() || element.isNull()) {
            Json::Value& info = A::MemberRef(A::MemberRef(profileDocument_, "CustomLightMode"), "LightColorInfo");
            WriteColour(*A::ElementRef(*A::ElementRef(info, group), j), colour);
        } else {
            colour.red = A::U8Member(element, "Red");
            colour.green = A::U8Member(element, "Green");
            colour.blue = A::U8Member(element, "Blue");
            colour.alpha = A::U8Member(element, "Alpha");
        }
        colours.push_back(colour);
    }
    customColours_ = colours;
    return colours;
}

void CKeyboardProfiledata::SetCustomColours(const std::vector<CustomColour>& colours, int32_t group) {
    customColours_ = colours;
    if (!IsCustomGroup(group) || colours.size() > static_cast<size_t>(kMaxCustomColours)) return;
    Json::Value& info = A::MemberRef(A::MemberRef(profileDocument_, "CustomLightMode"), "LightColorInfo");
    Json::Value& row = *A::ElementRef(info, group);
    for (size_t i = 0; i < colours.size(); ++i) WriteColour(*A::ElementRef(row, static_cast<int64_t>(i)), colours[i]);
}

int32_t CKeyboardProfiledata::GetCustomGroupIndex() {
    customGroupIndex_ = A::I32Member(A::Member(profileDocument_, "CustomLightMode"), "CustomLightModeGroupIndex");
    return customGroupIndex_;
}

void CKeyboardProfiledata::SetCustomGroupIndex(int32_t index) {
    customGroupIndex_ = index;
    A::MemberRef(A::MemberRef(profileDocument_, "CustomLightMode"), "CustomLightModeGroupIndex") = index;
}

}  // namespace p905
