/*
 * Draws the skin's fixed images with cairo path calls and writes each one to a PNG under a
 * "common" folder. A single table, built once, pairs every file name with its pixel size and a
 * drawing function. FileNames lists the table's names and DrawAll walks the same table in the same
 * order, so the two always agree. Each drawing function works in the surface's own pixel units,
 * which are twice the 96-DPI size, and uses only the colour constants and sizes defined here.
 */
#include "ui/render/CSkinImages.h"

#include <cairo.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "platform/Folders.h"

namespace p905 {

namespace {

// The dark theme's colours (see docs/render.md).
constexpr uint32_t kAccent = 0xFF3D8BFF;
constexpr uint32_t kAccentHot = 0xFF5A9DFF;
constexpr uint32_t kOutline = 0xFF5C6370;
constexpr uint32_t kText = 0xFFE6E8EB;
constexpr uint32_t kDisabled = 0xFF3A404B;
constexpr int kBox = 36;    // check boxes and radio buttons: 18 px at 96 DPI
constexpr int kGlyph = 48;  // caption glyphs: 24 px at 96 DPI

void Colour(cairo_t* cr, uint32_t argb) {
    cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                          ((argb >> 24) & 0xFF) / 255.0);
}

// Adds a closed rounded square running from inset to kBox - inset on both axes, as four quarter
// arcs clockwise from the top-right corner. The new sub-path keeps the first arc from being joined
// by a line to any current point. With inset 3 and radius 6 the square spans 3..33 of the 36-pixel
// box.
void RoundedSquare(cairo_t* cr, double inset, double radius) {
    double a = inset;
    double b = kBox - inset;
    cairo_new_sub_path(cr);
    cairo_arc(cr, b - radius, a + radius, radius, -std::numbers::pi / 2, 0);
    cairo_arc(cr, b - radius, b - radius, radius, 0, std::numbers::pi / 2);
    cairo_arc(cr, a + radius, b - radius, radius, std::numbers::pi / 2, std::numbers::pi);
    cairo_arc(cr, a + radius, a + radius, radius, std::numbers::pi, 1.5 * std::numbers::pi);
    cairo_close_path(cr);
}

// A checked box is a filled square with a white tick on top, while an unchecked one only strokes
// the outline. cairo_fill consumes the path, so the tick starts a fresh one.
void CheckBox(cairo_t* cr, uint32_t frame, bool checked) {
    RoundedSquare(cr, 3, 6);
    if (checked) {
        Colour(cr, frame);
        cairo_fill(cr);
        Colour(cr, 0xFFFFFFFF);
        cairo_set_line_width(cr, 4);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // The tick's three points lie inside the 3..33 square and are stroked 4 pixels wide with
        // round ends and joins.
        cairo_move_to(cr, 10, 18.5);
        cairo_line_to(cr, 15.5, 24);
        cairo_line_to(cr, 26, 12.5);
        cairo_stroke(cr);
    } else {
        Colour(cr, frame);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
}

// The ring's centre line has radius 18 - 4.5 = 13.5, so with a 3-pixel line its outer edge sits at
// 15, three pixels inside the box. The checked dot of radius 7.5 leaves a gap inside the ring's
// inner edge at 12.
void Radio(cairo_t* cr, uint32_t frame, bool checked) {
    cairo_arc(cr, kBox / 2.0, kBox / 2.0, kBox / 2.0 - 4.5, 0, 2 * std::numbers::pi);
    Colour(cr, frame);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    if (checked) {
        cairo_arc(cr, kBox / 2.0, kBox / 2.0, 7.5, 0, 2 * std::numbers::pi);
        Colour(cr, frame);
        cairo_fill(cr);
    }
}

// The two diagonals run from 16 to 32 and cross at the glyph centre, 24, leaving 16 pixels of
// margin on each side.
void Close(cairo_t* cr) {
    Colour(cr, kText);
    cairo_set_line_width(cr, 3.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, 16, 16);
    cairo_line_to(cr, 32, 32);
    cairo_move_to(cr, 32, 16);
    cairo_line_to(cr, 16, 32);
    cairo_stroke(cr);
}

void Minimise(cairo_t* cr) {
    Colour(cr, kText);
    cairo_set_line_width(cr, 3.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, 15, 25);
    cairo_line_to(cr, 33, 25);
    cairo_stroke(cr);
}

void Settings(cairo_t* cr) {
    // A gear: a ring with eight teeth.
    Colour(cr, kText);
    // Each tooth is a 5 by 6 rectangle lying 15 to 9 pixels above the centre, rotated by a
    // multiple of 45 degrees. Save and restore keep each rotation from adding to the next. The
    // ring of radius 9, stroked 4 wide, covers 7 to 11, so it meets the teeth's inner ends.
    const double c = kGlyph / 2.0;
    for (int i = 0; i < 8; ++i) {
        cairo_save(cr);
        cairo_translate(cr, c, c);
        cairo_rotate(cr, i * std::numbers::pi / 4);
        cairo_rectangle(cr, -2.5, -15, 5, 6);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    cairo_set_line_width(cr, 4);
    cairo_arc(cr, c, c, 9, 0, 2 * std::numbers::pi);
    cairo_stroke(cr);
}

// A window background: the window colour with two soft glows of a tint,
// drawn at the 96-DPI window size (stretched at other sizes).
constexpr int kBackgroundWidth = 1000;
constexpr int kBackgroundHeight = 640;

void Glow(cairo_t* cr, double x, double y, double radius, uint32_t argb) {
    // A radial gradient runs from the full colour at the point to transparent at the radius.
    // cairo_paint covers the whole surface with it, but cairo pads gradients by default, so beyond
    // the radius the transparent last stop applies and only the disc changes. The pattern can be
    // destroyed after painting.
    cairo_pattern_t* glow = cairo_pattern_create_radial(x, y, 0, x, y, radius);
    const double r = ((argb >> 16) & 0xFF) / 255.0, g = ((argb >> 8) & 0xFF) / 255.0, b = (argb & 0xFF) / 255.0;
    const double a = ((argb >> 24) & 0xFF) / 255.0;
    cairo_pattern_add_color_stop_rgba(glow, 0, r, g, b, a);
    cairo_pattern_add_color_stop_rgba(glow, 1, r, g, b, 0);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
}

// The base colour is painted opaque first. The two glows then blend over it, one around (850, 64)
// with radius 700 and the other around (100, 608) with radius 550.
void Background(cairo_t* cr, uint32_t tint, uint32_t second) {
    Colour(cr, 0xFF16191F);
    cairo_paint(cr);
    Glow(cr, kBackgroundWidth * 0.85, kBackgroundHeight * 0.1, kBackgroundWidth * 0.7, tint);
    Glow(cr, kBackgroundWidth * 0.1, kBackgroundHeight * 0.95, kBackgroundWidth * 0.55, second);
}

// The seven-colour mark of the colour picker's swatch: seven slices of the
// rainbow round the centre, drawn at twice its 72-pixel 96-DPI size.
constexpr int kSwatch = 144;

// Each slice is a wedge from the centre through an arc of 2π/7, the first one starting straight
// up. The arc radius is the whole side, twice the half-width, so every wedge runs past the
// square's edges. Together the seven cover all of it, and the surface clips what lies outside.
void SevenColours(cairo_t* cr) {
    constexpr uint32_t kColours[] = {0xFFFF0000, 0xFFFF8000, 0xFFFFFF00, 0xFF00FF00,
                                     0xFF00FFFF, 0xFF0000FF, 0xFF8000FF};
    constexpr int kCount = sizeof kColours / sizeof kColours[0];
    const double c = kSwatch / 2.0;
    for (int i = 0; i < kCount; ++i) {
        const double from = -std::numbers::pi / 2 + 2 * std::numbers::pi * i / kCount;
        const double to = from + 2 * std::numbers::pi / kCount;
        cairo_move_to(cr, c, c);
        cairo_arc(cr, c, c, kSwatch, from, to);
        cairo_close_path(cr);
        Colour(cr, kColours[i]);
        cairo_fill(cr);
    }
}

// One entry of the table: the file name below "common", the surface size in pixels and the
// function that draws the image.
struct Image {
    const char* name;
    int width;
    int height;
    std::function<void(cairo_t*)> draw;
};

// The table is built on the first call and kept for the run, so FileNames and DrawAll see the same
// entries in the same order.
const std::vector<Image>& Images() {
    static const std::vector<Image> images = {
        {"check_normal.png", kBox, kBox, [](cairo_t* cr) { CheckBox(cr, kOutline, false); }},
        {"check_hot.png", kBox, kBox, [](cairo_t* cr) { CheckBox(cr, kAccentHot, false); }},
        {"check_selected.png", kBox, kBox, [](cairo_t* cr) { CheckBox(cr, kAccent, true); }},
        {"check_selected_hot.png", kBox, kBox, [](cairo_t* cr) { CheckBox(cr, kAccentHot, true); }},
        {"check_disabled.png", kBox, kBox, [](cairo_t* cr) { CheckBox(cr, kDisabled, false); }},
        {"radio_normal.png", kBox, kBox, [](cairo_t* cr) { Radio(cr, kOutline, false); }},
        {"radio_hot.png", kBox, kBox, [](cairo_t* cr) { Radio(cr, kAccentHot, false); }},
        {"radio_selected.png", kBox, kBox, [](cairo_t* cr) { Radio(cr, kAccent, true); }},
        {"radio_disabled.png", kBox, kBox, [](cairo_t* cr) { Radio(cr, kDisabled, false); }},
        {"caption_close.png", kGlyph, kGlyph, Close},
        {"caption_min.png", kGlyph, kGlyph, Minimise},
        {"caption_settings.png", kGlyph, kGlyph, Settings},
        {"base1.png", kSwatch, kSwatch, SevenColours},
        // The skin's own background (the picker's "default") and the choices it offers.
        {"background.png", kBackgroundWidth, kBackgroundHeight, [](cairo_t* cr) { Background(cr, 0x183D8BFF, 0x0C3D8BFF); }},
        {"skin_bg_1.png", kBackgroundWidth, kBackgroundHeight, [](cairo_t* cr) { Background(cr, 0x663D8BFF, 0x332F6FD0); }},
        {"skin_bg_2.png", kBackgroundWidth, kBackgroundHeight, [](cairo_t* cr) { Background(cr, 0x5530C9B0, 0x333DD68C); }},
        {"skin_bg_3.png", kBackgroundWidth, kBackgroundHeight, [](cairo_t* cr) { Background(cr, 0x5A8E5CFF, 0x33D05CC8); }},
        {"skin_bg_4.png", kBackgroundWidth, kBackgroundHeight, [](cairo_t* cr) { Background(cr, 0x55FF8A3D, 0x33E5484D); }},
    };
    return images;
}

}  // namespace

std::vector<std::string> CSkinImages::FileNames() {
    std::vector<std::string> names;
    // The "common/" prefix matches the subfolder that DrawAll writes into.
    for (const Image& image : Images()) names.emplace_back(std::string("common/") + image.name);
    return names;
}

Result CSkinImages::DrawAll(const std::string& folder) {
    const std::string common = Folders::Join(folder, "common");
    // If the folder cannot be made, DrawAll stops before any image is drawn. Code 1 means this
    // failure and code 2 a failed write.
    if (!Folders::CreateFolderChain(common)) return Result::Fail(1, "cannot create " + common);
    for (const Image& image : Images()) {
        // A new image surface starts fully transparent, so any pixel a function does not paint
        // stays clear in the PNG.
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height);
        cairo_t* cr = cairo_create(surface);
        image.draw(cr);
        cairo_destroy(cr);
        const std::string path = Folders::Join(common, image.name);
        // The surface is destroyed before the status is checked, so a failed write does not leave
        // it behind. The loop stops at the first failure, and the files already written stay.
        cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
        cairo_surface_destroy(surface);
        if (status != CAIRO_STATUS_SUCCESS) return Result::Fail(2, "cannot write " + path);
    }
    return Result::Ok();
}

}  // namespace p905
