/*
 * Builds a list row from its own skin file and watches it for edits. DoInit rebuilds the children,
 * caches the two labels and the delay edit, and registers the row once as a notifier of its
 * manager, which the destructor undoes. Notify then sets the changed flag on a selection change
 * inside the row or on Enter in the delay edit, and the flag stays set until the caller clears it
 * with SetChanged.
 */
#include "panels/CComboEditContainerElementUI.h"

#include "ui/core/CDialogBuilder.h"
#include "ui/core/CPaintManagerUI.h"

namespace p905 {

CComboEditContainerElementUI::~CComboEditContainerElementUI() {
    if (m_pNotifyManager != nullptr) m_pNotifyManager->RemoveNotifier(this);
}

void* CComboEditContainerElementUI::GetInterface(std::string_view name) {
    if (Text::EqualsIgnoreCase(name, "ComboEditContainerElement")) return this;
    return CListContainerElementUI::GetInterface(name);
}

void CComboEditContainerElementUI::SetAttribute(std::string_view name, std::string_view value) {
    // The row's look comes from its content; state images do not apply.
    for (std::string_view ignored : {"normalimage", "hotimage", "selectedimage"}) {
        if (Text::EqualsIgnoreCase(name, ignored)) return;
    }
    CListContainerElementUI::SetAttribute(name, value);
}

void CComboEditContainerElementUI::DoInit() {
    if (m_pManager == nullptr) return;
    // Clearing first keeps a repeated DoInit from stacking a second copy of the content.
    RemoveAll();
    CDialogBuilder builder;
    builder.Create(kContentFile, nullptr, m_pManager, this);
    m_pText1 = m_pManager->FindSubControlByName(this, "text1");
    m_pText2 = m_pManager->FindSubControlByName(this, "text2");
    m_pDelayEdit = m_pManager->FindSubControlByName(this, "delay_edit");
    // m_pNotifyManager records a successful registration, so registering happens once and the
    // destructor removes only what was added.
    if (m_pNotifyManager == nullptr && m_pManager->AddNotifier(this)) m_pNotifyManager = m_pManager;
}

bool CComboEditContainerElementUI::Contains(const CControlUI* control) const {
    // Walks up from the control through its parents; the row itself counts as inside.
    for (const CControlUI* c = control; c != nullptr; c = c->GetParent()) {
        if (c == this) return true;
    }
    return false;
}

void CComboEditContainerElementUI::Notify(TNotifyUI& msg) {
    if (msg.sType == DUI_MSGTYPE_SELECTCHANGED && Contains(msg.pSender)) m_bChanged = true;
    if (msg.sType == DUI_MSGTYPE_RETURN && msg.pSender != nullptr && msg.pSender == m_pDelayEdit) m_bChanged = true;
}

void CComboEditContainerElementUI::DoEvent(TEventUI& event) {
    const bool mouseEvent = event.Type >= UIEVENT_MOUSEMOVE && event.Type <= UIEVENT_SCROLLWHEEL;
    // With the mouse off, mouse events go to the owning list, or straight to the horizontal layout
    // when there is no owner, skipping the list element's own handling.
    if (!IsMouseEnabled() && mouseEvent) {
        if (m_pOwner != nullptr) m_pOwner->DoEvent(event);
        else CHorizontalLayoutUI::DoEvent(event);
        return;
    }
    if (event.Type == UIEVENT_KEYDOWN && event.chKey == VK_RETURN && IsEnabled()) {
        Activate();
        Invalidate();
        CControlUI::Notify(DUI_MSGTYPE_RETURN);
        return;
    }
    CListContainerElementUI::DoEvent(event);
}

void CComboEditContainerElementUI::SetTexts(std::string_view text1, std::string_view text2, std::string_view delay) {
    m_sText1 = text1;
    m_sText2 = text2;
    m_sDelay = delay;
    if (m_pText1 != nullptr) m_pText1->SetText(text1);
    if (m_pText2 != nullptr) m_pText2->SetText(text2);
    if (m_pDelayEdit != nullptr) m_pDelayEdit->SetText(delay);
}

std::string CComboEditContainerElementUI::GetDelayText() const {
    // Reads the live edit when the skin has one, so text typed there wins over what SetTexts
    // stored.
    return m_pDelayEdit != nullptr ? m_pDelayEdit->GetText() : m_sDelay;
}

}  // namespace p905
