// Paints one window's control tree into a cairo image surface of the
// window's client size: only the invalidated area of the paint manager
// after the first pass, everything after a resize. The surface is the
// painter's own, or pixels the caller lends it (a window's framebuffer, so
// that a frame is not held twice). The same painter writes headless PNG
// screenshots.
#pragma once

#include <string>

#include "platform/Result.h"
#include "ui/core/UIDefines.h"

using cairo_surface_t = struct _cairo_surface;

namespace p905 {

class CPaintManagerUI;

class CWindowPainter {
public:
    explicit CWindowPainter(CPaintManagerUI& manager);
    ~CWindowPainter();
    CWindowPainter(const CWindowPainter&) = delete;
    CWindowPainter& operator=(const CWindowPainter&) = delete;

    // Lays the tree out when needed and repaints what is invalid (all of it
    // when the client size changed or everything is true). Returns the
    // repainted rectangle, empty when nothing needed painting.
    CDuiRect Paint(bool everything = false);

    // Pixels of the caller's (32 bits each, 0xAARRGGBB in native byte order,
    // `stride` bytes a row) that the painter draws into from the next Paint.
    // A target of another place, size or stride is painted whole; one whose
    // size is not the client size is not used (the painter's own surface is).
    struct Target {
        unsigned char* pixels = nullptr;
        int stride = 0;
        CDuiSize size;
        bool operator==(const Target&) const = default;
    };
    void SetTarget(const Target& target) { m_target = target; }

    // The surface (ARGB32, premultiplied) or null before the first Paint.
    cairo_surface_t* Surface() const { return m_surface; }
    CDuiSize Size() const { return m_size; }
    // Glyphs no font could draw during the last Paint.
    int LastUnknownGlyphCount() const { return m_unknownGlyphs; }
    // 0xAARRGGBB of one pixel of the surface (un-premultiplied); 0 outside.
    uint32_t PixelAt(int x, int y) const;

    // Writes the surface to a PNG file.
    Result SavePng(const std::string& path) const;
    // Lays the window out at its size and writes all of it to a PNG file.
    static Result RenderToPng(CPaintManagerUI& manager, const std::string& path);

private:
    // Makes m_surface fit the client size; true when it is new (nothing drawn yet).
    bool PrepareSurface(CDuiSize client);

    CPaintManagerUI& m_manager;
    Target m_target;
    Target m_surfaceTarget;  // what m_surface draws into; pixels null for its own memory
    cairo_surface_t* m_surface = nullptr;
    CDuiSize m_size;
    int m_unknownGlyphs = 0;
};

}  // namespace p905
