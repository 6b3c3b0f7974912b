// Drives a window's controls by name through the same path real input
// takes: window messages (mouse at the control's centre, keys, characters)
// that the paint manager turns into control events and notifications. Every
// action lays the window out first, as a paint would. An action on a control
// that is missing, hidden or covered does nothing and returns false.
#pragma once

#include <cstdint>
#include <string_view>

#include "ui/core/CPaintManagerUI.h"

namespace p905 {

class CComboUI;
class CControlUI;

class CUiTestDriver {
public:
    enum class Leave { Stay, Return, KillFocus };

    explicit CUiTestDriver(CPaintManagerUI& manager) : m_manager(manager) {}

    // Left click (press and release) at the centre of the named control.
    bool Click(std::string_view name);
    bool Click(CControlUI* control);
    bool DoubleClick(std::string_view name);
    // Left button pressed at a client point, moved with the button held in a
    // few steps to another point and released there; from == to is a click
    // without movement. Whatever lies under the first point takes the events.
    void Drag(CDuiPoint from, CDuiPoint to);
    bool RightClick(std::string_view name);
    // Opens the combo box and clicks its item.
    bool SelectComboItem(std::string_view comboName, int index);
    bool SelectComboItem(CComboUI* combo, int index);
    // Scrolls the row into view and clicks it.
    bool SelectListItem(std::string_view listName, int index);
    // Clicks into the edit (taking the focus), types the text character by
    // character, then optionally leaves it with Enter ("return") or by moving
    // the focus away ("killfocus").
    bool TypeText(std::string_view editName, std::string_view text, Leave leave = Leave::Stay);
    // Moves the focus away from whatever holds it ("killfocus" for it).
    void LeaveFocus();
    // Presses and releases a key: its virtual key and, for fields that decode
    // keys, its USB HID usage on the keyboard page.
    bool PressKey(uint32_t virtualKey, uint32_t usage = 0);
    // Drags the thumb to where the value lies and releases it there: one
    // "movevaluechanged" per change on the way, "valuechanged" at the end.
    // Returns the value reached (the track's pixels may not hold every value),
    // or -1 when the slider cannot be dragged.
    int MoveSlider(std::string_view sliderName, int value);
    // Picks a colour: a click on the bar when the brightness must change, then
    // one on the field; each click raises "colorchanged" on release.
    bool PickColor(std::string_view paletteName, uint32_t argb);
    // Clicks the item of an open popup menu (the newest menu first).
    static bool ChooseMenuItem(std::string_view itemName);
    // Lets queued work run: messages already due, queued notifications, layout.
    void Pump();

private:
    intptr_t Send(uint32_t msg, uintptr_t wParam, intptr_t lParam);
    // The centre of a visible control that a click there would reach; false when it cannot be clicked.
    bool ClickablePoint(CControlUI* control, CDuiPoint& pt);
    bool MouseDownUp(CDuiPoint down, CDuiPoint up);

    CPaintManagerUI& m_manager;
};

}  // namespace p905
