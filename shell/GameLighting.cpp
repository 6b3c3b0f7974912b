/*
 * Applies a game event's lighting mode to a settings record, and puts back the mode that variant 0
 * saved when it started.
 */
#include "shell/GameLighting.h"

namespace p905 {

bool GameLighting::Start(LightInfoRecord& settings, WParam variant, LParam lParam) {
    if (variant > 2) return false;
    if (variant == 0) {
        uint8_t saved = settings.selectItem;
        // A saved mode of 0 or 25 is replaced by 1; a saved 7 stays 7.
        if (saved == 0 || saved > kHighestSavedMode) saved = kFallbackSavedMode;
        settings.oldLedMode = saved;
    }
    settings.selectItem = static_cast<uint8_t>(lParam & 0xFF);
    return true;
}

void GameLighting::Restore(LightInfoRecord& settings) {
    settings.selectItem = settings.oldLedMode;
}

}  // namespace p905
