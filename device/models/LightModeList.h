// A product's lighting modes as the light-mode list file ("default_light.json")
// gives them: the element of "DefaultLightName" at the page's light-set
// index, each mode with its name, whether the mode combo shows it, and the
// device's own code for it. Pure reading: no panel, no device.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace p905 {

struct LightModeList {
    std::vector<std::string> names;
    std::vector<bool> visible;
    std::vector<uint8_t> codes;  // the light-mode code list: position -> device code

    bool Empty() const { return names.empty(); }

    // The modes of one light set. A missing or malformed file, member or
    // element gives an empty list; a mode entry that is no object is
    // skipped, a missing name reads "", a missing visibility true, and a
    // code that is missing or outside 0-255 the mode's position.
    static LightModeList Load(const std::string& path, int lightSetIndex);
};

}  // namespace p905
