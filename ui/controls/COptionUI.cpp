/*
 * Implements an option's selected state and its membership in a named group held by the paint
 * manager. Registration follows the manager: SetManager moves it from an old manager to the new
 * one, SetGroup moves it between names, and the destructor removes it. Selected does the group
 * work: selecting one option unselects the other members through their own Selected, and then the
 * chosen one notifies. Activate raises "click", then selects a grouped option or toggles an
 * ungrouped one. Painting uses the selected images and colours when they are set.
 */
#include "ui/controls/COptionUI.h"

#include "platform/Text.h"
#include "ui/core/CPaintManagerUI.h"
#include "ui/core/UiParse.h"

namespace p905 {

COptionUI::~COptionUI() {
    // Unregisters so the manager's group no longer lists a destroyed option.
    if (m_pManager != nullptr && !m_sGroupName.empty()) m_pManager->RemoveOptionGroup(m_sGroupName, this);
}

void* COptionUI::GetInterface(std::string_view name) {
    if (Text::EqualsIgnoreCase(name, "Option")) return this;
    return CButtonUI::GetInterface(name);
}

void COptionUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init) {
    if (m_pManager != nullptr && m_pManager != manager && !m_sGroupName.empty()) {
        m_pManager->RemoveOptionGroup(m_sGroupName, this);
    }
    CButtonUI::SetManager(manager, parent, init);
    // Registration needs both a manager and a group name; without a manager, joining waits for
    // SetManager.
    if (m_pManager != nullptr && !m_sGroupName.empty()) m_pManager->AddOptionGroup(m_sGroupName, this);
}

void COptionUI::SetGroup(std::string_view group) {
    if (m_sGroupName == group) return;
    if (m_pManager != nullptr && !m_sGroupName.empty()) m_pManager->RemoveOptionGroup(m_sGroupName, this);
    m_sGroupName = group;
    if (m_pManager != nullptr && !m_sGroupName.empty()) m_pManager->AddOptionGroup(m_sGroupName, this);
    // Applying the current state again makes a selected option that joins a group unselect the
    // others, with no event.
    Selected(m_bSelected, false);
}

void COptionUI::Selected(bool selected, bool triggerEvent) {
    if (m_bSelected == selected) {
        // Joining a group while selected still unselects the others.
        if (!selected || m_sGroupName.empty() || m_pManager == nullptr) return;
        for (CControlUI* other : m_pManager->GetOptionGroup(m_sGroupName)) {
            auto* option = dynamic_cast<COptionUI*>(other);
            // Only members that are selected are touched.
            if (option != nullptr && option != this && option->IsSelected()) option->Selected(false, triggerEvent);
        }
        return;
    }
    m_bSelected = selected;
    // The state bit mirrors the flag, so the base button's painting sees the selection.
    if (selected) m_uButtonState |= UISTATE_SELECTED;
    else m_uButtonState &= ~UISTATE_SELECTED;
    Invalidate();
    // Without a manager there is no group to update and no notification.
    if (m_pManager == nullptr) return;
    if (!m_sGroupName.empty()) {
        if (selected) {
            for (CControlUI* other : m_pManager->GetOptionGroup(m_sGroupName)) {
                auto* option = dynamic_cast<COptionUI*>(other);
                // Unselecting a grouped member raises nothing, so only the newly selected option
                // notifies.
                if (option != nullptr && option != this) option->Selected(false, triggerEvent);
            }
            if (triggerEvent) Notify(DUI_MSGTYPE_SELECTCHANGED);
            // The bound tab page follows only a selection, never an unselection.
            BindTriggerTabSel();
        }
    } else {
        // Ungrouped options notify in both directions.
        if (triggerEvent) Notify(DUI_MSGTYPE_SELECTCHANGED);
        if (selected) BindTriggerTabSel();
    }
}

bool COptionUI::Activate() {
    if (!CControlUI::Activate()) return false;
    Notify(DUI_MSGTYPE_CLICK);
    // A grouped option clicked while selected stays selected, but the click is still raised.
    if (!m_sGroupName.empty()) Selected(true);
    else Selected(!m_bSelected);
    return true;
}

void COptionUI::SetEnabled(bool enabled) {
    CControlUI::SetEnabled(enabled);
    // A disabled option keeps only the selected bit and drops hover and press bits.
    if (!enabled) m_uButtonState = m_bSelected ? static_cast<uint32_t>(UISTATE_SELECTED) : 0u;
}

const AttributeSetter<COptionUI> COptionUI::kAttributes[] = {
    {"group", [](COptionUI& c, std::string_view v) { c.SetGroup(v); }},
    {"selected", [](COptionUI& c, std::string_view v) { c.Selected(UiParse::Bool(v), false); }},
    {"selectedimage", [](COptionUI& c, std::string_view v) { c.SetSelectedImage(v); }},
    {"selectedhotimage", [](COptionUI& c, std::string_view v) { c.SetSelectedHotImage(v); }},
    {"selectedforeimage", [](COptionUI& c, std::string_view v) { c.m_sSelectedForeImage = v; }},
    {"selectedtextcolor", [](COptionUI& c, std::string_view v) { c.SetSelectedTextColor(UiParse::Color(v)); }},
    {"selectedbkcolor", [](COptionUI& c, std::string_view v) { c.SetSelectedBkColor(UiParse::Color(v)); }},
};

void COptionUI::SetAttribute(std::string_view name, std::string_view value) {
    if (!AttributeSetter<COptionUI>::Apply(kAttributes, *this, name, value)) CButtonUI::SetAttribute(name, value);
}

void COptionUI::PaintStatusImage(IRenderContext& context) {
    if (!m_bSelected) {
        CButtonUI::PaintStatusImage(context);
        return;
    }
    const CDuiSize round{Scale(m_cxyBorderRound.cx), Scale(m_cxyBorderRound.cy)};
    // The disabled image wins if it draws.
    if (!IsEnabled() && !m_sDisabledImage.empty() && context.DrawImage(m_rcItem, m_sDisabledImage)) return;
    // The fill goes first so the selected images draw over it.
    if (m_dwSelectedBkColor != 0) context.FillRect(m_rcItem, m_dwSelectedBkColor, round);
    if (IsEnabled() && (m_uButtonState & UISTATE_HOT) != 0 && !m_sSelectedHotImage.empty() &&
        context.DrawImage(m_rcItem, m_sSelectedHotImage)) {
        return;
    }
    if (!m_sSelectedImage.empty() && context.DrawImage(m_rcItem, m_sSelectedImage)) return;
    // Falls back to the button's images when no selected image drew.
    CButtonUI::PaintStatusImage(context);
}

void COptionUI::PaintForeImage(IRenderContext& context) {
    // The selected fore image replaces the normal one only when it draws.
    if (m_bSelected && !m_sSelectedForeImage.empty() && context.DrawImage(m_rcItem, m_sSelectedForeImage)) return;
    CButtonUI::PaintForeImage(context);
}

uint32_t COptionUI::StateTextColor() const {
    if (m_bSelected && IsEnabled() && m_dwSelectedTextColor != 0) return m_dwSelectedTextColor;
    return CButtonUI::StateTextColor();
}

}  // namespace p905
