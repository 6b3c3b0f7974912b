#include "ui/render/CImageCache.h"

#include <cairo.h>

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

cairo_surface_t* CImageCache::Get(std::string_view name, bool hasMask, uint32_t mask) {
    if (name.empty()) return nullptr;
    std::string path = Resolve(name);
    std::string key = path;
    if (hasMask) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "|%06X", mask & 0xFFFFFFu);
        key += suffix;
    }
    std::lock_guard<std::mutex> guard(m_lock);
    if (auto it = m_images.find(key); it != m_images.end()) return it->second;
    cairo_surface_t* image = nullptr;
    if (!hasMask) {
        image = LoadPng(path);
    } else {
        auto plain = m_images.find(path);
        cairo_surface_t* base = plain != m_images.end() ? plain->second : nullptr;
        if (plain == m_images.end()) {
            base = LoadPng(path);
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
