// "macro.config", the index of a page's macros: {"MacroInfo": [{"Guid",
// "MacroName"}, ...]} in macro-index order, in the page's user folder. Every
// change reads the file, changes it and writes it whole (atomically).
//
// A file that cannot be used is never written over blindly: a damaged one
// (does not parse, not an object, "MacroInfo" not an array, too large) is kept
// aside under a ".damaged-" name and the index is rebuilt from the action
// files of the folder; an unreadable one (permissions, not a regular file) is
// left alone and every change is refused until it reads again.
#pragma once

#include <string>
#include <vector>

#include "platform/Result.h"

namespace p905 {

struct MacroIndexEntry {
    std::string name;  // "MacroName"; empty when missing or not a string
    std::string guid;  // "Guid"; empty when missing or not a string
};

class MacroIndex {
public:
    static constexpr const char* kFileName = "macro.config";
    // No index of 50 names comes near this; a larger file is damaged.
    static constexpr size_t kMaxFileBytes = 1024u * 1024u;

    enum class State { kRead, kMissing, kDamaged, kUnreadable };

    // folder + "macro.config"; the folder must end in '/'.
    static std::string IndexPath(const std::string& folder);

    // The entries, one per element of "MacroInfo" (an element that is not an
    // object gives an empty entry, so positions stay macro indexes). Empty for
    // a missing, empty, damaged or unreadable file.
    static std::vector<MacroIndexEntry> LoadMacroIndex(const std::string& folder);
    // What reading the file gives now.
    static State Probe(const std::string& folder);

    // A damaged file is kept aside and replaced by an index rebuilt from the
    // action files of the folder (every "<Guid>.mac" that parses as an object,
    // in Guid order, named by its "MacroName", made unique). kDamaged when it
    // did that, kUnreadable when the damaged file could not be kept aside or
    // the new one not written, otherwise the state found (nothing changed).
    static State Repair(const std::string& folder);

    // Appends an entry. A damaged file is repaired first.
    static Result AppendIndexEntry(const std::string& folder, const std::string& name, const std::string& guid);
    // Sets "MacroName" of element index.
    static Result RenameIndexEntry(const std::string& folder, int index, const std::string& name);
    // Removes element index; later elements move down.
    static Result RemoveIndexEntry(const std::string& folder, int index);
};

}  // namespace p905
