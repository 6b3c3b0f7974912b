/*
 * Keeps one process-wide cache of decoded ARGB32 cairo surfaces, keyed by resolved skin path. Get
 * loads a PNG directly, or renders an SVG once per clamped DPI, preferring a pre-drawn PNG that is
 * still current. For a mask colour it stores a separate entry copied from the cached plain image.
 * Map access and the pre-drawn settings are guarded by m_lock. Surfaces stay owned by the cache
 * until Clear destroys them, so callers must not destroy what Get returns.
 */
#include "ui/render/CImageCache.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "ui/core/CPaintManagerUI.h"
#include "ui/render/VectorImage.h"

namespace p905 {

namespace {

cairo_surface_t* LoadPng(const std::string& path) {
    cairo_surface_t* loaded = cairo_image_surface_create_from_png(path.c_str());
    // On failure cairo hands back an error surface rather than null, so that surface is destroyed
    // before returning nullptr.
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

// The pre-drawn picture of a vector image for a DPI: "<file>.<dpi>.png" in
// the pre-drawn folder, at the place the file has below the skin root.
// Nothing for a file outside the root or one changed since it was drawn.
std::string PredrawnPath(const std::string& file, int dpi, const std::string& skinRoot, const std::string& folder) {
    namespace fs = std::filesystem;
    if (skinRoot.empty() || folder.empty()) return {};
    const fs::path relative = fs::path(file).lexically_normal().lexically_relative(fs::path(skinRoot).lexically_normal());
    if (relative.empty() || *relative.begin() == "..") return {};
    // For file /skin/icons/a.svg, root /skin, folder /pre and dpi 144, this builds
    // /pre/icons/a.svg.144.png.
    fs::path predrawn = fs::path(folder) / relative;
    predrawn += "." + std::to_string(dpi) + ".png";
    std::error_code error;
    const auto drawnAt = fs::last_write_time(predrawn, error);
    if (error) return {};
    const auto changedAt = fs::last_write_time(file, error);
    // A source newer than its picture is rendered again; an equal timestamp still counts as
    // current.
    if (error || changedAt > drawnAt) return {};
    return predrawn.string();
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
        // Rows are addressed through each surface's stride, since a row may be padded beyond w*4
        // bytes.
        const auto* s = reinterpret_cast<const uint32_t*>(src + static_cast<size_t>(y) * srcStride);
        auto* d = reinterpret_cast<uint32_t*>(dst + static_cast<size_t>(y) * dstStride);
        for (int x = 0; x < w; ++x) {
            // Only opaque pixels can equal an opaque colour key exactly.
            bool opaque = (s[x] >> 24) == 0xFF;
            // With mask 0xFFFF00FF, a pixel 0xFFFF00FF becomes 0, while 0x80FF00FF keeps its
            // value.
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
    // Only the tail is lowercased, so "ICON.SVG" counts as vector.
    return std::equal(tail.begin(), tail.end(), kSuffix.begin(),
                      [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b; });
}

double CImageCache::PixelScale(std::string_view name, int dpi) {
    // At dpi 144 an SVG scales by 1.5, while a PNG always stays at 1.0.
    return IsVector(name) ? std::clamp(dpi, kMinDpi, kMaxDpi) / 96.0 : 1.0;
}

cairo_surface_t* CImageCache::Get(std::string_view name, bool hasMask, uint32_t mask, int dpi) {
    if (name.empty()) return nullptr;
    std::string path = Resolve(name);
    const bool vector = IsVector(path);
    dpi = std::clamp(dpi, kMinDpi, kMaxDpi);
    // A vector image is one entry per DPI; the plain entry of a PNG is its path.
    if (vector) path += "@" + std::to_string(dpi);
    // If path P of a vector resolves at dpi 120 with mask 0xFFFF00FF, the key becomes
    // "P@120|FF00FF".
    std::string key = path;
    if (hasMask) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "|%06X", mask & 0xFFFFFFu);
        key += suffix;
    }
    std::lock_guard<std::mutex> guard(m_lock);
    // Failed loads are cached as nullptr too, so a missing file is not retried until Clear.
    if (auto it = m_images.find(key); it != m_images.end()) return it->second;
    cairo_surface_t* image = nullptr;
    // The vector loader resolves the name again, because path now carries the @dpi suffix.
    auto load = [&] { return vector ? LoadVector(Resolve(name), dpi) : LoadPng(path); };
    if (!hasMask) {
        image = load();
    } else {
        // The masked copy is built from the plain entry, which is created here if it is absent, so
        // the unmasked image becomes cached as well.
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

cairo_surface_t* CImageCache::LoadVector(const std::string& file, int dpi) const {
    // Runs under m_lock when called from Get, so the pre-drawn settings cannot change mid-load.
    if (std::string predrawn = PredrawnPath(file, dpi, m_predrawnSkinRoot, m_predrawnFolder); !predrawn.empty()) {
        if (cairo_surface_t* image = LoadPng(predrawn); image != nullptr) return image;
    }
    return VectorImage::Render(file, dpi);
}

void CImageCache::SetPredrawnFolder(std::string skinRoot, std::string folder) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_predrawnSkinRoot = std::move(skinRoot);
    m_predrawnFolder = std::move(folder);
}

std::pair<int, int> CImageCache::Size(std::string_view name) {
    // Returns 0x0 when the image cannot be loaded; sizes come from the surface that Get returns
    // with its default arguments.
    cairo_surface_t* image = Get(name);
    if (image == nullptr) return {0, 0};
    return {cairo_image_surface_get_width(image), cairo_image_surface_get_height(image)};
}

void CImageCache::Clear() {
    std::lock_guard<std::mutex> guard(m_lock);
    for (auto& entry : m_images) {
        // Entries for failed loads hold nullptr and need no destroy.
        if (entry.second != nullptr) cairo_surface_destroy(entry.second);
    }
    m_images.clear();
}

}  // namespace p905
