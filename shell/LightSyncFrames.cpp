/*
 * Turns the shared state into one colour per call by copying it into light settings and stepping a
 * one-LED engine, whose counters persist between calls.
 */
#include "shell/LightSyncFrames.h"

#include "device/models/LightEffectTables.h"

namespace p905 {

uint64_t LightSyncFrames::FramePeriodUs(const LightSyncState& state) {
    // Speed 4 is 7 units, so the period is 7 × 15625 = 109375 µs.
    return uint64_t{light::kStepThresholds[light::LevelIndex(state.speed)]} * kTickUs;
}

std::optional<LedColour> LightSyncFrames::Step(const LightSyncState& state, uint64_t nowMs) {
    LightSettings settings;
    settings.brightness = state.brightness;
    settings.speed = state.speed;
    settings.direction = state.direction;
    settings.multiColour = state.colourful;
    settings.red = state.red;
    settings.green = state.green;
    settings.blue = state.blue;
    switch (state.effect) {
        case LightSyncTable::kBreathing: engine_.StepBreathing(settings); break;
        case LightSyncTable::kSteady: engine_.StepStatic(settings); break;
        case LightSyncTable::kFlashing: engine_.StepBlink(settings, nowMs); break;
        case LightSyncTable::kColourCycle:
            // The direction is forced forward whatever the source page had.
            settings.direction = 1;
            engine_.StepSpectrum(settings);
            break;
        case LightSyncTable::kOff: engine_.StepOff(); break;
        // The engine's counters are left untouched.
        default: return std::nullopt;
    }
    // The engine's only LED holds the frame just computed.
    return engine_.Led(0);
}

}  // namespace p905
