// One image attribute of a skin, parsed: either a plain file name or an
// image string of key='value' pairs (file/res, restype, dest, source,
// corner, mask, fade, hole, xtiled, ytiled, hsl). See docs/skin.md.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ui/core/UIDefines.h"

namespace p905 {

class CImageAttribute {
public:
    // Parses the attribute text; unknown keys are ignored.
    static CImageAttribute Parse(std::string_view text);

    bool IsEmpty() const { return file.empty(); }

    std::string file;       // "file" or "res" (a name below the skin folder, a resource id or an absolute path)
    std::string resType;    // "restype", kept for the resource lookup
    bool hasDest = false;   // "dest": relative to the control, unscaled
    CDuiRect dest;
    bool hasSource = false; // "source": image pixels
    CDuiRect source;
    bool hasCorner = false; // "corner": nine-slice edges, image pixels
    CDuiRect corner;
    bool hasMask = false;   // "mask": pixels of this colour become transparent
    uint32_t mask = 0;
    int fade = 255;         // "fade": 0..255 opacity
    bool hole = false;      // "hole": the middle patch is not drawn
    bool xtiled = false;    // "xtiled"/"ytiled": the middle repeats instead of stretching
    bool ytiled = false;
    bool hsl = false;       // "hsl": accepted, drawn as is
};

}  // namespace p905
