#include "shell/DevicePageFactory.h"

#include "device/models/CTorvaneKeyboardDevice.h"
#include "device/models/CTorvaneMouseDevice.h"
#include "device/models/CTorvaneMousePadDevice.h"
#include "shell/CGenericDevicePage.h"
#include "shell/DeviceTemplates.h"
#include "ui/core/CDialogBuilder.h"

namespace p905 {

namespace {

// The families whose page class is part of the program: the page is made
// first and its skin built as its child.
struct PageClass {
    std::string_view skin;
    CTorvaneUSBDevice* (*create)();
};
constexpr PageClass kPageClasses[] = {
    {CTorvaneMouseDevice::kSkinFile, [] () -> CTorvaneUSBDevice* { return new CTorvaneMouseDevice(); }},
    {CTorvaneMousePadDevice::kSkinFile, [] () -> CTorvaneUSBDevice* { return new CTorvaneMousePadDevice(); }},
    {CTorvaneKeyboardDevice::kSkinFile, [] () -> CTorvaneUSBDevice* { return new CTorvaneKeyboardDevice(); }},
};

}  // namespace

CTorvaneUSBDevice* DevicePageFactory::Create(const DevicePageTemplate& page, IDialogBuilderCallback* callback,
                                             CPaintManagerUI* manager) {
    for (const PageClass& pageClass : kPageClasses) {
        if (pageClass.skin != page.pageXml) continue;
        CTorvaneUSBDevice* device = pageClass.create();
        CDialogBuilder builder;
        if (builder.Create(page.pageXml, callback, manager, device) != nullptr) return device;
        delete device;  // its skin is missing: the generic page stands in
    }
    {
        CDialogBuilder builder;
        if (CControlUI* root = builder.Create(page.pageXml, callback, manager); root != nullptr) {
            if (auto* device = static_cast<CTorvaneUSBDevice*>(root->GetInterface("TorvaneUSBDevice"))) return device;
            delete root;  // a skin whose root is no device page
        }
    }
    auto* device = new CGenericDevicePage();
    CDialogBuilder builder;
    if (builder.Create(kGenericPageXml, callback, manager, device) == nullptr) {
        delete device;
        return nullptr;
    }
    return device;
}

}  // namespace p905
