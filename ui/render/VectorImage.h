// Draws SVG files with librsvg. The library (and the many pages of code it
// brings) is loaded the first time a drawing is asked for, not with the
// program: the program's own artwork comes pre-drawn for the DPIs it uses,
// so a running program normally never needs it.
#pragma once

#include <string>
#include <utility>

using cairo_surface_t = struct _cairo_surface;

namespace p905 {

class VectorImage {
public:
    // Drawings larger than this (after scaling) on either side are refused:
    // vector images from a skin are outside input.
    static constexpr double kMaxSide = 8192.0;

    // The file drawn for a DPI into a new ARGB32 surface the caller owns, or
    // null when it cannot be read, has no size, is too large, or librsvg is
    // not installed. Its size in 96-DPI pixels (the document's width and
    // height, else its viewBox) is scaled by DPI / 96 and rounded up.
    static cairo_surface_t* Render(const std::string& path, int dpi);

    // True once librsvg has been loaded into the process (for the resident
    // memory checks).
    static bool LibraryLoaded();
};

}  // namespace p905
