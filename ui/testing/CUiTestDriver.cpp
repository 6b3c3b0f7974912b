/*
 * Turns named actions into window messages for one paint manager. Send delivers each message
 * synchronously through the window when its handle is live, and otherwise calls the manager's
 * handler directly. Click-style actions first get a point from ClickablePoint, which lays out and
 * checks that hit testing at the control's centre lands inside that control. MouseDownUp then
 * sends move, press, an optional second move and release. The combo, list, slider, colour and menu
 * helpers build on these steps, and ChooseMenuItem drives each menu window through its own
 * manager.
 */
#include "ui/testing/CUiTestDriver.h"

#include "platform/Text.h"
#include "ui/controls/CColorPaletteUI.h"
#include "ui/controls/CComboUI.h"
#include "ui/controls/CListUI.h"
#include "ui/controls/CSliderUI.h"
#include "ui/core/CControlUI.h"
#include "ui/core/UIMessages.h"
#include "ui/window/CMenuWnd.h"

namespace p905 {

intptr_t CUiTestDriver::Send(uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    // Through the window when there is one, so its own handling runs too.
    if (m_manager.GetPaintWindow() != 0 && IsWindowHandle(m_manager.GetPaintWindow())) {
        return SendMessage(m_manager.GetPaintWindow(), msg, wParam, lParam);
    }
    intptr_t result = 0;
    m_manager.MessageHandler(msg, wParam, lParam, result);
    return result;
}

void CUiTestDriver::Pump() {
    PumpPendingMessages();
    // Messages run first, so any notifications they queue are handled in the same pump, and layout
    // runs last so it reflects both.
    m_manager.ProcessAsyncNotifications();
    m_manager.UpdateLayout();
}

bool CUiTestDriver::ClickablePoint(CControlUI* control, CDuiPoint& pt) {
    // A control of another manager is refused, because these messages reach only this manager.
    if (control == nullptr || control->GetManager() != &m_manager) return false;
    // Layout comes before reading the position, so GetPos and the hit test reflect the current
    // tree.
    m_manager.UpdateLayout();
    if (!control->IsVisible() || control->GetPos().IsEmpty()) return false;
    pt = control->GetPos().Center();
    CDuiSize client = m_manager.GetClientSize();
    // The centre must lie inside the client area. For example, a control spanning x 780 to 840 in
    // an 800-wide client has its centre at 810 and is refused.
    if (pt.x < 0 || pt.y < 0 || pt.x >= client.cx || pt.y >= client.cy) return false;
    // What lies under the point must be the control or something inside it.
    for (CControlUI* hit = m_manager.FindControl(pt); hit != nullptr; hit = hit->GetParent()) {
        if (hit == control) return true;
    }
    return false;
}

bool CUiTestDriver::MouseDownUp(CDuiPoint down, CDuiPoint up) {
    Send(WM_MOUSEMOVE, 0, MakePointLParam(down.x, down.y));
    Send(WM_LBUTTONDOWN, MK_LBUTTON, MakePointLParam(down.x, down.y));
    // The extra move is sent only when the points differ, so a plain click is exactly move, press,
    // release.
    if (!(up == down)) Send(WM_MOUSEMOVE, MK_LBUTTON, MakePointLParam(up.x, up.y));
    Send(WM_LBUTTONUP, 0, MakePointLParam(up.x, up.y));
    return true;
}

void CUiTestDriver::Drag(CDuiPoint from, CDuiPoint to) {
    m_manager.UpdateLayout();
    Send(WM_MOUSEMOVE, 0, MakePointLParam(from.x, from.y));
    Send(WM_LBUTTONDOWN, MK_LBUTTON, MakePointLParam(from.x, from.y));
    constexpr int kSteps = 4;
    // For example, from (0,0) to (100,40) moves through (25,10), (50,20), (75,30) and (100,40),
    // with integer division truncating. When the points are equal, no step is sent.
    for (int step = 1; step <= kSteps && !(from == to); ++step) {
        const int x = from.x + (to.x - from.x) * step / kSteps;
        const int y = from.y + (to.y - from.y) * step / kSteps;
        Send(WM_MOUSEMOVE, MK_LBUTTON, MakePointLParam(x, y));
    }
    Send(WM_LBUTTONUP, 0, MakePointLParam(to.x, to.y));
}

bool CUiTestDriver::Click(CControlUI* control) {
    CDuiPoint pt;
    if (!ClickablePoint(control, pt)) return false;
    return MouseDownUp(pt, pt);
}

bool CUiTestDriver::Click(std::string_view name) {
    return Click(m_manager.FindControl(name));
}

bool CUiTestDriver::DoubleClick(std::string_view name) {
    CDuiPoint pt;
    if (!ClickablePoint(m_manager.FindControl(name), pt)) return false;
    // The first click, then the double-click and its release, follows the usual double-click order
    // of press, release, double-click, release.
    MouseDownUp(pt, pt);
    Send(WM_LBUTTONDBLCLK, MK_LBUTTON, MakePointLParam(pt.x, pt.y));
    Send(WM_LBUTTONUP, 0, MakePointLParam(pt.x, pt.y));
    return true;
}

bool CUiTestDriver::RightClick(std::string_view name) {
    CDuiPoint pt;
    if (!ClickablePoint(m_manager.FindControl(name), pt)) return false;
    Send(WM_RBUTTONDOWN, MK_RBUTTON, MakePointLParam(pt.x, pt.y));
    Send(WM_RBUTTONUP, 0, MakePointLParam(pt.x, pt.y));
    return true;
}

bool CUiTestDriver::SelectComboItem(std::string_view comboName, int index) {
    return SelectComboItem(dynamic_cast<CComboUI*>(m_manager.FindControl(comboName)), index);
}

bool CUiTestDriver::SelectComboItem(CComboUI* combo, int index) {
    // Clicking the combo is what opens its drop-down, so a refused click ends here with nothing
    // opened.
    if (combo == nullptr || !combo->IsEnabled() || !Click(combo)) return false;
    CControlUI* item = combo->GetItemAt(index);
    // Every refusal after the click closes the drop-down, so a failed call leaves no popup behind.
    if (item == nullptr || !combo->IsDropped() || !item->IsVisible() || !item->IsEnabled()) {
        combo->CloseDropDown();
        return false;
    }
    // The drop-down shows the items in a list of their own; a click there
    // reaches the item as these events.
    TEventUI event;
    event.pSender = item;
    event.ptMouse = item->GetPos().Center();
    event.Type = UIEVENT_BUTTONDOWN;
    item->Event(event);
    event.Type = UIEVENT_BUTTONUP;
    item->Event(event);
    combo->CloseDropDown();
    return true;
}

bool CUiTestDriver::SelectListItem(std::string_view listName, int index) {
    auto* list = dynamic_cast<CListUI*>(m_manager.FindControl(listName));
    if (list == nullptr) return false;
    m_manager.UpdateLayout();
    // Scrolling comes first so the row can pass ClickablePoint's hit test. A bad index yields a
    // null item, and Click then returns false.
    list->EnsureVisible(index);
    return Click(list->GetItemAt(index));
}

bool CUiTestDriver::TypeText(std::string_view editName, std::string_view text, Leave leave) {
    CControlUI* edit = m_manager.FindControl(editName);
    // The click must have given the edit the focus, otherwise the keys would go elsewhere.
    if (!Click(edit) || m_manager.GetFocus() != edit) return false;
    // End is pressed first, so in an edit that moves the caret there, the typed text goes after
    // any existing text.
    Send(WM_KEYDOWN, VK_END, 0);
    // Each UTF-16 unit goes as its own WM_CHAR with a repeat count of 1, so a character outside
    // the BMP is sent as two surrogates.
    for (char16_t unit : Text::ToUtf16(text)) Send(WM_CHAR, unit, 1);
    if (leave == Leave::Return) {
        Send(WM_KEYDOWN, VK_RETURN, 0);
        Send(WM_KEYUP, VK_RETURN, 0);
    } else if (leave == Leave::KillFocus) {
        LeaveFocus();
    }
    return true;
}

void CUiTestDriver::LeaveFocus() {
    // As a click on the window's background does.
    m_manager.SetFocus(nullptr);
}

bool CUiTestDriver::PressKey(uint32_t virtualKey, uint32_t usage) {
    Send(WM_KEYDOWN, virtualKey, MakeKeyLParam(usage));
    Send(WM_KEYUP, virtualKey, MakeKeyLParam(usage));
    return true;
}

int CUiTestDriver::MoveSlider(std::string_view sliderName, int value) {
    auto* slider = dynamic_cast<CSliderUI*>(m_manager.FindControl(sliderName));
    CDuiPoint centre;
    // The centre is used only as a visibility and hit check, and the drag itself starts from the
    // thumb.
    if (slider == nullptr || !slider->IsEnabled() || !ClickablePoint(slider, centre)) return -1;
    CDuiPoint from = slider->GetThumbRect().Center();
    CDuiPoint to = slider->PointForValue(value);
    Send(WM_MOUSEMOVE, 0, MakePointLParam(from.x, from.y));
    Send(WM_LBUTTONDOWN, MK_LBUTTON, MakePointLParam(from.x, from.y));
    // Half-way first, as a hand drags.
    CDuiPoint middle{(from.x + to.x) / 2, (from.y + to.y) / 2};
    Send(WM_MOUSEMOVE, MK_LBUTTON, MakePointLParam(middle.x, middle.y));
    Send(WM_MOUSEMOVE, MK_LBUTTON, MakePointLParam(to.x, to.y));
    Send(WM_LBUTTONUP, 0, MakePointLParam(to.x, to.y));
    // Reads the slider's own value, which can differ from the value asked for.
    return slider->GetValue();
}

bool CUiTestDriver::ChooseMenuItem(std::string_view itemName) {
    std::vector<CMenuWnd*> menus = CMenuWnd::OpenMenus();
    // Menus are listed in the order CreateMenu opened them, so walking backwards tries the newest
    // menu first.
    for (auto it = menus.rbegin(); it != menus.rend(); ++it) {
        CPaintManagerUI& manager = (*it)->GetPaintManager();
        CControlUI* item = manager.FindControl(itemName);
        if (item == nullptr) continue;
        // The item belongs to the menu's own manager, so the click needs a driver on that manager.
        CUiTestDriver driver(manager);
        return driver.Click(item);
    }
    return false;
}

bool CUiTestDriver::PickColor(std::string_view paletteName, uint32_t argb) {
    auto* palette = dynamic_cast<CColorPaletteUI*>(m_manager.FindControl(paletteName));
    CDuiPoint centre;
    if (palette == nullptr || !palette->IsEnabled() || !ClickablePoint(palette, centre)) return false;
    // The bar only when the brightness must change; then the field.
    if (!(palette->BarPointFor(argb) == palette->BarPointFor(palette->GetSelectColor()))) {
        CDuiPoint bar = palette->BarPointFor(argb);
        MouseDownUp(bar, bar);
    }
    CDuiPoint field = palette->FieldPointFor(argb);
    // The field click always follows, and the method reports true whether or not the colour
    // changed.
    MouseDownUp(field, field);
    return true;
}

}  // namespace p905
