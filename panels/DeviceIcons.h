// The pictures of the device strip that the build draws instead of
// shipping artwork from elsewhere: every device kind in its four entry
// states under "common/device_ico/", and the battery states, wireless mark
// and phone types under "power/". Drawn at twice their 96-DPI size, so that
// they stay sharp at 144 DPI.
#pragma once

#include <string>
#include <vector>

#include "platform/Result.h"

namespace p905 {

class DeviceIcons {
public:
    // The file names DrawAll writes, relative to the skin folder.
    static std::vector<std::string> FileNames();
    // Draws every picture into the skin folder (folders made when missing).
    static Result DrawAll(const std::string& skinFolder);
};

}  // namespace p905
