// Attribute parsing by table: a control class lists the skin attributes it
// knows, each with the setter it calls, and hands a name its table lacks to
// its base class. The table is a static member of the class so that its
// setters may reach the class's protected state.
#pragma once

#include <span>
#include <string_view>

#include "platform/Text.h"

namespace p905 {

template <typename Control>
struct AttributeSetter {
    std::string_view name;
    void (*apply)(Control& control, std::string_view value);

    // Runs the setter of the entry named name (ignoring case); false when the table has none.
    static bool Apply(std::span<const AttributeSetter> table, Control& control, std::string_view name,
                      std::string_view value) {
        for (const AttributeSetter& entry : table) {
            if (Text::EqualsIgnoreCase(name, entry.name)) {
                entry.apply(control, value);
                return true;
            }
        }
        return false;
    }

    // For an attribute the class accepts and keeps nowhere: the base does not see it either.
    static void Ignore(Control&, std::string_view) {}
};

}  // namespace p905
