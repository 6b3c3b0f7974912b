#include "ui/render/CImageCache.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ui/core/CPaintManagerUI.h"

namespace p905 {

namespace {

cairo_surface_t* LoadPng(const std::string& path) {
    cairo_surface_t* loaded = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(loaded) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(loaded);
        return nullptr;
    }
    // Work on ARGB32 throughout (RGB24 and A8 files are converted).
    if (cairo_image_surface_get_format(loaded) == CAIRO_FORMAT_ARGB32) return loaded;
    int w = cairo_image_surface_get_width(loaded);
    int h = cairo_image_surface_get_height(loaded);
    cairo_surface_t* argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(argb);
    cairo_set_source_surface(cr, loaded, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(loaded);
    return argb;
}

// Vector images from a skin are outside input: a drawing larger than this
// on either side (after scaling) is refused rather than allocated.
constexpr double kMaxVectorSide = 8192.0;

// The document's size in 96-DPI pixels: its width and height, or the viewBox
// when it gives no absolute size. {0, 0} when it has neither.
std::pair<double, double> VectorSize(RsvgHandle* handle) {
    gdouble width = 0;
    gdouble height = 0;
    if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height) && width > 0 && height > 0) {
        return {width, height};
    }
    gboolean hasWidth = FALSE;
    gboolean hasHeight = FALSE;
    gboolean hasViewBox = FALSE;
    RsvgLength lengthW{};
    RsvgLength lengthH{};
    RsvgRectangle viewBox{};
    rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &lengthW, &hasHeight, &lengthH, &hasViewBox, &viewBox);
    if (hasViewBox && viewBox.width > 0 && viewBox.height > 0) return {viewBox.width, viewBox.height};
    return {0, 0};
}

cairo_surface_t* LoadSvg(const std::string& path, int dpi) {
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(path.c_str(), &error);
    if (handle == nullptr) {
        if (error != nullptr) g_error_free(error);
        return nullptr;
    }
    rsvg_handle_set_dpi(handle, 96.0);  // physical units (mm, pt) as at 96 DPI; the scale comes below
    const auto [width, height] = VectorSize(handle);
    const double scale = dpi / 96.0;
    const double pixelW = std::ceil(width * scale - 1e-6);
    const double pixelH = std::ceil(height * scale - 1e-6);
    if (!(pixelW >= 1 && pixelH >= 1 && pixelW <= kMaxVectorSide && pixelH <= kMaxVectorSide)) {
        g_object_unref(handle);
        return nullptr;
    }
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(pixelW), static_cast<int>(pixelH));
    cairo_t* cr = cairo_create(surface);
    const RsvgRectangle viewport{0, 0, width * scale, height * scale};
    const bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &error) != FALSE;
    cairo_destroy(cr);
    g_object_unref(handle);
    if (error != nullptr) g_error_free(error);
    if (!drawn || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_flush(surface);
    return surface;
}

// Makes the pixels of the mask colour transparent (a copy; the original stays cached).
cairo_surface_t* ApplyMask(cairo_surface_t* source, uint32_t mask) {
    int w = cairo_image_surface_get_width(source);
    int h = cairo_image_surface_get_height(source);
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_surface_flush(source);
    const unsigned char* src = cairo_image_surface_get_data(source);
    unsigned char* dst = cairo_image_surface_get_data(copy);
    int srcStride = cairo_image_surface_get_stride(source);
    int dstStride = cairo_image_surface_get_stride(copy);
    for (int y = 0; y < h; ++y) {
        const auto* s = reinterpret_cast<const uint32_t*>(src + static_cast<size_t>(y) * srcStride);
        auto* d = reinterpret_cast<uint32_t*>(dst + static_cast<size_t>(y) * dstStride);
        for (int x = 0; x < w; ++x) {
            // Only opaque pixels can equal an opaque colour key exactly.
            bool opaque = (s[x] >> 24) == 0xFF;
            d[x] = (opaque && (s[x] & 0x00FFFFFFu) == (mask & 0x00FFFFFFu)) ? 0u : s[x];
        }
    }
    cairo_surface_mark_dirty(copy);
    return copy;
}

}  // namespace

CImageCache& CImageCache::Instance() {
    static CImageCache cache;
    return cache;
}

CImageCache::~CImageCache() {
    Clear();
}

std::string CImageCache::Resolve(std::string_view name) {
    return CPaintManagerUI::ResolveSkinPath(name);
}

bool CImageCache::IsVector(std::string_view name) {
    constexpr std::string_view kSuffix = ".svg";
    if (name.size() < kSuffix.size()) return false;
    std::string_view tail = name.substr(name.size() - kSuffix.size());
    return std::equal(tail.begin(), tail.end(), kSuffix.begin(),
                      [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b; });
}

double CImageCache::PixelScale(std::string_view name, int dpi) {
    return IsVector(name) ? std::clamp(dpi, kMinDpi, kMaxDpi) / 96.0 : 1.0;
}

cairo_surface_t* CImageCache::Get(std::string_view name, bool hasMask, uint32_t mask, int dpi) {
    if (name.empty()) return nullptr;
    std::string path = Resolve(name);
    const bool vector = IsVector(path);
    dpi = std::clamp(dpi, kMinDpi, kMaxDpi);
    // A vector image is one entry per DPI; the plain entry of a PNG is its path.
    if (vector) path += "@" + std::to_string(dpi);
    std::string key = path;
    if (hasMask) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "|%06X", mask & 0xFFFFFFu);
        key += suffix;
    }
    std::lock_guard<std::mutex> guard(m_lock);
    if (auto it = m_images.find(key); it != m_images.end()) return it->second;
    cairo_surface_t* image = nullptr;
    auto load = [&] { return vector ? LoadSvg(Resolve(name), dpi) : LoadPng(path); };
    if (!hasMask) {
        image = load();
    } else {
        auto plain = m_images.find(path);
        cairo_surface_t* base = plain != m_images.end() ? plain->second : nullptr;
        if (plain == m_images.end()) {
            base = load();
            m_images.emplace(path, base);
        }
        if (base != nullptr) image = ApplyMask(base, mask);
    }
    m_images.emplace(std::move(key), image);
    return image;
}

std::pair<int, int> CImageCache::Size(std::string_view name) {
    cairo_surface_t* image = Get(name);
    if (image == nullptr) return {0, 0};
    return {cairo_image_surface_get_width(image), cairo_image_surface_get_height(image)};
}

void CImageCache::Clear() {
    std::lock_guard<std::mutex> guard(m_lock);
    for (auto& entry : m_images) {
        if (entry.second != nullptr) cairo_surface_destroy(entry.second);
    }
    m_images.clear();
}

}  // namespace p905
