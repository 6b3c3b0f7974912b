/*
 * Keeps the process-wide mode in an atomic and maps it to a backend. Each backend, and the
 * combination used for Both, is built once on first use and then handed out as the same shared
 * pointer, so every caller in one mode shares one instance.
 */
#include "device/hid/HidBackendSelection.h"

#include <atomic>

#include "device/hid/CombinedHidBackend.h"
#include "device/hid/HidrawBackend.h"
#include "device/hid/VirtualHidBus.h"

namespace p905 {
namespace {

std::atomic<HidBackendMode> g_mode{HidBackendMode::Automatic};

std::shared_ptr<IHidBackend> VirtualBackend() {
    // The bus is a process-long singleton; the shared pointer does not own it.
    static const std::shared_ptr<IHidBackend> backend(&VirtualHidBus::Instance(), [](IHidBackend*) {});
    return backend;
}

std::shared_ptr<IHidBackend> RealBackend() {
    static const std::shared_ptr<IHidBackend> backend = std::make_shared<HidrawBackend>();
    return backend;
}

}  // namespace

void HidBackendSelection::SetMode(HidBackendMode mode) { g_mode = mode; }
HidBackendMode HidBackendSelection::Mode() { return g_mode; }

std::shared_ptr<IHidBackend> HidBackendSelection::Current() {
    switch (g_mode.load()) {
        case HidBackendMode::Real: return RealBackend();
        case HidBackendMode::Virtual: return VirtualBackend();
        case HidBackendMode::Both: {
            // The virtual bus is listed first, so a path that both backends claim is opened by the
            // virtual bus.
            static const std::shared_ptr<IHidBackend> both =
                std::make_shared<CombinedHidBackend>(std::vector{VirtualBackend(), RealBackend()});
            return both;
        }
        case HidBackendMode::Automatic: break;
    }
    // Automatic mode decides anew on every call, so a later VirtualHidBus::Enable changes what the
    // following calls return.
    return VirtualHidBus::IsEnabled() ? VirtualBackend() : RealBackend();
}

}  // namespace p905
