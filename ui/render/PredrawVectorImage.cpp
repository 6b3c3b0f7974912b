// Draws one SVG file of the skin for a DPI into a PNG file, as the running
// program would draw it, so that the program can load the picture instead of
// drawing it:
//   p905_predraw_svg <svg file> <dpi> <png file>
#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ui/render/VectorImage.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <svg file> <dpi> <png file>\n", argv[0]);
        return 2;
    }
    const std::string svg = argv[1];
    const int dpi = std::atoi(argv[2]);
    const std::filesystem::path png = argv[3];
    cairo_surface_t* picture = dpi > 0 ? p905::VectorImage::Render(svg, dpi) : nullptr;
    if (picture == nullptr) {
        std::fprintf(stderr, "%s cannot be drawn at %d DPI\n", svg.c_str(), dpi);
        return 1;
    }
    std::error_code error;
    std::filesystem::create_directories(png.parent_path(), error);
    const cairo_status_t status = cairo_surface_write_to_png(picture, png.c_str());
    cairo_surface_destroy(picture);
    if (status != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "cannot write %s: %s\n", png.c_str(), cairo_status_to_string(status));
        return 1;
    }
    return 0;
}
