// Where HID interfaces come from: a backend lists the paths of the present
// interfaces and opens one by path. Backends: hidraw (real devices), the
// in-process virtual bus, or both (HidBackendSelection).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "device/hid/IHidHandle.h"

namespace p905 {

struct HidOpenOptions {
    bool readAccess = false;
    bool writeAccess = false;
    bool overlapped = false;
    bool shareReadOnly = false;  // others may open for reading only, and no writer may be open
};

class IHidBackend {
public:
    virtual ~IHidBackend() = default;
    // Every present interface path, one per top-level collection. False when
    // the list could not be built.
    virtual bool EnumeratePaths(std::vector<std::string>* paths) = 0;
    // Null when the path is gone, cannot be opened with the options, or is not ours.
    virtual std::unique_ptr<IHidHandle> Open(const std::string& path, const HidOpenOptions& options) = 0;
    // True when the path is one this backend opens (its prefix).
    virtual bool OwnsPath(const std::string& path) const = 0;
};

}  // namespace p905
