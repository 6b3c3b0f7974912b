// The background the user chose, kept in "main.ini" in the user data folder
// (section "SKINIMAGE"): "FLAGS" 1 with "IMAGE" for an image, 0 for the
// skin's own background, 2 with "COLOR" (#AARRGGBB) for a plain colour.
// Read back at start, so that a chosen background lasts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/Result.h"
#include "shell/SkinChangedParam.h"

namespace p905 {

class SkinChoice {
public:
    static constexpr const char* kFileName = "main.ini";
    static constexpr const char* kSection = "SKINIMAGE";
    static constexpr const char* kDefaultImage = "common/background.png";

    // <local application data>/P905-DAL/main.ini
    static std::string FilePath();
    // FLAGS = 1 (a chosen image) or 0 (the default restored), and IMAGE.
    static Result SaveImage(const std::string& image, bool chosen);
    static Result SaveColour(uint32_t argb);
    // The stored choice; nothing for the skin's own background, a missing
    // or unreadable file, or values that make no sense.
    static std::optional<SkinChangedParam> Load();
};

}  // namespace p905
