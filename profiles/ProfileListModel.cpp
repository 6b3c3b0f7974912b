/*
 * Manages the device's profile set on disk: the list file under the user folder, one JSON file per
 * profile named by its identifier, and the combo that shows the names. Each public operation
 * clears lastError_, re-reads the list through ReadList, changes the combo and the list by the
 * same index, writes the list back through WriteList, and then writes or removes profile files.
 * Write and Note keep only the first failure of an operation. listWritable_ is decided on each
 * read and blocks list writes while the file could not be read. StartingList and RebuiltList
 * decide the list at start, and FirstStart creates "Profile1" when none exists.
 */
#include "profiles/ProfileListModel.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <unistd.h>

#include "platform/DebugOutput.h"
#include "platform/Folders.h"
#include "platform/Text.h"
#include "profiles/DamagedFile.h"
#include "profiles/JsonAccess.h"
#include "profiles/JsonDocument.h"
#include "profiles/ProfileIdentifier.h"
#include "profiles/ProfileNames.h"

namespace p905 {
namespace {

using A = JsonAccess;

// Codes follow on from 200: kRemoveFailed is 201 and kListUnreadable is 202.
enum ProfileListError { kNoFile = 200, kRemoveFailed, kListUnreadable };

// The list entry of an ordinary profile: link flag 0 and an empty "profilelinkmame".
Json::Value NewListEntry(const std::string& name, const std::string& identifier) {
    Json::Value entry(Json::objectValue);
    entry["profilename"] = name;
    entry["profileUUID"] = identifier;
    entry["profileislink"] = 0;
    entry["profilelinkmame"] = "";
    return entry;
}

// A profile document under its new name and identifier.
void Rename(Json::Value& document, const std::string& name, const std::string& identifier) {
    A::AsObject(document);
    document["profilename"] = name;
    document["profileUUID"] = identifier;
}

// An empty name also counts as blank, because find_first_not_of then returns npos.
bool IsBlank(const std::string& name) {
    return name.find_first_not_of(" \t\r\n\v\f") == std::string::npos;
}

// A document that holds a list of profiles, possibly an empty one.
bool IsList(const Json::Value& document) {
    // An object whose "profilelist" is an empty array still counts as a list, so callers decide
    // what an empty list means.
    return document.isObject() && A::Member(document, "profilelist").isArray();
}

// Only files ending in this exact, case-sensitive extension are taken as profiles when the list is
// rebuilt.
constexpr const char* kProfileExtension = ".Json";

}  // namespace

// "/a/b" becomes "/a/b/". An empty folder stays empty, so ListPath is then just the bare file
// name.
void ProfileListModel::SetFolders(const std::string& userFolder, const std::string& defaultProfilePath) {
    userFolder_ = userFolder;
    if (!userFolder_.empty() && userFolder_.back() != '/') userFolder_ += '/';
    defaultProfilePath_ = defaultProfilePath;
}

std::string ProfileListModel::ProfilePath(const std::string& identifier) const {
    // An empty result tells Write to record kNoFile instead of writing outside the user folder.
    if (!ProfileIdentifier::IsSafeFileName(identifier)) return std::string();
    return userFolder_ + identifier + ".Json";
}

// Empty while currentUuid_ is empty, because IsSafeFileName rejects an empty identifier.
std::string ProfileListModel::GetCurrentProfilePath() const { return ProfilePath(currentUuid_); }

void ProfileListModel::Note(const Result& result) {
    // Keeps only the first failure, so a later success or failure never hides it.
    if (!result.ok() && lastError_.ok()) lastError_ = result;
}

void ProfileListModel::Write(const std::string& path, const Json::Value& document) {
    if (path.empty()) {
        Note(Result::Fail(kNoFile, "a profile without a usable identifier"));
        return;
    }
    Note(JsonDocument::SaveJsonDocument(path, document));
}

// On success the file's list also becomes profileList_, the fallback for later failed reads.
Json::Value ProfileListModel::ReadList() {
    JsonDocument::Loaded loaded = JsonDocument::ReadJsonDocument(ListPath());
    if (loaded.ok() && IsList(loaded.value)) {
        listWritable_ = true;
        profileList_ = loaded.value;
        return profileList_;
    }
    // The file is gone, damaged or unreadable: carry on with the copy last
    // read rather than writing back a list without the user's profiles.
    if (loaded.status == JsonDocument::Status::kMissing) listWritable_ = true;
    else if (loaded.status == JsonDocument::Status::kUnreadable) listWritable_ = false;
    else listWritable_ = KeepDamagedList();
    // Makes sure the fallback is an object with a "profilelist" array, so callers can index and
    // append without checking.
    if (!profileList_.isObject()) profileList_ = Json::Value(Json::objectValue);
    A::AsArray(profileList_["profilelist"]);
    return profileList_;
}

bool ProfileListModel::KeepDamagedList() {
    // An empty path from MoveAside means the damaged file was not moved, so it must not be written
    // over.
    if (DamagedFile::MoveAside(ListPath()).empty()) return false;
    notice_ = ProfileNames::kListRebuiltMessage;
    return true;
}

void ProfileListModel::WriteList(const Json::Value& list) {
    // profileList_ follows the change even when the file stays untouched, so later ReadList
    // fallbacks see the edit.
    profileList_ = list;
    if (!listWritable_) {
        Note(Result::Fail(kListUnreadable, ListPath() + " could not be read; not written over"));
        return;
    }
    Write(ListPath(), list);
}

// Cases: a missing file gives a first start; an unreadable one gives a list rebuilt in memory
// only; a valid non-empty list is used as read; a damaged one is moved aside and rebuilt from the
// folder.
Json::Value ProfileListModel::StartingList() {
    JsonDocument::Loaded loaded = JsonDocument::ReadJsonDocument(ListPath());
    listWritable_ = loaded.status != JsonDocument::Status::kUnreadable;
    if (loaded.status == JsonDocument::Status::kMissing) return FirstStart();
    if (!listWritable_) {
        // Work on the profiles that can be found; the file stays as it is.
        notice_ = ProfileNames::kListUnreadableMessage;
        return RebuiltList();
    }
    if (loaded.ok() && IsList(loaded.value)) {
        // An empty stored list is treated as a first start, so the combo never starts empty.
        return loaded.value["profilelist"].empty() ? FirstStart() : loaded.value;
    }
    listWritable_ = KeepDamagedList();
    if (!listWritable_) notice_ = ProfileNames::kListUnreadableMessage;
    Json::Value list = RebuiltList();
    // A rebuild that finds no parsable profile file falls back to a first start, which still
    // writes only if the list is writable.
    if (list["profilelist"].empty()) return FirstStart();
    WriteList(list);
    return list;
}

Json::Value ProfileListModel::FirstStart() {
    Json::Value list(Json::objectValue);
    list["profilelist"] = Json::Value(Json::arrayValue);
    // The list is still empty here, so only the folder check in NewIdentifier can reject a time
    // stamp.
    const std::string identifier = NewIdentifier(list);
    list["profilelist"].append(NewListEntry("Profile1", identifier));
    list["profileselect"] = 0;
    // The list is written before the profile file, so GetLastError reports a list failure first.
    WriteList(list);
    Json::Value profile = JsonDocument::LoadJsonDocument(defaultProfilePath_);
    Rename(profile, "Profile1", identifier);
    Write(ProfilePath(identifier), profile);
    return list;
}

Json::Value ProfileListModel::RebuiltList() const {
    std::vector<std::string> identifiers;
    std::error_code error;
    // With the error_code overload a folder that cannot be opened yields no entries instead of
    // throwing, and the rebuilt list is then empty.
    for (const auto& file : std::filesystem::directory_iterator(userFolder_, error)) {
        const std::string name = file.path().filename().string();
        // The start of the extension, kept in range for short names. For "abc.Json" this is 8 - 5
        // = 3. For "a" it is 1 - 1 = 0, so the compare fails and the file is skipped.
        const size_t extension = name.size() - std::min(name.size(), std::strlen(kProfileExtension));
        if (name.compare(extension, std::string::npos, kProfileExtension) != 0) continue;
        const std::string identifier = name.substr(0, extension);
        if (ProfileIdentifier::IsSafeFileName(identifier)) identifiers.push_back(identifier);
    }
    // Identifiers are creation time stamps: their order is the order the
    // profiles were made in.
    std::sort(identifiers.begin(), identifiers.end());
    Json::Value list(Json::objectValue);
    list["profilelist"] = Json::Value(Json::arrayValue);
    list["profileselect"] = 0;
    for (const std::string& identifier : identifiers) {
        // A file that does not parse is left where it is, out of the list.
        const JsonDocument::Loaded profile = JsonDocument::ReadJsonDocument(ProfilePath(identifier));
        if (!profile.ok() || !profile.value.isObject()) continue;
        const std::string name = A::StringMember(profile.value, "profilename");
        // A profile without a stored name is shown under its identifier.
        list["profilelist"].append(NewListEntry(name.empty() ? identifier : name, identifier));
    }
    return list;
}

std::string ProfileListModel::TakeNotice() {
    std::string notice;
    // Swapping leaves notice_ empty, so each notice is returned once.
    notice.swap(notice_);
    return notice;
}

std::string ProfileListModel::UuidAt(const Json::Value& list, int index) const {
    return A::StringMember(A::Element(A::Member(list, "profilelist"), index), "profileUUID");
}

std::string ProfileListModel::NewIdentifier(const Json::Value& list) const {
    const Json::Value& entries = A::Member(list, "profilelist");
    // A time stamp counts as taken if any list entry uses it or a file of that name already
    // exists. The file check covers profile files kept out of the list, such as ones that did not
    // parse.
    return ProfileIdentifier::MakeUnique([&](const std::string& identifier) {
        if (entries.isArray()) {
            for (const Json::Value& entry : entries) {
                if (A::StringMember(entry, "profileUUID") == identifier) return true;
            }
        }
        return Folders::FileExists(ProfilePath(identifier));
    });
}

bool ProfileListModel::NameTaken(const std::string& name, int except) const {
    // Compares against the combo texts, not the list file, ignoring case. except skips the entry
    // being renamed so it does not clash with itself.
    const int count = selector_->GetEntryCount();
    for (int i = 0; i < count; ++i) {
        if (i != except && Text::EqualsIgnoreCase(selector_->GetEntryText(i), name)) return true;
    }
    return false;
}

// The limit counts combo entries: with 50 entries no profile is added.
bool ProfileListModel::LimitReached() const { return selector_->GetEntryCount() >= kMaxProfiles; }

void ProfileListModel::LoadProfileList() {
    if (selector_ == nullptr) return;
    // Clears the previous operation's failure before the start-up reads and writes.
    lastError_ = Result::Ok();
    const Json::Value list = StartingList();
    profileList_ = list;

    selector_->RemoveAll();
    for (const Json::Value& entry : list["profilelist"]) selector_->AddEntry(A::StringMember(entry, "profilename"));

    // A stored selection that names no profile selects the first one.
    int64_t selected = A::IntMember(list, "profileselect");
    // A stored selection of 7 with three entries selects entry 0.
    if (selected < 0 || selected >= selector_->GetEntryCount()) selected = 0;
    DoSelect(static_cast<int>(selected), false);
}

void ProfileListModel::SelectProfile(int index, bool notify) {
    if (selector_ == nullptr) return;
    lastError_ = Result::Ok();
    DoSelect(index, notify);
}

void ProfileListModel::DoSelect(int index, bool notify) {
    // An index outside the combo changes nothing, including currentUuid_ and the stored selection.
    if (index < 0 || index >= selector_->GetEntryCount()) return;
    selector_->SelectEntry(index, notify);
    selector_->SetNameEditText(selector_->GetEntryText(index));
    Json::Value list = ReadList();
    list["profileselect"] = index;
    const std::string identifier = UuidAt(list, index);
    // An identifier that is not a plain file name leaves no current profile rather than one that
    // names a path.
    currentUuid_ = ProfileIdentifier::IsSafeFileName(identifier) ? identifier : std::string();
    WriteList(list);
}

int ProfileListModel::GetSelectedIndex() const { return selector_ != nullptr ? selector_->GetSelectedEntry() : -1; }

int ProfileListModel::GetProfileCount() {
    // Kept apart from profileList_ so that GetProfilePathAt indexes exactly the list this call
    // counted.
    scratchList_ = JsonDocument::LoadJsonDocument(ListPath());
    const Json::Value& entries = A::Member(scratchList_, "profilelist");
    return entries.isArray() ? static_cast<int>(entries.size()) : 0;
}

std::string ProfileListModel::GetProfilePathAt(int index) const { return ProfilePath(UuidAt(scratchList_, index)); }

std::string ProfileListModel::AddProfileEntry(const std::string& name, bool storeSelection) {
    selector_->AddEntry(name);
    // The new combo entry's position is the list position the new entry takes below, keeping combo
    // and list aligned.
    const int index = selector_->GetEntryCount() - 1;
    Json::Value list = ReadList();
    const std::string identifier = NewIdentifier(list);
    *A::ElementRef(list["profilelist"], index) = NewListEntry(name, identifier);
    if (storeSelection) list["profileselect"] = index;
    WriteList(list);
    return identifier;
}

bool ProfileListModel::NewProfile() {
    if (selector_ == nullptr) return false;
    lastError_ = Result::Ok();
    // true reports the limit; false covers both success and no selector.
    if (LimitReached()) return true;
    int n = 1;
    std::string name = "Profile1";
    while (NameTaken(name)) name = Text::Format("profile%d", ++n);
    const std::string identifier = AddProfileEntry(name, true);
    Json::Value profile = JsonDocument::LoadJsonDocument(defaultProfilePath_);
    Rename(profile, name, identifier);
    Write(ProfilePath(identifier), profile);
    return false;
}

bool ProfileListModel::CopyProfile() {
    if (selector_ == nullptr) return false;
    lastError_ = Result::Ok();
    if (LimitReached()) return true;
    const int selected = selector_->GetSelectedEntry();
    if (selected < 0 || selected >= selector_->GetEntryCount()) return false;
    std::string name = selector_->GetEntryText(selected) + " copy";
    while (NameTaken(name)) name += " copy";
    // The source is looked up by the selected index before the new entry is added and the list
    // rewritten.
    const std::string sourcePath = ProfilePath(UuidAt(ReadList(), selected));
    const std::string identifier = AddProfileEntry(name, false);
    // Without a usable source file the copy starts from a null document, so it holds only what
    // Rename sets.
    Json::Value profile = sourcePath.empty() ? Json::Value() : JsonDocument::LoadJsonDocument(sourcePath);
    Rename(profile, name, identifier);
    Write(ProfilePath(identifier), profile);
    return false;
}

bool ProfileListModel::IsImportable(const std::string& sourcePath) {
    const Json::Value document = JsonDocument::LoadJsonDocument(sourcePath);
    // The same test ImportProfile applies, so a caller can check a file before offering it.
    return document.isObject() && document.isMember("profilename") && document.isMember("profileUUID");
}

bool ProfileListModel::ImportProfile(const std::string& sourcePath) {
    if (selector_ == nullptr) return false;
    lastError_ = Result::Ok();
    if (LimitReached()) return true;
    // Whatever the file says, the new profile gets our own identifier; only
    // the device content is taken over.
    Json::Value source = JsonDocument::LoadJsonDocument(sourcePath);
    if (!source.isObject() || !source.isMember("profilename") || !source.isMember("profileUUID")) return false;
    // The file name without its folder and extension becomes the profile name.
    std::string name = Folders::FileStem(sourcePath);
    if (name.empty()) name = "Profile";
    // Suffixes pile up: "Foo" gives "Foo(1)", then "Foo(1)(2)" if that is also taken.
    for (int n = 1; NameTaken(name); ++n) name += Text::Format("(%d)", n);
    const std::string identifier = AddProfileEntry(name, false);
    Rename(source, name, identifier);
    Write(ProfilePath(identifier), source);
    return false;
}

Result ProfileListModel::ExportProfile(const std::string& destinationPath) {
    if (selector_ == nullptr) return Result::Fail(kNoFile, "no profile selector");
    lastError_ = Result::Ok();
    const std::string path = ProfilePath(UuidAt(ReadList(), selector_->GetSelectedEntry()));
    const Json::Value document = path.empty() ? Json::Value() : JsonDocument::LoadJsonDocument(path);
    // Assigned directly rather than through Note, so the export's own result is what GetLastError
    // reports.
    lastError_ = JsonDocument::SaveJsonDocument(destinationPath, document);
    return lastError_;
}

void ProfileListModel::ResetProfile() {
    if (selector_ == nullptr) return;
    lastError_ = Result::Ok();
    const int selected = selector_->GetSelectedEntry();
    const Json::Value list = ReadList();
    const Json::Value& entry = A::Element(A::Member(list, "profilelist"), selected);
    // A selection with no list entry (none selected, or the list shorter than the combo) resets
    // nothing.
    if (!entry.isObject()) return;
    const std::string identifier = A::StringMember(entry, "profileUUID");
    const std::string path = ProfilePath(identifier);
    if (path.empty()) return;

    // The default profile keeps the entry's name and identifier, so the list entry still matches
    // the file.
    Json::Value profile = JsonDocument::LoadJsonDocument(defaultProfilePath_);
    Rename(profile, A::StringMember(entry, "profilename"), identifier);
    if (deviceKind_ == ProfileNames::kKindWithUserCurves) {
        // The headset's own equaliser curves are the user's work, not settings.
        const Json::Value current = JsonDocument::LoadJsonDocument(path);
        // The curves are read from the first "Device" element of the current file and put into the
        // first "Device" element of the reset profile. Keys the current file lacks are left as the
        // default has them.
        const Json::Value& currentEntry = A::Element(A::Member(current, "Device"), 0);
        for (const char* key : {"CustomEQNameInfo", "CustomEQHzValueInfo"}) {
            const Json::Value& curves = A::Member(currentEntry, key);
            if (curves.isNull()) continue;
            Json::Value& target = A::AsObject(*A::ElementRef(A::MemberRef(profile, "Device"), 0));
            target[key] = curves;
        }
    }
    Write(path, profile);
}

void ProfileListModel::DeleteProfile() {
    if (selector_ == nullptr) return;
    lastError_ = Result::Ok();
    const int count = selector_->GetEntryCount();
    const int selected = selector_->GetSelectedEntry();
    // At least one profile always remains; deleting the only one does nothing.
    if (selected < 0 || selected >= count || count <= 1) return;
    // Deleting entry 2 selects entry 1. Deleting entry 0 selects 0, which is then the profile that
    // followed it.
    const int newSelection = selected == 0 ? 0 : selected - 1;

    Json::Value list = ReadList();
    Json::Value& entries = list["profilelist"];
    // When the list is shorter than the combo no file is touched, but the combo entry is still
    // removed below.
    if (selected < static_cast<int>(entries.size())) {
        const std::string identifier = UuidAt(list, selected);
        Json::Value removed;
        entries.removeIndex(static_cast<Json::ArrayIndex>(selected), &removed);
        // Lists written before identifiers were made unique may hold two
        // profiles with one file: the file goes only with its last profile.
        bool shared = false;
        for (const Json::Value& entry : entries) shared = shared || A::StringMember(entry, "profileUUID") == identifier;
        const std::string path = ProfilePath(identifier);
        // A file that is already gone (ENOENT) is not a failure; any other unlink error is
        // recorded with its system message.
        if (!shared && !path.empty() && ::unlink(path.c_str()) != 0 && errno != ENOENT) {
            Note(Result::Fail(kRemoveFailed, "cannot remove " + path + ": " + std::strerror(errno)));
        }
    }
    list["profileselect"] = newSelection;
    WriteList(list);
    // The combo entry goes only after the list is written, so both again hold the same profiles in
    // the same order.
    selector_->RemoveEntry(selected);
    // The combo follows the stored selection; the device page reloads the
    // profile that GetCurrentUUID now names.
    DoSelect(newSelection, false);
}

int ProfileListModel::RenameProfile(const std::string& name) {
    // The no-selector and no-selection checks come before the blank check, so RequestRename can
    // tell them apart.
    if (selector_ == nullptr) return kRenameNothing;
    const int selected = selector_->GetSelectedEntry();
    if (selected < 0 || selected >= selector_->GetEntryCount()) return kRenameNothing;
    if (IsBlank(name)) return kRenameBlank;
    // Cleared only once a rename will be attempted, so a refused name leaves the previous failure
    // visible.
    lastError_ = Result::Ok();
    if (NameTaken(name, selected)) return kRenameClash;

    selector_->SetEntryText(selected, name);
    selector_->SetNameEditText(name);
    Json::Value list = ReadList();
    // A list shorter than the combo leaves the list as it was, but the profile file below is still
    // renamed.
    if (selected < static_cast<int>(list["profilelist"].size())) {
        A::MemberRef(list["profilelist"][static_cast<Json::ArrayIndex>(selected)], "profilename") = name;
        WriteList(list);
    }
    const std::string path = ProfilePath(UuidAt(list, selected));
    if (!path.empty()) {
        Json::Value profile = JsonDocument::LoadJsonDocument(path);
        A::AsObject(profile)["profilename"] = name;
        Write(path, profile);
    }
    return kRenamed;
}

// "Ab" counts 2, "é" counts 2, and an emoji (one surrogate pair) counts 2. The 16-byte limit thus
// allows 16 ASCII characters or 8 others.
size_t ProfileListModel::DoubleByteLength(const std::string& utf8) {
    const std::u16string text = Text::ToUtf16(utf8);
    size_t bytes = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        // A surrogate pair is one character.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size()) ++i;
        bytes += unit < 0x80 ? 1 : 2;
    }
    return bytes;
}

std::string ProfileListModel::CheckProfileName(const std::string& name) {
    if (DoubleByteLength(name) > static_cast<size_t>(kMaxNameBytes)) return ProfileNames::kNameTooLongMessage;
    if (name.find_first_of("<>:\" /\\|?#%&*=") != std::string::npos) return ProfileNames::kNameCharacterMessage;
    return std::string();
}

std::string ProfileListModel::RequestRename(const std::string& name) {
    // Nothing to rename: no message either (a clash would be a false report).
    if (name.empty() || GetSelectedIndex() < 0) return std::string();
    std::string message = CheckProfileName(name);
    if (!message.empty()) return message;
    // kRenameNothing and kRenamed both map to no message.
    switch (RenameProfile(name)) {
        case kRenameClash: return ProfileNames::kNameTakenMessage;
        case kRenameBlank: return ProfileNames::kNameBlankMessage;
        default: return std::string();
    }
}

}  // namespace p905
