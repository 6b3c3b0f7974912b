#include "ui/controls/CListElementUI.h"

#include "platform/Text.h"
#include "ui/core/UiParse.h"

namespace p905 {

void* CListElementUI::GetInterface(std::string_view name) {
    if (Text::EqualsIgnoreCase(name, "ListItem")) return static_cast<IListItemUI*>(this);
    if (Text::EqualsIgnoreCase(name, "ListElement")) return this;
    return CControlUI::GetInterface(name);
}

bool CListElementUI::Select(bool select, bool triggerEvent) {
    if (!IsEnabled()) return false;
    if (select == m_bSelected) return true;
    m_bSelected = select;
    if (select && m_pOwner != nullptr) m_pOwner->SelectItem(m_iIndex, false, triggerEvent);
    Invalidate();
    return true;
}

bool CListElementUI::SelectMulti(bool select) {
    if (!IsEnabled()) return false;
    if (select == m_bSelected) return true;
    m_bSelected = select;
    Invalidate();
    return true;
}

bool CListElementUI::Activate() {
    if (!CControlUI::Activate()) return false;
    Notify(DUI_MSGTYPE_ITEMACTIVATE);
    return true;
}

void CListElementUI::SetVisible(bool visible) {
    CControlUI::SetVisible(visible);
    if (!IsVisible() && m_bSelected) {
        m_bSelected = false;
        if (m_pOwner != nullptr) m_pOwner->SelectItem(-1, false, false);
    }
}

void CListElementUI::SetEnabled(bool enabled) {
    CControlUI::SetEnabled(enabled);
    if (!enabled) m_uButtonState = 0;
}

void CListElementUI::DoEvent(TEventUI& event) {
    switch (event.Type) {
        case UIEVENT_SETFOCUS:
        case UIEVENT_KILLFOCUS:
        case UIEVENT_TIMER:
        case UIEVENT_SETCURSOR:
            CControlUI::DoEvent(event);
            return;
        case UIEVENT_CONTEXTMENU:
            if (IsContextMenuUsed()) Notify(DUI_MSGTYPE_MENU, event.wParam, event.lParam);
            return;
        case UIEVENT_BUTTONDOWN:
        case UIEVENT_RBUTTONDOWN:
            if (IsEnabled()) {
                if (m_pOwner != nullptr && m_pOwner->IsMultiSelect() && (event.wKeyState & MK_CONTROL) != 0) {
                    if (IsSelected()) m_pOwner->UnSelectItem(m_iIndex);
                    else m_pOwner->SelectMultiItem(m_iIndex);
                } else {
                    Select();
                }
                Invalidate();
            }
            return;
        case UIEVENT_BUTTONUP:
            if (IsEnabled()) Notify(DUI_MSGTYPE_ITEMCLICK);
            return;
        case UIEVENT_DBLCLICK:
            if (IsEnabled()) {
                Activate();
                Invalidate();
            }
            return;
        case UIEVENT_KEYDOWN:
            if (IsEnabled() && event.chKey == VK_RETURN) {
                Activate();
                Invalidate();
                return;
            }
            break;
        case UIEVENT_MOUSEMOVE:
            return;
        case UIEVENT_MOUSEENTER:
            if (IsEnabled()) {
                m_uButtonState |= UISTATE_HOT;
                Invalidate();
            }
            return;
        case UIEVENT_MOUSELEAVE:
            m_uButtonState &= ~UISTATE_HOT;
            Invalidate();
            return;
        default:
            break;
    }
    if (m_pOwner != nullptr) m_pOwner->DoEvent(event);
    else CControlUI::DoEvent(event);
}

void CListElementUI::SetAttribute(std::string_view name, std::string_view value) {
    if (Text::EqualsIgnoreCase(name, "selected")) {
        if (UiParse::Bool(value)) Select(true, false);
        return;
    }
    CControlUI::SetAttribute(name, value);
}

void CListElementUI::PaintStatusImage(IRenderContext& context) {
    const TListInfoUI* info = m_pOwner != nullptr ? m_pOwner->GetListInfo() : nullptr;
    if (info == nullptr) return;
    uint32_t color = info->bkColor;
    if (m_bSelected && info->selectedBkColor != 0) color = info->selectedBkColor;
    else if (IsEnabled() && (m_uButtonState & UISTATE_HOT) != 0 && info->hotBkColor != 0) color = info->hotBkColor;
    if (color != 0) context.FillRect(m_rcItem, color);
    if (info->lineColor != 0) {
        context.DrawLine({m_rcItem.left, m_rcItem.bottom - 1}, {m_rcItem.right, m_rcItem.bottom - 1}, 1, info->lineColor);
    }
}

}  // namespace p905
