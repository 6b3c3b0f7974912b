// The colour picker's two colour lists as its options file keeps them
// ("color_option_info.config" in the user's "P905-DAL" folder): twenty preset
// colours with the selected one, and twenty collected slots (a colour and
// whether the slot holds one) with the selected one. Colours are written as
// eight upper-case hexadecimal digits, alpha first.
//
// A user file that is missing, unreadable or not an options document is
// replaced by the program's default copy (written, styled, as the user's);
// without that copy the built-in defaults are used. Entries that are missing
// read as colour 0, a slot without "UserData" "1" as empty.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include <json/json.h>

#include "platform/Result.h"

namespace p905 {

class ColourOptions {
public:
    static constexpr const char* kFileName = "color_option_info.config";
    static constexpr int kCount = 20;
    static constexpr int kDefaultPreset = 4;
    static constexpr int kDefaultCollected = 0;

    struct Slot {
        uint32_t colour = 0xFFFFFFFFu;
        bool filled = false;
    };

    // The user's file and the program's default copy.
    static std::string UserPath();
    static std::string DefaultPath();

    static ColourOptions Load(const std::string& userPath, const std::string& defaultPath);
    // The document with the lists as they are now (other members of the
    // loaded document are kept).
    Json::Value Document() const;
    Result Save(const std::string& path) const;

    static std::string ColourText(uint32_t argb);
    // Base-16; text that is no number gives 0.
    static uint32_t ParseColourText(std::string_view text);

    std::array<uint32_t, kCount> presets{};
    int selectedPreset = kDefaultPreset;
    std::array<Slot, kCount> collected{};
    int selectedCollected = kDefaultCollected;

private:
    static ColourOptions BuiltIn();
    static bool IsOptionsDocument(const Json::Value& document);
    static ColourOptions FromDocument(const Json::Value& document);

    Json::Value document_{Json::objectValue};
};

}  // namespace p905
