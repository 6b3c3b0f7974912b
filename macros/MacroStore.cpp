/*
 * Keeps the macro list of one folder in memory and carries out create, rename, delete, import,
 * export and event storage against MacroIndex and the action files. Changes by position first pass
 * CheckChangeable, which confirms the file still holds the same entry there and reloads the list
 * when it does not. After each index change, Reload rereads the file so the list matches the disk.
 * SetFolder must come before Load, and Load repairs a damaged index before reading it.
 */
#include "macros/MacroStore.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "macros/MacroDocument.h"
#include "macros/MacroGuid.h"
#include "macros/MacroNames.h"
#include "macros/MacroReferences.h"
#include "platform/FileReader.h"
#include "platform/Folders.h"
#include "profiles/JsonDocument.h"

namespace p905 {
namespace {

MacroOutcome Failed(MacroStatus status, std::string message, int index = -1) {
    MacroOutcome outcome;
    outcome.status = status;
    outcome.index = index;
    outcome.message = std::move(message);
    return outcome;
}

}  // namespace

void MacroStore::SetFolder(const std::string& folder) {
    folder_ = folder;
    // Paths are built by concatenation, so the folder must end in '/'. An empty folder stays
    // empty.
    if (!folder_.empty() && folder_.back() != '/') folder_ += '/';
    // Nothing of the previous folder stays listed before Load.
    entries_.clear();
}

MacroIndex::State MacroStore::Load() {
    // A damaged index is rebuilt first. The returned state tells the caller what was found.
    const MacroIndex::State state = MacroIndex::Repair(folder_);
    entries_ = MacroIndex::LoadMacroIndex(folder_);
    return state;
}

std::vector<std::string> MacroStore::Names() const {
    std::vector<std::string> names;
    names.reserve(entries_.size());
    for (const MacroIndexEntry& entry : entries_) names.push_back(entry.name);
    return names;
}

std::string MacroStore::ActionFilePath(int index) const {
    // An empty path means no usable file, and callers test for it.
    if (index < 0 || index >= Count()) return std::string();
    const std::string& guid = entries_[static_cast<size_t>(index)].guid;
    // A Guid read from the index becomes a file name only when it is plain.
    if (!MacroGuid::IsPlain(guid)) return std::string();
    return folder_ + guid + kActionExtension;
}

bool MacroStore::GuidListed(const std::string& guid) const {
    for (const MacroIndexEntry& entry : entries_) {
        if (entry.guid == guid) return true;
    }
    return false;
}

bool MacroStore::GuidTaken(const std::string& guid) const {
    // A Guid with an unlisted file on disk also counts as taken, so a new macro never writes over
    // it.
    return GuidListed(guid) || Folders::FileExists(folder_ + guid + kActionExtension);
}

MacroOutcome MacroStore::CheckChangeable(int index) {
    // An unreadable index is refused before the list is compared.
    if (MacroIndex::Probe(folder_) == MacroIndex::State::kUnreadable) {
        return Failed(MacroStatus::kWriteFailed, MacroIndex::IndexPath(folder_) + " cannot be read", index);
    }
    if (!StillAt(index)) return Failed(MacroStatus::kNoMacro, "the index file changed; the list is read again", index);
    return MacroOutcome{};
}

bool MacroStore::StillAt(int index) {
    const std::vector<MacroIndexEntry> onDisk = MacroIndex::LoadMacroIndex(folder_);
    const auto at = static_cast<size_t>(index);
    // Both Guid and name must match. Example: if entry 0 was removed elsewhere, disk position 0
    // holds the former entry 1, so the check fails and the list is reloaded.
    if (at < onDisk.size() && onDisk[at].guid == entries_[at].guid && onDisk[at].name == entries_[at].name) {
        return true;
    }
    Load();
    return false;
}

std::string MacroStore::NewGuid() const {
    return MacroGuid::MakeMacroGuid([this](const std::string& guid) { return GuidTaken(guid); });
}

MacroOutcome MacroStore::Reload(const Result& change, int index, const std::string& name) {
    // Whatever happened, the list shows what the file holds now.
    entries_ = MacroIndex::LoadMacroIndex(folder_);
    if (!change.ok()) return Failed(MacroStatus::kWriteFailed, change.message, index);
    MacroOutcome outcome;
    outcome.index = index;
    outcome.name = name;
    return outcome;
}

MacroOutcome MacroStore::CreateMacro() {
    // The count is checked against the in-memory list.
    if (Count() >= kMaxMacros) return Failed(MacroStatus::kLimitReached, "50 macros exist");
    const std::string name = MacroNames::NewMacroName(Names());
    const std::string guid = NewGuid();
    const Result appended = MacroIndex::AppendIndexEntry(folder_, name, guid);
    // A repaired index may have brought macros back: the new one is the last.
    MacroOutcome outcome = Reload(appended, -1, name);
    // The new entry's position is only known after the reload.
    if (outcome.ok()) outcome.index = Count() - 1;
    return outcome;
}

MacroOutcome MacroStore::RenameMacro(int index, const std::string& name) {
    if (index < 0 || index >= Count()) return Failed(MacroStatus::kNoMacro, "no macro to rename", index);
    if (MacroNames::IsBlank(name)) return Failed(MacroStatus::kNameBlank, "blank name", index);
    if (MacroNames::IsUnfit(name)) return Failed(MacroStatus::kNameUnfit, "name with control characters", index);
    // Name checks use the in-memory names before the disk is consulted.
    if (MacroNames::IsTaken(name, Names())) return Failed(MacroStatus::kNameTaken, "name taken", index);
    if (MacroOutcome refused = CheckChangeable(index); !refused.ok()) return refused;
    return Reload(MacroIndex::RenameIndexEntry(folder_, index, name), index, name);
}

MacroOutcome MacroStore::DeleteMacro(int index, CBasicProfiledata* profile,
                                     const std::vector<std::string>& otherProfiles) {
    if (index < 0 || index >= Count()) return Failed(MacroStatus::kNoMacro, "no macro to delete", index);
    // Renumbering must match the macro the user saw at that place.
    if (MacroOutcome refused = CheckChangeable(index); !refused.ok()) return refused;
    // Copied because Reload replaces entries_.
    const MacroIndexEntry entry = entries_[static_cast<size_t>(index)];
    // Taken before the entry is removed, because the position no longer names it afterwards.
    const std::string path = ActionFilePath(index);
    std::string problem;
    // Profiles are renumbered before the entry is removed. A failed profile write does not stop
    // the removal but is reported at the end.
    if (profile != nullptr) problem = MacroReferences::RenumberInProfiles(*profile, otherProfiles, index).result.message;
    MacroOutcome outcome = Reload(MacroIndex::RemoveIndexEntry(folder_, index), index, entry.name);
    if (!outcome.ok()) return outcome;
    // Indexes written before Guids were unique may share one file: it goes
    // with the last entry that names it.
    if (!path.empty() && !GuidListed(entry.guid) && ::unlink(path.c_str()) != 0 && errno != ENOENT) {
        problem = "cannot remove " + path + ": " + std::strerror(errno);
    }
    // The entry is already gone from the index even when a problem is reported.
    if (!problem.empty()) return Failed(MacroStatus::kWriteFailed, problem, index);
    return outcome;
}

MacroOutcome MacroStore::ImportMacro(const std::string& sourcePath) {
    if (Count() >= kMaxMacros) return Failed(MacroStatus::kLimitReached, "50 macros exist");
    const FileReader::Outcome file = FileReader::Read(sourcePath, MacroDocument::kMaxFileBytes);
    if (!file.ok()) {
        return Failed(MacroStatus::kFileRefused, FileReader::Describe(file, sourcePath, MacroDocument::kMaxFileBytes));
    }
    // Only a JSON object is accepted, before anything is copied.
    if (!JsonDocument::ParseText(file.bytes).isObject()) {
        return Failed(MacroStatus::kFileRefused, sourcePath + " is not a macro file");
    }
    const std::string name = MacroNames::ImportedName(sourcePath, Names());
    const std::string guid = NewGuid();
    const std::string target = folder_ + guid + kActionExtension;
    if (Result copied = MacroDocument::CopyMacroFile(sourcePath, target); !copied.ok()) {
        return Failed(MacroStatus::kWriteFailed, copied.message);
    }
    const Result appended = MacroIndex::AppendIndexEntry(folder_, name, guid);
    // A copy left without an index entry is removed again. The result of that removal is not
    // checked.
    if (!appended.ok()) ::unlink(target.c_str());
    MacroOutcome outcome = Reload(appended, -1, name);
    if (outcome.ok()) outcome.index = Count() - 1;
    return outcome;
}

MacroOutcome MacroStore::ExportMacro(int index, const std::string& destinationPath) {
    if (index < 0 || index >= Count()) return Failed(MacroStatus::kNoMacro, "no macro to export", index);
    const std::string path = ActionFilePath(index);
    if (path.empty()) return Failed(MacroStatus::kNoGuid, "the macro has no usable Guid", index);
    // A listed macro whose file was never written cannot be exported.
    if (!Folders::FileExists(path)) return Failed(MacroStatus::kNotStored, "the macro was never stored", index);
    if (Result copied = MacroDocument::CopyMacroFile(path, destinationPath); !copied.ok()) {
        return Failed(MacroStatus::kWriteFailed, copied.message, index);
    }
    MacroOutcome outcome;
    outcome.index = index;
    outcome.name = entries_[static_cast<size_t>(index)].name;
    return outcome;
}

std::vector<MacroEvent> MacroStore::LoadEvents(int index) const {
    const std::string path = ActionFilePath(index);
    // A bad position or a non-plain Guid gives an empty event list.
    return path.empty() ? std::vector<MacroEvent>() : MacroDocument::LoadMacroDocument(path);
}

MacroOutcome MacroStore::StoreEvents(int index, std::vector<MacroEvent>& events) {
    if (index < 0 || index >= Count()) return Failed(MacroStatus::kNoMacro, "no macro to store", index);
    const std::string path = ActionFilePath(index);
    if (path.empty()) return Failed(MacroStatus::kNoGuid, "the macro has no usable Guid", index);
    const MacroIndexEntry& entry = entries_[static_cast<size_t>(index)];
    const MacroDocument::Stored stored = MacroDocument::StoreMacroDocument(path, entry.name, entry.guid, events);
    if (!stored.result.ok()) return Failed(MacroStatus::kWriteFailed, stored.result.message, index);
    MacroOutcome outcome;
    outcome.index = index;
    outcome.name = entry.name;
    // The dropped count reported by StoreMacroDocument is passed on to the caller.
    outcome.dropped = stored.dropped;
    return outcome;
}

}  // namespace p905
