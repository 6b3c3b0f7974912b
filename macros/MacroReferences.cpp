/*
 * Applies the deletion rule to key lists. RenumberInProfiles drives it through CBasicProfiledata:
 * it loads each other profile into the object's other-profile slot and saves only changed ones,
 * then handles the active key list. A failed write does not stop the rest, and only the first
 * failure is kept.
 */
#include "macros/MacroReferences.h"

#include <algorithm>

#include "profiles/CBasicProfiledata.h"

namespace p905 {

bool MacroReferences::IsMacroAssignment(const uint8_t assignment[3]) {
    // assignment[0] is the type byte and assignment[1] is the macro position.
    return assignment[0] == kMacroType || assignment[0] == kMacroTypeAlternative;
}

bool MacroReferences::RunsMacro(const std::vector<KeyAssignmentRecord>& keys, int index) {
    return std::any_of(keys.begin(), keys.end(), [&](const KeyAssignmentRecord& key) {
        return IsMacroAssignment(key.assignment) && key.assignment[1] == index;
    });
}

bool MacroReferences::RenumberMacroReferences(std::vector<KeyAssignmentRecord>& keys, int deleted) {
    if (deleted < 0) return false;
    bool changed = false;
    for (KeyAssignmentRecord& key : keys) {
        if (!IsMacroAssignment(key.assignment)) continue;
        const int index = key.assignment[1];
        if (index == deleted) {
            // All three bytes are taken from the default assignment, not only the type.
            std::copy(std::begin(key.defaultAssignment), std::end(key.defaultAssignment), std::begin(key.assignment));
            changed = true;
        } else if (index > deleted) {
            // Example: deleting 2 sends index 4 to 3, index 2 to its default, and leaves index 1
            // alone.
            key.assignment[1] = static_cast<uint8_t>(index - 1);
            changed = true;
        }
    }
    return changed;
}

MacroReferences::Renumbered MacroReferences::RenumberInProfiles(CBasicProfiledata& profile,
                                                                const std::vector<std::string>& otherProfiles,
                                                                int deleted) {
    Renumbered renumbered;
    auto note = [&](Result result) {
        // Later failures are dropped once one is kept.
        if (!result.ok() && renumbered.result.ok()) renumbered.result = std::move(result);
    };
    for (const std::string& path : otherProfiles) {
        // The active profile is renumbered once below from its loaded key list. Handling it here
        // as well would shift its indexes twice.
        if (path.empty() || path == profile.GetProfilePath()) continue;
        profile.LoadOtherProfile(path);
        std::vector<KeyAssignmentRecord> keys = profile.GetOtherKeyList();
        if (!RenumberMacroReferences(keys, deleted)) continue;
        profile.SetOtherKeyList(keys);
        note(profile.SaveOtherProfile(path));
    }
    std::vector<KeyAssignmentRecord> keys = profile.GetKeyList();
    if (RenumberMacroReferences(keys, deleted)) {
        profile.SetKeyList(keys);
        renumbered.activeChanged = true;
        // The active list is stored only when it changed.
        note(profile.Save());
    }
    return renumbered;
}

}  // namespace p905
