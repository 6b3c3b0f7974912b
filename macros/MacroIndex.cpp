/*
 * Reads, rebuilds and rewrites the macro index file. Every write goes through Change, which reads
 * the file with ReadIndexFile. It starts from an empty object when the file is missing and refuses
 * when it is unreadable. For a damaged file it moves the file aside and rebuilds the index from
 * the action files before the edit runs on the "MacroInfo" array. The edit's boolean decides both
 * whether the file is written and which result comes back, and Repair relies on an edit that never
 * applies to write only the rebuild. LoadMacroIndex and Probe only read.
 */
#include "macros/MacroIndex.h"

#include <algorithm>
#include <filesystem>
#include <functional>

#include <json/value.h>

#include "macros/MacroGuid.h"
#include "macros/MacroNames.h"
#include "platform/FileReader.h"
#include "profiles/DamagedFile.h"
#include "profiles/JsonAccess.h"
#include "profiles/JsonDocument.h"

namespace p905 {
namespace {

using A = JsonAccess;

// Repair treats kNoSuchEntry as "the rebuilt index was written", so a failed write reported under
// the same code would be taken for a completed repair.
enum MacroIndexError { kUnreadableIndex = 300, kKeepAsideFailed, kNoSuchEntry };

constexpr const char* kInfo = "MacroInfo";
constexpr const char* kName = "MacroName";
constexpr const char* kGuid = "Guid";
constexpr const char* kActionExtension = ".mac";

struct IndexFile {
    MacroIndex::State state = MacroIndex::State::kMissing;
    Json::Value document;  // an object with a "MacroInfo" array when read
};

IndexFile ReadIndexFile(const std::string& path) {
    IndexFile file;
    // An oversized file counts as damaged, so it is moved aside and rebuilt. Any other read
    // failure counts as unreadable and is left untouched.
    const FileReader::Outcome outcome = FileReader::Read(path, MacroIndex::kMaxFileBytes);
    switch (outcome.status) {
        case FileReader::Status::kRead: break;
        case FileReader::Status::kMissing: file.state = MacroIndex::State::kMissing; return file;
        case FileReader::Status::kTooLarge: file.state = MacroIndex::State::kDamaged; return file;
        default: file.state = MacroIndex::State::kUnreadable; return file;
    }
    // Whatever ParseText gives for bad text, only an object passes the check below.
    file.document = JsonDocument::ParseText(outcome.bytes);
    const Json::Value& info = A::Member(file.document, kInfo);
    // An object without "MacroInfo" is an index with no macros yet.
    const bool usable = file.document.isObject() && (info.isNull() || info.isArray());
    file.state = usable ? MacroIndex::State::kRead : MacroIndex::State::kDamaged;
    // The document of a damaged file is dropped so no caller sees a half-usable value.
    if (!usable) file.document = Json::Value();
    return file;
}

Json::Value NewEntry(const std::string& name, const std::string& guid) {
    Json::Value entry(Json::objectValue);
    entry[kGuid] = guid;
    entry[kName] = name;
    return entry;
}

// The index the action files of the folder describe.
Json::Value RebuiltDocument(const std::string& folder) {
    // Only "<guid>.mac" files whose stem passes IsPlain are taken, so a stray file name never
    // builds a path. An iteration error leaves the list empty, and the rebuilt index then holds no
    // macros.
    std::vector<std::string> guids;
    std::error_code error;
    for (const auto& file : std::filesystem::directory_iterator(folder, error)) {
        const std::filesystem::path& path = file.path();
        if (path.extension() != kActionExtension) continue;
        const std::string guid = path.stem().string();
        if (MacroGuid::IsPlain(guid)) guids.push_back(guid);
    }
    // Guids are creation time stamps: their order is the order the macros were made in.
    std::sort(guids.begin(), guids.end());
    Json::Value document(Json::objectValue);
    Json::Value& info = document[kInfo] = Json::Value(Json::arrayValue);
    std::vector<std::string> names;
    for (const std::string& guid : guids) {
        // The folder must end in '/', since the path is built by plain concatenation.
        const FileReader::Outcome action = FileReader::Read(folder + guid + kActionExtension, MacroIndex::kMaxFileBytes);
        if (!action.ok()) continue;
        const Json::Value macro = JsonDocument::ParseText(action.bytes);
        if (!macro.isObject()) continue;
        std::string name = A::StringMember(macro, kName);
        // A macro with no usable name is listed under its Guid.
        if (MacroNames::IsBlank(name) || MacroNames::IsUnfit(name)) name = guid;
        // The suffix is appended to the name as it stands, ignoring case. Example: with "rec"
        // already listed, "REC" becomes "REC(2)", and if that is also taken, "REC(2)(3)".
        for (int n = 2; MacroNames::IsTaken(name, names); ++n) name += "(" + std::to_string(n) + ")";
        names.push_back(name);
        // Entries follow the sorted Guid order, so positions in the rebuilt index are creation
        // order.
        info.append(NewEntry(name, guid));
    }
    return document;
}

// Reads the index for a change, repairing a damaged one; the change edits the
// "MacroInfo" array and returns false when it does not apply. The file is
// written when the change applied or a repair replaced it.
Result Change(const std::string& folder, const std::function<bool(Json::Value& info)>& edit) {
    const std::string path = MacroIndex::IndexPath(folder);
    IndexFile file = ReadIndexFile(path);
    bool repaired = false;
    switch (file.state) {
        case MacroIndex::State::kRead: break;
        // A missing file is treated as an empty index, so an edit that applies creates the file.
        case MacroIndex::State::kMissing: file.document = Json::Value(Json::objectValue); break;
        case MacroIndex::State::kUnreadable:
            return Result::Fail(kUnreadableIndex, path + " cannot be read; not written over");
        case MacroIndex::State::kDamaged:
            // The damaged file is kept aside before anything is written, so its content is never
            // lost by the rebuild. An empty result from MoveAside means it could not be kept.
            if (DamagedFile::MoveAside(path).empty()) {
                return Result::Fail(kKeepAsideFailed, path + " is damaged and cannot be kept aside");
            }
            file.document = RebuiltDocument(folder);
            repaired = true;
            break;
    }
    const bool applied = edit(A::AsArray(A::MemberRef(file.document, kInfo)));
    // Nothing changed and nothing was repaired, so the file is not written.
    if (!applied && !repaired) return Result::Fail(kNoSuchEntry, "no macro at that index");
    Result written = JsonDocument::SaveJsonDocument(path, file.document);
    // When the edit applied, the write's own result is the answer. A failed write is returned in
    // every case.
    if (!written.ok() || applied) return written;
    // The rebuilt index is on disk but the edit found nothing. Example: renaming index 5 of a
    // damaged file whose rebuild has 3 entries.
    return Result::Fail(kNoSuchEntry, "no macro at that index in the rebuilt index");
}

bool InRange(const Json::Value& info, int index) {
    // Negative indexes and indexes at or past the end are rejected before info is touched.
    return index >= 0 && index < static_cast<int>(info.size());
}

}  // namespace

std::string MacroIndex::IndexPath(const std::string& folder) { return folder + kFileName; }

std::vector<MacroIndexEntry> MacroIndex::LoadMacroIndex(const std::string& folder) {
    const IndexFile file = ReadIndexFile(IndexPath(folder));
    std::vector<MacroIndexEntry> entries;
    // Missing, damaged and unreadable files all give an empty list, with no way to tell them apart
    // here.
    if (file.state != State::kRead) return entries;
    const Json::Value& info = A::Member(file.document, kInfo);
    // A readable index without "MacroInfo" has no macros.
    if (!info.isArray()) return entries;
    entries.reserve(info.size());
    for (const Json::Value& element : info) {
        entries.push_back({A::StringMember(element, kName), A::StringMember(element, kGuid)});
    }
    return entries;
}

// Reads and parses the whole file on every call.
MacroIndex::State MacroIndex::Probe(const std::string& folder) { return ReadIndexFile(IndexPath(folder)).state; }

MacroIndex::State MacroIndex::Repair(const std::string& folder) {
    const State state = Probe(folder);
    if (state != State::kDamaged) return state;
    // A change that applies nowhere writes the rebuilt index and nothing else;
    // it reports kNoSuchEntry once that is written.
    const Result repaired = Change(folder, [](Json::Value&) { return false; });
    // Any other failure is reported as unreadable. This covers a file that could not be kept
    // aside, a write that failed, or a file that became unreadable after the probe.
    return repaired.code == kNoSuchEntry ? State::kDamaged : State::kUnreadable;
}

Result MacroIndex::AppendIndexEntry(const std::string& folder, const std::string& name, const std::string& guid) {
    // The edit always applies, so a missing index is created and a damaged one gets the entry
    // after its rebuilt entries.
    return Change(folder, [&](Json::Value& info) {
        info.append(NewEntry(name, guid));
        return true;
    });
}

Result MacroIndex::RenameIndexEntry(const std::string& folder, int index, const std::string& name) {
    return Change(folder, [&](Json::Value& info) {
        // An index out of range leaves the array untouched and yields kNoSuchEntry.
        if (!InRange(info, index)) return false;
        A::MemberRef(info[static_cast<Json::ArrayIndex>(index)], kName) = name;
        return true;
    });
}

Result MacroIndex::RemoveIndexEntry(const std::string& folder, int index) {
    return Change(folder, [&](Json::Value& info) {
        if (!InRange(info, index)) return false;
        Json::Value removed;
        // removeIndex returns false for an index past the end. The removed element is not used.
        return info.removeIndex(static_cast<Json::ArrayIndex>(index), &removed);
    });
}

}  // namespace p905
