/*
 * Draws the device strip's pictures with cairo and writes them as PNG files. Pictures builds a
 * list of name, size and drawing function; FileNames reads only the names from it, and DrawAll
 * makes the two target folders and then renders each entry into its own ARGB surface and writes
 * it. Device pictures are drawn on a 64-unit square scaled up to 128 pixels, while the battery,
 * wireless and phone pictures use small canvases scaled by 2. Each shape fills its path with a
 * body colour and strokes it with an ink colour, so selection only changes colours and adds a
 * tinted background.
 */
#include "panels/DeviceIcons.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include "platform/Folders.h"

namespace p905 {

namespace {

constexpr double kPi = std::numbers::pi;
// The dark theme's colours (docs/render.md).
constexpr uint32_t kAccent = 0xFF3D8BFF;
constexpr uint32_t kSecondary = 0xFF9AA3AF;
constexpr uint32_t kText = 0xFFE6E8EB;
constexpr uint32_t kSuccess = 0xFF3DD68C;
constexpr uint32_t kDanger = 0xFFE5484D;
constexpr uint32_t kCard = 0xFF262B35;
constexpr int kDeviceSize = 128;  // 64 px at 96 DPI

// Alpha is taken from bits 24-31, red from 16-23, green from 8-15 and blue from 0-7, each scaled
// to 0..1: 0x333D8BFF gives alpha 0x33/255 = 0.2.
void Colour(cairo_t* cr, uint32_t argb) {
    cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                          ((argb >> 24) & 0xFF) / 255.0);
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // The new sub-path keeps the rectangle from joining a point left by an earlier path; the arcs
    // run clockwise, starting at the top-right corner.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 1.5 * kPi);
    cairo_close_path(cr);
}

// Device outlines on a 64-unit square; `ink` strokes, `fill` the body.
using Shape = std::function<void(cairo_t*, uint32_t ink, uint32_t fill)>;

void StrokeAndFill(cairo_t* cr, uint32_t ink, uint32_t fill) {
    Colour(cr, fill);
    // fill_preserve keeps the path, so the same outline is stroked over the filled body.
    cairo_fill_preserve(cr);
    Colour(cr, ink);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
}

void Mouse(cairo_t* cr, uint32_t ink, uint32_t fill) {
    // Radius 12 is half the width of 24, so the top and the bottom are full half-circles.
    RoundedRect(cr, 20, 9, 24, 40, 12);
    StrokeAndFill(cr, ink, fill);
    // These two lines split the top of the body into left and right buttons; the wheel is then
    // filled in ink.
    cairo_move_to(cr, 32, 9);
    cairo_line_to(cr, 32, 24);
    cairo_move_to(cr, 20, 24);
    cairo_line_to(cr, 44, 24);
    cairo_stroke(cr);
    RoundedRect(cr, 30.5, 13, 3, 7, 1.5);
    Colour(cr, ink);
    cairo_fill(cr);
}

void Keyboard(cairo_t* cr, uint32_t ink, uint32_t fill) {
    RoundedRect(cr, 6, 17, 52, 26, 4);
    StrokeAndFill(cr, ink, fill);
    Colour(cr, ink);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 8; ++column) {
            // The bottom row skips columns 2 to 5, which would start at x 21.5 and end at 41.5,
            // leaving the gap for the space bar drawn next.
            if (row == 2 && column > 1 && column < 6) continue;
            cairo_rectangle(cr, 10.5 + column * 5.5, 21 + row * 6, 3.5, 3.5);
        }
    }
    cairo_rectangle(cr, 21.5, 33, 20.5, 3.5);  // space bar
    // A single fill paints every key and the space bar.
    cairo_fill(cr);
}

void HardPad(cairo_t* cr, uint32_t ink, uint32_t fill) {
    RoundedRect(cr, 5, 14, 54, 34, 5);
    StrokeAndFill(cr, ink, fill);
    // The lit edge.
    cairo_set_line_width(cr, 1.5);
    RoundedRect(cr, 9, 18, 46, 26, 3);
    cairo_stroke(cr);
}

void SoftPad(cairo_t* cr, uint32_t ink, uint32_t fill) {
    RoundedRect(cr, 5, 14, 54, 34, 9);
    StrokeAndFill(cr, ink, fill);
    cairo_set_line_width(cr, 1.5);
    cairo_move_to(cr, 12, 38);
    cairo_curve_to(cr, 22, 32, 32, 44, 52, 36);
    cairo_stroke(cr);
}

void Headset(cairo_t* cr, uint32_t ink, uint32_t fill) {
    Colour(cr, ink);
    cairo_set_line_width(cr, 3);
    // Angles π to 2π run over the top, so the band is the upper half-circle; its ends at x 12 and
    // 52 fall inside the ear cups drawn after it, which cover them.
    cairo_arc(cr, 32, 34, 20, kPi, 2 * kPi);
    cairo_stroke(cr);
    RoundedRect(cr, 9, 32, 10, 18, 4);
    StrokeAndFill(cr, ink, fill);
    RoundedRect(cr, 45, 32, 10, 18, 4);
    StrokeAndFill(cr, ink, fill);
}

void Hub(cairo_t* cr, uint32_t ink, uint32_t fill) {
    RoundedRect(cr, 8, 24, 48, 16, 4);
    StrokeAndFill(cr, ink, fill);
    Colour(cr, ink);
    // The ports sit 10.5 units apart, and the last one spans x 44.5 to 50.5, inside the body's
    // right edge at 56.
    for (int port = 0; port < 4; ++port) cairo_rectangle(cr, 13 + port * 10.5, 30, 6, 4);
    cairo_fill(cr);
}

void Unknown(cairo_t* cr, uint32_t ink, uint32_t fill) {
    RoundedRect(cr, 14, 14, 36, 36, 8);
    StrokeAndFill(cr, ink, fill);
    Colour(cr, ink);
    cairo_arc(cr, 32, 32, 5, 0, 2 * kPi);
    cairo_fill(cr);
}

// The mark of lighting in step: a ring running through the colour wheel.
void SynchroRing(cairo_t* cr) {
    constexpr int kSegments = 36;
    cairo_set_line_width(cr, 2.5);
    for (int i = 0; i < kSegments; ++i) {
        const double hue = static_cast<double>(i) / kSegments;
        // A piecewise-linear hue-to-RGB mapping: hue 0 gives (1,0,0), hue 1/3 gives (0,1,0) and
        // hue 2/3 gives (0,0,1).
        const double r = std::clamp(std::abs(hue * 6 - 3) - 1, 0.0, 1.0);
        const double g = std::clamp(2 - std::abs(hue * 6 - 2), 0.0, 1.0);
        const double b = std::clamp(2 - std::abs(hue * 6 - 4), 0.0, 1.0);
        cairo_set_source_rgb(cr, r, g, b);
        // Each segment spans a 36th of the circle plus 0.02 radians, so neighbours overlap
        // slightly; radius 29.5 plus half the 2.5 line width stays inside the 32-unit half size.
        cairo_arc(cr, 32, 32, 29.5, 2 * kPi * i / kSegments, 2 * kPi * (i + 1) / kSegments + 0.02);
        cairo_stroke(cr);
    }
}

void DrawDevice(cairo_t* cr, const Shape& shape, bool selected, bool synchro) {
    // 128 / 64 = 2, so each shape unit becomes two pixels.
    cairo_scale(cr, kDeviceSize / 64.0, kDeviceSize / 64.0);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    if (selected) {
        RoundedRect(cr, 4, 4, 56, 56, 12);
        // The selected background is drawn before the shape so that the shape lies on top of it.
        Colour(cr, 0x333D8BFF);
        cairo_fill(cr);
    }
    shape(cr, selected ? kAccent : kSecondary, selected ? 0xFF1F3B66 : kCard);
    // The ring is drawn last so that it lies over the shape.
    if (synchro) SynchroRing(cr);
}

// Battery outline on a 32 x 20 canvas (scaled by 2).
void Battery(cairo_t* cr, uint32_t ink, double level) {
    // A scale of 2 turns the 32 x 20 canvas into the 64 x 40 image that the battery pictures are
    // created with.
    cairo_scale(cr, 2, 2);
    RoundedRect(cr, 2, 4, 24, 12, 2.5);
    Colour(cr, ink);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_rectangle(cr, 26.5, 8, 2.5, 4);
    cairo_fill(cr);
    if (level > 0) {
        // The fill is 19 units wide at level 1.0, and 0.6 gives 11.4 units; level 0 draws no fill.
        cairo_rectangle(cr, 4.5, 6.5, 19 * level, 7);
        cairo_fill(cr);
    }
}

void Bolt(cairo_t* cr) {
    Colour(cr, kText);
    // The bolt runs in the battery's scaled space, since Battery's scale stays on the context, and
    // its points fall inside the battery body.
    cairo_move_to(cr, 15.5, 5);
    cairo_line_to(cr, 10.5, 11);
    cairo_line_to(cr, 14, 11);
    cairo_line_to(cr, 12.5, 15.5);
    cairo_line_to(cr, 17.5, 9);
    cairo_line_to(cr, 14, 9);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void Wireless(cairo_t* cr) {
    cairo_scale(cr, 2, 2);
    Colour(cr, kAccent);
    cairo_set_line_width(cr, 1.8);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int ring = 1; ring <= 3; ++ring) {
        // The arcs open upward around the dot at (10,16) with radii 4, 8 and 12, so the largest
        // reaches up to y 4.
        cairo_arc(cr, 10, 16, ring * 4.0, 1.25 * kPi, 1.75 * kPi);
        cairo_stroke(cr);
    }
    cairo_arc(cr, 10, 16, 1.6, 0, 2 * kPi);
    cairo_fill(cr);
}

// Phones on a 20 x 20 canvas (scaled by 2); `mark` tells them apart.
void Phone(cairo_t* cr, int mark) {
    cairo_scale(cr, 2, 2);
    RoundedRect(cr, 5, 1.5, 10, 17, 2.5);
    Colour(cr, mark == 0 ? kSecondary : kText);
    cairo_set_line_width(cr, 1.4);
    if (mark == 0) {
        const double dash[] = {2, 1.5};
        cairo_set_dash(cr, dash, 2, 0);
    }
    cairo_stroke(cr);
    // The dash is cleared right after the outline so that the marks below are solid.
    cairo_set_dash(cr, nullptr, 0, 0);
    // Any mark other than 1 to 3 falls to the struck-through picture; Pictures passes only 0 to 3.
    switch (mark) {
        case 1:  // a notch
            RoundedRect(cr, 8, 2.5, 4, 1.6, 0.8);
            cairo_fill(cr);
            break;
        case 2:  // a punch hole
            cairo_arc(cr, 10, 4, 0.9, 0, 2 * kPi);
            cairo_fill(cr);
            break;
        case 3:  // a home key
            cairo_arc(cr, 10, 16, 1, 0, 2 * kPi);
            cairo_fill(cr);
            break;
        default:  // none: struck through
            Colour(cr, kDanger);
            cairo_move_to(cr, 3, 18);
            cairo_line_to(cr, 17, 2);
            cairo_stroke(cr);
            break;
    }
}

struct Picture {
    std::string name;
    int width;
    int height;
    std::function<void(cairo_t*)> draw;
};

// Seven kinds times four states give 28 device pictures; three battery pictures, one wireless
// picture and four phone pictures follow, 36 in all.
std::vector<Picture> Pictures() {
    struct Kind {
        const char* stem;
        Shape shape;
    };
    const Kind kinds[] = {
        {"ms_device", Mouse},     {"kb_device", Keyboard}, {"hard_mp_device", HardPad}, {"soft_mp_device", SoftPad},
        {"hd_device", Headset},   {"hub_device", Hub},     {"unknow_device", Unknown},
    };
    struct State {
        const char* suffix;
        bool selected;
        bool synchro;
    };
    const State states[] = {
        {"_normal.png", false, false},
        {"_selected.png", true, false},
        {"_synchro_normal.png", false, true},
        {"_synchro_selected.png", true, true},
    };
    std::vector<Picture> pictures;
    for (const Kind& kind : kinds) {
        for (const State& state : states) {
            // The lambda captures the shape and the state by copy, because kinds and states are
            // local arrays that end when Pictures returns.
            Shape shape = kind.shape;
            pictures.push_back({std::string("common/device_ico/") + kind.stem + state.suffix, kDeviceSize, kDeviceSize,
                                [shape, state](cairo_t* cr) { DrawDevice(cr, shape, state.selected, state.synchro); }});
        }
    }
    pictures.push_back({"power/powered.png", 64, 40, [](cairo_t* cr) { Battery(cr, kText, 0.6); }});
    pictures.push_back({"power/powering.png", 64, 40, [](cairo_t* cr) {
                            Battery(cr, kSuccess, 0);
                            Bolt(cr);
                        }});
    pictures.push_back({"power/power.png", 64, 40, [](cairo_t* cr) { Battery(cr, kSuccess, 1.0); }});
    pictures.push_back({"power/wireless.png", 40, 40, Wireless});
    // The order matches PhoneTypeName's mapping of types 1 to 3 and the default case, so index 0
    // is the struck-through phone that stands for no device.
    const char* phones[] = {"Phone_type_no_device", "Phone_type_iphone", "Phone_type_samsung", "Phone_type_other"};
    for (int mark = 0; mark < 4; ++mark) {
        pictures.push_back({std::string("power/") + phones[mark] + ".png", 40, 40,
                            [mark](cairo_t* cr) { Phone(cr, mark); }});
    }
    return pictures;
}

}  // namespace

std::vector<std::string> DeviceIcons::FileNames() {
    // The full list, drawing closures included, is built, but nothing is drawn.
    std::vector<std::string> names;
    for (const Picture& picture : Pictures()) names.push_back(picture.name);
    return names;
}

Result DeviceIcons::DrawAll(const std::string& skinFolder) {
    // Both folders are made first, and a failure returns code 1 before any picture is drawn.
    for (const char* folder : {"common/device_ico", "power"}) {
        const std::string path = Folders::Join(skinFolder, folder);
        if (!Folders::CreateFolderChain(path)) return Result::Fail(1, "cannot create " + path);
    }
    for (const Picture& picture : Pictures()) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.width, picture.height);
        cairo_t* cr = cairo_create(surface);
        picture.draw(cr);
        cairo_destroy(cr);
        const std::string path = Folders::Join(skinFolder, picture.name);
        const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
        cairo_surface_destroy(surface);
        // The surface is freed before this check, and a failed write stops at this picture with
        // code 2, leaving the files already written in place.
        if (status != CAIRO_STATUS_SUCCESS) return Result::Fail(2, "cannot write " + path);
    }
    return Result::Ok();
}

}  // namespace p905
