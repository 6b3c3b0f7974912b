/*
 * Reads and writes the colour picker's options as a JSON document. Load tries the user's file,
 * then the program's default copy, then the built-in presets, and writes whatever it settled on
 * back to the user's path. FromDocument copies the lists out of the document and keeps the whole
 * document as well. Document() later writes the current lists over that same document, so members
 * it does not know survive a save.
 */
#include "shell/ColourOptions.h"

#include <cstdio>
#include <cstdlib>

#include "platform/DebugOutput.h"
#include "platform/Folders.h"
#include "profiles/JsonDocument.h"
#include "profiles/ProfileFolders.h"
#include "ui/core/CPaintManagerUI.h"

namespace p905 {
namespace {

constexpr const char* kRoot = "coloroptioninfo";
constexpr const char* kPresets = "palletDialogcoloroption";
constexpr const char* kPresetIndex = "palletDialogcoloroption_selectitem";
constexpr const char* kCollected = "palletDialogcollectcoloroption";
constexpr const char* kCollectedIndex = "palletDialogcollectcoloroption_selectitem";

// The built-in presets: a hue circle, then greys.
constexpr std::array<uint32_t, ColourOptions::kCount> kBuiltInPresets = {
    0xFFFF0000, 0xFFFF4000, 0xFFFF8000, 0xFFFFC000, 0xFFFFFF00, 0xFF80FF00, 0xFF00FF00, 0xFF00FF80,
    0xFF00FFFF, 0xFF0080FF, 0xFF0000FF, 0xFF4000FF, 0xFF8000FF, 0xFFC000FF, 0xFFFF00FF, 0xFFFF0080,
    0xFFFFFFFF, 0xFFC0C0C0, 0xFF808080, 0xFF3D8BFF};

// Returns the fallback for anything that is not an in-range integer: 25 or -1 gives the fallback,
// and so does the string "3", because isInt is false for text.
int IndexOr(const Json::Value& value, int fallback) {
    if (!value.isInt()) return fallback;
    const int index = value.asInt();
    return index >= 0 && index < ColourOptions::kCount ? index : fallback;
}

}  // namespace

std::string ColourOptions::UserPath() {
    // Creating the folder chain here means every caller of UserPath can write to the path straight
    // away, even on a first run.
    const std::string folder = Folders::Join(Folders::LocalAppDataRoot(), ProfileFolders::kProductFolder);
    Folders::CreateFolderChain(folder);
    return Folders::Join(folder, kFileName);
}

std::string ColourOptions::DefaultPath() {
    return Folders::Join(Folders::Join(CPaintManagerUI::GetInstancePath(), "DefaultData"), kFileName);
}

// Nine bytes hold the eight hexadecimal digits and the terminator, so 0x12 is written as
// "00000012".
std::string ColourOptions::ColourText(uint32_t argb) {
    char text[9];
    std::snprintf(text, sizeof text, "%08X", argb);
    return text;
}

// The copy supplies the terminator that strtoul needs and a string_view lacks. Only the first 16
// characters are read, and strtoul stops at the first character that is not a hexadecimal digit,
// so "FF00zz" gives 0xFF00.
uint32_t ColourOptions::ParseColourText(std::string_view text) {
    const std::string copy(text.substr(0, 16));
    return static_cast<uint32_t>(std::strtoul(copy.c_str(), nullptr, 16));
}

ColourOptions ColourOptions::BuiltIn() {
    ColourOptions options;
    options.presets = kBuiltInPresets;
    return options;
}

// Indexing a const JSON value with a missing key yields a null value, so a document without the
// root object fails this test without throwing.
bool ColourOptions::IsOptionsDocument(const Json::Value& document) {
    return document.isObject() && document[kRoot].isObject();
}

// Missing or short arrays are read as if every absent entry were null, so each of the kCount
// places is still filled, with 0. This differs from Slot's default colour.
ColourOptions ColourOptions::FromDocument(const Json::Value& document) {
    ColourOptions options;
    options.document_ = document;
    const Json::Value& root = document[kRoot];
    const Json::Value& presets = root[kPresets];
    const Json::Value& collected = root[kCollected];
    for (int i = 0; i < kCount; ++i) {
        const auto at = static_cast<Json::ArrayIndex>(i);
        const Json::Value preset = presets.isArray() && at < presets.size() ? presets[at] : Json::Value();
        options.presets[static_cast<size_t>(i)] =
            preset.isObject() && preset["color"].isString() ? ParseColourText(preset["color"].asString()) : 0;
        const Json::Value slot = collected.isArray() && at < collected.size() ? collected[at] : Json::Value();
        Slot& s = options.collected[static_cast<size_t>(i)];
        s.colour = slot.isObject() && slot["color"].isString() ? ParseColourText(slot["color"].asString()) : 0;
        // A slot counts as filled only when "UserData" is exactly the string "1". A number 1 or
        // the text "true" leaves it empty.
        s.filled = slot.isObject() && slot["UserData"].isString() && slot["UserData"].asString() == "1";
    }
    // An absent or out-of-range selection falls back to kDefaultPreset and kDefaultCollected.
    options.selectedPreset = IndexOr(root[kPresetIndex], kDefaultPreset);
    options.selectedCollected = IndexOr(root[kCollectedIndex], kDefaultCollected);
    return options;
}

// A valid user file is returned as it stands and is not rewritten. Only the fallback paths save,
// so the next start reads the user's own copy.
ColourOptions ColourOptions::Load(const std::string& userPath, const std::string& defaultPath) {
    const Json::Value user = JsonDocument::LoadJsonDocument(userPath);
    if (IsOptionsDocument(user)) return FromDocument(user);
    const Json::Value fallback = JsonDocument::LoadJsonDocument(defaultPath);
    ColourOptions options = IsOptionsDocument(fallback) ? FromDocument(fallback) : BuiltIn();
    // The user's file starts again from the defaults.
    if (const Result saved = options.Save(userPath); !saved) {
        // A failed save is only logged, and the loaded options are still returned and usable.
        DebugOutput::Write("colour options not written: " + saved.message);
    }
    return options;
}

Json::Value ColourOptions::Document() const {
    // A root that is not an object is replaced, and both lists are rebuilt from scratch with
    // exactly kCount entries each. Any longer arrays in the loaded document are therefore cut to
    // kCount.
    Json::Value document = document_.isObject() ? document_ : Json::Value(Json::objectValue);
    Json::Value& root = document[kRoot];
    if (!root.isObject()) root = Json::Value(Json::objectValue);
    Json::Value presetList(Json::arrayValue);
    Json::Value collectedList(Json::arrayValue);
    for (int i = 0; i < kCount; ++i) {
        Json::Value preset(Json::objectValue);
        preset["color"] = ColourText(presets[static_cast<size_t>(i)]);
        presetList.append(preset);
        const Slot& s = collected[static_cast<size_t>(i)];
        Json::Value slot(Json::objectValue);
        slot["color"] = ColourText(s.colour);
        // The strings "1" and "0" match what FromDocument accepts, so a save followed by a load
        // keeps the filled flag.
        slot["UserData"] = s.filled ? "1" : "0";
        collectedList.append(slot);
    }
    root[kPresets] = presetList;
    root[kPresetIndex] = selectedPreset;
    root[kCollected] = collectedList;
    root[kCollectedIndex] = selectedCollected;
    return document;
}

Result ColourOptions::Save(const std::string& path) const {
    return JsonDocument::SaveJsonDocument(path, Document());
}

}  // namespace p905
