/*
 * Adds a hand image and a delete mark to a button. The attribute table handles three skin
 * attributes and passes the rest to the base button. The pointer events are overridden so that a
 * release over the shown delete mark raises "click_handdelete" instead of activating the button.
 * Pointer moves swap the mark between its normal and hot images, and painting draws the hand image
 * over the item and the mark on top.
 */
#include "panels/CHandImgButtonUI.h"

#include "platform/Text.h"

namespace p905 {

void* CHandImgButtonUI::GetInterface(std::string_view name) {
    if (Text::EqualsIgnoreCase(name, "HandImgButton")) return this;
    return CButtonUI::GetInterface(name);
}

// Apply matches each skin attribute name against this table and calls the setter that matches.
const AttributeSetter<CHandImgButtonUI> CHandImgButtonUI::kAttributes[] = {
    {"handimage", [](CHandImgButtonUI& c, std::string_view v) { c.SetHandImage(v); }},
    {"deletenormalimage", [](CHandImgButtonUI& c, std::string_view v) { c.m_sDeleteNormalImage = v; }},
    {"deletehotimage", [](CHandImgButtonUI& c, std::string_view v) { c.m_sDeleteHotImage = v; }},
};

void CHandImgButtonUI::SetAttribute(std::string_view name, std::string_view value) {
    if (!AttributeSetter<CHandImgButtonUI>::Apply(kAttributes, *this, name, value)) {
        CButtonUI::SetAttribute(name, value);
    }
}

void CHandImgButtonUI::SetHandImage(std::string_view image) {
    m_sHandImage = image;
    Invalidate();
}

void CHandImgButtonUI::SetDeleteMarkHidden(bool hidden) {
    m_bDeleteMarkHidden = hidden;
    Invalidate();
}

CDuiRect CHandImgButtonUI::DeleteMarkRect() const {
    // For example, with a scale of 1 and an item whose right edge is 200 and bottom edge 100, the
    // mark spans (170, 71) to (190, 91).
    const int left = m_rcItem.right - Scale(30);
    const int top = m_rcItem.bottom - Scale(29);
    return {left, top, left + Scale(20), top + Scale(20)};
}

void CHandImgButtonUI::DoEvent(TEventUI& event) {
    switch (event.Type) {
        case UIEVENT_BUTTONDOWN:
        case UIEVENT_DBLCLICK:
            // Press and double-click return without calling the base, so the base button never
            // handles the press itself.
            if (m_rcItem.Contains(event.ptMouse) && IsEnabled()) m_uButtonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
            Invalidate();
            return;
        case UIEVENT_BUTTONUP:
            if ((m_uButtonState & UISTATE_CAPTURED) != 0) {
                // The delete mark is checked first, so a release on it never also activates the
                // button. A release outside both the mark and the item only clears the pushed and
                // captured state.
                if (OnDeleteMark(event.ptMouse)) Notify("click_handdelete");
                else if (m_rcItem.Contains(event.ptMouse)) Activate();
                m_uButtonState &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
            }
            Invalidate();
            return;
        case UIEVENT_MOUSEMOVE:
            // The hot image is picked whether or not the mark is hidden; painting decides whether
            // it is shown.
            m_sCurrentDeleteImage =
                DeleteMarkRect().Contains(event.ptMouse) ? m_sDeleteHotImage : m_sDeleteNormalImage;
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

void CHandImgButtonUI::PaintStatusImage(IRenderContext& context) {
    CButtonUI::PaintStatusImage(context);
    if (!m_sHandImage.empty()) context.DrawImage(m_rcItem, m_sHandImage);
    // The mark is drawn only while the button is hot, and after the hand image so that it lies on
    // top.
    if ((m_uButtonState & UISTATE_HOT) != 0 && !m_bDeleteMarkHidden && !m_sCurrentDeleteImage.empty()) {
        context.DrawImage(DeleteMarkRect(), m_sCurrentDeleteImage);
    }
}

}  // namespace p905
