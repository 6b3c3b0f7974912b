/*
 * Implements the combo field. It holds list items as children but paints and hit-tests only
 * itself. m_iCurSel keeps pointing at the selected row across inserts and removals, and rows are
 * renumbered after each change. A click activates the combo and raises dropdown once per drop.
 * Arrow keys and the wheel step to the next visible, enabled row through SelectItem, which raises
 * itemselect. Painting draws the state image, a chevron when no normal image is set, and the
 * selected row's text.
 */
#include "ui/controls/CComboUI.h"

#include <algorithm>

#include "ui/controls/CLabelUI.h"

#include "platform/Text.h"
#include "ui/core/UiParse.h"

namespace p905 {

namespace {
// Casts to the list-item interface and returns null for null; callers skip controls that are not
// list items.
IListItemUI* AsItem(CControlUI* control) {
    return control != nullptr ? dynamic_cast<IListItemUI*>(control) : nullptr;
}
}  // namespace

void* CComboUI::GetInterface(std::string_view name) {
    if (Text::EqualsIgnoreCase(name, "Combo")) return this;
    if (Text::EqualsIgnoreCase(name, "IList") || Text::EqualsIgnoreCase(name, "ListOwner")) {
        return static_cast<IListOwnerUI*>(this);
    }
    return CContainerUI::GetInterface(name);
}

// The field shows the selected row's text, or an empty string when nothing is selected.
std::string CComboUI::GetText() const {
    CControlUI* item = GetItemAt(m_iCurSel);
    return item != nullptr ? item->GetText() : std::string();
}

// Gives each list item from from onward its position as its index; a negative from starts at 0.
void CComboUI::Renumber(int from) {
    for (int i = std::max(0, from); i < GetCount(); ++i) {
        if (IListItemUI* item = AsItem(GetItemAt(i)); item != nullptr) item->SetIndex(i);
    }
}

bool CComboUI::Add(CControlUI* control) {
    return AddAt(control, GetCount());
}

bool CComboUI::AddAt(CControlUI* control, int index) {
    // The selected control is remembered before the insert and looked up again afterwards, so the
    // selection follows its row. Example: selection 2, insert at 0, selection becomes 3.
    CControlUI* selected = GetItemAt(m_iCurSel);
    if (!CContainerUI::AddAt(control, index)) return false;
    m_iCurSel = selected != nullptr ? GetItemIndex(selected) : -1;
    if (IListItemUI* item = AsItem(control); item != nullptr) {
        item->SetOwner(this);
        // A row arriving selected ("selected" in its skin) becomes the selection.
        if (item->IsSelected() && m_iCurSel < 0) m_iCurSel = index;
    }
    // Rows from the insert point onward have shifted by one and get new indexes.
    Renumber(index);
    return true;
}

bool CComboUI::Remove(CControlUI* control, bool doNotDestroy) {
    int index = GetItemIndex(control);
    return index >= 0 && RemoveAt(index, doNotDestroy);
}

bool CComboUI::RemoveAt(int index, bool doNotDestroy) {
    CControlUI* control = GetItemAt(index);
    if (control == nullptr) return false;
    // Only a row that is kept alive is detached from its owner; a destroyed row is not touched
    // afterwards.
    if (IListItemUI* item = AsItem(control); item != nullptr && doNotDestroy) item->SetOwner(nullptr);
    if (!CContainerUI::RemoveAt(index, doNotDestroy)) return false;
    // Removing the selected row clears the selection, and removing an earlier row shifts it down.
    // Example: selection 3, remove 1, selection becomes 2.
    if (m_iCurSel == index) m_iCurSel = -1;
    else if (m_iCurSel > index) --m_iCurSel;
    Renumber(index);
    Invalidate();
    return true;
}

void CComboUI::RemoveAll() {
    // The selection is cleared before the children go, so it never points past the end.
    m_iCurSel = -1;
    CContainerUI::RemoveAll();
    Invalidate();
}

bool CComboUI::SelectItem(int index, bool takeFocus, bool triggerEvent) {
    // Any call closes the drop state, even when the index is unchanged and the call returns true.
    m_bDropped = false;
    if (index == m_iCurSel) return true;
    int oldSel = m_iCurSel;
    // The old row is deselected first, so a failed new selection leaves nothing selected and
    // returns false. A negative index is the way to clear the selection.
    if (m_iCurSel >= 0) {
        if (IListItemUI* item = AsItem(GetItemAt(m_iCurSel)); item != nullptr) item->Select(false, triggerEvent);
        m_iCurSel = -1;
    }
    Invalidate();
    if (index < 0) return false;
    CControlUI* control = GetItemAt(index);
    IListItemUI* item = AsItem(control);
    // The row's own visibility: a combo on a page that is not shown (a tab
    // behind another) still takes its selection.
    if (item == nullptr || !control->IsVisibleSelf() || !control->IsEnabled()) return false;
    m_iCurSel = index;
    // If the row refuses selection, the index is rolled back to -1.
    if (!item->Select(true, triggerEvent)) {
        m_iCurSel = -1;
        return false;
    }
    if (takeFocus) SetFocus();
    // itemselect carries the new index in wParam and the previous one, possibly -1, in lParam.
    if (triggerEvent) Notify(DUI_MSGTYPE_ITEMSELECT, static_cast<uintptr_t>(m_iCurSel), oldSel);
    return true;
}

bool CComboUI::Activate() {
    if (!CControlUI::Activate()) return false;
    // When already dropped, activation succeeds without a second dropdown; SelectItem or
    // Return/Escape reset m_bDropped.
    if (m_bDropped) return true;
    m_bDropped = true;
    Notify(DUI_MSGTYPE_DROPDOWN);
    return true;
}

void CComboUI::SetPos(CDuiRect rc, bool needInvalidate) {
    // The items live in the drop-down, not in the field.
    CControlUI::SetPos(rc, needInvalidate);
}

CControlUI* CComboUI::FindControlAt(CDuiPoint pt) {
    return CControlUI::FindControlAt(pt);
}

int CComboUI::FindSelectable(int index, bool forward) const {
    // Walks from index in one direction, with bounds checked on every step, so a start of -1 or
    // Count finds nothing. It tests IsVisible, where SelectItem tests only IsVisibleSelf.
    for (int i = index; i >= 0 && i < GetCount(); i += forward ? 1 : -1) {
        CControlUI* control = GetItemAt(i);
        if (AsItem(control) != nullptr && control->IsVisible() && control->IsEnabled()) return i;
    }
    return -1;
}

void CComboUI::DoEvent(TEventUI& event) {
    switch (event.Type) {
        case UIEVENT_SETFOCUS:
        case UIEVENT_KILLFOCUS:
            CControlUI::DoEvent(event);
            return;
        case UIEVENT_BUTTONDOWN:
            // A press inside opens the drop through Activate; the pushed and captured bits only
            // steer the status image.
            if (IsEnabled() && m_rcItem.Contains(event.ptMouse)) {
                m_uButtonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
                Activate();
            }
            return;
        case UIEVENT_BUTTONUP:
            // A release clears pushed and captured wherever the pointer is; no click is raised.
            m_uButtonState &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
            return;
        case UIEVENT_MOUSEMOVE:
            return;
        case UIEVENT_KEYDOWN:
            if (IsEnabled()) {
                int target = -1;
                // Up and Down step from the current selection. With none selected (-1), Down
                // starts at row 0 and Up finds nothing.
                if (event.chKey == VK_UP) target = FindSelectable(m_iCurSel - 1, false);
                else if (event.chKey == VK_DOWN) target = FindSelectable(m_iCurSel + 1, true);
                else if (event.chKey == VK_RETURN || event.chKey == VK_ESCAPE) {
                    m_bDropped = false;
                    return;
                }
                if (target >= 0) SelectItem(target);
                return;
            }
            break;
        case UIEVENT_SCROLLWHEEL:
            if (IsEnabled()) {
                // A negative wheel delta moves down a row and a positive one moves up; at either
                // end nothing changes.
                bool down = static_cast<intptr_t>(event.wParam) < 0;
                int target = FindSelectable(m_iCurSel + (down ? 1 : -1), down);
                if (target >= 0) SelectItem(target);
            }
            return;
        case UIEVENT_MOUSEENTER:
            // The hot bit changes without a call to Invalidate here.
            m_uButtonState |= UISTATE_HOT;
            return;
        case UIEVENT_MOUSELEAVE:
            m_uButtonState &= ~UISTATE_HOT;
            return;
        default:
            break;
    }
    CControlUI::DoEvent(event);
}

// dropbox is accepted and discarded so it never reaches the container.
const AttributeSetter<CComboUI> CComboUI::kAttributes[] = {
    {"showtext", [](CComboUI& c, std::string_view v) { c.m_bShowText = UiParse::Bool(v); }},
    {"textpadding", [](CComboUI& c, std::string_view v) { c.m_rcTextPadding = UiParse::Rect(v); }},
    {"dropboxsize", [](CComboUI& c, std::string_view v) { c.m_szDropBox = UiParse::Size(v); }},
    {"textcolor", [](CComboUI& c, std::string_view v) { c.m_dwTextColor = UiParse::Color(v); }},
    {"arrowcolor", [](CComboUI& c, std::string_view v) { c.m_dwArrowColor = UiParse::Color(v); }},
    {"normalimage", [](CComboUI& c, std::string_view v) { c.m_sNormalImage = v; }},
    {"hotimage", [](CComboUI& c, std::string_view v) { c.m_sHotImage = v; }},
    {"pushedimage", [](CComboUI& c, std::string_view v) { c.m_sPushedImage = v; }},
    {"disabledimage", [](CComboUI& c, std::string_view v) { c.m_sDisabledImage = v; }},
    // Attributes of the drop-down window; the field keeps none of them.
    {"dropbox", &AttributeSetter<CComboUI>::Ignore},
};

void CComboUI::SetAttribute(std::string_view name, std::string_view value) {
    // Names are tried in order: the combo's own, then the shared list-info ones, then the
    // container's.
    if (AttributeSetter<CComboUI>::Apply(kAttributes, *this, name, value)) return;
    if (m_ListInfo.SetAttribute(name, value)) Invalidate();
    else CContainerUI::SetAttribute(name, value);
}

// Calls the control-level paint and skips the container's, so rows are not painted inside the
// field.
bool CComboUI::DoPaint(IRenderContext& context, const CDuiRect& rcPaint, CControlUI* stopControl) {
    return CControlUI::DoPaint(context, rcPaint, stopControl);
}

// Checks disabled, pushed and hot in that order, each only if its image is set; otherwise the
// normal image is used.
void CComboUI::PaintStatusImage(IRenderContext& context) {
    std::string image = m_sNormalImage;
    if (!IsEnabled() && !m_sDisabledImage.empty()) image = m_sDisabledImage;
    else if ((m_uButtonState & UISTATE_PUSHED) != 0 && !m_sPushedImage.empty()) image = m_sPushedImage;
    else if ((m_uButtonState & UISTATE_HOT) != 0 && !m_sHotImage.empty()) image = m_sHotImage;
    if (!image.empty()) context.DrawImage(m_rcItem, image);
}

void CComboUI::PaintText(IRenderContext& context) {
    // The combo's text colour wins, then the list's, then the label default. Disabled replaces all
    // of them with the list's disabled colour or the default.
    uint32_t color = m_dwTextColor != 0 ? m_dwTextColor
                     : m_ListInfo.textColor != 0 ? m_ListInfo.textColor
                                                 : CLabelUI::kDefaultTextColor;
    if (!IsEnabled()) {
        color = m_ListInfo.disabledTextColor != 0 ? m_ListInfo.disabledTextColor : CLabelUI::kDefaultDisabledTextColor;
    }
    const CDuiRect padding = Scale(m_rcTextPadding);
    CDuiRect rc{m_rcItem.left + padding.left, m_rcItem.top + padding.top, m_rcItem.right - padding.right,
                m_rcItem.bottom - padding.bottom};
    // The arrow: a small chevron at the right end of the field.
    if (m_sNormalImage.empty()) {
        // The chevron is 8 scaled units wide and centred 14 units from the right edge. The text
        // rectangle is cut off before it so text does not run under the chevron.
        const int size = Scale(8);
        const int cx = m_rcItem.right - Scale(14);
        const int cy = m_rcItem.top + m_rcItem.GetHeight() / 2;
        const uint32_t arrow = m_dwArrowColor != 0 ? m_dwArrowColor : color;
        const int width = std::max(1, Scale(2));
        context.DrawLine({cx - size / 2, cy - size / 4}, {cx, cy + size / 4}, width, arrow);
        context.DrawLine({cx, cy + size / 4}, {cx + size / 2, cy - size / 4}, width, arrow);
        rc.right = std::min(rc.right, cx - size);
    }
    if (!m_bShowText) return;
    std::string text = GetText();
    if (text.empty()) return;
    // Single-line and end-ellipsis are always added to the list's text style.
    context.DrawText(rc, text, color, m_ListInfo.font, (m_ListInfo.textStyle | DT_SINGLELINE | DT_END_ELLIPSIS));
}

}  // namespace p905
