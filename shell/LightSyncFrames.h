// The frames of the common lighting: the effect counters (breathing phase,
// wheel positions, flashing state and its last toggle) kept in a one-LED
// effect engine, and one frame at a time of the shared effect. The caller
// passes the time, so a test can drive it with a clock of its own.
#pragma once

#include <cstdint>
#include <optional>

#include "device/models/LightEffectEngine.h"
#include "shell/LightSyncTable.h"

namespace p905 {

class LightSyncFrames {
public:
    // One step threshold unit of the clock: 1/64 s, the tick of the system
    // timer the effect speeds were made for (speed 4, 7 units: about nine
    // frames a second; speed 0, 28 units: a frame every 437.5 ms).
    static constexpr uint64_t kTickUs = 15625;

    // The time between two frames of the state's speed (a speed past 4 runs as 4).
    static uint64_t FramePeriodUs(const LightSyncState& state);

    // The next frame of the state's effect at the time: colour and
    // brightness. None for an effect past the five (nothing is pushed).
    // Breathing follows the direction, the colour cycle always runs forward.
    std::optional<LedColour> Step(const LightSyncState& state, uint64_t nowMs);

    const LightEffectEngine& Counters() const { return engine_; }

private:
    LightEffectEngine engine_{1};
};

}  // namespace p905
