#include "shell/MainControlRegistry.h"

#include <array>

#include "platform/Text.h"
#include "panels/CDeviceProfileUI.h"
#include "ui/core/CDialogBuilder.h"

namespace p905 {

namespace {

template <typename T>
CControlUI* Make() {
    return new T();
}

// In the order the names are tried. A class that joins the program replaces
// its null here and in GlobalControlRegistry (app/).
constexpr std::array<MainControlRegistry::ClassEntry, 18> kClasses = {{
    {"CircleProgress", nullptr},             // CCircleProgressUI
    {"SelectPanel", nullptr},                // CSelectPanelUI
    {"DeviceKeyButton", nullptr},            // CDeviceKeyButtonUI
    {"HandImgButton", nullptr},              // CHandImgButtonUI
    {"AudioRecord", nullptr},                // CAudioRecordUI
    {"HandImgSelectButton", nullptr},        // CHandImgSelectButtonUI
    {"RedioMacroButton", nullptr},           // CRedioMacroButtonUI
    {"ComboEditContainerElement", nullptr},  // CComboEditContainerElementUI
    {"TorvaneMousePadDevice", nullptr},      // CTorvaneMousePadDevice
    {"TorvaneDE6533Device", nullptr},        // CTorvaneDE6533Device
    {"TorvaneMouseDevice", nullptr},         // CTorvaneMouseDevice
    {"TorvaneKeyboardDevice", nullptr},      // CTorvaneKeyboardDevice
    {"DeviceProfile", &Make<CDeviceProfileUI>},
    {"LightControl", nullptr},               // CLightControlUI
    {"MagicControl", nullptr},               // CMagicControlUI
    {"Voice6533Control", nullptr},           // CVoice6533ControlUI
    {"KeySetControl", nullptr},              // CKeySetControlUI
    {"ShootControl", nullptr},               // CShootControlUI
}};

constexpr std::array<MainControlRegistry::TemplateEntry, 8> kTemplates = {{
    {"DeviceProfileUI", "XML\\CustomControlXML\\DeviceProfile.xml"},
    {"LightSetControlUI", "XML\\CustomControlXML\\LightControl.xml"},
    {"Voice6533SetControlUI", "XML\\CustomControlXML\\Voice6533Control.xml"},
    {"MagicSetControlUI", "XML\\CustomControlXML\\MagicControl.xml"},
    {"KeySetControlUI", "XML\\CustomControlXML\\KeySetControl.xml"},
    {"MacroSetControlUI", "XML\\CustomControlXML\\MacroControl.xml"},
    {"ShootKeySetControlUI", "XML\\CustomControlXML\\ShootControl.xml"},
    {"VirtualSetControlUI", "XML\\CustomControlXML\\VirtualSet.xml"},
}};

}  // namespace

std::span<const MainControlRegistry::ClassEntry> MainControlRegistry::Classes() {
    return kClasses;
}

std::span<const MainControlRegistry::TemplateEntry> MainControlRegistry::Templates() {
    return kTemplates;
}

CControlUI* MainControlRegistry::Create(std::string_view className, CPaintManagerUI* manager) {
    for (const ClassEntry& entry : kClasses) {
        if (Text::EqualsIgnoreCase(className, entry.name)) return entry.create != nullptr ? entry.create() : nullptr;
    }
    for (const TemplateEntry& entry : kTemplates) {
        if (Text::EqualsIgnoreCase(className, entry.name)) {
            CDialogBuilder builder;
            return builder.Create(entry.file, nullptr, manager);
        }
    }
    return nullptr;
}

}  // namespace p905
