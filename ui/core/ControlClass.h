// What a skin needs to know about one control class: the class name the
// global control factory registers it under, the tag a builder callback or
// the builder's stock table matches, and how to make one. Every control class
// declares its descriptor beside its definition, for example
//     static constexpr ControlClass kControlClass{"CLabelUI", "Label", &NewControl<CLabelUI>};
// and every table that creates controls for a skin (the stock classes, the
// program's registries, the menu's classes) is a list of such descriptors.
#pragma once

#include <span>
#include <string_view>

namespace p905 {

class CControlUI;

template <typename T>
CControlUI* NewControl() {
    return new T();
}

struct ControlClass {
    using Creator = CControlUI* (*)();

    std::string_view className;  // "CDeviceProfileUI"
    std::string_view skinTag;    // "DeviceProfile"
    Creator create;

    // The first class of the table whose tag is tag, ignoring case; null when none.
    static const ControlClass* FindByTag(std::span<const ControlClass* const> table, std::string_view tag);
};

}  // namespace p905
