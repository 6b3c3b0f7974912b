// Makes the device page of a product family from its page skin. A family
// whose page class and skin are not part of the program yet gets the
// generic page (a CTorvaneUSBDevice showing the product's picture and name),
// so that its entry, connection and battery already work.
#pragma once

#include <string_view>

namespace p905 {

class CPaintManagerUI;
class CTorvaneUSBDevice;
class IDialogBuilderCallback;
struct DevicePageTemplate;

class DevicePageFactory {
public:
    static constexpr std::string_view kGenericPageXml = "XML\\DeviceXml\\genericdevice.xml";

    // Null only when not even the generic page can be built.
    static CTorvaneUSBDevice* Create(const DevicePageTemplate& page, IDialogBuilderCallback* callback,
                                     CPaintManagerUI* manager);
};

}  // namespace p905
