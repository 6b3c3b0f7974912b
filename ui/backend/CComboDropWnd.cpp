/*
 * Builds and runs the drop-down popup of a combo box. Open adds up the heights of the combo's
 * visible items, places a popup under the field (or above it), creates the popup and registers it.
 * GetSkinFile supplies a single list styled with the combo's colours, and InitWindow fills that
 * list with one row per combo item, storing the item index in the row's tag. A click on a row
 * selects that index in the combo through Notify and closes the window. OnFinalMessage then
 * unregisters the popup, tells a combo that still exists that its drop-down has closed, and
 * deletes the object.
 */
#include "ui/backend/CComboDropWnd.h"

#include <algorithm>
#include <cstdio>

#include "ui/controls/CComboUI.h"
#include "ui/controls/CListLabelElementUI.h"
#include "ui/controls/CListUI.h"
#include "ui/window/WindowStyles.h"

namespace p905 {

namespace {

// Row height for items without a fixed height, and the height cap for combos without a drop box
// height, both before DPI scaling.
constexpr int kDefaultRowHeight = 28;   // unscaled
constexpr int kDefaultMaxHeight = 300;  // unscaled

// Formats a colour as '#' plus eight upper-case hex digits in the order stored; for example
// 0xFF808080 becomes "#FF808080", which fits the 16-byte buffer.
std::string ColourText(uint32_t argb) {
    char text[16];
    std::snprintf(text, sizeof text, "#%08X", argb);
    return text;
}

}  // namespace

CComboDropWnd::CComboDropWnd(CComboUI* combo, CPaintManagerUI* ownerManager)
    : m_combo(combo), m_ownerManager(ownerManager) {}

// Returns null when the combo, its manager or the owner window is missing, or when Create fails.
// Otherwise the popup owns itself and is deleted in OnFinalMessage.
CComboDropWnd* CComboDropWnd::Open(CComboUI* combo) {
    if (combo == nullptr || combo->GetManager() == nullptr) return nullptr;
    CPaintManagerUI* ownerManager = combo->GetManager();
    CWindowWnd* owner = CWindowWnd::FromHandle(ownerManager->GetPaintWindow());
    if (owner == nullptr) return nullptr;
    const int dpi = ownerManager->GetDPI();

    auto* drop = new CComboDropWnd(combo, ownerManager);
    drop->m_pm.SetDPI(dpi);
    for (int i = 0; i < combo->GetCount(); ++i) {
        CControlUI* item = combo->GetItemAt(i);
        if (item == nullptr || !item->IsVisibleSelf()) continue;
        // Fixed heights are stored at the current DPI and are brought back to 96 DPI here; for
        // example 42 at DPI 144 gives 42*96/144 = 28.
        int height = item->GetFixedHeight() > 0 ? item->GetFixedHeight() * 96 / dpi : kDefaultRowHeight;
        drop->m_rowsHeight += height;
    }
    const int maxHeight = combo->GetDropBoxHeight() > 0 ? combo->GetDropBoxHeight() : kDefaultMaxHeight;
    // The +2 covers the one-pixel border at the top and bottom. For example, three default rows
    // give min(84, 300) + 2 = 86 before Scale.
    const int height = combo->Scale(std::min(drop->m_rowsHeight, maxHeight) + 2);

    // Below the field in screen coordinates; above it when the screen ends first.
    const CDuiRect field = combo->GetPos();
    const CDuiRect window = owner->GetWindowRect();
    const CDuiRect screen = CWindowWnd::GetDisplayBounds();
    CDuiRect rc{window.left + field.left, window.top + field.bottom, window.left + field.right,
                window.top + field.bottom + height};
    // The popup moves above the field only if it runs past the screen's bottom and the space above
    // is large enough; otherwise it stays below, even when it overflows.
    if (rc.bottom > screen.bottom && window.top + field.top - height >= screen.top) {
        rc.top = window.top + field.top - height;
        rc.bottom = window.top + field.top;
    }
    // A failed Create leaves no window behind, so the object is freed here and never registered.
    if (drop->Create(owner->GetHWND(), "ComboDropWnd", WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_TOPMOST, rc) == 0) {
        delete drop;
        return nullptr;
    }
    RegisterPopup(drop);
    drop->ShowWindow(true);
    return drop;
}

std::string CComboDropWnd::GetSkinFile() {
    // A colour of 0 counts as unset: the background falls back to opaque white and the border to
    // grey.
    uint32_t back = m_combo->GetBkColor() != 0 ? m_combo->GetBkColor() : 0xFFFFFFFF;
    uint32_t border = m_combo->GetBorderColor() != 0 ? m_combo->GetBorderColor() : 0xFF808080;
    return "<Window><List name=\"drop_list\" bkcolor=\"" + ColourText(back) + "\" bordersize=\"1\" bordercolor=\"" +
           ColourText(border) + "\" inset=\"1,1,1,1\"/></Window>";
}

void CComboDropWnd::InitWindow() {
    auto* list = dynamic_cast<CListUI*>(m_pm.FindControl("drop_list"));
    if (list == nullptr) return;
    // Rows copy the combo's list looks when the combo has any.
    if (const TListInfoUI* info = m_combo->GetListInfo(); info != nullptr) list->SetListInfo(*info);
    const int dpi = std::max(1, m_pm.GetDPI());
    for (int i = 0; i < m_combo->GetCount(); ++i) {
        CControlUI* item = m_combo->GetItemAt(i);
        if (item == nullptr) continue;
        // Hidden items still get a row, made invisible, so that row positions and tags keep
        // following the combo's item indices.
        auto* row = new CListLabelElementUI();
        row->SetResourceText(false);
        row->SetText(item->GetText());
        row->SetFixedHeight(item->GetFixedHeight() > 0 ? item->GetFixedHeight() * 96 / dpi : kDefaultRowHeight);
        row->SetVisible(item->IsVisibleSelf());
        row->SetEnabled(item->IsEnabled());
        // The tag carries the combo index back to Notify when the row is clicked.
        row->SetTag(static_cast<uintptr_t>(i));
        list->Add(row);
    }
    // Preselects the combo's current item without sending a notification.
    if (m_combo->GetCurSel() >= 0) list->SelectItem(m_combo->GetCurSel(), false, false);
}

// m_combo is only compared against the owner's controls, never dereferenced, until a match shows
// that it is still alive.
CComboUI* CComboDropWnd::Combo() const {
    // The combo may have gone with its page; only a control still in the owner's tree is used.
    if (m_ownerManager == nullptr || m_ownerManager->GetRoot() == nullptr) return nullptr;
    CComboUI* combo = m_combo;
    CControlUI* found = m_ownerManager->GetRoot()->FindControl(
        [combo](CControlUI* control) { return control == combo; }, UIFIND_ALL);
    return found != nullptr ? combo : nullptr;
}

void CComboDropWnd::Notify(TNotifyUI& msg) {
    if (msg.sType == DUI_MSGTYPE_ITEMCLICK && msg.pSender != nullptr) {
        if (CComboUI* combo = Combo(); combo != nullptr) {
            // The tag set in InitWindow is the combo item index.
            combo->SelectItem(static_cast<int>(msg.pSender->GetTag()), false, true);
        }
        // The popup closes even when the combo is gone and nothing was selected.
        Close(IDOK);
        return;
    }
    WindowImplBase::Notify(msg);
}

void CComboDropWnd::OnFinalMessage(WindowHandle hWnd) {
    WindowImplBase::OnFinalMessage(hWnd);
    // The popup is unregistered before the combo is told, and it deletes itself last; nothing may
    // touch members after the delete.
    UnregisterPopup(this);
    if (CComboUI* combo = Combo(); combo != nullptr) {
        combo->CloseDropDown();
        combo->Invalidate();
    }
    delete this;
}

}  // namespace p905
