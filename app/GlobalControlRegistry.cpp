/*
 * Keeps a fixed table of control-class descriptors, each giving a class name and a create
 * function, and passes it to the global control factory. Classes exposes the table as it stands,
 * and RegisterAll walks the same table in the same order, registering each entry with
 * CControlFactory under its className. Because the factory only learns a class through this call,
 * any skin that names one of these classes must be parsed after RegisterAll has run.
 */
#include "app/GlobalControlRegistry.h"

#include "panels/CAudioRecordUI.h"
#include "panels/CChartViewUI.h"
#include "panels/CCircleProgressUI.h"
#include "panels/CCloudShareListItemUI.h"
#include "panels/CComboEditContainerElementUI.h"
#include "panels/CDeviceKeyButtonUI.h"
#include "panels/CDeviceOptionUI.h"
#include "panels/CDeviceProfileUI.h"
#include "panels/CHandImgButtonUI.h"
#include "panels/CHandImgSelectButtonUI.h"
#include "panels/CKeySetControlUI.h"
#include "panels/CMacroControlUI.h"
#include "panels/CMpDevicePowerUI.h"
#include "panels/CRedioMacroButtonUI.h"
#include "panels/CSelectPanelUI.h"
#include "panels/CWndUI.h"
#include "ui/core/CControlFactory.h"

namespace p905 {

namespace {

// In registration order: a class that joins the program adds its descriptor
// at its place in the order docs/skin.md gives.
constexpr const ControlClass* kClasses[] = {
    &CCircleProgressUI::kControlClass,
    &CChartViewUI::kControlClass,
    &CWndUI::kControlClass,
    &CSelectPanelUI::kControlClass,
    &CDeviceKeyButtonUI::kControlClass,
    &CCloudShareListItemUI::kControlClass,
    &CDeviceOptionUI::kControlClass,
    &CMpDevicePowerUI::kControlClass,
    &CComboEditContainerElementUI::kControlClass,
    &CHandImgButtonUI::kControlClass,
    &CHandImgSelectButtonUI::kControlClass,
    &CRedioMacroButtonUI::kControlClass,
    &CAudioRecordUI::kControlClass,
    &CMacroControlUI::kControlClass,
    &CKeySetControlUI::kControlClass,
    &CDeviceProfileUI::kControlClass,
};

}  // namespace

// The span views the static array directly, so it stays valid for the whole run and keeps the
// table order without a copy.
std::span<const ControlClass* const> GlobalControlRegistry::Classes() { return kClasses; }

// RegistControl's result is not checked, so the count is simply the table length, 16, on every
// call; a second call registers every name again.
int GlobalControlRegistry::RegisterAll() {
    int registered = 0;
    for (const ControlClass* entry : kClasses) {
        CControlFactory::GetInstance().RegistControl(entry->className, entry->create);
        ++registered;
    }
    return registered;
}

}  // namespace p905
