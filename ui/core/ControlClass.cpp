/*
 * Searches a descriptor table by skin tag, ignoring case; the first match wins, so an earlier
 * entry hides later ones with the same tag.
 */
#include "ui/core/ControlClass.h"

#include "platform/Text.h"

namespace p905 {

const ControlClass* ControlClass::FindByTag(std::span<const ControlClass* const> table, std::string_view tag) {
    for (const ControlClass* entry : table) {
        if (Text::EqualsIgnoreCase(tag, entry->skinTag)) return entry;
    }
    return nullptr;
}

}  // namespace p905
