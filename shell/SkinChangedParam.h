// What a skin change says: a plain background colour, or a background image.
// Skin changes go out through one process-wide broadcaster.
#pragma once

#include <cstdint>
#include <string>

#include "shell/ObserverImpl.h"

namespace p905 {

struct SkinChangedParam {
    bool isColour = false;
    uint32_t colour = 0;  // ARGB, when isColour
    std::string image;    // when not isColour

    static SkinChangedParam Colour(uint32_t argb) { return {true, argb, {}}; }
    static SkinChangedParam Image(std::string path) { return {false, 0, std::move(path)}; }

    // The process-wide skin-change broadcaster, made on first use.
    static ObserverImpl<int, SkinChangedParam>& Broadcaster();
};

}  // namespace p905
