// The process-wide choice of where CHidDevice finds its interfaces: real
// devices (hidraw), the in-process virtual bus, or both. In the automatic
// mode (the default) the virtual bus is used when the process enabled it
// (VirtualHidBus::Enable), else hidraw.
#pragma once

#include <memory>

#include "device/hid/IHidBackend.h"

namespace p905 {

enum class HidBackendMode { Automatic, Real, Virtual, Both };

class HidBackendSelection {
public:
    static void SetMode(HidBackendMode mode);
    static HidBackendMode Mode();
    // The backend of the current mode. Shared, so that a handle opened through
    // it may outlive a later change of mode.
    static std::shared_ptr<IHidBackend> Current();
};

}  // namespace p905
