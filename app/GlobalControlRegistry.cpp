#include "app/GlobalControlRegistry.h"

#include <array>

#include "panels/CDeviceProfileUI.h"
#include "ui/core/CControlFactory.h"

namespace p905 {

namespace {

template <typename T>
CControlUI* Make() {
    return new T();
}

// In registration order. A class that joins the program replaces its null
// here and, when the main window's table names it, in MainControlRegistry (shell/).
constexpr std::array<GlobalControlRegistry::Entry, 24> kEntries = {{
    {"CCircleProgressUI", nullptr},
    {"CChartViewUI", nullptr},
    {"CWndUI", nullptr},
    {"CSelectPanelUI", nullptr},
    {"CDeviceKeyButtonUI", nullptr},
    {"CCloudShareListItemUI", nullptr},
    {"CUpdateInfoListItemUI", nullptr},
    {"CDeviceOptionUI", nullptr},
    {"CMpDevicePowerUI", nullptr},
    {"CComboEditContainerElementUI", nullptr},
    {"CHandImgButtonUI", nullptr},
    {"CHandImgSelectButtonUI", nullptr},
    {"CRedioMacroButtonUI", nullptr},
    {"CAudioRecordUI", nullptr},
    {"CLightControlUI", nullptr},
    {"CMacroControlUI", nullptr},
    {"CKeySetControlUI", nullptr},
    {"CDeviceProfileUI", &Make<CDeviceProfileUI>},
    {"CShootControlUI", nullptr},
    {"CMagicControlUI", nullptr},
    {"CVoice6533ControlUI", nullptr},
    {"CTorvaneUSBDevice", nullptr},
    {"CTorvaneMousePadDevice", nullptr},
    {"CTorvaneDE6533Device", nullptr},
}};

}  // namespace

std::span<const GlobalControlRegistry::Entry> GlobalControlRegistry::Entries() {
    return kEntries;
}

int GlobalControlRegistry::RegisterAll() {
    int registered = 0;
    for (const Entry& entry : kEntries) {
        if (entry.create == nullptr) continue;
        CControlFactory::GetInstance().RegistControl(entry.className, entry.create);
        ++registered;
    }
    return registered;
}

}  // namespace p905
