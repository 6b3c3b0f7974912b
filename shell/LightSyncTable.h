// The common lighting's shared effect state and the table that translates
// between a device's own light modes and the five shared effects. Pure data:
// no page, no thread.
#pragma once

#include <cstdint>
#include <optional>

namespace p905 {

// What every synchronised device shows: the effect and the source page's
// light settings (brightness and speed levels 0-4, direction 1 forward,
// colourful non-zero for the colour wheel, the fixed colour).
struct LightSyncState {
    uint8_t effect = 0;
    uint8_t brightness = 0;
    uint8_t speed = 0;
    uint8_t direction = 1;
    uint8_t colourful = 0;
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    friend bool operator==(const LightSyncState&, const LightSyncState&) = default;
};

class LightSyncTable {
public:
    enum Effect : uint8_t { kBreathing = 0, kSteady = 1, kFlashing = 2, kColourCycle = 3, kOff = 4 };
    static constexpr uint8_t kEffectCount = 5;

    // Whether the kind has a row (keyboard, mouse, mouse pad, headset; the
    // receiver kinds count as their products).
    static bool HasRow(uint8_t kind);
    // The shared effect a mode of the kind stands for; none for a mode the
    // row lacks or a kind without a row.
    static std::optional<uint8_t> EffectOfMode(uint8_t kind, uint8_t mode);
    // The kind's own mode for an effect; none past the five effects or
    // for a kind without a row.
    static std::optional<uint8_t> ModeOfEffect(uint8_t kind, uint8_t effect);
};

}  // namespace p905
