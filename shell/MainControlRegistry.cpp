/*
 * Builds controls for the main window's skin by element name. It tries the class descriptors by
 * tag first, then loads a template skin file when a template name matches. Classes and Templates
 * expose the same fixed tables that Create searches, in the same order.
 */
#include "shell/MainControlRegistry.h"

#include <array>

#include "panels/CAudioRecordUI.h"
#include "panels/CCircleProgressUI.h"
#include "panels/CComboEditContainerElementUI.h"
#include "panels/CDeviceKeyButtonUI.h"
#include "panels/CDeviceProfileUI.h"
#include "panels/CHandImgButtonUI.h"
#include "panels/CHandImgSelectButtonUI.h"
#include "panels/CKeySetControlUI.h"
#include "panels/CLightControlUI.h"
#include "panels/CRedioMacroButtonUI.h"
#include "panels/CSelectPanelUI.h"
#include "platform/Text.h"
#include "ui/core/CDialogBuilder.h"

namespace p905 {

namespace {

// In the order the tags are tried: a class that joins the program adds its
// descriptor at its place in the order docs/skin.md gives.
constexpr const ControlClass* kClasses[] = {
    &CCircleProgressUI::kControlClass,
    &CSelectPanelUI::kControlClass,
    &CDeviceKeyButtonUI::kControlClass,
    &CHandImgButtonUI::kControlClass,
    &CAudioRecordUI::kControlClass,
    &CHandImgSelectButtonUI::kControlClass,
    &CRedioMacroButtonUI::kControlClass,
    &CComboEditContainerElementUI::kControlClass,
    &CDeviceProfileUI::kControlClass,
    &CLightControlUI::kControlClass,
    &CKeySetControlUI::kControlClass,
};

// Names are matched ignoring case, and the files are relative paths with backslash separators.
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

std::span<const ControlClass* const> MainControlRegistry::Classes() { return kClasses; }

std::span<const MainControlRegistry::TemplateEntry> MainControlRegistry::Templates() {
    return kTemplates;
}

CControlUI* MainControlRegistry::Create(std::string_view className, CPaintManagerUI* manager) {
    // Class tags are tried before any template, so a tag equal to a template name wins.
    if (const ControlClass* entry = ControlClass::FindByTag(kClasses, className); entry != nullptr) {
        // The descriptor's factory builds the control; the paint manager plays no part for
        // classes.
        return entry->create();
    }
    for (const TemplateEntry& entry : kTemplates) {
        if (Text::EqualsIgnoreCase(className, entry.name)) {
            // A new builder is made for each template, with no callback, so elements inside the
            // file never reach this table again; the main window's manager is still passed on.
            CDialogBuilder builder;
            return builder.Create(entry.file, nullptr, manager);
        }
    }
    return nullptr;
}

}  // namespace p905
