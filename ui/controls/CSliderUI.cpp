/*
 * Turns the progress bar into a draggable slider by mapping between values and pixel positions
 * inside the item rectangle. PointForValue and ValueAtPoint are inverses over the same travel
 * span, which is the item's length less one thumb. Quantize snaps their results onto the step grid
 * within range. DoEvent uses these for press, drag, release, wheel and arrow keys, with
 * m_uButtonState tracking capture, push and hover. The paint methods place the track, the fill and
 * the thumb with the same geometry.
 */
#include "ui/controls/CSliderUI.h"

#include <algorithm>

#include "platform/Text.h"
#include "ui/core/UiParse.h"

namespace p905 {

void* CSliderUI::GetInterface(std::string_view name) {
    if (Text::EqualsIgnoreCase(name, "Slider")) return this;
    return CProgressUI::GetInterface(name);
}

void CSliderUI::SetChangeStep(int step) {
    // Steps below 1 become 1, so Quantize and the wheel and arrow deltas never see zero or a
    // negative step.
    m_nStep = std::max(1, step);
}

CDuiSize CSliderUI::GetThumbSize() const { return {Scale(m_szThumb.cx), Scale(m_szThumb.cy)}; }

int CSliderUI::Quantize(int value) const {
    value = Clamp(value);
    if (m_nStep > 1) {
        // Rounds to the nearest step counted from m_nMin: with min 0 and step 5, 7 gives (7+2)/5 =
        // 1, so 5, and 8 gives 2, so 10. Clamp runs again because rounding up can pass the
        // maximum.
        int steps = (value - m_nMin + m_nStep / 2) / m_nStep;
        value = Clamp(m_nMin + steps * m_nStep);
    }
    return value;
}

CDuiRect CSliderUI::GetThumbRect() const {
    CDuiSize thumb = GetThumbSize();
    CDuiPoint centre = PointForValue(m_nValue);
    return {centre.x - thumb.cx / 2, centre.y - thumb.cy / 2, centre.x - thumb.cx / 2 + thumb.cx,
            centre.y - thumb.cy / 2 + thumb.cy};
}

CDuiPoint CSliderUI::PointForValue(int value) const {
    CDuiSize thumb = GetThumbSize();
    // Keeping the range at least 1 avoids dividing by zero when the minimum equals the maximum.
    int range = std::max(1, m_nMax - m_nMin);
    value = Clamp(value);
    if (m_bHorizontal) {
        int travel = std::max(0, m_rcItem.GetWidth() - thumb.cx);
        // The centre stays half a thumb in from each end. Width 110, thumb 10 and range 0..200
        // give a travel of 100; value 50 gives (5000+100)/200 = 25, so x = left+30. Adding range/2
        // rounds to nearest, and long long keeps the product from overflowing.
        int x = m_rcItem.left + thumb.cx / 2 +
                static_cast<int>((static_cast<long long>(value - m_nMin) * travel + range / 2) / range);
        return {x, m_rcItem.top + m_rcItem.GetHeight() / 2};
    }
    // Vertical sliders grow upwards.
    int travel = std::max(0, m_rcItem.GetHeight() - thumb.cy);
    int y = m_rcItem.bottom - thumb.cy / 2 -
            static_cast<int>((static_cast<long long>(value - m_nMin) * travel + range / 2) / range);
    return {m_rcItem.left + m_rcItem.GetWidth() / 2, y};
}

int CSliderUI::ValueAtPoint(CDuiPoint pt) const {
    CDuiSize thumb = GetThumbSize();
    long long range = m_nMax - m_nMin;
    long long offset;
    long long travel;
    if (m_bHorizontal) {
        travel = std::max(0, m_rcItem.GetWidth() - thumb.cx);
        offset = pt.x - (m_rcItem.left + thumb.cx / 2);
    } else {
        travel = std::max(0, m_rcItem.GetHeight() - thumb.cy);
        offset = (m_rcItem.bottom - thumb.cy / 2) - pt.y;
    }
    // With no room to move or an empty range, every point means the minimum.
    if (travel <= 0 || range <= 0) return m_nMin;
    offset = std::clamp<long long>(offset, 0, travel);
    // Uses the same rounding as PointForValue: travel 100, range 200 and offset 25 give
    // (5000+50)/100 = 50, which Quantize then snaps to the step grid.
    return Quantize(m_nMin + static_cast<int>((offset * range + travel / 2) / travel));
}

void CSliderUI::DoEvent(TEventUI& event) {
    switch (event.Type) {
        case UIEVENT_BUTTONDOWN:
        case UIEVENT_DBLCLICK:
            if (IsEnabled() && m_rcItem.Contains(event.ptMouse)) {
                // The captured flag is what lets later moves and the release change the value; the
                // pushed flag selects the pushed thumb image.
                m_uButtonState |= UISTATE_CAPTURED | UISTATE_PUSHED;
                // A press beside the thumb jumps there; the change is reported on release.
                if (!GetThumbRect().Contains(event.ptMouse)) {
                    m_nValue = ValueAtPoint(event.ptMouse);
                    Invalidate();
                }
            }
            return;
        case UIEVENT_MOUSEMOVE:
            if ((m_uButtonState & UISTATE_CAPTURED) != 0) {
                // While dragging, the value follows the pointer directly, so the thumb's centre
                // comes under the pointer on the first move.
                int value = ValueAtPoint(event.ptMouse);
                if (value != m_nValue) {
                    m_nValue = value;
                    Invalidate();
                    if (m_bSendMove) Notify(DUI_MSGTYPE_MOVEVALUECHANGED);
                }
            }
            return;
        case UIEVENT_BUTTONUP:
            if ((m_uButtonState & UISTATE_CAPTURED) != 0) {
                m_uButtonState &= ~(UISTATE_CAPTURED | UISTATE_PUSHED);
                // The value is read at the release point, and valuechanged is raised even when the
                // value matches the one before the press.
                m_nValue = ValueAtPoint(event.ptMouse);
                Invalidate();
                Notify(DUI_MSGTYPE_VALUECHANGED);
            }
            return;
        case UIEVENT_SCROLLWHEEL:
            if (IsEnabled()) {
                // A positive wParam moves up one step. At either end Quantize gives back the same
                // value, so nothing is raised.
                int value = Quantize(m_nValue + (static_cast<intptr_t>(event.wParam) > 0 ? m_nStep : -m_nStep));
                if (value != m_nValue) {
                    m_nValue = value;
                    Invalidate();
                    Notify(DUI_MSGTYPE_VALUECHANGED);
                }
            }
            return;
        case UIEVENT_KEYDOWN:
            if (IsEnabled() && IsKeyboardEnabled()) {
                int delta = 0;
                // Left and down decrease, right and up increase. An arrow key is consumed even
                // when the value is already at an end; other keys fall to the base.
                if (event.chKey == VK_LEFT || event.chKey == VK_DOWN) delta = -m_nStep;
                else if (event.chKey == VK_RIGHT || event.chKey == VK_UP) delta = m_nStep;
                if (delta != 0) {
                    int value = Quantize(m_nValue + delta);
                    if (value != m_nValue) {
                        m_nValue = value;
                        Invalidate();
                        Notify(DUI_MSGTYPE_VALUECHANGED);
                    }
                    return;
                }
            }
            break;
        case UIEVENT_MOUSEENTER:
            m_uButtonState |= UISTATE_HOT;
            return;
        case UIEVENT_MOUSELEAVE:
            m_uButtonState &= ~UISTATE_HOT;
            return;
        default:
            break;
    }
    CProgressUI::DoEvent(event);
}

// "step" goes through SetChangeStep, so its minimum of 1 applies. The image strings are stored
// directly, without the repaint the setters request.
const AttributeSetter<CSliderUI> CSliderUI::kAttributes[] = {
    {"step", [](CSliderUI& c, std::string_view v) { c.SetChangeStep(UiParse::Int(v)); }},
    {"thumbsize", [](CSliderUI& c, std::string_view v) { c.SetThumbSize(UiParse::Size(v)); }},
    {"sendmove", [](CSliderUI& c, std::string_view v) { c.SetCanSendMove(UiParse::Bool(v)); }},
    {"thumbimage", [](CSliderUI& c, std::string_view v) { c.m_sThumbImage = v; }},
    {"thumbhotimage", [](CSliderUI& c, std::string_view v) { c.m_sThumbHotImage = v; }},
    {"thumbpushedimage", [](CSliderUI& c, std::string_view v) { c.m_sThumbPushedImage = v; }},
    {"thumbcolor", [](CSliderUI& c, std::string_view v) { c.SetThumbColor(UiParse::Color(v)); }},
};

void CSliderUI::SetAttribute(std::string_view name, std::string_view value) {
    if (!AttributeSetter<CSliderUI>::Apply(kAttributes, *this, name, value)) CProgressUI::SetAttribute(name, value);
}

CDuiRect CSliderUI::GetTrackRect() const {
    const CDuiSize thumb = GetThumbSize();
    const int thickness = std::max(2, Scale(4));
    if (m_bHorizontal) {
        // The track starts and ends half a thumb in, the same span PointForValue uses: an item
        // spanning 0..110 with thumb 10 gives 5..105, the thumb centres at minimum and maximum.
        int mid = m_rcItem.top + m_rcItem.GetHeight() / 2;
        return {m_rcItem.left + thumb.cx / 2, mid - thickness / 2, m_rcItem.right - thumb.cx / 2,
                mid - thickness / 2 + thickness};
    }
    int mid = m_rcItem.left + m_rcItem.GetWidth() / 2;
    return {mid - thickness / 2, m_rcItem.top + thumb.cy / 2, mid - thickness / 2 + thickness,
            m_rcItem.bottom - thumb.cy / 2};
}

void CSliderUI::PaintBkColor(IRenderContext& context) {
    // A zero background colour draws nothing, whether or not a background image is set.
    if (m_dwBackColor == 0) return;
    if (!m_sBkImage.empty()) {
        CProgressUI::PaintBkColor(context);
        return;
    }
    const CDuiRect track = GetTrackRect();
    const int thickness = m_bHorizontal ? track.GetHeight() : track.GetWidth();
    context.FillRect(track, m_dwBackColor, {thickness, thickness});
}

void CSliderUI::PaintStatusImage(IRenderContext& context) {
    const CDuiRect thumb = GetThumbRect();
    const CDuiPoint centre = PointForValue(m_nValue);
    if (m_sForeImage.empty() && m_sBkImage.empty()) {
        // The value part of the track, from the minimum to the thumb.
        CDuiRect track = GetTrackRect();
        const int thickness = m_bHorizontal ? track.GetHeight() : track.GetWidth();
        // Vertical sliders fill from the bottom, so the top edge is the one moved to the thumb
        // centre.
        if (m_bHorizontal) track.right = centre.x;
        else track.top = centre.y;
        if (m_dwForeColor != 0 && !track.IsEmpty()) context.FillRect(track, m_dwForeColor, {thickness, thickness});
    } else {
        // Images: the fore image up to the thumb's centre.
        CDuiRect value = m_rcItem;
        if (m_bHorizontal) value.right = centre.x;
        else value.top = centre.y;
        // The clip limits both the colour fill and the image, each drawn over the whole item, to
        // the value part.
        context.PushClip(value);
        if (m_dwForeColor != 0) context.FillRect(m_rcItem, m_dwForeColor);
        if (!m_sForeImage.empty()) context.DrawImage(m_rcItem, m_sForeImage);
        context.PopClip();
    }
    std::string image = m_sThumbImage;
    // The pushed image wins over the hot one, and an empty state image falls back to the plain
    // thumb image.
    if ((m_uButtonState & UISTATE_PUSHED) != 0 && !m_sThumbPushedImage.empty()) image = m_sThumbPushedImage;
    else if ((m_uButtonState & UISTATE_HOT) != 0 && !m_sThumbHotImage.empty()) image = m_sThumbHotImage;
    // If no image is set or DrawImage reports failure, a round thumb is drawn instead.
    if (!image.empty() && context.DrawImage(thumb, image)) return;
    // A disabled thumb keeps the colour's low 24 bits and sets the top byte to 0x60.
    uint32_t color = IsEnabled() ? m_dwThumbColor : (m_dwThumbColor & 0x00FFFFFFu) | 0x60000000u;
    context.FillEllipse(thumb, color);
}

}  // namespace p905
