// The decoded images of the skin: PNG files loaded once per path (and per
// mask colour) into cairo image surfaces, shared by every window of the
// process. SVG files (".svg") are drawn once per DPI, so they stay sharp at
// every scale: their size in 96-DPI pixels is the document's width and
// height (or its viewBox), and the surface for a DPI is that size times
// DPI / 96. A picture the build drew beforehand for that DPI is loaded in
// place of drawing the file (see SetPredrawnFolder). A file that cannot be
// loaded is remembered as missing until Clear.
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
    // DPIs a vector image is drawn for are kept to this range.
    static constexpr int kMinDpi = 48;
    static constexpr int kMaxDpi = 480;

    static CImageCache& Instance();

    // The path of an image name: a resource id of res.xml, an absolute path,
    // or a name below the skin folder (backslashes allowed).
    static std::string Resolve(std::string_view name);

    // True for a vector image (a name ending in ".svg", any case).
    static bool IsVector(std::string_view name);
    // Image pixels per 96-DPI pixel for an image drawn at a DPI: DPI / 96
    // for a vector image, 1 for a PNG (its pixels are its pixels).
    static double PixelScale(std::string_view name, int dpi);

    // The image (ARGB32, premultiplied) or null. With a mask, pixels of the
    // mask colour (alpha ignored) are transparent. A vector image is drawn
    // for the DPI; a PNG ignores it. The cache keeps the reference; it stays
    // valid until Clear.
    cairo_surface_t* Get(std::string_view name, bool hasMask = false, uint32_t mask = 0, int dpi = 96);
    // Width and height of an image in 96-DPI pixels, {0, 0} when it cannot be loaded.
    std::pair<int, int> Size(std::string_view name);
    // Where the build's pre-drawn pictures of the skin's vector images are:
    // the picture of <skinRoot>/<path>.svg at a DPI is
    // <folder>/<path>.svg.<dpi>.png, used while it is not older than the file.
    void SetPredrawnFolder(std::string skinRoot, std::string folder);

    // Forgets every image (after a skin change or DPI asset reset).
    void Clear();

    ~CImageCache();

private:
    CImageCache() = default;
    cairo_surface_t* LoadVector(const std::string& file, int dpi) const;

    std::mutex m_lock;
    std::map<std::string, cairo_surface_t*, std::less<>> m_images;  // null = could not load
    std::string m_predrawnSkinRoot;
    std::string m_predrawnFolder;
};

}  // namespace p905
