/*
 * Null-safe name helpers over CControlUI::GetName. A missing control gives no match or an empty
 * name. MatchPrefix leaves splitting to Text::SplitIndexedName and rejects splits whose number is
 * below zero. Indexed builds names the prefix match reads back, for example ("DPI_slider_", 3)
 * gives "DPI_slider_3".
 */
#include "ui/core/ControlName.h"

#include "ui/core/CControlUI.h"

namespace p905 {

bool ControlName::Is(const CControlUI* control, std::string_view name) {
    return control != nullptr && Text::EqualsIgnoreCase(control->GetName(), name);
}

std::string ControlName::Of(const CControlUI* control) {
    return control != nullptr ? control->GetName() : std::string();
}

bool ControlName::MatchPrefix(std::string_view name, std::string_view prefix, int& number) {
    IndexedName split = Text::SplitIndexedName(name);
    // number is written only on success, so on false it keeps the caller's value.
    if (split.number < 0 || !Text::EqualsIgnoreCase(split.prefix, prefix)) return false;
    number = split.number;
    return true;
}

bool ControlName::MatchPrefix(const CControlUI* control, std::string_view prefix, int& number) {
    return control != nullptr && MatchPrefix(control->GetName(), prefix, number);
}

std::string ControlName::Indexed(std::string_view prefix, int number) {
    return std::string(prefix) + std::to_string(number);
}

}  // namespace p905
