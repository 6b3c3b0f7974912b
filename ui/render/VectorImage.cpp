/*
 * Opens librsvg with dlopen on the first Render and looks up the five functions it calls, keeping
 * them in one struct built once for the run. Render opens the file, and Draw asks for the
 * document's size, scales it by DPI / 96 into a new surface and has librsvg draw the whole
 * document into it. When the library or any of the functions is missing, every Render returns
 * null, and the lookup is not tried again.
 */
#include "ui/render/VectorImage.h"

#include <cairo.h>
#include <dlfcn.h>
#include <librsvg/rsvg.h>

#include <atomic>
#include <cmath>

namespace p905 {

namespace {

// The few librsvg entry points the drawing needs, looked up once.
struct Rsvg {
    // Each pointer has the exact type of the librsvg function whose name Find looks up for it.
    decltype(&rsvg_handle_new_from_file) newFromFile = nullptr;
    decltype(&rsvg_handle_set_dpi) setDpi = nullptr;
    decltype(&rsvg_handle_get_intrinsic_size_in_pixels) sizeInPixels = nullptr;
    decltype(&rsvg_handle_get_intrinsic_dimensions) dimensions = nullptr;
    decltype(&rsvg_handle_render_document) renderDocument = nullptr;
    bool complete = false;
};

// This is set as soon as dlopen succeeds, even when a function then turns out to be missing.
std::atomic<bool> g_loaded{false};

template <typename Function>
void Find(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
}

Rsvg LoadRsvg() {
    Rsvg rsvg;
    // Kept for the rest of the run: librsvg registers GObject types, which
    // cannot be unloaded.
    void* library = dlopen("librsvg-2.so.2", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return rsvg;
    g_loaded = true;
    Find(library, "rsvg_handle_new_from_file", rsvg.newFromFile);
    Find(library, "rsvg_handle_set_dpi", rsvg.setDpi);
    Find(library, "rsvg_handle_get_intrinsic_size_in_pixels", rsvg.sizeInPixels);
    Find(library, "rsvg_handle_get_intrinsic_dimensions", rsvg.dimensions);
    Find(library, "rsvg_handle_render_document", rsvg.renderDocument);
    // All five functions must be found. Render refuses to draw with a partial set.
    rsvg.complete = rsvg.newFromFile != nullptr && rsvg.setDpi != nullptr && rsvg.sizeInPixels != nullptr &&
                    rsvg.dimensions != nullptr && rsvg.renderDocument != nullptr;
    return rsvg;
}

const Rsvg& Library() {
    // The struct is a function-local static, so the library is opened only once even when threads
    // race on first use. A failed open is remembered in the same way.
    static const Rsvg rsvg = LoadRsvg();
    return rsvg;
}

// The document's size in 96-DPI pixels: its width and height, or the viewBox
// when it gives no absolute size. {0, 0} when it has neither.
std::pair<double, double> DocumentSize(const Rsvg& rsvg, RsvgHandle* handle) {
    gdouble width = 0;
    gdouble height = 0;
    // The pixel size fails or comes out as zero when the width or height is a percentage or
    // absent. The viewBox is then used instead.
    if (rsvg.sizeInPixels(handle, &width, &height) && width > 0 && height > 0) return {width, height};
    gboolean hasWidth = FALSE;
    gboolean hasHeight = FALSE;
    gboolean hasViewBox = FALSE;
    RsvgLength lengthW{};
    RsvgLength lengthH{};
    RsvgRectangle viewBox{};
    rsvg.dimensions(handle, &hasWidth, &lengthW, &hasHeight, &lengthH, &hasViewBox, &viewBox);
    if (hasViewBox && viewBox.width > 0 && viewBox.height > 0) return {viewBox.width, viewBox.height};
    return {0, 0};
}

cairo_surface_t* Draw(const Rsvg& rsvg, RsvgHandle* handle, int dpi) {
    rsvg.setDpi(handle, 96.0);  // physical units (mm, pt) as at 96 DPI; the scale comes below
    const auto [width, height] = DocumentSize(rsvg, handle);
    const double scale = dpi / 96.0;
    // The small epsilon stops floating-point error from adding a pixel. For example, 24 at 144 DPI
    // is exactly 36, but if it came out as 36.0000001 the ceiling would give 37.
    const double pixelW = std::ceil(width * scale - 1e-6);
    const double pixelH = std::ceil(height * scale - 1e-6);
    // The test is written as a negation so that a NaN size fails too.
    if (!(pixelW >= 1 && pixelH >= 1 && pixelW <= VectorImage::kMaxSide && pixelH <= VectorImage::kMaxSide)) {
        return nullptr;
    }
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(pixelW), static_cast<int>(pixelH));
    cairo_t* cr = cairo_create(surface);
    // The viewport keeps the unrounded size so the drawing is not stretched. For example, with
    // width 10 at 120 DPI the viewport is 12.5 wide and the surface 13, so the last half column
    // stays transparent.
    const RsvgRectangle viewport{0, 0, width * scale, height * scale};
    GError* error = nullptr;
    const bool drawn = rsvg.renderDocument(handle, cr, &viewport, &error) != FALSE;
    cairo_destroy(cr);
    if (error != nullptr) g_error_free(error);
    if (!drawn || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_flush(surface);
    return surface;
}

}  // namespace

cairo_surface_t* VectorImage::Render(const std::string& path, int dpi) {
    const Rsvg& rsvg = Library();
    if (!rsvg.complete) return nullptr;
    GError* error = nullptr;
    RsvgHandle* handle = rsvg.newFromFile(path.c_str(), &error);
    if (error != nullptr) g_error_free(error);
    if (handle == nullptr) return nullptr;
    cairo_surface_t* surface = Draw(rsvg, handle, dpi);
    // The handle is released whether or not the drawing worked. The surface, if there is one,
    // belongs to the caller.
    g_object_unref(handle);
    return surface;
}

bool VectorImage::LibraryLoaded() {
    return g_loaded;
}

}  // namespace p905
