// Macro and pattern files for the download tests, written as the editor and
// the recoil editor leave them (or as a hand-edited file may be).
#pragma once

#include <json/value.h>

#include <string>
#include <vector>

#include "macros/MacroIndex.h"
#include "profiles/JsonDocument.h"

namespace p905::test {

// n events alternating "down"/"up" of button `button`, each with delay `delay`.
inline Json::Value EventList(size_t count, int type = 1, int button = 4, const std::string& delay = "300") {
    Json::Value events(Json::arrayValue);
    for (size_t i = 0; i < count; ++i) {
        Json::Value event(Json::objectValue);
        event["Action"] = i % 2 == 0 ? "down" : "up";
        event["Button"] = button;
        event["Type"] = type;
        event["Delay"] = delay;
        events.append(event);
    }
    return events;
}

inline void WriteEventFile(const std::string& path, const Json::Value& events) {
    Json::Value document(Json::objectValue);
    document["Events"] = events;
    document["Version"] = 64;
    (void)JsonDocument::SaveJsonDocument(path, document);
}

// Appends a macro named after its Guid to "macro.config" with its action file
// (no file when events is null).
inline void AddMacro(const std::string& folder, const std::string& guid, const Json::Value& events) {
    (void)MacroIndex::AppendIndexEntry(folder, guid, guid);
    if (!events.isNull()) WriteEventFile(folder + guid + ".mac", events);
}

}  // namespace p905::test
