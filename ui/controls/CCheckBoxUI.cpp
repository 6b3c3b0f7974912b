/*
 * Answers "CheckBox" case-insensitively before deferring to the option's names.
 */
#include "ui/controls/CCheckBoxUI.h"

#include "platform/Text.h"

namespace p905 {

void* CCheckBoxUI::GetInterface(std::string_view name) {
    if (Text::EqualsIgnoreCase(name, "CheckBox")) return this;
    return COptionUI::GetInterface(name);
}

}  // namespace p905
