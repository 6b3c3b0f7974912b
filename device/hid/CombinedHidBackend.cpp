/*
 * Merges several backends behind one interface. Enumeration concatenates each backend's list in
 * the order the backends were given. Open and OwnsPath ask the backends in that same order, so the
 * first backend that owns a path is the one that opens it.
 */
#include "device/hid/CombinedHidBackend.h"

namespace p905 {

CombinedHidBackend::CombinedHidBackend(std::vector<std::shared_ptr<IHidBackend>> backends)
    : backends_(std::move(backends)) {}

bool CombinedHidBackend::EnumeratePaths(std::vector<std::string>* paths) {
    paths->clear();
    bool any = false;
    for (const auto& backend : backends_) {
        std::vector<std::string> own;
        if (!backend->EnumeratePaths(&own)) continue;  // one failing backend does not hide the others
        any = true;
        paths->insert(paths->end(), own.begin(), own.end());
    }
    // The call fails only when every backend failed. A combination with no backends succeeds with
    // an empty list.
    return any || backends_.empty();
}

std::unique_ptr<IHidHandle> CombinedHidBackend::Open(const std::string& path, const HidOpenOptions& options) {
    for (const auto& backend : backends_) {
        if (backend->OwnsPath(path)) return backend->Open(path, options);
    }
    return nullptr;
}

bool CombinedHidBackend::OwnsPath(const std::string& path) const {
    for (const auto& backend : backends_) {
        if (backend->OwnsPath(path)) return true;
    }
    return false;
}

}  // namespace p905
