/*
 * Draws a progress value as a ring: first the full ring in the back colour, then an arc in the
 * fore colour whose length SweepDegrees derives from the value's share of the range.
 */
#include "panels/CCircleProgressUI.h"

#include "platform/Text.h"

namespace p905 {

void* CCircleProgressUI::GetInterface(std::string_view name) {
    if (Text::EqualsIgnoreCase(name, "CircleProgress")) return this;
    return CProgressUI::GetInterface(name);
}

double CCircleProgressUI::SweepDegrees() const {
    // The range is taken in long long so that max minus min cannot overflow int. Example: min 0,
    // max 200, value 50 gives 90 degrees; value 1 of max 7 gives 51.4, cut to 51.
    const long long range = static_cast<long long>(m_nMax) - m_nMin;
    if (range <= 0) return 0;
    const long long part = static_cast<long long>(Clamp(m_nValue)) - m_nMin;
    // Whole degrees, as the ring has always been drawn.
    return static_cast<int>(static_cast<double>(part) * 360.0 / static_cast<double>(range));
}

void CCircleProgressUI::PaintStatusImage(IRenderContext& context) {
    const int width = Scale(kRingWidth);
    context.FillRing(m_rcItem, width, 0, 360, m_dwBackColor);
    const double sweep = SweepDegrees();
    if (sweep > 0) context.FillRing(m_rcItem, width, kStartDegrees, sweep, m_dwForeColor);
}

}  // namespace p905
