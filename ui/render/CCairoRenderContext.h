// The render context of the drawing layer: cairo for shapes and images,
// pango for text. One lives for one paint pass over a cairo context (a
// window's surface or an off-screen image); it takes the window's fonts and
// DPI from the paint manager.
#pragma once

#include <string>
#include <string_view>

#include "ui/core/IRenderContext.h"

using cairo_t = struct _cairo;
using PangoLayout = struct _PangoLayout;

namespace p905 {

class CPaintManagerUI;

class CCairoRenderContext : public IRenderContext {
public:
    // The manager may be null (unscaled, default font).
    CCairoRenderContext(cairo_t* cr, const CPaintManagerUI* manager);
    ~CCairoRenderContext() override;
    CCairoRenderContext(const CCairoRenderContext&) = delete;
    CCairoRenderContext& operator=(const CCairoRenderContext&) = delete;

    int GetDPI() const override;
    void PushClip(const CDuiRect& rc, CDuiSize round = {}) override;
    void PopClip() override;
    void FillRect(const CDuiRect& rc, uint32_t argb, CDuiSize round = {}) override;
    void FillGradient(const CDuiRect& rc, uint32_t argbFrom, uint32_t argbTo, bool vertical,
                      CDuiSize round = {}) override;
    void DrawRect(const CDuiRect& rc, int width, uint32_t argb, CDuiSize round = {}) override;
    void DrawLine(CDuiPoint from, CDuiPoint to, int width, uint32_t argb) override;
    void FillEllipse(const CDuiRect& rc, uint32_t argb) override;
    void FillPie(const CDuiRect& rc, double startDegrees, double sweepDegrees, uint32_t argb) override;
    void FillRing(const CDuiRect& rc, int thickness, double startDegrees, double sweepDegrees,
                  uint32_t argb) override;
    void FillGlow(const CDuiRect& rc, uint32_t argb) override;
    void FillColourWheel(const CDuiRect& rc, double brightness) override;
    bool DrawImage(const CDuiRect& rcItem, std::string_view image) override;
    bool DrawImageTinted(const CDuiRect& rcItem, std::string_view image, uint32_t rgb, uint8_t opacity) override;
    void DrawText(const CDuiRect& rc, std::string_view utf8, uint32_t argb, int font, uint32_t style) override;
    CDuiSize MeasureText(std::string_view utf8, int font, int maxWidth, uint32_t style) override;

    // Glyphs that no font could draw, summed over every text of this pass.
    int UnknownGlyphCount() const { return m_unknownGlyphs; }
    cairo_t* Cairo() const { return m_cr; }

    // The language pango shapes and picks fonts for ("zh-cn", "th", "en").
    // Empty (the default) follows the resource manager's language name.
    static void SetTextLanguage(std::string_view language);
    static std::string GetTextLanguage();
    // The pango language of a language name as the settings store it
    // ("Chinese (Simplified)", "lan_cn.xml", "zh_CN", "Thai", ...); "en" when unknown.
    static std::string PangoLanguageFor(std::string_view languageName);

private:
    PangoLayout* CreateLayout(std::string_view utf8, int font, int width, uint32_t style);
    void PathRect(const CDuiRect& rc, CDuiSize round, double inset);
    void SetColor(uint32_t argb);
    // An arc of the ellipse inside rc shrunk by inset on every side.
    void PathEllipseArc(const CDuiRect& rc, double inset, double fromDegrees, double toDegrees, bool forward);

    cairo_t* m_cr;
    const CPaintManagerUI* m_manager;
    int m_clipDepth = 0;
    int m_unknownGlyphs = 0;
};

}  // namespace p905
