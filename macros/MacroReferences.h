// Key assignments that run a macro (type byte 0x70 or 0x71) hold the macro's
// position in the index as their first parameter byte, so deleting a macro
// renumbers the assignments of every profile of the device: keys that ran the
// deleted macro return to their default function, keys that ran a later macro
// follow it down by one.
#pragma once

#include <string>
#include <vector>

#include "platform/Result.h"
#include "profiles/ProfileRecords.h"

namespace p905 {

class CBasicProfiledata;

class MacroReferences {
public:
    static constexpr uint8_t kMacroType = 0x70;
    static constexpr uint8_t kMacroTypeAlternative = 0x71;

    struct Renumbered {
        Result result;               // the first failed profile write; code 0 when none
        bool activeChanged = false;  // the active profile's key list changed
    };

    // True when the assignment bytes run a macro.
    static bool IsMacroAssignment(const uint8_t assignment[3]);
    // True when a record of the list runs macro index.
    static bool RunsMacro(const std::vector<KeyAssignmentRecord>& keys, int index);
    // Applies the rule to one key list for the deletion of macro deleted;
    // true when any record changed. A negative index changes nothing.
    static bool RenumberMacroReferences(std::vector<KeyAssignmentRecord>& keys, int deleted);
    // The rule over every profile of the device: each file of otherProfiles in
    // order through the profile object's other-profile document (written only
    // when it changed; the active profile's own path is skipped there), then
    // the active profile, stored when it changed.
    static Renumbered RenumberInProfiles(CBasicProfiledata& profile, const std::vector<std::string>& otherProfiles,
                                         int deleted);
};

}  // namespace p905
