#include "shell/DevicePageFactory.h"

#include "shell/CGenericDevicePage.h"
#include "shell/DeviceTemplates.h"
#include "ui/core/CDialogBuilder.h"

namespace p905 {

CTorvaneUSBDevice* DevicePageFactory::Create(const DevicePageTemplate& page, IDialogBuilderCallback* callback,
                                             CPaintManagerUI* manager) {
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
