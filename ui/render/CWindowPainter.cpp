/*
 * Paint lays the control tree out, picks the area to draw, clears it and hands the root control a
 * cairo context clipped to that area. PrepareSurface decides whether the current surface still
 * fits the client size and the lent pixels, and forces a full repaint when it does not. PixelAt
 * and SavePng read whatever the last Paint left in the surface.
 */
#include "ui/render/CWindowPainter.h"

#include <cairo.h>

#include "ui/core/CControlUI.h"
#include "ui/core/CPaintManagerUI.h"
#include "ui/render/CCairoRenderContext.h"

namespace p905 {

CWindowPainter::CWindowPainter(CPaintManagerUI& manager) : m_manager(manager) {}

CWindowPainter::~CWindowPainter() {
    if (m_surface != nullptr) cairo_surface_destroy(m_surface);
}

CDuiRect CWindowPainter::Paint(bool everything) {
    // The count is reset first so that every early return below reports zero unknown glyphs.
    m_unknownGlyphs = 0;
    m_manager.UpdateLayout();
    const CDuiSize client = m_manager.GetClientSize();
    if (client.cx <= 0 || client.cy <= 0) return {};
    if (PrepareSurface(client)) everything = true;
    if (cairo_surface_status(m_surface) != CAIRO_STATUS_SUCCESS) return {};
    CDuiRect rc = everything ? CDuiRect{0, 0, client.cx, client.cy} : m_manager.GetInvalidRect();
    // The invalid area is cleared even when it turns out empty, so the next Paint starts with
    // nothing invalid.
    m_manager.ClearInvalidated();
    if (rc.IsEmpty()) return {};

    cairo_t* cr = cairo_create(m_surface);
    cairo_rectangle(cr, rc.left, rc.top, rc.GetWidth(), rc.GetHeight());
    cairo_clip(cr);
    // Start from the window colour so that partial repaints never blend
    // with what was drawn before.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    // SOURCE replaces pixels instead of blending, so the clipped area becomes fully transparent.
    // OVER is restored before the controls draw.
    cairo_set_source_rgba(cr, 0, 0, 0, 0);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    {
        // The render context lives only in this block, so it is gone before cairo_destroy.
        CCairoRenderContext context(cr, &m_manager);
        if (CControlUI* root = m_manager.GetRoot(); root != nullptr && root->IsVisible()) {
            root->DoPaint(context, rc, nullptr);
        }
        m_unknownGlyphs = context.UnknownGlyphCount();
    }
    cairo_destroy(cr);
    // The flush makes sure the pixels cairo wrote are in memory before a caller reads them or
    // shows the lent buffer.
    cairo_surface_flush(m_surface);
    return rc;
}

bool CWindowPainter::PrepareSurface(CDuiSize client) {
    // Lent pixels are used only when their size equals the client size and each row has room for
    // client.cx ARGB32 pixels. For a width of 100 that means a stride of at least 400 bytes.
    const bool lent = m_target.pixels != nullptr && m_target.size == client &&
                      m_target.stride >= cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, client.cx);
    const Target wanted = lent ? m_target : Target{nullptr, 0, client};
    // When the target is the same as before, the existing surface is kept and no full repaint is
    // forced.
    if (m_surface != nullptr && wanted == m_surfaceTarget) return false;
    if (m_surface != nullptr) cairo_surface_destroy(m_surface);
    m_surface = lent ? cairo_image_surface_create_for_data(wanted.pixels, CAIRO_FORMAT_ARGB32, client.cx, client.cy,
                                                           wanted.stride)
                     : cairo_image_surface_create(CAIRO_FORMAT_ARGB32, client.cx, client.cy);
    m_surfaceTarget = wanted;
    m_size = client;
    return true;
}

uint32_t CWindowPainter::PixelAt(int x, int y) const {
    if (m_surface == nullptr || x < 0 || y < 0 || x >= m_size.cx || y >= m_size.cy) return 0;
    const unsigned char* data = cairo_image_surface_get_data(m_surface);
    const int stride = cairo_image_surface_get_stride(m_surface);
    // Reads the premultiplied pixel at row y, column x, which takes 4 bytes at offset y * stride +
    // 4 * x.
    const uint32_t pixel = *reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride + 4u * x);
    const uint32_t a = pixel >> 24;
    if (a == 0) return 0;
    // Undoes premultiplication with rounding. For example, alpha 128 and stored red 64 give (64 *
    // 255 + 64) / 128 = 128.
    auto channel = [&](int shift) { return ((((pixel >> shift) & 0xFF) * 255 + a / 2) / a) & 0xFF; };
    return (a << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
}

Result CWindowPainter::SavePng(const std::string& path) const {
    if (m_surface == nullptr) return Result::Fail(1, "nothing painted");
    cairo_status_t status = cairo_surface_write_to_png(m_surface, path.c_str());
    if (status != CAIRO_STATUS_SUCCESS) return Result::Fail(2, std::string("cannot write ") + path + ": " + cairo_status_to_string(status));
    return Result::Ok();
}

Result CWindowPainter::RenderToPng(CPaintManagerUI& manager, const std::string& path) {
    CWindowPainter painter(manager);
    // Paint(true) returns an empty rectangle here only when the client size is not positive or the
    // surface could not be made.
    if (painter.Paint(true).IsEmpty()) return Result::Fail(1, "the window has no size");
    return painter.SavePng(path);
}

}  // namespace p905
