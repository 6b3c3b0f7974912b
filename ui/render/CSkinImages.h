// The images of the program's skin that the build draws instead of
// shipping: check boxes, radio buttons and caption glyphs in the dark
// theme's colours, at twice their 96-DPI size so that they stay sharp at
// 144 DPI, and the window backgrounds the background picker offers.
#pragma once

#include <string>
#include <vector>

#include "platform/Result.h"

namespace p905 {

class CSkinImages {
public:
    // The file names DrawAll writes, relative to its folder.
    static std::vector<std::string> FileNames();
    // Draws every image into the folder (created when missing).
    static Result DrawAll(const std::string& folder);
};

}  // namespace p905
