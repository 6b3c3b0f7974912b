// Control names as handlers compare them: ignoring case, null-safe, and
// split into prefix and trailing number for repeated controls
// ("DPI_slider_3" is the prefix "DPI_slider_" with 3). A prefix matches only
// names that end in a number.
#pragma once

#include <string>
#include <string_view>

#include "platform/Text.h"
#include "ui/core/UIDefines.h"

namespace p905 {

class ControlName {
public:
    static bool Equals(std::string_view a, std::string_view b) { return Text::EqualsIgnoreCase(a, b); }
    // The control's name equals name, ignoring case; false for no control.
    static bool Is(const CControlUI* control, std::string_view name);
    static bool Is(const TNotifyUI& msg, std::string_view name) { return Is(msg.pSender, name); }
    // The sender's name, or "" without one.
    static std::string Of(const CControlUI* control);
    static std::string Of(const TNotifyUI& msg) { return Of(msg.pSender); }
    // True when the name is prefix + a decimal number (prefix compared
    // ignoring case); number receives it.
    static bool MatchPrefix(std::string_view name, std::string_view prefix, int& number);
    static bool MatchPrefix(const CControlUI* control, std::string_view prefix, int& number);
    // "name" + decimal number, as repeated controls are named.
    static std::string Indexed(std::string_view prefix, int number);
};

}  // namespace p905
