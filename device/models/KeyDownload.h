// The key block a page sends for its key list, and the macro slots it uses.
//
// The device stores macros by slot: walking the key list in ascending order,
// each distinct macro index a key runs gets the next slot at its first use,
// and the key block carries slots, not indices. Keys whose position has no
// device key are skipped (their bytes in the block stay as read), and a macro
// index past the page's macro list falls back to the key's default
// assignment. Pure: the caller gives the block it read, the map and the
// number of macros.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "profiles/ProfileRecords.h"

namespace p905 {

class KeyDownload {
public:
    static constexpr uint8_t kTypeMacro = 0x70;
    static constexpr uint8_t kTypeMacroRepeat = 0x71;
    static constexpr size_t kBytesPerKey = 3;

    static bool RunsMacro(const KeyAssignmentRecord& key);

    // What a key list gives: the key block and the macro indices in slot order.
    struct Plan {
        std::vector<uint8_t> block;  // kBytesPerKey x key count
        std::vector<int> slots;      // slot s runs macro slots[s]
    };

    // deviceKeys[p] is the device key of key-list position p; a value not
    // below keyCount means none. readBlock is the block last read from the
    // device (shorter is padded with 0, longer is cut).
    static Plan BuildKeyBlock(std::span<const uint8_t> readBlock, size_t keyCount,
                              std::span<const KeyAssignmentRecord> keys, std::span<const uint8_t> deviceKeys,
                              size_t macroCount);
    // The slots alone, walked exactly as BuildKeyBlock walks them.
    static std::vector<int> UsedMacros(size_t keyCount, std::span<const KeyAssignmentRecord> keys,
                                       std::span<const uint8_t> deviceKeys, size_t macroCount);
    // Gives every key that runs a macro index not below macroCount its default
    // assignment back; true when a key changed.
    static bool ResetMissingMacros(std::vector<KeyAssignmentRecord>& keys, size_t macroCount);
};

}  // namespace p905
