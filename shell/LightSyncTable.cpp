/*
 * Maps device light modes to the five shared effects and back, through one fixed row per device
 * kind indexed by effect.
 */
#include "shell/LightSyncTable.h"

#include <array>

#include "device/hid/DeviceKinds.h"

namespace p905 {
namespace {

using Row = std::array<uint8_t, LightSyncTable::kEffectCount>;

// Modes by effect: breathing, steady, flashing, colour cycle, off.
constexpr Row kKeyboardModes = {5, 6, 23, 4, 28};
constexpr Row kMouseModes = {1, 0, 6, 3, 10};
constexpr Row kPadModes = {2, 3, 4, 1, 8};
constexpr Row kHeadsetModes = {2, 3, 4, 1, 8};

// Cable and receiver variants share a row. Any other kind gets none, which each lookup turns into
// no result.
const Row* RowOf(uint8_t kind) {
    switch (kind) {
        case kKindKeyboardCable:
        case kKindKeyboardReceiver: return &kKeyboardModes;
        case kKindMouseCable:
        case kKindMouseReceiver: return &kMouseModes;
        case kKindMousePad: return &kPadModes;
        case kKindHeadset: return &kHeadsetModes;
        default: return nullptr;
    }
}

}  // namespace

bool LightSyncTable::HasRow(uint8_t kind) { return RowOf(kind) != nullptr; }

std::optional<uint8_t> LightSyncTable::EffectOfMode(uint8_t kind, uint8_t mode) {
    const Row* row = RowOf(kind);
    if (row == nullptr) return std::nullopt;
    for (uint8_t effect = 0; effect < kEffectCount; ++effect) {
        // The row is searched in effect order: mouse mode 6 gives 2 (flashing), pad mode 8 gives 4
        // (off), and mouse mode 2 gives none.
        if ((*row)[effect] == mode) return effect;
    }
    return std::nullopt;
}

std::optional<uint8_t> LightSyncTable::ModeOfEffect(uint8_t kind, uint8_t effect) {
    const Row* row = RowOf(kind);
    // The bound check keeps the index inside the five-entry row.
    if (row == nullptr || effect >= kEffectCount) return std::nullopt;
    return (*row)[effect];
}

}  // namespace p905
