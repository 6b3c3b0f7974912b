// A pie chart or a histogram of named values (skin class "CChartViewUI").
// Pie: slices in the colours of a fixed table over a soft shadow, with a
// legend of colour squares and texts on the right ("showtext"). Histogram:
// a base image strip ("shadowimage", "shadowimageheight"), bars of the
// "pillarimage" "pillarimagewidth" wide, labels under them. An image that
// fails to draw is forgotten.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ui/core/CControlUI.h"

namespace p905 {

class CChartViewUI : public CControlUI {
public:
    static constexpr ControlClass kControlClass{"CChartViewUI", "ChartView", &NewControl<CChartViewUI>};
    enum View { kPie = 0, kHistogram = 1 };

    void* GetInterface(std::string_view name) override;
    void SetAttribute(std::string_view name, std::string_view value) override;
    bool DoPaint(IRenderContext& context, const CDuiRect& rcPaint, CControlUI* stopControl) override;

    int GetView() const { return m_view; }
    bool AddItem(std::string_view text, double value);
    void RemoveAllItems();
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    std::string GetShadowImage() const { return m_sShadowImage; }
    std::string GetPillarImage() const { return m_sPillarImage; }
    int GetPillarImageWidth() const { return m_pillarWidth; }

    // Opaque 0xFFRRGGBB of slice i.
    static uint32_t PieColour(size_t index);

private:
    static const AttributeSetter<CChartViewUI> kAttributes[];
    void PaintPie(IRenderContext& context);
    void PaintLegend(IRenderContext& context, const CDuiRect& pie);
    void PaintHistogram(IRenderContext& context);
    void PaintItemText(IRenderContext& context, const CDuiRect& rc, const std::string& text, uint32_t style);

    int m_view = kPie;
    std::string m_sShadowImage;
    int m_shadowHeight = 0;
    std::string m_sPillarImage;
    int m_pillarWidth = 0;
    bool m_bShowHtml = false;
    bool m_bShowText = true;
    int m_font = -1;
    uint32_t m_textColor = 0xFF000000;
    std::vector<std::pair<std::string, double>> m_items;
};

}  // namespace p905
