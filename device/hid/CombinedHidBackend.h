// Several backends seen as one: paths are listed backend by backend, and a
// path is opened by the backend that owns its prefix.
#pragma once

#include <memory>
#include <vector>

#include "device/hid/IHidBackend.h"

namespace p905 {

class CombinedHidBackend : public IHidBackend {
public:
    explicit CombinedHidBackend(std::vector<std::shared_ptr<IHidBackend>> backends);

    bool EnumeratePaths(std::vector<std::string>* paths) override;
    std::unique_ptr<IHidHandle> Open(const std::string& path, const HidOpenOptions& options) override;
    bool OwnsPath(const std::string& path) const override;

private:
    std::vector<std::shared_ptr<IHidBackend>> backends_;
};

}  // namespace p905
