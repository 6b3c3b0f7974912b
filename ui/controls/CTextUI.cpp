/*
 * Answers the "Text" interface name itself and passes any other name to the label.
 */
#include "ui/controls/CTextUI.h"

#include "platform/Text.h"

namespace p905 {

void* CTextUI::GetInterface(std::string_view name) {
    if (Text::EqualsIgnoreCase(name, "Text")) return this;
    return CLabelUI::GetInterface(name);
}

}  // namespace p905
