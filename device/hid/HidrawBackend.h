// Real HID interfaces through the kernel's hidraw nodes. Enumeration walks
// the hidraw devices with libudev: vendor and product from the hid parent's
// HID_ID, the USB interface number from the parent interface's
// bInterfaceNumber, and the collections from the report descriptor in sysfs
// (readable without access to the node). Open reads the attributes with
// HIDIOCGRAWINFO and the descriptor with HIDIOCGRDESC from the node itself.
#pragma once

#include "device/hid/IHidBackend.h"

namespace p905 {

class HidrawBackend : public IHidBackend {
public:
    bool EnumeratePaths(std::vector<std::string>* paths) override;
    std::unique_ptr<IHidHandle> Open(const std::string& path, const HidOpenOptions& options) override;
    bool OwnsPath(const std::string& path) const override;
};

}  // namespace p905
