/*
 * Keeps a stack of pages with at most one shown. m_iCurSel indexes the shown page (-1 for none),
 * and every add, remove and selection keeps it on the same control while indices shift.
 * m_iPendingSel remembers a "selectedid" that named a page not yet added, so AddAt selects that
 * page when it arrives. Selecting shows one page, hides the rest and asks for a relayout. SetPos
 * then gives each visible page the inner rectangle minus its padding.
 */
#include "ui/layout/CTabLayoutUI.h"

#include <algorithm>

#include "platform/Text.h"
#include "ui/core/CPaintManagerUI.h"
#include "ui/core/UiParse.h"

namespace p905 {

void* CTabLayoutUI::GetInterface(std::string_view name) {
    if (Text::EqualsIgnoreCase(name, "TabLayout")) return this;
    return CContainerUI::GetInterface(name);
}

bool CTabLayoutUI::Add(CControlUI* control) {
    return AddAt(control, GetCount());
}

bool CTabLayoutUI::AddAt(CControlUI* control, int index) {
    // The shown page is taken as a pointer before inserting, because inserting at a lower index
    // shifts its index; the index is looked up again afterwards.
    CControlUI* selected = GetItemAt(m_iCurSel);
    if (!CContainerUI::AddAt(control, index)) return false;
    // The first visible page to arrive becomes the selection. Any later page, or a hidden first
    // page, is hidden so that only one page shows.
    if (selected == nullptr && control->IsVisibleSelf()) {
        m_iCurSel = GetItemIndex(control);
    } else {
        if (selected != nullptr) m_iCurSel = GetItemIndex(selected);
        control->SetVisible(false);
    }
    // For example, "selectedid" of 2 set on an empty tab selects the third page as soon as it is
    // added, without a "tabselect" notification.
    if (m_iPendingSel >= 0 && GetItemIndex(control) == m_iPendingSel) {
        m_iPendingSel = -1;
        SelectItem(GetItemIndex(control), false);
    }
    return true;
}

bool CTabLayoutUI::Remove(CControlUI* control, bool doNotDestroy) {
    int index = GetItemIndex(control);
    if (index < 0) return false;
    return RemoveAt(index, doNotDestroy);
}

bool CTabLayoutUI::RemoveAt(int index, bool doNotDestroy) {
    if (!CContainerUI::RemoveAt(index, doNotDestroy)) return false;
    // Resetting to -1 first stops SelectItem from returning early on an equal index. The neighbour
    // then shows: removing page 2 of 3 selects page 1, and removing page 0 selects the former page
    // 1.
    if (m_iCurSel == index) {
        m_iCurSel = -1;
        if (GetCount() > 0) SelectItem(std::min(index, GetCount() - 1), false);
    } else if (m_iCurSel > index) {
        // Pages after the removed one move down one index, so the shown page keeps its control.
        --m_iCurSel;
    }
    return true;
}

void CTabLayoutUI::RemoveAll() {
    m_iCurSel = -1;
    CContainerUI::RemoveAll();
}

bool CTabLayoutUI::SelectItem(int index, bool triggerEvent) {
    if (index < 0 || index >= GetCount()) return false;
    // Reselecting the shown page succeeds without changing visibility and without a notification.
    if (index == m_iCurSel) return true;
    int old = m_iCurSel;
    m_iCurSel = index;
    for (int i = 0; i < GetCount(); ++i) {
        CControlUI* item = GetItemAt(i);
        if (i == index) {
            item->SetVisible(true);
        } else {
            item->SetVisible(false);
        }
    }
    NeedParentUpdate();
    NeedUpdate();
    // lParam is -1 when nothing was shown before.
    if (triggerEvent) Notify(DUI_MSGTYPE_TABSELECT, static_cast<uintptr_t>(m_iCurSel), old);
    return true;
}

bool CTabLayoutUI::SelectItem(CControlUI* control, bool triggerEvent) {
    int index = GetItemIndex(control);
    return index >= 0 && SelectItem(index, triggerEvent);
}

void CTabLayoutUI::SetPos(CDuiRect rc, bool needInvalidate) {
    CControlUI::SetPos(rc, needInvalidate);
    CDuiRect inner = InnerRect();
    for (int i = 0; i < GetCount(); ++i) {
        CControlUI* item = GetItemAt(i);
        // Hidden pages keep their old rectangles; a page is positioned only once it is shown and a
        // relayout follows.
        if (!item->IsVisible()) continue;
        if (item->IsFloat()) {
            SetFloatPos(i);
            continue;
        }
        CDuiRect pad = item->GetPadding();
        CDuiRect childRc{inner.left + pad.left, inner.top + pad.top, inner.right - pad.right, inner.bottom - pad.bottom};
        item->SetPos(childRc, false);
    }
}

void CTabLayoutUI::SetAttribute(std::string_view name, std::string_view value) {
    if (Text::EqualsIgnoreCase(name, "selectedid")) {
        // Skins set it before the pages exist: the page is selected when it arrives.
        int index = UiParse::Int(value);
        // A negative index also lands here: SelectItem rejects it, so nothing changes except that
        // any pending selection is dropped.
        if (index < GetCount()) {
            SelectItem(index, false);
            m_iPendingSel = -1;
        } else {
            m_iPendingSel = index;
        }
        return;
    }
    CContainerUI::SetAttribute(name, value);
}

}  // namespace p905
