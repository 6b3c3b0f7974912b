/*
 * Implements the render context on a cairo_t. The constructor saves the cairo state and the
 * destructor pops any clips still open, then restores it, so painting leaves the caller's state as
 * it was. Shapes are built as paths by PathRect and PathEllipseArc and then filled or stroked.
 * Images are parsed from their attribute text and fetched from the image cache at the window's
 * DPI. Text goes through Pango layouts that CreateLayout builds, using the manager's fonts and a
 * language taken from a process-wide setting, or from the resource manager when that setting is
 * empty.
 */
#include "ui/render/CCairoRenderContext.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>

#include "platform/Text.h"
#include "ui/controls/CLabelUI.h"
#include "ui/core/CPaintManagerUI.h"
#include "ui/core/CResourceManager.h"
#include "ui/render/CImageAttribute.h"
#include "ui/render/CImageCache.h"

namespace p905 {

namespace {

// Guards g_language, which any context on any thread reads while laying out text.
std::mutex g_languageLock;
std::string g_language;

// The program's cut-down window font first, the full font for any character
// it does not hold.
constexpr const char* kDefaultFace = "P905 UI Sans,Noto Sans CJK SC";
constexpr int kDefaultFontSize = 12;

// Reads one byte of a packed colour as a value from 0 to 1; for example, 0x80 gives about 0.502.
double Channel(uint32_t argb, int shift) {
    return static_cast<double>((argb >> shift) & 0xFF) / 255.0;
}

// Only the text is case-folded, so part has to be given already in folded form.
bool Contains(std::string_view text, std::string_view part) {
    std::string folded = Text::FoldCase(text);
    return folded.find(part) != std::string::npos;
}

}  // namespace

CCairoRenderContext::CCairoRenderContext(cairo_t* cr, const CPaintManagerUI* manager)
    : m_cr(cr), m_manager(manager) {
    // Matched by the cairo_restore in the destructor, so colour, line width and clips set while
    // painting do not leak back to the caller.
    cairo_save(m_cr);
}

CCairoRenderContext::~CCairoRenderContext() {
    while (m_clipDepth > 0) PopClip();
    cairo_restore(m_cr);
}

int CCairoRenderContext::GetDPI() const {
    // Without a manager the context draws unscaled.
    return m_manager != nullptr ? m_manager->GetDPI() : 96;
}

void CCairoRenderContext::SetColor(uint32_t argb) {
    cairo_set_source_rgba(m_cr, Channel(argb, 16), Channel(argb, 8), Channel(argb, 0), Channel(argb, 24));
}

// inset shrinks the rectangle on every side; DrawRect uses it to keep its stroke inside. If
// nothing is left after the inset, the path is cleared so the following fill or stroke draws
// nothing.
void CCairoRenderContext::PathRect(const CDuiRect& rc, CDuiSize round, double inset) {
    double x = rc.left + inset;
    double y = rc.top + inset;
    double w = rc.GetWidth() - 2 * inset;
    double h = rc.GetHeight() - 2 * inset;
    if (w <= 0 || h <= 0) {
        cairo_new_path(m_cr);
        return;
    }
    // round is the full corner size, so it is halved and then capped at half of each side. For
    // example, 10x10 gives radii of 5, and 100x100 on a 40x20 rectangle gives 20 and 10.
    double rx = std::min(round.cx / 2.0, w / 2);
    double ry = std::min(round.cy / 2.0, h / 2);
    if (rx <= 0 || ry <= 0) {
        cairo_rectangle(m_cr, x, y, w, h);
        return;
    }
    // Rounded corners: quarter ellipses of rx by ry.
    cairo_new_sub_path(m_cr);
    // The scale is undone by the restore, but the arc already added to the path keeps its elliptic
    // shape. Each arc's start point joins the previous arc's end point with a straight edge.
    auto corner = [&](double cx, double cy, double from) {
        cairo_save(m_cr);
        cairo_translate(m_cr, cx, cy);
        cairo_scale(m_cr, rx, ry);
        cairo_arc(m_cr, 0, 0, 1, from, from + std::numbers::pi / 2);
        cairo_restore(m_cr);
    };
    // The corners run clockwise from the top right, and close_path draws the left edge.
    corner(x + w - rx, y + ry, -std::numbers::pi / 2);
    corner(x + w - rx, y + h - ry, 0);
    corner(x + rx, y + h - ry, std::numbers::pi / 2);
    corner(x + rx, y + ry, std::numbers::pi);
    cairo_close_path(m_cr);
}

void CCairoRenderContext::PushClip(const CDuiRect& rc, CDuiSize round) {
    // Each clip gets its own save, because cairo clips can only shrink; the matching restore in
    // PopClip is the only way to undo one.
    cairo_save(m_cr);
    PathRect(rc, round, 0);
    cairo_clip(m_cr);
    ++m_clipDepth;
}

void CCairoRenderContext::PopClip() {
    // An unmatched PopClip is ignored, so it can never restore the constructor's save.
    if (m_clipDepth == 0) return;
    --m_clipDepth;
    cairo_restore(m_cr);
}

void CCairoRenderContext::FillRect(const CDuiRect& rc, uint32_t argb, CDuiSize round) {
    if ((argb >> 24) == 0 || rc.IsEmpty()) return;
    SetColor(argb);
    PathRect(rc, round, 0);
    cairo_fill(m_cr);
}

void CCairoRenderContext::FillGradient(const CDuiRect& rc, uint32_t argbFrom, uint32_t argbTo, bool vertical,
                                       CDuiSize round) {
    // There is no alpha check, because either end of the gradient may be visible.
    if (rc.IsEmpty()) return;
    cairo_pattern_t* pattern = vertical ? cairo_pattern_create_linear(0, rc.top, 0, rc.bottom)
                                        : cairo_pattern_create_linear(rc.left, 0, rc.right, 0);
    cairo_pattern_add_color_stop_rgba(pattern, 0, Channel(argbFrom, 16), Channel(argbFrom, 8), Channel(argbFrom, 0),
                                      Channel(argbFrom, 24));
    cairo_pattern_add_color_stop_rgba(pattern, 1, Channel(argbTo, 16), Channel(argbTo, 8), Channel(argbTo, 0),
                                      Channel(argbTo, 24));
    cairo_set_source(m_cr, pattern);
    PathRect(rc, round, 0);
    cairo_fill(m_cr);
    // Destroying the pattern here is fine because cairo holds its own reference while the pattern
    // is the source.
    cairo_pattern_destroy(pattern);
}

void CCairoRenderContext::DrawRect(const CDuiRect& rc, int width, uint32_t argb, CDuiSize round) {
    if ((argb >> 24) == 0 || width <= 0 || rc.IsEmpty()) return;
    SetColor(argb);
    cairo_set_line_width(m_cr, width);
    // Stroking a path inset by half the width keeps the whole line inside rc: width 2 puts the
    // path 1 px in, and the stroke covers pixels 0 to 2.
    PathRect(rc, round, width / 2.0);
    cairo_stroke(m_cr);
}

void CCairoRenderContext::DrawLine(CDuiPoint from, CDuiPoint to, int width, uint32_t argb) {
    if ((argb >> 24) == 0 || width <= 0) return;
    SetColor(argb);
    cairo_set_line_width(m_cr, width);
    // Odd widths sit on pixel centres so that straight lines stay crisp.
    double half = (width % 2 == 1) ? 0.5 : 0.0;
    // The half-pixel offset is applied only on the axis where the line is straight. A 1 px
    // horizontal line at y 10 is stroked at 10.5 and fills row 10 exactly; diagonal lines get no
    // offset.
    cairo_move_to(m_cr, from.x + (from.x == to.x ? half : 0), from.y + (from.y == to.y ? half : 0));
    cairo_line_to(m_cr, to.x + (from.x == to.x ? half : 0), to.y + (from.y == to.y ? half : 0));
    cairo_stroke(m_cr);
}

void CCairoRenderContext::FillEllipse(const CDuiRect& rc, uint32_t argb) {
    FillPie(rc, 0, 360, argb);
}

void CCairoRenderContext::FillPie(const CDuiRect& rc, double startDegrees, double sweepDegrees, uint32_t argb) {
    if ((argb >> 24) == 0 || rc.IsEmpty() || sweepDegrees == 0) return;
    SetColor(argb);
    cairo_save(m_cr);
    // The translate and scale turn the unit circle into the rectangle's ellipse. With y pointing
    // down, cairo's increasing angles run clockwise, which matches the interface.
    cairo_translate(m_cr, rc.left + rc.GetWidth() / 2.0, rc.top + rc.GetHeight() / 2.0);
    cairo_scale(m_cr, rc.GetWidth() / 2.0, rc.GetHeight() / 2.0);
    double from = startDegrees * std::numbers::pi / 180.0;
    double to = (startDegrees + sweepDegrees) * std::numbers::pi / 180.0;
    cairo_new_path(m_cr);
    // Only partial sweeps start at the centre; a full ellipse would otherwise show a radius line.
    if (std::fabs(sweepDegrees) < 360) cairo_move_to(m_cr, 0, 0);
    if (sweepDegrees > 0) cairo_arc(m_cr, 0, 0, 1, from, to);
    else cairo_arc_negative(m_cr, 0, 0, 1, from, to);
    cairo_close_path(m_cr);
    // The restore comes before the fill, so the transform used to build the path does not stay in
    // effect after this call.
    cairo_restore(m_cr);
    cairo_fill(m_cr);
}

void CCairoRenderContext::PathEllipseArc(const CDuiRect& rc, double inset, double fromDegrees, double toDegrees,
                                         bool forward) {
    // Both radii shrink by the same number of pixels, so a ring's thickness stays the same at the
    // ends of both axes. The arc is appended to the current path, and cairo joins it to the
    // current point with a line.
    const double rx = rc.GetWidth() / 2.0 - inset;
    const double ry = rc.GetHeight() / 2.0 - inset;
    cairo_save(m_cr);
    cairo_translate(m_cr, rc.left + rc.GetWidth() / 2.0, rc.top + rc.GetHeight() / 2.0);
    cairo_scale(m_cr, rx, ry);
    const double from = fromDegrees * std::numbers::pi / 180.0;
    const double to = toDegrees * std::numbers::pi / 180.0;
    if (forward) cairo_arc(m_cr, 0, 0, 1, from, to);
    else cairo_arc_negative(m_cr, 0, 0, 1, from, to);
    cairo_restore(m_cr);
}

void CCairoRenderContext::FillRing(const CDuiRect& rc, int thickness, double startDegrees, double sweepDegrees,
                                   uint32_t argb) {
    if ((argb >> 24) == 0 || rc.IsEmpty() || sweepDegrees == 0 || thickness <= 0) return;
    const double halfSide = std::min(rc.GetWidth(), rc.GetHeight()) / 2.0;
    // The inner ellipse would vanish or turn inside out, so a plain pie is drawn instead. For
    // example, in a 40x20 rectangle any thickness of 10 or more fills the pie.
    if (thickness >= halfSide) {
        FillPie(rc, startDegrees, sweepDegrees, argb);
        return;
    }
    const double sweep = std::clamp(sweepDegrees, -360.0, 360.0);
    const double end = startDegrees + sweep;
    SetColor(argb);
    cairo_new_path(m_cr);
    if (std::fabs(sweep) >= 360) {
        // Two closed ellipses; the even-odd rule leaves the middle out.
        PathEllipseArc(rc, 0, 0, 360, true);
        cairo_close_path(m_cr);
        cairo_new_sub_path(m_cr);
        PathEllipseArc(rc, thickness, 0, 360, true);
        cairo_close_path(m_cr);
    } else {
        // The outer arc runs from start to end, and the inner arc runs back in the opposite
        // direction. The joins and close_path seal this into a single band.
        PathEllipseArc(rc, 0, startDegrees, end, sweep > 0);
        PathEllipseArc(rc, thickness, end, startDegrees, sweep < 0);
        cairo_close_path(m_cr);
    }
    // The even-odd rule is set only for this fill, between save and restore.
    cairo_save(m_cr);
    cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(m_cr);
    cairo_restore(m_cr);
}

// A mesh of thin sectors, each a patch from the grey centre to two points
// on the edge in their hues: along a radius the colour mixes linearly from
// grey to the hue, which is exactly how saturation mixes at one brightness.
// The sectors reach past the edge and the ellipse clips them round.
void CCairoRenderContext::FillColourWheel(const CDuiRect& rc, double brightness) {
    if (rc.IsEmpty()) return;
    constexpr int kSectors = 90;
    const double v = std::clamp(brightness, 0.0, 1.0);
    const double cx = rc.left + rc.GetWidth() / 2.0;
    const double cy = rc.top + rc.GetHeight() / 2.0;
    // A sector's straight chord comes closest to the centre at radius times cos(pi/N). Dividing by
    // that, plus 1 px of margin, makes every sector reach past the ellipse that clips it.
    const double rx = rc.GetWidth() / 2.0 / std::cos(std::numbers::pi / kSectors) + 1;
    const double ry = rc.GetHeight() / 2.0 / std::cos(std::numbers::pi / kSectors) + 1;
    auto hue = [v](double degrees, double& r, double& g, double& b) {
        // This is HSV with full saturation. For example, 90 degrees gives h 1.5, x 0.5 and sextant
        // 1, so the colour is (0.5, 1, 0) times v. fmod maps 360 back to 0, so the last sector
        // ends on the same red as the first.
        const double h = std::fmod(degrees, 360.0) / 60.0;
        const double x = 1 - std::fabs(std::fmod(h, 2.0) - 1);
        const int sextant = static_cast<int>(h) % 6;
        const double rgb[6][3] = {{1, x, 0}, {x, 1, 0}, {0, 1, x}, {0, x, 1}, {x, 0, 1}, {1, 0, x}};
        r = rgb[sextant][0] * v;
        g = rgb[sextant][1] * v;
        b = rgb[sextant][2] * v;
    };
    cairo_pattern_t* mesh = cairo_pattern_create_mesh();
    for (int i = 0; i < kSectors; ++i) {
        const double a0 = 360.0 * i / kSectors;
        const double a1 = 360.0 * (i + 1) / kSectors;
        double r0, g0, b0, r1, g1, b1;
        hue(a0, r0, g0, b0);
        hue(a1, r1, g1, b1);
        cairo_mesh_pattern_begin_patch(mesh);
        cairo_mesh_pattern_move_to(mesh, cx, cy);
        cairo_mesh_pattern_line_to(mesh, cx + rx * std::cos(a0 * std::numbers::pi / 180), cy + ry * std::sin(a0 * std::numbers::pi / 180));
        cairo_mesh_pattern_line_to(mesh, cx + rx * std::cos(a1 * std::numbers::pi / 180), cy + ry * std::sin(a1 * std::numbers::pi / 180));
        // The patch has only three sides, so cairo closes it back to the centre and corners 0 and
        // 3 coincide there; both take the grey of brightness v.
        cairo_mesh_pattern_set_corner_color_rgb(mesh, 0, v, v, v);
        cairo_mesh_pattern_set_corner_color_rgb(mesh, 1, r0, g0, b0);
        cairo_mesh_pattern_set_corner_color_rgb(mesh, 2, r1, g1, b1);
        cairo_mesh_pattern_set_corner_color_rgb(mesh, 3, v, v, v);
        cairo_mesh_pattern_end_patch(mesh);
    }
    cairo_save(m_cr);
    cairo_set_source(m_cr, mesh);
    cairo_new_path(m_cr);
    PathEllipseArc(rc, 0, 0, 360, true);
    cairo_close_path(m_cr);
    cairo_fill(m_cr);
    cairo_restore(m_cr);
    cairo_pattern_destroy(mesh);
}

void CCairoRenderContext::FillGlow(const CDuiRect& rc, uint32_t argb) {
    if ((argb >> 24) == 0 || rc.IsEmpty()) return;
    const double cx = rc.left + rc.GetWidth() / 2.0;
    const double cy = rc.top + rc.GetHeight() / 2.0;
    // The gradient is defined on the unit circle, and the matrix maps user space onto it.
    cairo_pattern_t* pattern = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    const double r = Channel(argb, 16);
    const double g = Channel(argb, 8);
    const double b = Channel(argb, 0);
    const double a = Channel(argb, 24);
    // A core of the full colour, then a soft fall-off to the edge.
    cairo_pattern_add_color_stop_rgba(pattern, 0, r, g, b, a);
    // For a 100 px wide glow, the colour stays solid for 20 px from the centre and reaches alpha 0
    // at 50.
    cairo_pattern_add_color_stop_rgba(pattern, 0.4, r, g, b, a);
    cairo_pattern_add_color_stop_rgba(pattern, 1, r, g, b, 0);
    cairo_matrix_t matrix;
    // The pattern matrix maps user space to pattern space: a point is first moved by minus the
    // centre, then scaled by 2 over the size, so the ellipse's edge lands at radius 1.
    cairo_matrix_init_scale(&matrix, 2.0 / rc.GetWidth(), 2.0 / rc.GetHeight());
    cairo_matrix_translate(&matrix, -cx, -cy);
    cairo_pattern_set_matrix(pattern, &matrix);
    cairo_set_source(m_cr, pattern);
    cairo_new_path(m_cr);
    PathEllipseArc(rc, 0, 0, 360, true);
    cairo_close_path(m_cr);
    cairo_fill(m_cr);
    cairo_pattern_destroy(pattern);
}

bool CCairoRenderContext::DrawImageTinted(const CDuiRect& rcItem, std::string_view image, uint32_t rgb,
                                          uint8_t opacity) {
    // In a group of its own: the image, multiplied by the colour (which also
    // covers the transparent parts), then cut back to the image's own shape.
    // The clip first keeps the group as small as the control.
    PushClip(rcItem);
    // cairo_push_group also saves the state, so the MULTIPLY and DEST_IN operators set inside the
    // group end when cairo_pop_group restores it.
    cairo_push_group(m_cr);
    const bool drawn = DrawImage(rcItem, image);
    if (drawn) {
        cairo_save(m_cr);
        cairo_rectangle(m_cr, rcItem.left, rcItem.top, rcItem.GetWidth(), rcItem.GetHeight());
        cairo_clip(m_cr);
        cairo_set_operator(m_cr, CAIRO_OPERATOR_MULTIPLY);
        SetColor(0xFF000000u | rgb);
        // Multiplying by the tint paints the whole rectangle, including the transparent parts; the
        // DEST_IN redraw then keeps only what the image's own alpha covers.
        cairo_paint(m_cr);
        cairo_restore(m_cr);
        cairo_set_operator(m_cr, CAIRO_OPERATOR_DEST_IN);
        DrawImage(rcItem, image);
    }
    cairo_pattern_t* tinted = cairo_pop_group(m_cr);
    // With opacity 0 nothing reaches the surface, but the call still returns whether the image
    // loaded.
    if (drawn && opacity > 0) {
        cairo_set_source(m_cr, tinted);
        cairo_paint_with_alpha(m_cr, opacity / 255.0);
    }
    cairo_pattern_destroy(tinted);
    PopClip();
    return drawn;
}

bool CCairoRenderContext::DrawImage(const CDuiRect& rcItem, std::string_view imageText) {
    CImageAttribute image = CImageAttribute::Parse(imageText);
    if (image.IsEmpty()) return false;
    const int dpi = GetDPI();
    // The cache is keyed by file, mask and DPI; a null result means the image could not be loaded.
    cairo_surface_t* surface = CImageCache::Instance().Get(image.file, image.hasMask, image.mask, dpi);
    if (surface == nullptr) return false;
    const int imageW = cairo_image_surface_get_width(surface);
    const int imageH = cairo_image_surface_get_height(surface);
    // "source" and "corner" count image pixels; a vector image's pixels are
    // 96-DPI pixels, drawn here at pixelScale image pixels each.
    const double pixelScale = CImageCache::PixelScale(image.file, dpi);
    auto imagePx = [pixelScale](int v) { return static_cast<int>(std::lround(v * pixelScale)); };

    CDuiRect src{0, 0, imageW, imageH};
    if (image.hasSource) {
        // For example, with a pixelScale of 1.5, a source of "0,0,20,20" reads image pixels 0 to
        // 30. The right and bottom edges are kept no smaller than the left and top.
        src.left = std::clamp(imagePx(image.source.left), 0, imageW);
        src.top = std::clamp(imagePx(image.source.top), 0, imageH);
        src.right = std::clamp(imagePx(image.source.right), src.left, imageW);
        src.bottom = std::clamp(imagePx(image.source.bottom), src.top, imageH);
    }
    if (src.IsEmpty()) return false;

    // "dest" is given in 96-DPI units relative to the control: at 144 DPI a value of 10 becomes 15
    // px.
    auto scale = [dpi](int v) { return static_cast<int>(std::lround(static_cast<double>(v) * dpi / 96.0)); };
    auto toDest = [dpi, pixelScale](int v) {
        return static_cast<int>(std::lround(v / pixelScale * dpi / 96.0));
    };
    CDuiRect dst = rcItem;
    if (image.hasDest) {
        dst = {rcItem.left + scale(image.dest.left), rcItem.top + scale(image.dest.top),
               rcItem.left + scale(image.dest.right), rcItem.top + scale(image.dest.bottom)};
    }
    // An empty destination counts as success, because the image itself loaded.
    if (dst.IsEmpty()) return true;

    // Nine-slice: image edges in source pixels, drawn edges scaled with the DPI.
    CDuiRect cs;  // source corner widths
    CDuiRect cd;  // destination corner widths
    if (image.hasCorner) {
        cs = {std::clamp(imagePx(image.corner.left), 0, src.GetWidth()),
              std::clamp(imagePx(image.corner.top), 0, src.GetHeight()),
              std::clamp(imagePx(image.corner.right), 0, src.GetWidth()),
              std::clamp(imagePx(image.corner.bottom), 0, src.GetHeight())};
        // Source corners that overlap are trimmed so that together they never exceed the source
        // size.
        if (cs.left + cs.right > src.GetWidth()) cs.right = src.GetWidth() - cs.left;
        if (cs.top + cs.bottom > src.GetHeight()) cs.bottom = src.GetHeight() - cs.top;
        cd = {toDest(cs.left), toDest(cs.top), toDest(cs.right), toDest(cs.bottom)};
        if (cd.left + cd.right > dst.GetWidth()) {
            // When the drawn corners do not fit, they split the destination in the source's
            // proportion. For example, 6 and 6 in a width of 10 become 5 and 5.
            cd.left = dst.GetWidth() * cs.left / std::max(1, cs.left + cs.right);
            cd.right = dst.GetWidth() - cd.left;
        }
        if (cd.top + cd.bottom > dst.GetHeight()) {
            cd.top = dst.GetHeight() * cs.top / std::max(1, cs.top + cs.bottom);
            cd.bottom = dst.GetHeight() - cd.top;
        }
    }
    // Four edges per axis cut both the source and the destination into a 3 by 3 grid. Corner cells
    // keep their size, and edge and middle cells stretch.
    const int sx[4] = {src.left, src.left + cs.left, src.right - cs.right, src.right};
    const int sy[4] = {src.top, src.top + cs.top, src.bottom - cs.bottom, src.bottom};
    const int dx[4] = {dst.left, dst.left + cd.left, dst.right - cd.right, dst.right};
    const int dy[4] = {dst.top, dst.top + cd.top, dst.bottom - cd.bottom, dst.bottom};

    PushClip(rcItem);
    const double alpha = image.fade / 255.0;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const bool middle = row == 1 && col == 1;
            if (middle && image.hole) continue;
            const int sw = sx[col + 1] - sx[col];
            const int sh = sy[row + 1] - sy[row];
            const int dw = dx[col + 1] - dx[col];
            const int dh = dy[row + 1] - dy[row];
            // A cell with no width or height in either rectangle is skipped, for example when a
            // corner is 0.
            if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) continue;
            const bool tileX = middle && image.xtiled;
            const bool tileY = middle && image.ytiled;
            cairo_surface_t* part = cairo_surface_create_for_rectangle(surface, sx[col], sy[row], sw, sh);
            cairo_pattern_t* pattern = cairo_pattern_create_for_surface(part);
            // PAD keeps edge cells from blending with transparency past the cell's border under
            // filtering. Only the middle cell tiles.
            cairo_pattern_set_extend(pattern, (tileX || tileY) ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
            // NEAREST keeps pixel-exact copies sharp, and GOOD smooths scaled cells.
            cairo_pattern_set_filter(pattern, (dw == sw && dh == sh) ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
            cairo_matrix_t matrix;
            // Along a tiled axis the scale stays 1, so the source repeats at its own size instead
            // of stretching.
            cairo_matrix_init_scale(&matrix, tileX ? 1.0 : static_cast<double>(sw) / dw,
                                    tileY ? 1.0 : static_cast<double>(sh) / dh);
            // The combined matrix maps a user point p to (p - dx) times sw/dw inside the
            // sub-surface, which starts at sx in the source.
            cairo_matrix_translate(&matrix, -dx[col], -dy[row]);
            cairo_pattern_set_matrix(pattern, &matrix);
            cairo_save(m_cr);
            cairo_rectangle(m_cr, dx[col], dy[row], dw, dh);
            cairo_clip(m_cr);
            cairo_set_source(m_cr, pattern);
            if (alpha >= 1.0) cairo_paint(m_cr);
            else cairo_paint_with_alpha(m_cr, alpha);
            cairo_restore(m_cr);
            cairo_pattern_destroy(pattern);
            cairo_surface_destroy(part);
        }
    }
    PopClip();
    return true;
}

// The caller owns the returned layout and must release it with g_object_unref.
PangoLayout* CCairoRenderContext::CreateLayout(std::string_view utf8, int font, int width, uint32_t style) {
    PangoLayout* layout = pango_cairo_create_layout(m_cr);
    PangoContext* context = pango_layout_get_context(layout);
    std::string language = PangoLanguageFor(GetTextLanguage());
    pango_context_set_language(context, pango_language_from_string(language.c_str()));
    // Pango has to be told the context changed, otherwise the layout keeps the language it had
    // when it was created.
    pango_layout_context_changed(layout);

    const TFontInfoUI* info = m_manager != nullptr ? m_manager->GetFont(font) : nullptr;
    const int dpi = GetDPI();
    const int size = info != nullptr && info->size > 0 ? info->size : kDefaultFontSize;
    PangoFontDescription* description = pango_font_description_new();
    std::string face = info != nullptr && !info->face.empty() ? info->face : kDefaultFace;
    pango_font_description_set_family(description, face.c_str());
    // The size is in 96-DPI pixels: size 12 at 144 DPI gives 18 px, in Pango units.
    pango_font_description_set_absolute_size(description, static_cast<double>(size) * dpi / 96.0 * PANGO_SCALE);
    if (info != nullptr && info->bold) pango_font_description_set_weight(description, PANGO_WEIGHT_BOLD);
    if (info != nullptr && info->italic) pango_font_description_set_style(description, PANGO_STYLE_ITALIC);
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);
    if (info != nullptr && info->underline) {
        PangoAttrList* attributes = pango_attr_list_new();
        pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        pango_layout_set_attributes(layout, attributes);
        pango_attr_list_unref(attributes);
    }

    // Line breaks in the text are kept only with DT_WORDBREAK and without DT_SINGLELINE; in
    // single-paragraph mode they do not start new lines.
    const bool singleLine = (style & DT_SINGLELINE) != 0 || (style & DT_WORDBREAK) == 0;
    pango_layout_set_single_paragraph_mode(layout, singleLine);
    if (width > 0 && (style & DT_WORDBREAK) != 0 && (style & DT_SINGLELINE) == 0) {
        pango_layout_set_width(layout, width * PANGO_SCALE);
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    }
    if (width > 0 && (style & DT_END_ELLIPSIS) != 0) {
        pango_layout_set_width(layout, width * PANGO_SCALE);
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    }
    // Pango can align text only inside a set width. Without one, DrawText moves x itself.
    if (pango_layout_get_width(layout) > 0) {
        if (style & DT_CENTER) pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
        else if (style & DT_RIGHT) pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT);
    }
    pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
    return layout;
}

void CCairoRenderContext::DrawText(const CDuiRect& rc, std::string_view utf8, uint32_t argb, int font,
                                   uint32_t style) {
    if (utf8.empty() || rc.IsEmpty()) return;
    PangoLayout* layout = CreateLayout(utf8, font, rc.GetWidth(), style);
    // Missing glyphs are counted before the alpha check, so even invisible text adds to the count.
    m_unknownGlyphs += pango_layout_get_unknown_glyphs_count(layout);
    if ((argb >> 24) == 0) {
        g_object_unref(layout);
        return;
    }
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    double x = rc.left;
    if (pango_layout_get_width(layout) <= 0) {
        if (style & DT_CENTER) x = rc.left + (rc.GetWidth() - logical.width) / 2.0;
        else if (style & DT_RIGHT) x = rc.right - logical.width;
    }
    double y = rc.top;
    if (style & DT_VCENTER) y = rc.top + (rc.GetHeight() - logical.height) / 2.0;
    else if (style & DT_BOTTOM) y = rc.bottom - logical.height;
    PushClip(rc);
    SetColor(argb);
    // Flooring to whole pixels keeps glyphs from landing on half pixels when the centring gives a
    // fraction.
    cairo_move_to(m_cr, std::floor(x), std::floor(y));
    pango_cairo_show_layout(m_cr, layout);
    PopClip();
    g_object_unref(layout);
}

CDuiSize CCairoRenderContext::MeasureText(std::string_view utf8, int font, int maxWidth, uint32_t style) {
    // A maxWidth of 0 or less gives the layout no width, so the text is measured on unbroken
    // lines.
    PangoLayout* layout = CreateLayout(utf8, font, maxWidth, style);
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    return {logical.width, logical.height};
}

void CCairoRenderContext::SetTextLanguage(std::string_view language) {
    std::lock_guard<std::mutex> guard(g_languageLock);
    // This setting is shared by all contexts; an empty language brings back the resource manager's
    // language.
    g_language = language;
}

std::string CCairoRenderContext::GetTextLanguage() {
    {
        std::lock_guard<std::mutex> guard(g_languageLock);
        // The lock is released before the resource manager is asked.
        if (!g_language.empty()) return g_language;
    }
    return CResourceManager::GetInstance().GetLanguage();
}

std::string CCairoRenderContext::PangoLanguageFor(std::string_view languageName) {
    // Maps a language name or tag to a Pango language tag, falling back to "en".
    if (languageName.empty()) return "en";
    std::string name = Text::FoldCase(languageName);
    // Already a language tag.
    for (std::string_view tag : {"zh-cn", "zh_cn", "zh-hans", "zh-sg"}) {
        if (name.starts_with(tag)) return "zh-cn";
    }
    for (std::string_view tag : {"zh-tw", "zh_tw", "zh-hant", "zh-hk", "zh_hk"}) {
        if (name.starts_with(tag)) return "zh-tw";
    }
    // Traditional markers are checked before the general Chinese ones, so "Chinese_Traditional"
    // folds to "chinese_traditional", matches "tradition" and gives zh-tw.
    if (Contains(name, "tradition") || Contains(name, "_tw") || Contains(name, "_tc") || Contains(name, "繁")) {
        return "zh-tw";
    }
    if (Contains(name, "chinese") || Contains(name, "_cn") || Contains(name, "_zh") || Contains(name, "中文") ||
        Contains(name, "简") || name == "zh" || name == "cn") {
        return "zh-cn";
    }
    if (Contains(name, "thai") || Contains(name, "_th") || name == "th" || name.starts_with("th_") ||
        name.starts_with("th-") || Contains(name, "ไทย")) {
        return "th";
    }
    // A prefix of "ja" or "ko" matches both tags and names, for example "japanese" and "ko_kr".
    if (Contains(name, "japan") || Contains(name, "_jp") || Contains(name, "_ja") || name.starts_with("ja")) return "ja";
    if (Contains(name, "korea") || Contains(name, "_kr") || Contains(name, "_ko") || name.starts_with("ko")) return "ko";
    return "en";
}

}  // namespace p905
