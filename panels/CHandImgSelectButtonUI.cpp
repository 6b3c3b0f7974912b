/*
 * Shows a button-sized window onto a larger image and moves it while the pointer is dragged.
 * SetHandImage measures the image through the image cache, resets the window to the top-left
 * corner at the button's size, and chooses between the plain image name and a draw string with a
 * source rectangle. Pan moves the window one axis at a time with PanAxis and rebuilds the draw
 * string. Press and release return before the base button, so no click is raised; a drag starts
 * only on a press inside an enabled button.
 */
#include "panels/CHandImgSelectButtonUI.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/Text.h"
#include "ui/render/CImageCache.h"

namespace p905 {

namespace {

// One axis of the window [low, high) over an image of the given extent,
// moved by delta = last − new (positive: the pointer went left or up, the
// window moves right or down). It never leaves the image.
void PanAxis(int delta, int extent, int& low, int& high) {
    // Example with extent 500: window [0,100) with delta 30 becomes [30,130); [300,400) with delta
    // 450 moves only by the room of 100, to [400,500). With delta −50 at [20,120) the step is
    // limited to 20, giving [0,100). A delta of 0 moves by 0.
    if (delta > 0) {
        const int room = extent - high;
        if (room <= 0) return;
        const int step = std::min(delta, room);
        low += step;
        high += step;
    } else if (low > 0) {
        const int step = std::min(-delta, low);
        low -= step;
        high -= step;
    }
}

}  // namespace

void* CHandImgSelectButtonUI::GetInterface(std::string_view name) {
    if (Text::EqualsIgnoreCase(name, "HandImgSelectButton")) return this;
    return CButtonUI::GetInterface(name);
}

const AttributeSetter<CHandImgSelectButtonUI> CHandImgSelectButtonUI::kAttributes[] = {
    {"handimage", [](CHandImgSelectButtonUI& c, std::string_view v) { c.SetHandImage(v); }},
    {"cursor", [](CHandImgSelectButtonUI& c, std::string_view v) { c.SetCursorName(v); }},
};

void CHandImgSelectButtonUI::SetAttribute(std::string_view name, std::string_view value) {
    if (!AttributeSetter<CHandImgSelectButtonUI>::Apply(kAttributes, *this, name, value)) {
        CButtonUI::SetAttribute(name, value);
    }
}

void CHandImgSelectButtonUI::SetCursorName(std::string_view name) {
    // A name not in this list leaves the current cursor unchanged. A match stores the list's own
    // spelling, so "HAND" is kept as "hand".
    static constexpr std::array<std::string_view, 14> kCursors = {
        "arrow", "ibeam", "wait", "cross", "uparrow", "size", "icon",
        "sizenwse", "sizenesw", "sizewe", "sizens", "sizeall", "no", "hand"};
    for (std::string_view cursor : kCursors) {
        if (Text::EqualsIgnoreCase(name, cursor)) m_sCursor = cursor;
    }
}

CDuiSize CHandImgSelectButtonUI::ButtonSize() const {
    // Before the first layout the skin's fixed size is all there is.
    if (!m_rcItem.IsEmpty()) return {m_rcItem.GetWidth(), m_rcItem.GetHeight()};
    return {GetFixedWidth(), GetFixedHeight()};
}

void CHandImgSelectButtonUI::SetHandImage(std::string_view image) {
    const auto [width, height] = CImageCache::Instance().Size(image);
    // A zero or negative size, as for an image that does not load, leaves every field unchanged.
    if (width <= 0 || height <= 0) return;
    m_sImage = image;
    m_imageSize = {width, height};
    const CDuiSize button = ButtonSize();
    m_rcSource = {0, 0, button.cx, button.cy};
    // A windowed draw string is used only when the image is larger than the button on either axis;
    // otherwise the plain image name draws the whole image.
    if (button.cx < width || button.cy < height) BuildDrawString();
    else m_sDrawString = m_sImage;
    Invalidate();
}

void CHandImgSelectButtonUI::BuildDrawString() {
    // For image "a.png" and window 0,0,100,50 this gives file='a.png' source='0,0,100,50'.
    m_sDrawString = "file='" + m_sImage + "' source='" + std::to_string(m_rcSource.left) + "," +
                    std::to_string(m_rcSource.top) + "," + std::to_string(m_rcSource.right) + "," +
                    std::to_string(m_rcSource.bottom) + "'";
}

void CHandImgSelectButtonUI::Pan(CDuiPoint pt) {
    // The delta is last minus new, so moving the pointer 10 pixels left gives +10 and shifts the
    // window 10 pixels right.
    PanAxis(m_ptLast.x - pt.x, m_imageSize.cx, m_rcSource.left, m_rcSource.right);
    PanAxis(m_ptLast.y - pt.y, m_imageSize.cy, m_rcSource.top, m_rcSource.bottom);
    // The last point is updated on each move so that each delta counts only the movement since the
    // previous event.
    m_ptLast = pt;
    if (!m_sImage.empty()) BuildDrawString();
}

void CHandImgSelectButtonUI::DoEvent(TEventUI& event) {
    switch (event.Type) {
        case UIEVENT_BUTTONDOWN:
        case UIEVENT_DBLCLICK:
            if (m_rcItem.Contains(event.ptMouse) && IsEnabled()) {
                m_uButtonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
                m_ptLast = event.ptMouse;
                m_bDragging = true;
                Invalidate();
            }
            return;
        case UIEVENT_BUTTONUP:
            // Dragging stops on any release, even one that was not captured.
            if ((m_uButtonState & UISTATE_CAPTURED) != 0) m_uButtonState &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
            m_bDragging = false;
            Invalidate();
            return;
        case UIEVENT_MOUSEMOVE:
            // Moves while not dragging return before the base; moves while dragging reach it after
            // panning.
            if (!m_bDragging) return;
            Pan(event.ptMouse);
            Invalidate();
            break;  // the button's own: pushed follows the pointer while captured
        case UIEVENT_MOUSEENTER:
        case UIEVENT_MOUSELEAVE:
            if (IsEnabled()) Notify(event.Type == UIEVENT_MOUSEENTER ? "msenter" : "msleave");
            break;
        default:
            break;
    }
    CButtonUI::DoEvent(event);
}

void CHandImgSelectButtonUI::PaintStatusImage(IRenderContext& context) {
    CButtonUI::PaintStatusImage(context);
    if (!m_sDrawString.empty()) context.DrawImage(m_rcItem, m_sDrawString);
}

}  // namespace p905
