// What a game event does to a device's lighting settings, and how they come
// back afterwards. Byte 0 of the settings is the lighting mode, byte 13 the
// mode saved for the return.
#pragma once

#include <cstdint>

#include "platform/WindowMessages.h"
#include "profiles/ProfileRecords.h"

namespace p905 {

class GameLighting {
public:
    // Saved modes above this (or 0) are not modes to come back to.
    static constexpr uint8_t kHighestSavedMode = 20;
    static constexpr uint8_t kFallbackSavedMode = 1;

    // Variant 0 first saves the present mode, then every variant puts the
    // event's mode (the low byte of lParam) in place. An unknown variant
    // leaves the settings as they are (false).
    static bool Start(LightInfoRecord& settings, WParam variant, LParam lParam);
    // The saved mode becomes the mode again.
    static void Restore(LightInfoRecord& settings);
};

}  // namespace p905
