#include "platform/EvdevScanCodes.h"

#include <array>

namespace p905 {
namespace {

struct Entry {
    uint8_t code = 0;  // 0: no scan code
    bool extended = false;
};

constexpr std::array<Entry, EvdevScanCodes::kCodeCount> BuildTable() {
    std::array<Entry, EvdevScanCodes::kCodeCount> table{};
    // Escape (1) through keypad '.' (83): the kernel numbers these keys as
    // their scan codes.
    for (uint8_t code = 1; code <= 83; ++code) table[code] = {code, false};
    // Num Lock is reported extended and Pause plain, both with 0x45; Right
    // Shift carries the extended flag as the key table expects it.
    table[69] = {0x45, true};    // KEY_NUMLOCK
    table[119] = {0x45, false};  // KEY_PAUSE
    table[54] = {0x36, true};    // KEY_RIGHTSHIFT
    table[86] = {0x56, false};   // KEY_102ND
    table[87] = {0x57, false};   // KEY_F11
    table[88] = {0x58, false};   // KEY_F12
    table[89] = {0x73, false};   // KEY_RO
    table[92] = {0x79, false};   // KEY_HENKAN
    table[93] = {0x70, false};   // KEY_KATAKANAHIRAGANA
    table[94] = {0x7B, false};   // KEY_MUHENKAN
    table[121] = {0x7E, false};  // KEY_KPCOMMA
    table[122] = {0x72, false};  // KEY_HANGEUL
    table[123] = {0x71, false};  // KEY_HANJA
    table[124] = {0x7D, false};  // KEY_YEN
    table[96] = {0x1C, true};    // KEY_KPENTER
    table[97] = {0x1D, true};    // KEY_RIGHTCTRL
    table[98] = {0x35, true};    // KEY_KPSLASH
    table[99] = {0x37, true};    // KEY_SYSRQ (Print Screen)
    table[100] = {0x38, true};   // KEY_RIGHTALT
    table[102] = {0x47, true};   // KEY_HOME
    table[103] = {0x48, true};   // KEY_UP
    table[104] = {0x49, true};   // KEY_PAGEUP
    table[105] = {0x4B, true};   // KEY_LEFT
    table[106] = {0x4D, true};   // KEY_RIGHT
    table[107] = {0x4F, true};   // KEY_END
    table[108] = {0x50, true};   // KEY_DOWN
    table[109] = {0x51, true};   // KEY_PAGEDOWN
    table[110] = {0x52, true};   // KEY_INSERT
    table[111] = {0x53, true};   // KEY_DELETE
    table[125] = {0x5B, true};   // KEY_LEFTMETA
    table[126] = {0x5C, true};   // KEY_RIGHTMETA
    table[127] = {0x5D, true};   // KEY_COMPOSE (the menu key)
    // Media keys have scan codes too; no macro key stands for them.
    table[113] = {0x20, true};   // KEY_MUTE
    table[114] = {0x2E, true};   // KEY_VOLUMEDOWN
    table[115] = {0x30, true};   // KEY_VOLUMEUP
    table[163] = {0x19, true};   // KEY_NEXTSONG
    table[164] = {0x22, true};   // KEY_PLAYPAUSE
    table[165] = {0x10, true};   // KEY_PREVIOUSSONG
    table[166] = {0x24, true};   // KEY_STOPCD
    return table;
}

constexpr std::array<Entry, EvdevScanCodes::kCodeCount> kTable = BuildTable();

}  // namespace

std::optional<PcScanCode> EvdevScanCodes::Of(uint32_t evdevCode) {
    if (evdevCode >= kCodeCount) return std::nullopt;
    const Entry& entry = kTable[evdevCode];
    if (entry.code == 0) return std::nullopt;
    return PcScanCode{entry.code, entry.extended};
}

}  // namespace p905
