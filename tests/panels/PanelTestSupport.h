// Shared pieces of the panel control tests: a builder callback that knows the
// panel classes by their skin tags, and a PNG written for a test's skin.
#pragma once

#include <cairo.h>
#include <gtest/gtest.h>

#include <string>

#include "panels/CAudioRecordUI.h"
#include "panels/CChartViewUI.h"
#include "panels/CCircleProgressUI.h"
#include "panels/CCloudShareListItemUI.h"
#include "panels/CComboEditContainerElementUI.h"
#include "panels/CDeviceKeyButtonUI.h"
#include "panels/CHandImgButtonUI.h"
#include "panels/CHandImgSelectButtonUI.h"
#include "panels/CRedioMacroButtonUI.h"
#include "panels/CSelectPanelUI.h"
#include "panels/CWndUI.h"
#include "support/TempFolder.h"
#include "ui/core/CPaintManagerUI.h"
#include "ui/core/UIDefines.h"
#include "ui/render/CImageCache.h"
#include "ui/testing/CHeadlessWindowUI.h"
#include "ui/testing/CNotifyRecorder.h"
#include "ui/testing/CUiTestDriver.h"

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
            &CCloudShareListItemUI::kControlClass,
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

// A headless window whose skin folder is a fresh temporary folder (tests
// write the images they need there), with a notification spy and an input
// driver; the panel classes are known by their tags.
class PanelWindowTest : public ::testing::Test {
protected:
    static constexpr uint32_t kBack = 0xFF16191F;

    void SetUp() override {
        oldResourcePath_ = CPaintManagerUI::GetResourcePath();
        CPaintManagerUI::SetResourcePath(folder_.Path() + "/");
        CImageCache::Instance().Clear();
    }
    void TearDown() override {
        CPaintManagerUI::SetResourcePath(oldResourcePath_);
        CImageCache::Instance().Clear();
    }
    // Builds <Window>content</Window> at the DPI.
    void BuildWindow(const std::string& content, int dpi = 96) {
        window_.Manager().SetDPI(dpi);
        ASSERT_NE(window_.Build("<Window>" + content + "</Window>", &callback_), nullptr);
        spy_.Clear();
    }
    // The body in a vertical layout of the background colour kBack.
    void Build(const std::string& body, int dpi = 96) {
        BuildWindow("<VerticalLayout name=\"root\" bkcolor=\"#FF16191F\">" + body + "</VerticalLayout>", dpi);
    }
    template <typename T>
    T* Find(const std::string& name) {
        T* control = dynamic_cast<T*>(window_.Manager().FindControl(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    std::string oldResourcePath_;
    TempFolder folder_;
    PanelClassesCallback callback_;
    CHeadlessWindowUI window_{400, 300};
    CNotifyRecorder spy_{window_.Manager()};
    CUiTestDriver driver_{window_.Manager()};
};

}  // namespace p905::test
