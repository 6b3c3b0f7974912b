/*
 * Turns a page's key list into the byte block the device stores and the macro slots that block
 * needs. BuildKeyBlock starts from the block last read and overwrites each mapped device key's
 * three bytes with that key's assignment, with a macro index rewritten into its slot. UsedMacros
 * runs the same walk over an empty block and keeps only the slots, so the two always agree on slot
 * order. ResetMissingMacros changes the stored list itself.
 */
#include "device/models/KeyDownload.h"

#include <algorithm>
#include <iterator>

namespace p905 {
namespace {

void TakeDefault(KeyAssignmentRecord& key) {
    std::copy(std::begin(key.defaultAssignment), std::end(key.defaultAssignment), std::begin(key.assignment));
}

}  // namespace

bool KeyDownload::RunsMacro(const KeyAssignmentRecord& key) {
    return key.assignment[0] == kTypeMacro || key.assignment[0] == kTypeMacroRepeat;
}

KeyDownload::Plan KeyDownload::BuildKeyBlock(std::span<const uint8_t> readBlock, size_t keyCount,
                                             std::span<const KeyAssignmentRecord> keys,
                                             std::span<const uint8_t> deviceKeys, size_t macroCount) {
    Plan plan;
    plan.block.assign(kBytesPerKey * keyCount, 0);
    // Keys the walk never reaches keep their bytes as read; with an empty readBlock they stay
    // zero.
    std::copy_n(readBlock.begin(), std::min(readBlock.size(), plan.block.size()), plan.block.begin());
    for (size_t position = 0; position < keys.size() && position < deviceKeys.size(); ++position) {
        const size_t deviceKey = deviceKeys[position];
        if (deviceKey >= keyCount) continue;
        // A copy, so the caller's list keeps the macro index while the block gets the slot.
        KeyAssignmentRecord key = keys[position];
        if (RunsMacro(key)) {
            const int macro = key.assignment[1];
            if (static_cast<size_t>(macro) < macroCount) {
                auto slot = std::find(plan.slots.begin(), plan.slots.end(), macro);
                // Slots go by first use: with macroCount 5, macros 4, 2, 4 at positions 0-2 give
                // slots [4, 2] and second bytes 0, 1, 0.
                if (slot == plan.slots.end()) slot = plan.slots.insert(plan.slots.end(), macro);
                key.assignment[1] = static_cast<uint8_t>(slot - plan.slots.begin());
            } else {
                TakeDefault(key);
            }
        }
        // When two positions map to one device key, the later position's bytes win.
        std::copy(std::begin(key.assignment), std::end(key.assignment),
                  plan.block.begin() + static_cast<ptrdiff_t>(kBytesPerKey * deviceKey));
    }
    return plan;
}

std::vector<int> KeyDownload::UsedMacros(size_t keyCount, std::span<const KeyAssignmentRecord> keys,
                                         std::span<const uint8_t> deviceKeys, size_t macroCount) {
    return BuildKeyBlock({}, keyCount, keys, deviceKeys, macroCount).slots;
}

bool KeyDownload::ResetMissingMacros(std::vector<KeyAssignmentRecord>& keys, size_t macroCount) {
    bool changed = false;
    for (KeyAssignmentRecord& key : keys) {
        if (!RunsMacro(key) || key.assignment[1] < macroCount) continue;
        TakeDefault(key);
        changed = true;
    }
    return changed;
}

}  // namespace p905
