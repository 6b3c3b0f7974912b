// The macros of one device page, without any user interface: the index
// "macro.config" and one action file "<Guid>.mac" per macro in the page's user
// folder, with the operations the macro editor runs on them (create, rename,
// delete, import, export, load and store the events). The index file is the
// authority: every change reads it, writes it atomically and reads it back.
#pragma once

#include <string>
#include <vector>

#include "macros/MacroEvent.h"
#include "macros/MacroIndex.h"
#include "platform/Result.h"

namespace p905 {

class CBasicProfiledata;

enum class MacroStatus {
    kDone,
    kLimitReached,  // creating or importing a 51st macro
    kNameBlank,     // empty after trimming white space
    kNameTaken,     // another macro (or the same one) has the name, ignoring case
    kNameUnfit,     // not UTF-8, or holds a control character
    kNoMacro,       // no macro at that index
    kNoGuid,        // the macro's Guid is empty or not a plain file name
    kNotStored,     // export of a macro whose action file was never written
    kFileRefused,   // the file to import cannot be used
    kWriteFailed,   // a file could not be written or removed; see message
};

struct MacroOutcome {
    MacroStatus status = MacroStatus::kDone;
    int index = -1;       // the macro made or changed
    std::string name;     // its name
    size_t dropped = 0;   // StoreEvents: events past the 60th that were removed
    std::string message;  // why, for diagnostics
    bool ok() const { return status == MacroStatus::kDone; }
};

class MacroStore {
public:
    static constexpr int kMaxMacros = 50;
    static constexpr const char* kActionExtension = ".mac";

    // The page's user folder; a '/' is added when missing.
    void SetFolder(const std::string& folder);
    const std::string& GetFolder() const { return folder_; }

    // Reads the index, first repairing a damaged one (kept aside, rebuilt from
    // the action files). Returns what was found: kRead, kMissing (no macros
    // yet), kDamaged (rebuilt) or kUnreadable (no change is possible).
    MacroIndex::State Load();
    const std::vector<MacroIndexEntry>& Entries() const { return entries_; }
    std::vector<std::string> Names() const;
    int Count() const { return static_cast<int>(entries_.size()); }
    // folder + Guid + ".mac"; empty when there is no such macro or its Guid is
    // not a plain file name.
    std::string ActionFilePath(int index) const;

    // A new macro named macro_<first free number> with a fresh Guid. No action
    // file is written until its events are first stored.
    MacroOutcome CreateMacro();
    MacroOutcome RenameMacro(int index, const std::string& name);
    // Removes the index entry, then the action file (unless another entry
    // names the same file). With a profile object, key assignments of every
    // profile are renumbered first (MacroReferences::RenumberInProfiles); a
    // profile that could not be written makes the outcome kWriteFailed, but
    // the macro is deleted all the same. Entries() is the index afterwards.
    MacroOutcome DeleteMacro(int index, CBasicProfiledata* profile = nullptr,
                             const std::vector<std::string>& otherProfiles = {});
    // A copy of the file as a new macro named after it. The file must be a
    // regular file of at most 1 MiB holding a JSON object.
    MacroOutcome ImportMacro(const std::string& sourcePath);
    // A copy of the macro's action file at the destination; nothing is written
    // for a macro that was never stored.
    MacroOutcome ExportMacro(int index, const std::string& destinationPath);

    std::vector<MacroEvent> LoadEvents(int index) const;
    // Writes the action file from the events; at most 60 are kept.
    MacroOutcome StoreEvents(int index, std::vector<MacroEvent>& events);

private:
    bool GuidTaken(const std::string& guid) const;
    std::string NewGuid() const;
    // True when the index file still holds entry index as the list shows it;
    // otherwise the list is re-read (the file was changed by someone else).
    bool StillAt(int index);
    // kDone when entry index may be changed: the index file reads and still
    // holds it where the list shows it.
    MacroOutcome CheckChangeable(int index);
    bool GuidListed(const std::string& guid) const;
    // Re-reads the index after a change; the outcome of the change.
    MacroOutcome Reload(const Result& change, int index, const std::string& name);

    std::string folder_;
    std::vector<MacroIndexEntry> entries_;
};

}  // namespace p905
