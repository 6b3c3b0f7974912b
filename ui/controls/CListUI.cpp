/*
 * Keeps the list's selection in step with its rows. Each insert, removal or move goes through the
 * vertical layout first. It then works out m_iCurSel again and shifts the indices in m_aSelItems,
 * and Renumber writes each row's position back as its index. Selecting runs both ways: SelectItem
 * sets m_iCurSel before calling the row's Select, which calls SelectItem back. In multi-select,
 * m_aSelItems is the set and m_iCurSel the latest member added. Attributes the list does not take
 * go to the TListInfoUI its rows paint from.
 */
#include "ui/controls/CListUI.h"

#include <algorithm>

#include "platform/Text.h"
#include "ui/core/CPaintManagerUI.h"
#include "ui/core/UiParse.h"

namespace p905 {

namespace {
IListItemUI* AsItem(CControlUI* control) {
    // Children that are not list items give null and are skipped by every caller.
    return control != nullptr ? dynamic_cast<IListItemUI*>(control) : nullptr;
}
}  // namespace

CListUI::CListUI() {
    // EnsureVisible does nothing unless this flag is set.
    m_bVScroll = true;
}

void* CListUI::GetInterface(std::string_view name) {
    if (Text::EqualsIgnoreCase(name, "List")) return this;
    if (Text::EqualsIgnoreCase(name, "IList") || Text::EqualsIgnoreCase(name, "ListOwner")) {
        return static_cast<IListOwnerUI*>(this);
    }
    return CVerticalLayoutUI::GetInterface(name);
}

void CListUI::Renumber(int from) {
    for (int i = std::max(0, from); i < GetCount(); ++i) {
        if (IListItemUI* item = AsItem(GetItemAt(i)); item != nullptr) item->SetIndex(i);
    }
}

bool CListUI::Add(CControlUI* control) {
    return AddAt(control, GetCount());
}

bool CListUI::AddAt(CControlUI* control, int index) {
    // Keeps the selected control rather than its index, because the insert may shift it; the index
    // is looked up again afterwards.
    CControlUI* selected = GetItemAt(m_iCurSel);
    if (!CVerticalLayoutUI::AddAt(control, index)) return false;
    m_iCurSel = selected != nullptr ? GetItemIndex(selected) : -1;
    if (IListItemUI* item = AsItem(control); item != nullptr) {
        item->SetOwner(this);
        // A row arriving selected ("selected" in its skin) becomes the selection.
        if (item->IsSelected() && m_iCurSel < 0) m_iCurSel = index;
    }
    for (int& sel : m_aSelItems) {
        // Example: selections {1,4} with an insert at 2 become {1,5}.
        if (sel >= index) ++sel;
    }
    // Only rows from the insert point onward moved, so numbering starts there.
    Renumber(index);
    return true;
}

bool CListUI::Remove(CControlUI* control, bool doNotDestroy) {
    int index = GetItemIndex(control);
    return index >= 0 && RemoveAt(index, doNotDestroy);
}

bool CListUI::RemoveAt(int index, bool doNotDestroy) {
    CControlUI* control = GetItemAt(index);
    if (control == nullptr) return false;
    // A row kept alive after removal forgets its owner, so it no longer forwards events to this
    // list.
    if (IListItemUI* item = AsItem(control); item != nullptr && doNotDestroy) item->SetOwner(nullptr);
    if (!CVerticalLayoutUI::RemoveAt(index, doNotDestroy)) return false;
    // Example: current 5 becomes 4 when row 2 is removed, and -1 when row 5 itself is removed.
    if (m_iCurSel == index) m_iCurSel = -1;
    else if (m_iCurSel > index) --m_iCurSel;
    std::vector<int> kept;
    // Example: selections {1,3,6} become {1,5} when row 3 is removed.
    for (int sel : m_aSelItems) {
        if (sel == index) continue;
        kept.push_back(sel > index ? sel - 1 : sel);
    }
    m_aSelItems.swap(kept);
    Renumber(index);
    return true;
}

void CListUI::RemoveAll() {
    m_iCurSel = -1;
    m_aSelItems.clear();
    CVerticalLayoutUI::RemoveAll();
}

// newIndex must be an existing position, from 0 to GetCount() - 1.
bool CListUI::SetItemIndex(CControlUI* control, int newIndex) {
    int old = GetItemIndex(control);
    if (old < 0 || newIndex < 0 || newIndex >= GetCount()) return false;
    CControlUI* selected = GetItemAt(m_iCurSel);
    if (!CVerticalLayoutUI::SetItemIndex(control, newIndex)) return false;
    m_iCurSel = selected != nullptr ? GetItemIndex(selected) : -1;
    // A move shifts every row between the old and new positions, so all rows are renumbered.
    Renumber(0);
    return true;
}

bool CListUI::SelectItem(int index, bool takeFocus, bool triggerEvent) {
    // Asking for the current index succeeds with no event; this also covers -1 when there is no
    // selection.
    if (index == m_iCurSel) return true;
    int oldSel = m_iCurSel;
    if (m_iCurSel >= 0) {
        // Unselecting the old row does not call back, because a row tells its owner only when it
        // is selected.
        if (IListItemUI* item = AsItem(GetItemAt(m_iCurSel)); item != nullptr) item->Select(false, triggerEvent);
        m_iCurSel = -1;
    }
    for (int sel : m_aSelItems) {
        // The target is left alone; if it was already selected, its Select below finds no change
        // and still succeeds.
        if (IListItemUI* item = AsItem(GetItemAt(sel)); item != nullptr && sel != index) item->SelectMulti(false);
    }
    m_aSelItems.clear();
    // A negative index clears all selection and reports false.
    if (index < 0) return false;
    CControlUI* control = GetItemAt(index);
    IListItemUI* item = AsItem(control);
    if (item == nullptr || !control->IsVisible() || !control->IsEnabled()) return false;
    m_iCurSel = index;  // before Select, which asks the owner again
    // A refusal (for example a disabled row) leaves the list with no selection at all.
    if (!item->Select(true, triggerEvent)) {
        m_iCurSel = -1;
        return false;
    }
    m_aSelItems.push_back(index);
    EnsureVisible(index);
    if (takeFocus) control->SetFocus();
    // The event carries the new and old indices; the old one is -1 when nothing was selected.
    if (triggerEvent) Notify(DUI_MSGTYPE_ITEMSELECT, static_cast<uintptr_t>(m_iCurSel), oldSel);
    return true;
}

bool CListUI::SelectMultiItem(int index, bool takeFocus) {
    // Without multi-select this is a plain single selection.
    if (!m_bMultiSel) return SelectItem(index, takeFocus);
    CControlUI* control = GetItemAt(index);
    IListItemUI* item = AsItem(control);
    if (item == nullptr || !control->IsVisible() || !control->IsEnabled()) return false;
    // An index already in the set is refused with false and no event.
    if (std::find(m_aSelItems.begin(), m_aSelItems.end(), index) != m_aSelItems.end()) return false;
    if (!item->SelectMulti(true)) return false;
    m_aSelItems.push_back(index);
    int oldSel = m_iCurSel;
    // The newest addition becomes the current selection.
    m_iCurSel = index;
    EnsureVisible(index);
    if (takeFocus) control->SetFocus();
    Notify(DUI_MSGTYPE_ITEMSELECT, static_cast<uintptr_t>(m_iCurSel), oldSel);
    return true;
}

bool CListUI::UnSelectItem(int index, bool others) {
    if (!m_bMultiSel) return false;
    std::vector<int> kept;
    for (int sel : m_aSelItems) {
        // With others set, everything except index is dropped; otherwise only index is dropped.
        bool drop = others ? sel != index : sel == index;
        if (drop) {
            if (IListItemUI* item = AsItem(GetItemAt(sel)); item != nullptr) item->SelectMulti(false);
        } else {
            kept.push_back(sel);
        }
    }
    m_aSelItems.swap(kept);
    if (std::find(m_aSelItems.begin(), m_aSelItems.end(), m_iCurSel) == m_aSelItems.end()) {
        // Falls back to the latest remaining member; example: {2,5,7} with current 7, unselecting
        // 7 makes 5 current.
        m_iCurSel = m_aSelItems.empty() ? -1 : m_aSelItems.back();
    }
    return true;
}

void CListUI::SetMultiSelect(bool multi) {
    m_bMultiSel = multi;
    if (!multi) UnSelectItem(m_iCurSel, true);
}

void CListUI::EnsureVisible(int index) {
    CControlUI* control = GetItemAt(index);
    if (control == nullptr || !m_bVScroll) return;
    // Applies a pending layout first, so the row's position is current.
    if (m_pManager != nullptr && m_pManager->IsUpdateNeeded()) SetPos(m_rcItem, false);
    CDuiRect inner = InnerRect();
    const CDuiRect& rc = control->GetPos();
    // Example: inner top 100, row top 80, scroll 40 gives scroll 20; a row below the bottom
    // scrolls down by its overhang.
    if (rc.top < inner.top) SetScrollPosY(m_nScrollY - (inner.top - rc.top));
    else if (rc.bottom > inner.bottom) SetScrollPosY(m_nScrollY + (rc.bottom - inner.bottom));
}

int CListUI::FindSelectable(int index, bool forward) const {
    // Steps one row at a time; a start outside the rows gives -1, so Up with no selection starts
    // at -2 and finds nothing, while Down starts at row 0.
    for (int i = index; i >= 0 && i < GetCount(); i += forward ? 1 : -1) {
        CControlUI* control = GetItemAt(i);
        if (AsItem(control) != nullptr && control->IsVisible() && control->IsEnabled()) return i;
    }
    return -1;
}

void CListUI::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_KEYDOWN && IsEnabled()) {
        int target = -1;
        switch (event.chKey) {
            case VK_UP: target = FindSelectable(m_iCurSel - 1, false); break;
            case VK_DOWN: target = FindSelectable(m_iCurSel + 1, true); break;
            case VK_HOME: target = FindSelectable(0, true); break;
            case VK_END: target = FindSelectable(GetCount() - 1, false); break;
            default: break;
        }
        // Arrow keys with no target, and all other keys, fall through to the layout.
        if (target >= 0) {
            SelectItem(target, true);
            return;
        }
    }
    CVerticalLayoutUI::DoEvent(event);
}

const AttributeSetter<CListUI> CListUI::kAttributes[] = {
    {"multiselect", [](CListUI& c, std::string_view v) { c.SetMultiSelect(UiParse::Bool(v)); }},
    // Lists of this library have no header row.
    {"header", &AttributeSetter<CListUI>::Ignore},
};

void CListUI::SetAttribute(std::string_view name, std::string_view value) {
    if (AttributeSetter<CListUI>::Apply(kAttributes, *this, name, value)) return;
    // Row attributes such as colours go into the list info; when it takes one, the rows repaint.
    if (m_ListInfo.SetAttribute(name, value)) Invalidate();
    else CVerticalLayoutUI::SetAttribute(name, value);
}

}  // namespace p905
