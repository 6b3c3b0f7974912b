/*
 * Tracks a left-button drag over the panel. A press records the start point, each later move
 * stretches the selection rectangle between the start point and the current point, and the release
 * marks the spots that meet it and notifies. Every event still reaches the vertical layout
 * afterwards.
 */
#include "panels/CSelectPanelUI.h"

#include <algorithm>

#include "panels/CDeviceKeyButtonUI.h"
#include "platform/Text.h"

namespace p905 {

void* CSelectPanelUI::GetInterface(std::string_view name) {
    if (Text::EqualsIgnoreCase(name, "SelectPanel")) return this;
    return CVerticalLayoutUI::GetInterface(name);
}

void CSelectPanelUI::DoEvent(TEventUI& event) {
    switch (event.Type) {
        case UIEVENT_BUTTONDOWN:
            if (IsEnabled()) {
                m_bPressed = true;
                m_ptStart = event.ptMouse;
            }
            break;
        case UIEVENT_MOUSEMOVE:
            // The first move after a press turns it into a drag, so a press and release with no
            // move in between marks nothing and sends no notification.
            if (m_bPressed) m_bDragging = true;
            if (m_bDragging) {
                m_ptCurrent = event.ptMouse;
                // The rectangle is normalised whatever the drag direction: start (50,40) and
                // current (10,60) give (10,40,50,60).
                m_rcSelection = {std::min(m_ptStart.x, m_ptCurrent.x), std::min(m_ptStart.y, m_ptCurrent.y),
                                 std::max(m_ptStart.x, m_ptCurrent.x), std::max(m_ptStart.y, m_ptCurrent.y)};
                NeedUpdate();
            }
            break;
        case UIEVENT_BUTTONUP:
            m_bPressed = false;
            if (m_bDragging) {
                m_bDragging = false;
                m_ptStart = m_ptCurrent;
                MarkSpots();
                NeedUpdate();
                Notify("click_select_end");
            }
            break;
        default:
            break;
    }
    CVerticalLayoutUI::DoEvent(event);
}

void CSelectPanelUI::MarkSpots() {
    for (int i = 0; i < GetCount(); ++i) {
        CControlUI* child = GetItemAt(i);
        // Only children whose class is "DeviceKeyButton" are touched; any other child keeps its
        // state.
        if (child == nullptr || child->GetClass() != "DeviceKeyButton") continue;
        auto* spot = static_cast<CDeviceKeyButtonUI*>(child->GetInterface("DeviceKeyButton"));
        if (spot != nullptr) spot->SetSelectedMark(child->GetPos().Intersects(m_rcSelection));
    }
}

}  // namespace p905
