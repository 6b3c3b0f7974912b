/*
 * Keeps an ordered list of child pointers and takes each child through its life in the tree. AddAt
 * links a child to this container and its paint manager. RemoveAt and RemoveAll unlink it through
 * ReleaseChild, which clears manager state for the whole subtree before deleting the child or
 * deferring the deletion. Layout, visibility, manager changes and moves are passed down the list.
 * Searches, hit tests and painting walk the same list, with floating children handled in a
 * separate pass.
 */
#include "ui/core/CContainerUI.h"

#include <algorithm>

#include "platform/Text.h"
#include "ui/core/CPaintManagerUI.h"
#include "ui/core/UiParse.h"

namespace p905 {

namespace {

// Child placement along one axis: "center" or the axis's own word for it, the
// end word, and anything else the start.
int ChildAlignOf(std::string_view value, std::string_view centerWord, std::string_view endWord) {
    // For "childvalign", "vcenter" gives kAlignCenter and "bottom" gives kAlignEnd; "top" or an
    // unknown word gives kAlignStart.
    if (Text::EqualsIgnoreCase(value, "center") || Text::EqualsIgnoreCase(value, centerWord)) {
        return CContainerUI::kAlignCenter;
    }
    return Text::EqualsIgnoreCase(value, endWord) ? CContainerUI::kAlignEnd : CContainerUI::kAlignStart;
}

}  // namespace

CContainerUI::~CContainerUI() {
    std::vector<CControlUI*> items;
    // The list is emptied before any child is touched, so nothing done during their teardown finds
    // them still listed here.
    items.swap(m_items);
    if (m_bAutoDestroy) {
        for (CControlUI* item : items) delete item;
    } else {
        // Without auto-destroy the children survive, each keeping its manager but losing this
        // container as its parent.
        for (CControlUI* item : items) item->SetManager(item->GetManager(), nullptr, false);
    }
}

void* CContainerUI::GetInterface(std::string_view name) {
    if (Text::EqualsIgnoreCase(name, "Container") || Text::EqualsIgnoreCase(name, "IContainer")) return this;
    return CControlUI::GetInterface(name);
}

CControlUI* CContainerUI::GetItemAt(int index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return m_items[static_cast<size_t>(index)];
}

int CContainerUI::GetItemIndex(const CControlUI* control) const {
    auto it = std::find(m_items.begin(), m_items.end(), control);
    return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
}

bool CContainerUI::SetItemIndex(CControlUI* control, int newIndex) {
    int old = GetItemIndex(control);
    // newIndex is a position after the control is taken out: moving A to 2 in [A,B,C] gives [B,C],
    // then [B,C,A].
    if (old < 0 || newIndex < 0 || newIndex >= GetCount()) return false;
    m_items.erase(m_items.begin() + old);
    m_items.insert(m_items.begin() + newIndex, control);
    NeedUpdate();
    return true;
}

bool CContainerUI::Add(CControlUI* control) {
    return AddAt(control, GetCount());
}

bool CContainerUI::AddAt(CControlUI* control, int index) {
    // An index equal to the count appends. Null, this container itself, out-of-range indexes and
    // controls already listed here are refused.
    if (control == nullptr || control == this || index < 0 || index > GetCount()) return false;
    if (GetItemIndex(control) >= 0) return false;
    // A control never lives in two containers.
    if (auto* oldParent = dynamic_cast<CContainerUI*>(control->GetParent()); oldParent != nullptr) {
        // The control leaves its previous container without being destroyed; a parent that is not
        // a container is left alone.
        oldParent->Remove(control, true);
    }
    m_items.insert(m_items.begin() + index, control);
    // Without a manager, the child only gets this container as its parent.
    if (m_pManager != nullptr) m_pManager->InitControls(control, this);
    else control->SetManager(nullptr, this, false);
    control->SetInternVisible(IsVisible());
    NeedUpdate();
    // Both this container and the manager are marked for a new layout, since the tree changed.
    if (m_pManager != nullptr) m_pManager->NeedUpdate();
    return true;
}

void CContainerUI::ReleaseChild(CControlUI* control, bool destroy) {
    CPaintManagerUI* manager = control->GetManager();
    control->SetManager(manager, nullptr, false);
    // The predicate returns false every time, so FindControl with UIFIND_ALL visits the whole
    // subtree and reaps each control.
    if (manager != nullptr) {
        // Make the whole subtree inert at once: no focus, hover, timers,
        // option groups or queued notifications.
        control->FindControl([manager](CControlUI* c) { manager->ReapObjects(c); return false; }, UIFIND_ALL);
    }
    if (!destroy) return;
    if (manager != nullptr) {
        // While a manager exists, the control is hidden and its deletion deferred; a control with
        // no manager is deleted at once.
        control->SetInternVisible(false);
        manager->AddDelayedCleanup(control);
    } else {
        delete control;
    }
}

bool CContainerUI::Remove(CControlUI* control, bool doNotDestroy) {
    int index = GetItemIndex(control);
    if (index < 0) return false;
    return RemoveAt(index, doNotDestroy);
}

bool CContainerUI::RemoveAt(int index, bool doNotDestroy) {
    CControlUI* control = GetItemAt(index);
    if (control == nullptr) return false;
    // The control is taken out of the list before it is released. It is destroyed only when
    // auto-destroy is on and doNotDestroy is off.
    m_items.erase(m_items.begin() + index);
    ReleaseChild(control, m_bAutoDestroy && !doNotDestroy);
    NeedUpdate();
    if (m_pManager != nullptr) m_pManager->NeedUpdate();
    return true;
}

void CContainerUI::RemoveAll() {
    std::vector<CControlUI*> items;
    items.swap(m_items);
    for (CControlUI* item : items) ReleaseChild(item, m_bAutoDestroy);
    // With no children left there is nothing to scroll, so the offset returns to 0.
    m_nScrollY = 0;
    NeedUpdate();
    if (m_pManager != nullptr) m_pManager->NeedUpdate();
}

CDuiRect CContainerUI::GetInset() const { return Scale(m_rcInset); }

void CContainerUI::SetInset(CDuiRect inset) {
    m_rcInset = inset;
    NeedUpdate();
}

int CContainerUI::GetChildPadding() const { return Scale(m_iChildPadding); }

void CContainerUI::SetChildPadding(int padding) {
    // Negative padding becomes 0. The stored value is unscaled; GetChildPadding scales it.
    m_iChildPadding = std::max(0, padding);
    NeedUpdate();
}

void CContainerUI::EnableVScroll(bool enable) {
    m_bVScroll = enable;
    if (!enable) m_nScrollY = 0;
    NeedUpdate();
}

void CContainerUI::SetScrollPosY(int y) {
    // The position is clamped to 0..range, with a negative range treated as 0: for a range of 300,
    // 350 becomes 300 and -20 becomes 0.
    y = std::clamp(y, 0, std::max(0, m_nScrollRangeY));
    if (y == m_nScrollY) return;
    m_nScrollY = y;
    // Only a real change lays the children out again, through SetPos on the unchanged item
    // rectangle.
    SetPos(m_rcItem, true);
}

void CContainerUI::SetVisible(bool visible) {
    if (m_bVisible == visible) return;
    CControlUI::SetVisible(visible);
    // Children receive IsVisible() rather than the argument, the same value SetInternVisible
    // passes down.
    for (CControlUI* item : m_items) item->SetInternVisible(IsVisible());
}

void CContainerUI::SetInternVisible(bool visible) {
    CControlUI::SetInternVisible(visible);
    for (CControlUI* item : m_items) item->SetInternVisible(IsVisible());
}

void CContainerUI::SetEnabled(bool enabled) {
    CControlUI::SetEnabled(enabled);
}

void CContainerUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init) {
    // Children are moved to the new manager, with this container as their parent, before the
    // container itself.
    for (CControlUI* item : m_items) item->SetManager(manager, this, init);
    CControlUI::SetManager(manager, parent, init);
}

CDuiRect CContainerUI::InnerRect() const {
    CDuiRect inset = GetInset();
    CDuiRect rc = m_rcItem;
    rc.left += inset.left;
    rc.top += inset.top;
    rc.right -= inset.right;
    rc.bottom -= inset.bottom;
    // An inset larger than the item collapses the rectangle instead of inverting it: width 10 with
    // insets of 8 and 8 leaves right equal to left.
    if (rc.right < rc.left) rc.right = rc.left;
    if (rc.bottom < rc.top) rc.bottom = rc.top;
    return rc;
}

void CContainerUI::SetFloatPos(int index) {
    CControlUI* control = GetItemAt(index);
    if (control == nullptr || !control->IsVisible()) return;
    CDuiSize xy = control->GetFixedXY();
    int cx = control->GetFixedWidth();
    int cy = control->GetFixedHeight();
    // The fixed XY is an offset from the container's top-left corner, and the fixed width and
    // height give the size; inset and padding play no part.
    CDuiRect rc{m_rcItem.left + xy.cx, m_rcItem.top + xy.cy, m_rcItem.left + xy.cx + cx, m_rcItem.top + xy.cy + cy};
    control->SetPos(rc, false);
}

void CContainerUI::SetPos(CDuiRect rc, bool needInvalidate) {
    CControlUI::SetPos(rc, needInvalidate);
    CDuiRect inner = InnerRect();
    for (int i = 0; i < GetCount(); ++i) {
        CControlUI* item = m_items[static_cast<size_t>(i)];
        if (!item->IsVisible()) continue;
        if (item->IsFloat()) {
            SetFloatPos(i);
            continue;
        }
        CDuiRect pad = item->GetPadding();
        int width = inner.GetWidth() - pad.left - pad.right;
        int height = inner.GetHeight() - pad.top - pad.bottom;
        // A fixed size replaces the padded size, but the padding still moves the origin: inner
        // width 200 with padding 10 and 10 gives 180, while a fixed width of 50 gives 50 starting
        // 10 in.
        if (item->GetFixedWidth() > 0) width = item->GetFixedWidth();
        if (item->GetFixedHeight() > 0) height = item->GetFixedHeight();
        // std::clamp needs its upper bound to be at least the lower one, so a maximum below the
        // minimum pins the size to the minimum.
        width = std::clamp(width, item->GetMinWidth(), std::max(item->GetMinWidth(), item->GetMaxWidth()));
        height = std::clamp(height, item->GetMinHeight(), std::max(item->GetMinHeight(), item->GetMaxHeight()));
        CDuiRect childRc{inner.left + pad.left, inner.top + pad.top, inner.left + pad.left + std::max(0, width),
                         inner.top + pad.top + std::max(0, height)};
        item->SetPos(childRc, false);
    }
}

void CContainerUI::Move(CDuiSize offset, bool needInvalidate) {
    CControlUI::Move(offset, needInvalidate);
    for (CControlUI* item : m_items) {
        if (item->IsVisible()) item->Move(offset, false);
    }
}

const AttributeSetter<CContainerUI> CContainerUI::kAttributes[] = {
    {"inset", [](CContainerUI& c, std::string_view v) { c.SetInset(UiParse::Rect(v)); }},
    {"childpadding", [](CContainerUI& c, std::string_view v) { c.SetChildPadding(UiParse::Int(v)); }},
    {"mousechild", [](CContainerUI& c, std::string_view v) { c.SetMouseChildEnabled(UiParse::Bool(v)); }},
    {"autodestroy", [](CContainerUI& c, std::string_view v) { c.SetAutoDestroy(UiParse::Bool(v)); }},
    {"vscrollbar", [](CContainerUI& c, std::string_view v) { c.EnableVScroll(UiParse::Bool(v)); }},
    {"childalign", [](CContainerUI& c, std::string_view v) { c.SetChildAlign(ChildAlignOf(v, "center", "right")); }},
    {"childvalign", [](CContainerUI& c, std::string_view v) { c.SetChildVAlign(ChildAlignOf(v, "vcenter", "bottom")); }},
};

void CContainerUI::SetAttribute(std::string_view name, std::string_view value) {
    if (!AttributeSetter<CContainerUI>::Apply(kAttributes, *this, name, value)) CControlUI::SetAttribute(name, value);
}

void CContainerUI::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_SCROLLWHEEL && m_bVScroll && m_nScrollRangeY > 0) {
        // Wheel steps are 40 unscaled pixels. Without scrolling, or with nothing to scroll, the
        // event goes to the base.
        int step = Scale(40);
        // wParam carries the wheel delta's sign: positive scrolls up.
        if (static_cast<intptr_t>(event.wParam) > 0) SetScrollPosY(m_nScrollY - step);
        else SetScrollPosY(m_nScrollY + step);
        return;
    }
    CControlUI::DoEvent(event);
}

CControlUI* CContainerUI::FindControl(const FindPredicate& predicate, uint32_t flags) {
    // Failing the visible or enabled filter prunes the whole subtree, not just this control.
    if ((flags & UIFIND_VISIBLE) != 0 && !IsVisible()) return nullptr;
    if ((flags & UIFIND_ENABLED) != 0 && !IsEnabled()) return nullptr;
    if (CControlUI* self = CControlUI::FindControl(predicate, flags); self != nullptr) return self;
    // Children may be removed by the predicate's owner; walk over a copy.
    std::vector<CControlUI*> items = m_items;
    for (CControlUI* item : items) {
        if (CControlUI* found = item->FindControl(predicate, flags); found != nullptr) return found;
    }
    return nullptr;
}

CControlUI* CContainerUI::FindControlAt(CDuiPoint pt) {
    // A point outside the container finds none of its children.
    if (!IsVisible() || !m_rcItem.Contains(pt)) return nullptr;
    if (m_bMouseChildEnabled) {
        // Later children lie on top; floating children above the laid-out ones.
        for (int pass = 0; pass < 2; ++pass) {
            // Pass 0 tries floating children and pass 1 laid-out ones, each from the last child to
            // the first.
            for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
                if ((*it)->IsFloat() != (pass == 0)) continue;
                if (CControlUI* found = (*it)->FindControlAt(pt); found != nullptr) return found;
            }
        }
    }
    // When the mouse is disabled on the container itself, a point over no child gives null.
    return m_bMouseEnabled ? this : nullptr;
}

bool CContainerUI::DoPaint(IRenderContext& context, const CDuiRect& rcPaint, CControlUI* stopControl) {
    // An area outside the paint rectangle counts as success, so siblings and ancestors keep
    // painting.
    if (!m_rcItem.Intersects(rcPaint)) return true;
    if (!CControlUI::DoPaint(context, rcPaint, stopControl)) return false;
    // Children stay inside the container; floating ones paint above the laid-out ones.
    context.PushClip(m_rcItem);
    bool goOn = true;
    for (int pass = 0; pass < 2 && goOn; ++pass) {
        for (CControlUI* item : m_items) {
            // Pass 0 paints laid-out children and pass 1 floating ones, which puts the floating
            // ones on top.
            if (item->IsFloat() != (pass == 1)) continue;
            // Reaching stopControl ends painting before it, and false travels up so every ancestor
            // stops as well.
            if (item == stopControl) {
                goOn = false;
                break;
            }
            if (!item->IsVisible() || !item->GetPos().Intersects(rcPaint)) continue;
            if (!item->DoPaint(context, rcPaint, stopControl)) {
                goOn = false;
                break;
            }
        }
    }
    // The loops leave by break, never return, so this pop always matches the push above.
    context.PopClip();
    return goOn;
}

}  // namespace p905
