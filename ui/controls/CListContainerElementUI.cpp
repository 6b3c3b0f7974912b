#include "ui/controls/CListContainerElementUI.h"

#include "platform/Text.h"
#include "ui/controls/CLabelUI.h"
#include "ui/core/UiParse.h"

namespace p905 {

void* CListContainerElementUI::GetInterface(std::string_view name) {
    if (Text::EqualsIgnoreCase(name, "ListItem")) return static_cast<IListItemUI*>(this);
    if (Text::EqualsIgnoreCase(name, "ListContainerElement")) return this;
    return CHorizontalLayoutUI::GetInterface(name);
}

bool CListContainerElementUI::Select(bool select, bool triggerEvent) {
    if (!IsEnabled()) return false;
    if (select == m_bSelected) return true;
    m_bSelected = select;
    if (select && m_pOwner != nullptr) m_pOwner->SelectItem(m_iIndex, false, triggerEvent);
    Invalidate();
    return true;
}

bool CListContainerElementUI::SelectMulti(bool select) {
    if (!IsEnabled()) return false;
    if (select == m_bSelected) return true;
    m_bSelected = select;
    Invalidate();
    return true;
}

bool CListContainerElementUI::Activate() {
    if (!CControlUI::Activate()) return false;
    Notify(DUI_MSGTYPE_ITEMACTIVATE);
    return true;
}

void CListContainerElementUI::SetVisible(bool visible) {
    CHorizontalLayoutUI::SetVisible(visible);
    if (!IsVisible() && m_bSelected) {
        m_bSelected = false;
        if (m_pOwner != nullptr) m_pOwner->SelectItem(-1, false, false);
    }
}

CDuiSize CListContainerElementUI::EstimateSize(CDuiSize available) {
    CDuiSize size = CHorizontalLayoutUI::EstimateSize(available);
    if (size.cy == 0) size.cy = Scale(24);
    return size;
}

void CListContainerElementUI::DoEvent(TEventUI& event) {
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
            if (IsEnabled()) m_uButtonState |= UISTATE_HOT;
            return;
        case UIEVENT_MOUSELEAVE:
            m_uButtonState &= ~UISTATE_HOT;
            return;
        default:
            break;
    }
    if (m_pOwner != nullptr) m_pOwner->DoEvent(event);
    else CHorizontalLayoutUI::DoEvent(event);
}

void CListContainerElementUI::SetAttribute(std::string_view name, std::string_view value) {
    if (Text::EqualsIgnoreCase(name, "selected")) {
        if (UiParse::Bool(value)) Select(true, false);
        return;
    }
    CHorizontalLayoutUI::SetAttribute(name, value);
}

void CListContainerElementUI::PaintStatusImage(IRenderContext& context) {
    const TListInfoUI* info = m_pOwner != nullptr ? m_pOwner->GetListInfo() : nullptr;
    if (info == nullptr) return;
    uint32_t color = 0;
    if (m_bSelected && info->selectedBkColor != 0) color = info->selectedBkColor;
    else if (IsEnabled() && (m_uButtonState & UISTATE_HOT) != 0 && info->hotBkColor != 0) color = info->hotBkColor;
    if (color != 0) context.FillRect(m_rcItem, color);
    if (info->lineColor != 0) {
        context.DrawLine({m_rcItem.left, m_rcItem.bottom - 1}, {m_rcItem.right, m_rcItem.bottom - 1}, 1, info->lineColor);
    }
}

void CListContainerElementUI::PaintText(IRenderContext& context) {
    std::string text = GetText();
    if (text.empty()) return;
    const TListInfoUI* info = m_pOwner != nullptr ? m_pOwner->GetListInfo() : nullptr;
    TListInfoUI defaults;
    if (info == nullptr) info = &defaults;
    uint32_t color = info->textColor != 0 ? info->textColor : CLabelUI::kDefaultTextColor;
    if (!IsEnabled()) {
        color = info->disabledTextColor != 0 ? info->disabledTextColor : CLabelUI::kDefaultDisabledTextColor;
    } else if (m_bSelected && info->selectedTextColor != 0) {
        color = info->selectedTextColor;
    } else if ((m_uButtonState & UISTATE_HOT) != 0 && info->hotTextColor != 0) {
        color = info->hotTextColor;
    }
    const CDuiRect padding = Scale(info->textPadding);
    CDuiRect rc{m_rcItem.left + padding.left, m_rcItem.top + padding.top, m_rcItem.right - padding.right,
                m_rcItem.bottom - padding.bottom};
    context.DrawText(rc, text, color, info->font, info->textStyle);
}

}  // namespace p905
