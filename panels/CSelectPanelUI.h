// The container of the device picture's spots (skin tag "SelectPanel") with
// rubber-band selection: a drag with the left button over the panel marks
// every "DeviceKeyButton" child whose rectangle meets the dragged rectangle,
// clears the mark of the others, and raises "click_select_end". The band
// itself is not drawn.
#pragma once

#include "ui/layout/CVerticalLayoutUI.h"

namespace p905 {

class CSelectPanelUI : public CVerticalLayoutUI {
public:
    static constexpr ControlClass kControlClass{"CSelectPanelUI", "SelectPanel", &NewControl<CSelectPanelUI>};

    std::string GetClass() const override { return "SelectPanel"; }
    void* GetInterface(std::string_view name) override;
    void DoEvent(TEventUI& event) override;

    bool IsDragging() const { return m_bDragging; }
    // The rectangle of the last drag, in client coordinates.
    const CDuiRect& GetSelectionRect() const { return m_rcSelection; }

private:
    void MarkSpots();

    bool m_bPressed = false;
    bool m_bDragging = false;
    CDuiPoint m_ptStart;
    CDuiPoint m_ptCurrent;
    CDuiRect m_rcSelection;
};

}  // namespace p905
