// Shared pieces of the panel control tests: a builder callback that knows the
// panel classes by their skin tags, and a PNG written for a test's skin.
#pragma once

#include <cairo.h>

#include <string>

#include "panels/CAudioRecordUI.h"
#include "panels/CChartViewUI.h"
#include "panels/CCircleProgressUI.h"
#include "panels/CComboEditContainerElementUI.h"
#include "panels/CDeviceKeyButtonUI.h"
#include "panels/CHandImgButtonUI.h"
#include "panels/CHandImgSelectButtonUI.h"
#include "panels/CRedioMacroButtonUI.h"
#include "panels/CSelectPanelUI.h"
#include "panels/CWndUI.h"
#include "ui/core/UIDefines.h"

namespace p905::test {

class PanelClassesCallback : public IDialogBuilderCallback {
public:
    CControlUI* CreateControl(std::string_view name) override {
        static constexpr const ControlClass* kClasses[] = {
            &CCircleProgressUI::kControlClass,      &CSelectPanelUI::kControlClass,
            &CDeviceKeyButtonUI::kControlClass,     &CHandImgButtonUI::kControlClass,
            &CHandImgSelectButtonUI::kControlClass, &CRedioMacroButtonUI::kControlClass,
            &CAudioRecordUI::kControlClass,         &CChartViewUI::kControlClass,
            &CWndUI::kControlClass,                 &CComboEditContainerElementUI::kControlClass,
        };
        const ControlClass* entry = ControlClass::FindByTag(kClasses, name);
        return entry != nullptr ? entry->create() : nullptr;
    }
};

// A width x height PNG filled with one colour (0xAARRGGBB, not premultiplied)
// inside a transparent border of the given width.
inline void WritePng(const std::string& path, int width, int height, uint32_t argb, int border = 0) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    auto channel = [argb](int shift) { return static_cast<double>((argb >> shift) & 0xFF) / 255.0; };
    cairo_set_source_rgba(cr, channel(16), channel(8), channel(0), channel(24));
    cairo_rectangle(cr, border, border, width - 2 * border, height - 2 * border);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
}

}  // namespace p905::test
