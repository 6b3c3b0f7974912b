// The keyboard's key positions and the device's keys: the factory code of
// every one of the 170 positions, and the maps from a position to the
// device key that carries its code and to that key's LED in the light
// frame. Pure.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace p905 {

class KeyboardKeyMaps {
public:
    static constexpr int kPositions = 170;
    static constexpr uint8_t kNone = 255;
    using Code = std::array<uint8_t, 3>;  // function type, first and second parameter
    using Map = std::array<uint8_t, kPositions>;

    // The factory code of a position (0-169); outside: zeros.
    static Code DefaultCode(int position);

    // From a key block (3 bytes per device key) and a key-code block (the
    // LED index of every device key): position j takes the first device key
    // below keyCount, not yet taken by an earlier position, whose three bytes
    // equal j's factory code; its LED is that key's entry of the key-code
    // block. Positions without a key stay kNone in both maps. Bytes the
    // blocks do not hold count as no key.
    static void Build(std::span<const uint8_t> keyBlock, std::span<const uint8_t> keyCodes, int keyCount,
                      Map& keyMap, Map& ledMap);
};

}  // namespace p905
