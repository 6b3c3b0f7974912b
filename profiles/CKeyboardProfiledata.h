// The keyboard's profile object: keyboard system settings and the per-key
// colours of the custom lighting groups on top of the common groups.
#pragma once

#include <cstdint>
#include <vector>

#include "profiles/CBasicProfiledata.h"

namespace p905 {

class CKeyboardProfiledata : public CBasicProfiledata {
public:
    // The device keeps five custom colour pages; a page has a colour per LED
    // position, fewer than 256. Indexes beyond these (a hand-edited
    // "CustomLightModeGroupIndex", say) are refused rather than padded to.
    static constexpr int32_t kCustomGroupCount = 5;
    static constexpr int32_t kMaxCustomColours = 256;

    KeyboardSystemRecord GetKeyboardSystem();
    void SetKeyboardSystem(const KeyboardSystemRecord& record);

    // The first count colours of custom group g; a missing colour is written
    // into the document as zeros (so the next Save stores a complete group).
    // A group or count outside the page limits gives an empty list and leaves
    // the document as it was.
    std::vector<CustomColour> GetCustomColours(int32_t group, int32_t count);
    // Writes nothing for a group or list outside the page limits.
    void SetCustomColours(const std::vector<CustomColour>& colours, int32_t group);
    int32_t GetCustomGroupIndex();
    void SetCustomGroupIndex(int32_t index);

private:
    KeyboardSystemRecord keyboardSystem_{};
    std::vector<CustomColour> customColours_;
    int32_t customGroupIndex_ = 0;
};

}  // namespace p905
