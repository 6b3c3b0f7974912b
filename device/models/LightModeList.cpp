/*
 * Reads one light set of the mode list file into three parallel vectors, one entry per object in
 * the set, so a mode's name, visibility and device code share the same position.
 */
#include "device/models/LightModeList.h"

#include <algorithm>

#include "profiles/JsonDocument.h"

namespace p905 {

LightModeList LightModeList::Load(const std::string& path, int lightSetIndex) {
    LightModeList list;
    const Json::Value document = JsonDocument::LoadJsonDocument(path);
    const Json::Value& sets = document.isObject() ? document["DefaultLightName"] : Json::Value::nullSingleton();
    if (!sets.isArray() || lightSetIndex < 0 || static_cast<Json::ArrayIndex>(lightSetIndex) >= sets.size()) {
        return list;
    }
    const Json::Value& modes = sets[static_cast<Json::ArrayIndex>(lightSetIndex)];
    if (!modes.isArray()) return list;
    for (const Json::Value& mode : modes) {
        if (!mode.isObject()) continue;
        const Json::Value& code = mode["value"];
        const bool codeFits = code.isIntegral() && code.asLargestInt() >= 0 && code.asLargestInt() <= 0xFF;
        // names.size() is read before this mode's name is pushed, so it equals the mode's
        // position: a third object whose code is missing or not in 0-255 gets code 2.
        list.codes.push_back(static_cast<uint8_t>(codeFits ? code.asLargestInt() : list.names.size()));
        list.names.push_back(mode["LightName"].isString() ? mode["LightName"].asString() : std::string());
        list.visible.push_back(!mode["visible"].isBool() || mode["visible"].asBool());
    }
    return list;
}

}  // namespace p905
