/*
 * Handles input and painting for a label that can be pressed. DoEvent drives m_uButtonState. A
 * press inside the item sets pushed and captured. While captured, mouse moves set or clear pushed
 * depending on whether the pointer is inside. A release inside calls Activate, which sends click
 * and selects the bound tab page; Space or Return does the same when keyboard input is enabled. At
 * paint time the state bits choose the background image, fore image and text colour. Each falls
 * back to the normal or base look when the state's image or colour is unset or fails to draw.
 */
#include "ui/controls/CButtonUI.h"

#include "platform/Text.h"
#include "ui/core/CPaintManagerUI.h"
#include "ui/core/UiParse.h"
#include "ui/layout/CTabLayoutUI.h"

namespace p905 {

void* CButtonUI::GetInterface(std::string_view name) {
    if (Text::EqualsIgnoreCase(name, "Button")) return this;
    return CLabelUI::GetInterface(name);
}

// Click and the tab switch follow only when the base activation succeeds. BindTriggerTabSel runs
// after the click notification with its default index -1, so the bound index is used.
bool CButtonUI::Activate() {
    if (!CControlUI::Activate()) return false;
    Notify(DUI_MSGTYPE_CLICK);
    BindTriggerTabSel();
    return true;
}

// Clearing every state bit on disable drops hot, pushed and captured together. A button disabled
// mid-press therefore stops painting as pushed, and the BUTTONUP branch no longer sees captured,
// so it does not activate.
void CButtonUI::SetEnabled(bool enabled) {
    CControlUI::SetEnabled(enabled);
    if (!enabled) m_uButtonState = 0;
}

// Does nothing without a manager or a bound layout name. An explicit index wins; a negative one
// falls back to m_iBindTabIndex, and if that is also negative (its default is -1) nothing is
// selected. A control with that name that is not a CTabLayoutUI is ignored.
void CButtonUI::BindTriggerTabSel(int index) {
    if (m_pManager == nullptr || m_sBindTabLayoutName.empty()) return;
    if (index < 0) index = m_iBindTabIndex;
    if (index < 0) return;
    auto* tab = dynamic_cast<CTabLayoutUI*>(m_pManager->FindControl(m_sBindTabLayoutName));
    if (tab != nullptr) tab->SelectItem(index);
}

void CButtonUI::DoEvent(TEventUI& event) {
    switch (event.Type) {
        case UIEVENT_SETFOCUS:
        case UIEVENT_KILLFOCUS:
            CLabelUI::DoEvent(event);
            return;
        case UIEVENT_KEYDOWN:
            // Only Space or VK_RETURN activates, and only while both keyboard input and the
            // control are enabled; other keys fall through to the label.
            if (IsKeyboardEnabled() && IsEnabled() && (event.chKey == ' ' || event.chKey == VK_RETURN)) {
                Activate();
                return;
            }
            break;
        case UIEVENT_BUTTONDOWN:
        case UIEVENT_DBLCLICK:
            // A double click counts as a press. Presses outside the item or while disabled are
            // swallowed and never reach the label.
            if (m_rcItem.Contains(event.ptMouse) && IsEnabled()) {
                m_uButtonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
                Invalidate();
            }
            return;
        case UIEVENT_MOUSEMOVE:
            // While captured, pushed follows the pointer: dragging out shows the unpushed look,
            // and dragging back shows pushed again.
            if ((m_uButtonState & UISTATE_CAPTURED) != 0) {
                if (m_rcItem.Contains(event.ptMouse)) m_uButtonState |= UISTATE_PUSHED;
                else m_uButtonState &= ~UISTATE_PUSHED;
                Invalidate();
            }
            return;
        case UIEVENT_BUTTONUP:
            // Both bits are cleared before Activate so the repaint shows the released state.
            // Activation happens only if the pointer is still inside: press, drag out, release
            // gives no click.
            if ((m_uButtonState & UISTATE_CAPTURED) != 0) {
                m_uButtonState &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
                Invalidate();
                if (m_rcItem.Contains(event.ptMouse)) Activate();
            }
            return;
        case UIEVENT_CONTEXTMENU:
            // The menu notification passes the event's wParam and lParam through unchanged.
            if (IsContextMenuUsed()) Notify(DUI_MSGTYPE_MENU, event.wParam, event.lParam);
            return;
        case UIEVENT_MOUSEENTER:
            // Hot changes only while enabled; SetEnabled(false) has already cleared any hot bit.
            if (IsEnabled()) {
                m_uButtonState |= UISTATE_HOT;
                Invalidate();
            }
            return;
        case UIEVENT_MOUSELEAVE:
            if (IsEnabled()) {
                m_uButtonState &= ~UISTATE_HOT;
                Invalidate();
            }
            return;
        default:
            break;
    }
    CLabelUI::DoEvent(event);
}

void CButtonUI::SetNormalImage(std::string_view image) { m_sNormalImage = image; Invalidate(); }
void CButtonUI::SetHotImage(std::string_view image) { m_sHotImage = image; Invalidate(); }
void CButtonUI::SetPushedImage(std::string_view image) { m_sPushedImage = image; Invalidate(); }
void CButtonUI::SetFocusedImage(std::string_view image) { m_sFocusedImage = image; Invalidate(); }
void CButtonUI::SetDisabledImage(std::string_view image) { m_sDisabledImage = image; Invalidate(); }
void CButtonUI::SetHotForeImage(std::string_view image) { m_sHotForeImage = image; Invalidate(); }

// Apply matches these names. pushedforeimage, pushedbkcolor and focusedtextcolor write their
// fields directly, so unlike the setters they do not invalidate.
const AttributeSetter<CButtonUI> CButtonUI::kAttributes[] = {
    {"normalimage", [](CButtonUI& c, std::string_view v) { c.SetNormalImage(v); }},
    {"hotimage", [](CButtonUI& c, std::string_view v) { c.SetHotImage(v); }},
    {"pushedimage", [](CButtonUI& c, std::string_view v) { c.SetPushedImage(v); }},
    {"focusedimage", [](CButtonUI& c, std::string_view v) { c.SetFocusedImage(v); }},
    {"disabledimage", [](CButtonUI& c, std::string_view v) { c.SetDisabledImage(v); }},
    {"hotforeimage", [](CButtonUI& c, std::string_view v) { c.SetHotForeImage(v); }},
    {"pushedforeimage", [](CButtonUI& c, std::string_view v) { c.m_sPushedForeImage = v; }},
    {"hotbkcolor", [](CButtonUI& c, std::string_view v) { c.SetHotBkColor(UiParse::Color(v)); }},
    {"pushedbkcolor", [](CButtonUI& c, std::string_view v) { c.m_dwPushedBkColor = UiParse::Color(v); }},
    {"hottextcolor", [](CButtonUI& c, std::string_view v) { c.SetHotTextColor(UiParse::Color(v)); }},
    {"pushedtextcolor", [](CButtonUI& c, std::string_view v) { c.SetPushedTextColor(UiParse::Color(v)); }},
    {"focusedtextcolor", [](CButtonUI& c, std::string_view v) { c.m_dwFocusedTextColor = UiParse::Color(v); }},
    {"bindtabindex", [](CButtonUI& c, std::string_view v) { c.BindTabIndex(UiParse::Int(v)); }},
    {"bindtablayoutname", [](CButtonUI& c, std::string_view v) { c.BindTabLayoutName(v); }},
};

void CButtonUI::SetAttribute(std::string_view name, std::string_view value) {
    if (!AttributeSetter<CButtonUI>::Apply(kAttributes, *this, name, value)) CLabelUI::SetAttribute(name, value);
}

// Corner rounding is scaled once and used for both state fills. Exactly one state branch runs, in
// the order disabled, pushed, hot, focused. A state image that is set and draws returns early.
// Otherwise the normal image is drawn over any fill already made: pushed with a pushed colour but
// no pushed image gives the colour, then the normal image on top.
void CButtonUI::PaintStatusImage(IRenderContext& context) {
    const CDuiSize round{Scale(m_cxyBorderRound.cx), Scale(m_cxyBorderRound.cy)};
    if (!IsEnabled()) {
        if (!m_sDisabledImage.empty() && context.DrawImage(m_rcItem, m_sDisabledImage)) return;
    } else if ((m_uButtonState & UISTATE_PUSHED) != 0) {
        if (m_dwPushedBkColor != 0) context.FillRect(m_rcItem, m_dwPushedBkColor, round);
        if (!m_sPushedImage.empty() && context.DrawImage(m_rcItem, m_sPushedImage)) return;
    } else if ((m_uButtonState & UISTATE_HOT) != 0) {
        if (m_dwHotBkColor != 0) context.FillRect(m_rcItem, m_dwHotBkColor, round);
        if (!m_sHotImage.empty() && context.DrawImage(m_rcItem, m_sHotImage)) return;
    } else if (IsFocused()) {
        if (!m_sFocusedImage.empty() && context.DrawImage(m_rcItem, m_sFocusedImage)) return;
    }
    if (!m_sNormalImage.empty()) context.DrawImage(m_rcItem, m_sNormalImage);
}

void CButtonUI::PaintForeImage(IRenderContext& context) {
    // Pushed outranks hot. If the chosen fore image is unset or fails to draw, the label's own
    // fore image is painted instead.
    if (IsEnabled() && (m_uButtonState & UISTATE_PUSHED) != 0 && !m_sPushedForeImage.empty()) {
        if (context.DrawImage(m_rcItem, m_sPushedForeImage)) return;
    } else if (IsEnabled() && (m_uButtonState & UISTATE_HOT) != 0 && !m_sHotForeImage.empty()) {
        if (context.DrawImage(m_rcItem, m_sHotForeImage)) return;
    }
    CLabelUI::PaintForeImage(context);
}

// Zero means unset for every colour here, so a state colour of 0 falls to the next state:
// disabled, pushed, hot, focused, then the plain text colour or the label default.
uint32_t CButtonUI::StateTextColor() const {
    if (!IsEnabled()) return m_dwDisabledTextColor != 0 ? m_dwDisabledTextColor : kDefaultDisabledTextColor;
    if ((m_uButtonState & UISTATE_PUSHED) != 0 && m_dwPushedTextColor != 0) return m_dwPushedTextColor;
    if ((m_uButtonState & UISTATE_HOT) != 0 && m_dwHotTextColor != 0) return m_dwHotTextColor;
    if (IsFocused() && m_dwFocusedTextColor != 0) return m_dwFocusedTextColor;
    return m_dwTextColor != 0 ? m_dwTextColor : kDefaultTextColor;
}

void CButtonUI::PaintText(IRenderContext& context) {
    // Nothing is drawn when PlainText leaves an empty string. The colour comes from
    // StateTextColor, so the text follows the hot, pushed and focus state.
    std::string text = PlainText(GetText(), m_bShowHtml);
    if (text.empty()) return;
    context.DrawText(GetTextRect(), text, StateTextColor(), m_iFont, m_uTextStyle);
}

}  // namespace p905
