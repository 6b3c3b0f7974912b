#include "app/GlobalControlRegistry.h"

#include "panels/CDeviceProfileUI.h"
#include "ui/core/CControlFactory.h"

namespace p905 {

namespace {

// In registration order: a class that joins the program adds its descriptor
// at its place in the order docs/skin.md gives.
constexpr const ControlClass* kClasses[] = {
    &CDeviceProfileUI::kControlClass,
};

}  // namespace

std::span<const ControlClass* const> GlobalControlRegistry::Classes() { return kClasses; }

int GlobalControlRegistry::RegisterAll() {
    int registered = 0;
    for (const ControlClass* entry : kClasses) {
        CControlFactory::GetInstance().RegistControl(entry->className, entry->create);
        ++registered;
    }
    return registered;
}

}  // namespace p905
