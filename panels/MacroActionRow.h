// The rows of the macro editor's action list: a list row named "macro_action"
// holding a key label, an action label and the delay field "macro_delay",
// with the event's JSON text as its user data. A blank row (no children, no
// user data) stands for an action added to a full list; storing drops it.
// The rows take their looks from the skin's "macro_label_..." styles.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "macros/MacroEvent.h"

namespace p905 {

class CControlUI;
class CEditUI;
class CListContainerElementUI;
class CPaintManagerUI;

class MacroActionRow {
public:
    static constexpr std::string_view kRowName = "macro_action";
    static constexpr std::string_view kDelayName = "macro_delay";
    static constexpr std::string_view kKeyboardStyle = "macro_label_keyboard_style";
    static constexpr std::string_view kMouseStyle = "macro_label_mouse_style";
    static constexpr std::string_view kDownStyle = "macro_label_down_style";
    static constexpr std::string_view kUpStyle = "macro_label_up_style";
    static constexpr std::string_view kTextStyle = "macro_label_text_style";
    static constexpr int kRowHeight = 30;
    static constexpr int kChildPadding = 4;
    static constexpr int kDelayHeight = 25;
    static constexpr int kDelayMaxChars = 6;
    static constexpr uint32_t kDelayBackground = 0xFF444444;

    // A row showing the event with the delay in its field; the styles come
    // from the manager (none: plain controls).
    static CListContainerElementUI* Build(const MacroEvent& event, const CPaintManagerUI* styles);
    static CListContainerElementUI* BuildBlank();
    static bool IsBlank(const CControlUI* row);

    // The row's event with the delay its field shows ("0" when empty); a
    // blank row gives an event without text.
    static MacroEvent Read(CControlUI* row);
    // Shows the event again (labels, delay field, user data).
    static void Show(CControlUI* row, const MacroEvent& event, const CPaintManagerUI* styles);
    // The event text after a store or a recorded delay.
    static void SetEventText(CControlUI* row, const std::string& text);
    static void SetDelay(CControlUI* row, uint16_t delay);
    static CEditUI* DelayField(CControlUI* row);
};

}  // namespace p905
