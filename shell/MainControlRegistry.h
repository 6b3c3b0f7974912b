// The main window's builder callback table: the element names that the main
// window's skin (and every skin it builds later with itself as the callback)
// may use for the program's own controls, tried in table order, ignoring case.
// Class tags come first, then the templates: a template name builds its skin
// file with a fresh builder, without a callback and with the main window's
// paint manager, so inside those files the program's classes are reached
// through the global control factory only (GlobalControlRegistry).
#pragma once

#include <span>
#include <string_view>

#include "ui/core/ControlClass.h"

namespace p905 {

class CPaintManagerUI;

class MainControlRegistry {
public:
    struct TemplateEntry {
        std::string_view name;
        std::string_view file;  // below the resource path
    };

    // Matched by their skin tags.
    static std::span<const ControlClass* const> Classes();
    static std::span<const TemplateEntry> Templates();

    // The control for an element name, or null for a name the table does
    // not create (the builder then falls back to its own classes and the
    // global factory). A template whose file cannot be built gives null.
    static CControlUI* Create(std::string_view className, CPaintManagerUI* manager);
};

}  // namespace p905
