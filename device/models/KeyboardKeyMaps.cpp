#include "device/models/KeyboardKeyMaps.h"

#include <algorithm>
#include <vector>

namespace p905 {
namespace {

using Code = KeyboardKeyMaps::Code;

constexpr Code Key(uint8_t usage) { return {0x20, 0, usage}; }
constexpr Code Modifier(uint8_t mask) { return {0x20, mask, 0}; }
constexpr Code kBlank = {0x20, 0, 0};

// Factory codes of positions 0-125; the positions after them are blank keys.
// A keyboard key (0x20) carries its modifier mask and its HID usage.
constexpr std::array<Code, 126> kCodes = {{
    Key(41),                                                                       // 0 Esc
    Key(58), Key(59), Key(60), Key(61), Key(62), Key(63),                          // 1-6 F1-F6
    Key(64), Key(65), Key(66), Key(67), Key(68), Key(69),                          // 7-12 F7-F12
    Key(70), Key(71), Key(72),                                                     // 13-15 print, scroll, pause
    {0xA0, 27, 0}, {0xA0, 36, 0}, kBlank, kBlank, kBlank,                          // 16-20
    Key(53), Key(30), Key(31), Key(32), Key(33), Key(34), Key(35), Key(36),        // 21-28 ` 1-7
    Key(37), Key(38), Key(39), Key(45), Key(46), Key(42), Key(73), Key(74),        // 29-36 8 9 0 - = bksp ins home
    Key(75), Key(83), Key(84), Key(85), Key(86),                                   // 37-41 pgup, pad
    Key(43), Key(20), Key(26), Key(8), Key(21), Key(23), Key(28), Key(24),         // 42-49 tab Q-U
    Key(12), Key(18), Key(19), Key(47), Key(48), Key(49), Key(76), Key(77),        // 50-57 I-] \ del end
    Key(78), Key(95), Key(96), Key(97), Key(50),                                   // 58-62 pgdn, pad 7-9, #
    Key(57), Key(4), Key(22), Key(7), Key(9), Key(10), Key(11), Key(13),           // 63-70 caps A-J
    Key(14), Key(15), Key(51), Key(52), Key(40), Key(92), Key(93), Key(94),        // 71-78 K-enter, pad 4-6
    Key(138), Key(139), Key(144), Key(145), Key(136),                              // 79-83 region keys
    Modifier(0x02), Key(29), Key(27), Key(6), Key(25), Key(5), Key(17), Key(16),   // 84-91 shift Z-M
    Key(54), Key(55), Key(56), Modifier(0x20), Key(82), Key(89), Key(90), Key(91), // 92-99 , . / shift up pad 1-3
    Key(135), Key(137), Key(100), Key(133), kBlank,                                // 100-104
    Modifier(0x01), Modifier(0x08), Modifier(0x04), Key(44), Modifier(0x40),       // 105-109 ctrl win alt space alt
    {0xA0, 1, 0}, Key(101), Modifier(0x10), Key(80), Key(81), Key(79),             // 110-115 fn menu ctrl arrows
    Key(98), Key(99), Key(88), Key(87),                                            // 116-119 pad 0 . enter +
    {0xD0, 0xA2, 1}, {0xD0, 0xA2, 2}, {0xD0, 0xA2, 3}, {0xD0, 0xA2, 4},            // 120-123 macro keys
    {0xD0, 0xA2, 5}, Modifier(0x80),                                               // 124-125
}};

}  // namespace

Code KeyboardKeyMaps::DefaultCode(int position) {
    if (position < 0 || position >= kPositions) return {0, 0, 0};
    if (position >= static_cast<int>(kCodes.size())) return kBlank;
    return kCodes[static_cast<size_t>(position)];
}

void KeyboardKeyMaps::Build(std::span<const uint8_t> keyBlock, std::span<const uint8_t> keyCodes, int keyCount,
                            Map& keyMap, Map& ledMap) {
    keyMap.fill(kNone);
    ledMap.fill(kNone);
    const int keys = std::clamp(keyCount, 0, static_cast<int>(std::min<size_t>(keyBlock.size() / 3, kNone)));
    // Several positions share the blank code: each device key serves one
    // position, so two positions never write the same key.
    std::vector<bool> taken(static_cast<size_t>(keys), false);
    for (int j = 0; j < kPositions; ++j) {
        const Code code = DefaultCode(j);
        for (int k = 0; k < keys; ++k) {
            if (taken[static_cast<size_t>(k)]) continue;
            if (!std::equal(code.begin(), code.end(), keyBlock.begin() + 3 * k)) continue;
            taken[static_cast<size_t>(k)] = true;
            keyMap[static_cast<size_t>(j)] = static_cast<uint8_t>(k);
            if (static_cast<size_t>(k) < keyCodes.size()) ledMap[static_cast<size_t>(j)] = keyCodes[static_cast<size_t>(k)];
            break;
        }
    }
}

}  // namespace p905
