/*
 * Draws a list of (text, value) items either as a pie with a colour legend or as a histogram of
 * image bars with labels beneath, as chosen by skin attributes. AddItem and RemoveAllItems change
 * the list and repaint. DoPaint clips to the control and hands off to PaintPie or PaintHistogram,
 * which read values through Usable, so a negative, zero or non-finite value adds nothing. An image
 * that fails to draw has its name cleared and is not tried on later paints.
 */
#include "panels/CChartViewUI.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/Text.h"
#include "ui/controls/CLabelUI.h"
#include "ui/core/UiParse.h"

namespace p905 {

namespace {

constexpr std::array<uint32_t, 18> kPieColours = {
    0xFF3F96F5, 0xFFFF5A01, 0xFF6AF4C0, 0xFFF5EA6A, 0xFFFC7B97, 0xFFA2F53F, 0xFF9D90FC, 0xFFD290FC, 0xFF7FB0CB,
    0xFFF4C471, 0xFFA2C285, 0xFFBD1717, 0xFFBD17B3, 0xFF6117BD, 0xFF172BBD, 0xFF12884C, 0xFF887912, 0xFF882612,
};
constexpr uint32_t kOuterShadow = 0x1E1E1E1E;  // ARGB (30, 30, 30, 30)
constexpr uint32_t kInnerShadow = 0x64646464;  // ARGB (100, 100, 100, 100)
constexpr int kLegendWidth = 100;
constexpr int kLabelHeight = 25;
constexpr int kSquare = 18;
constexpr int kRowGap = 4;
constexpr int kMargin = 5;

CDuiRect Inflate(const CDuiRect& rc, int by) { return {rc.left - by, rc.top - by, rc.right + by, rc.bottom + by}; }

// A whole, positive value; anything else counts as nothing.
double Usable(double value) { return std::isfinite(value) && value > 0 ? value : 0; }

}  // namespace

// Colours follow item order and repeat after 18 items: index 18 gets the first colour again.
uint32_t CChartViewUI::PieColour(size_t index) { return kPieColours[index % kPieColours.size()]; }

void* CChartViewUI::GetInterface(std::string_view name) {
    if (Text::EqualsIgnoreCase(name, "ChartView")) return this;
    return CControlUI::GetInterface(name);
}

// The two sizes are clamped so a negative number becomes 0, and showhtml and showtext are on only
// for the exact lowercase text true.
const AttributeSetter<CChartViewUI> CChartViewUI::kAttributes[] = {
    {"view",
     [](CChartViewUI& c, std::string_view v) {
         // "histpgram" is how the skins have always spelled it; other values leave the view.
         if (Text::EqualsIgnoreCase(v, "pie")) c.m_view = kPie;
         else if (Text::EqualsIgnoreCase(v, "histpgram")) c.m_view = kHistogram;
         c.Invalidate();
     }},
    {"shadowimage", [](CChartViewUI& c, std::string_view v) { c.m_sShadowImage = v; }},
    {"shadowimageheight", [](CChartViewUI& c, std::string_view v) { c.m_shadowHeight = std::max(0, UiParse::Int(v)); }},
    {"pillarimage", [](CChartViewUI& c, std::string_view v) { c.m_sPillarImage = v; }},
    {"pillarimagewidth", [](CChartViewUI& c, std::string_view v) { c.m_pillarWidth = std::max(0, UiParse::Int(v)); }},
    {"showhtml", [](CChartViewUI& c, std::string_view v) { c.m_bShowHtml = v == "true"; }},
    {"showtext", [](CChartViewUI& c, std::string_view v) { c.m_bShowText = v == "true"; }},
    {"font", [](CChartViewUI& c, std::string_view v) { c.m_font = UiParse::Int(v); }},
    {"textcolor", [](CChartViewUI& c, std::string_view v) { c.m_textColor = UiParse::Color(v); }},
};

void CChartViewUI::SetAttribute(std::string_view name, std::string_view value) {
    if (!AttributeSetter<CChartViewUI>::Apply(kAttributes, *this, name, value)) CControlUI::SetAttribute(name, value);
}

// Items are appended without checks, so duplicates and any value are accepted, and the result is
// always true.
bool CChartViewUI::AddItem(std::string_view text, double value) {
    m_items.emplace_back(std::string(text), value);
    Invalidate();
    return true;
}

void CChartViewUI::RemoveAllItems() {
    m_items.clear();
    Invalidate();
}

bool CChartViewUI::DoPaint(IRenderContext& context, const CDuiRect& rcPaint, CControlUI* stopControl) {
    // A false result from the base paint is passed on and no chart is drawn. A control outside the
    // paint area returns true without drawing.
    if (!CControlUI::DoPaint(context, rcPaint, stopControl)) return false;
    if (!m_rcItem.Intersects(rcPaint)) return true;
    context.PushClip(m_rcItem);
    if (m_view == kPie) PaintPie(context);
    else PaintHistogram(context);
    context.PopClip();
    return true;
}

void CChartViewUI::PaintItemText(IRenderContext& context, const CDuiRect& rc, const std::string& text,
                                 uint32_t style) {
    // DT_SINGLELINE is added to whatever style the caller passes.
    context.DrawText(rc, CLabelUI::PlainText(text, m_bShowHtml), m_textColor, m_font, style | DT_SINGLELINE);
}

void CChartViewUI::PaintPie(IRenderContext& context) {
    if (m_items.empty()) return;
    const int legend = m_bShowText ? Scale(kLegendWidth) : 0;
    const int margin = Scale(kMargin);
    // At unit scale with the legend shown, a 300 by 200 control gives diameter = min(300 - 100 -
    // 10, 200 - 10) = 190. A diameter <= 0 draws nothing, not even the legend.
    const int diameter = std::min(GetWidth() - legend - 2 * margin, GetHeight() - 2 * margin);
    if (diameter <= 0) return;
    const CDuiRect area{m_rcItem.left + margin, m_rcItem.top + margin, m_rcItem.right - legend - margin,
                        m_rcItem.bottom - margin};
    const int left = area.left + (area.GetWidth() - diameter) / 2;
    const int top = area.top + (area.GetHeight() - diameter) / 2;
    const CDuiRect pie{left, top, left + diameter, top + diameter};
    context.FillEllipse(Inflate(pie, Scale(4)), kOuterShadow);
    context.FillEllipse(Inflate(pie, Scale(1)), kInnerShadow);
    double sum = 0;
    for (const auto& item : m_items) sum += Usable(item.second);
    // When no value is usable, sum is 0 and only the shadows and the legend appear. Values 1 and 3
    // give sweeps of 90 and 270 degrees, starting at 0 and at 90.
    if (sum > 0) {
        double start = 0;
        for (size_t i = 0; i < m_items.size(); ++i) {
            const double sweep = Usable(m_items[i].second) / sum * 360.0;
            context.FillPie(pie, start, sweep, PieColour(i));
            start += sweep;
        }
    }
    if (m_bShowText) PaintLegend(context, pie);
}

void CChartViewUI::PaintLegend(IRenderContext& context, const CDuiRect& pie) {
    const int square = Scale(kSquare);
    const int gap = Scale(kRowGap);
    const int count = static_cast<int>(m_items.size());
    const int total = count * square + (count - 1) * gap;
    // For 3 items at unit scale, total = 3 * 18 + 2 * 4 = 62, so in a 200 high control the rows
    // start 69 below the top. Rows taller than the control start at the top margin instead and
    // stop at the bottom.
    int y = std::max(m_rcItem.top + Scale(kMargin), m_rcItem.top + (GetHeight() - total) / 2);
    const int x = pie.right + Scale(10);
    for (int i = 0; i < count && y < m_rcItem.bottom; ++i, y += square + gap) {
        context.FillRect({x, y, x + square, y + square}, PieColour(static_cast<size_t>(i)));
        PaintItemText(context, {x + square + Scale(kMargin), y, m_rcItem.right, y + square},
                      m_items[static_cast<size_t>(i)].first, DT_VCENTER);
    }
}

void CChartViewUI::PaintHistogram(IRenderContext& context) {
    const int label = m_bShowText ? Scale(kLabelHeight) : 0;
    const int base = m_rcItem.bottom - label;
    if (!m_sShadowImage.empty() && m_shadowHeight > 0 &&
        !context.DrawImage({m_rcItem.left, base - Scale(m_shadowHeight), m_rcItem.right, base}, m_sShadowImage)) {
        m_sShadowImage.clear();
    }
    // A bar width of 0 draws no bars (the gap would divide by it).
    if (m_items.empty() || m_pillarWidth <= 0) return;
    double largest = 0;
    for (const auto& item : m_items) largest = std::max(largest, Usable(item.second));
    const int barWidth = Scale(m_pillarWidth);
    // Width 300 and bar width 20 give gap 2 * 15 = 30, so bar i starts at left + 30 + 50 * i.
    const int gap = 2 * (GetWidth() / barWidth);
    const int height = base - m_rcItem.top;
    for (size_t i = 0; i < m_items.size(); ++i) {
        const int x = m_rcItem.left + gap + static_cast<int>(i) * (gap + barWidth);
        if (x >= m_rcItem.right) break;
        // Heights are relative to the largest usable value and truncated: value 5 against 10 in a
        // 175 high area gives 87.
        const int barHeight = largest > 0 ? static_cast<int>(Usable(m_items[i].second) / largest * height) : 0;
        if (barHeight > 0 && !m_sPillarImage.empty() &&
            !context.DrawImage({x, base - barHeight, x + barWidth, base}, m_sPillarImage)) {
            m_sPillarImage.clear();
        }
        // Labels are drawn even for bars of zero height or without a pillar image.
        if (m_bShowText) PaintItemText(context, {x - gap, base, x + barWidth + gap, m_rcItem.bottom}, m_items[i].first, DT_CENTER | DT_VCENTER);
    }
}

}  // namespace p905
