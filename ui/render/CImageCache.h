// The decoded images of the skin: PNG files loaded once per path (and per
// mask colour) into cairo image surfaces, shared by every window of the
// process. A file that cannot be loaded is remembered as missing until
// Clear.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

using cairo_surface_t = struct _cairo_surface;

namespace p905 {

class CImageCache {
public:
    static CImageCache& Instance();

    // The path of an image name: a resource id of res.xml, an absolute path,
    // or a name below the skin folder (backslashes allowed).
    static std::string Resolve(std::string_view name);

    // The image (ARGB32, premultiplied) or null. With a mask, pixels of the
    // mask colour (alpha ignored) are transparent. The cache keeps the
    // reference; it stays valid until Clear.
    cairo_surface_t* Get(std::string_view name, bool hasMask = false, uint32_t mask = 0);
    // Width and height of an image, {0, 0} when it cannot be loaded.
    std::pair<int, int> Size(std::string_view name);
    // Forgets every image (after a skin change or DPI asset reset).
    void Clear();

    ~CImageCache();

private:
    CImageCache() = default;

    std::mutex m_lock;
    std::map<std::string, cairo_surface_t*, std::less<>> m_images;  // null = could not load
};

}  // namespace p905
