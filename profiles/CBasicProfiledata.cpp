#include "profiles/CBasicProfiledata.h"

#include "platform/DebugOutput.h"
#include "profiles/DamagedFile.h"
#include "profiles/JsonAccess.h"

namespace p905 {
namespace {

using A = JsonAccess;

// Profile failure codes of our own (AtomicFile's codes pass through unchanged).
enum ProfileError { kBadDeviceIndex = 100, kFileUnreadable, kDamagedNotKept };

// "Device"[index] of a file document, or null.
const Json::Value& DeviceEntry(const Json::Value& file, int32_t index) {
    return A::Element(A::Member(file, "Device"), index);
}

// A device entry is usable only as an object; anything else counts as absent.
bool IsEntry(const Json::Value& entry) { return entry.isObject(); }

// A file whose content writing would lose: it does not parse, is not an
// object, or holds a "Device" member that is not an array.
bool IsDamagedFile(const JsonDocument::Loaded& loaded) {
    if (loaded.status == JsonDocument::Status::kMalformed) return true;
    if (loaded.status != JsonDocument::Status::kRead) return false;
    if (!loaded.value.isObject()) return true;
    const Json::Value& devices = A::Member(loaded.value, "Device");
    return !devices.isNull() && !devices.isArray();
}

// The same, or a device entry at the index that is there but not an object.
bool HasDamagedEntry(const JsonDocument::Loaded& loaded, int32_t index) {
    if (IsDamagedFile(loaded)) return true;
    const Json::Value& entry = DeviceEntry(loaded.value, index);
    return !entry.isNull() && !IsEntry(entry);
}

// The document a device entry may be written into: the file as read, or a new
// object once a damaged file has been kept aside. Fails when the file cannot
// be read or the damaged one cannot be kept.
Result WritableFile(JsonDocument::Loaded& loaded, const std::string& path, bool damaged) {
    if (loaded.status == JsonDocument::Status::kUnreadable) {
        return Result::Fail(kFileUnreadable, path + " cannot be read; not written over");
    }
    if (damaged && DamagedFile::MoveAside(path).empty()) {
        return Result::Fail(kDamagedNotKept, path + " could not be kept aside");
    }
    if (!loaded.value.isObject()) loaded.value = Json::Value(Json::objectValue);
    return Result::Ok();
}

// Sets "Device"[index] of a file document, making the file an object and
// "Device" an array first (padding with nulls).
bool PutDeviceEntry(Json::Value& file, int32_t index, const Json::Value& entry) {
    Json::Value* slot = A::ElementRef(A::MemberRef(file, "Device"), index);
    if (slot == nullptr) return false;
    *slot = entry;
    return true;
}

std::vector<KeyAssignmentRecord> ReadKeys(const Json::Value& document) {
    std::vector<KeyAssignmentRecord> keys;
    const Json::Value& list = A::Member(document, "KeyList");
    if (!list.isArray()) return keys;
    keys.reserve(list.size());
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        KeyAssignmentRecord key = RecordFields::Read<KeyAssignmentRecord>(list[i], kKeyAssignmentFields);
        key.keyIndex = static_cast<uint16_t>(i);
        key.defaultKeyIndex = static_cast<uint16_t>(i);
        keys.push_back(key);
    }
    return keys;
}

void WriteKeys(Json::Value& document, const std::vector<KeyAssignmentRecord>& keys) {
    if (keys.empty()) return;
    Json::Value& list = A::MemberRef(document, "KeyList");
    for (size_t i = 0; i < keys.size(); ++i) {
        Json::Value* element = A::ElementRef(list, static_cast<int64_t>(i));
        if (element == nullptr) return;
        RecordFields::Write(keys[i], kKeyAssignmentFields, *element);
    }
}

// A catalogue "Guid" names a file in the catalogue's own folder; anything that
// is not a plain file name is refused.
bool IsPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

Result CBasicProfiledata::Save() { return SaveDeviceEntry(profileDocument_, profilePath_); }

Result CBasicProfiledata::SaveDeviceEntry(const Json::Value& entry, const std::string& path) {
    if (deviceIndex_ < 0 || deviceIndex_ >= JsonAccess::kMaxElements) {
        return Result::Fail(kBadDeviceIndex, "no device entry for index " + std::to_string(deviceIndex_));
    }
    JsonDocument::Loaded file = JsonDocument::ReadJsonDocument(path);
    Result writable = WritableFile(file, path, IsDamagedFile(file));
    if (!writable.ok()) return writable;
    PutDeviceEntry(file.value, deviceIndex_, entry);
    return JsonDocument::SaveJsonDocument(path, file.value);
}

Result CBasicProfiledata::SaveOtherProfile(const std::string& path) {
    return SaveDeviceEntry(otherProfileDocument_, path);
}

Result CBasicProfiledata::WriteDocument(const Json::Value& value, const std::string& path) {
    return JsonDocument::SaveJsonDocument(path, value);
}

void CBasicProfiledata::SetProfilePath(const std::string& path) {
    if (!path.empty()) profilePath_ = path;
}

void CBasicProfiledata::SetDefaultProfilePath(const std::string& path) {
    if (!path.empty()) defaultProfilePath_ = path;
}

Json::Value CBasicProfiledata::LoadEntryInto(const std::string& path, Json::Value& target) {
    JsonDocument::Loaded file = JsonDocument::ReadJsonDocument(path);
    const Json::Value& entry = DeviceEntry(file.value, deviceIndex_);
    if (IsEntry(entry)) {
        target = entry;
        return target;
    }
    // No usable entry: take the default profile's and complete the file with it,
    // keeping whatever else the file holds ("profilename", "profileUUID", other
    // entries). A damaged file is kept aside first; an unreadable one is not
    // written over at all.
    const Json::Value defaults = JsonDocument::LoadJsonDocument(defaultProfilePath_);
    const Json::Value& defaultEntry = DeviceEntry(defaults, deviceIndex_);
    target = IsEntry(defaultEntry) ? defaultEntry : Json::Value();
    const Result writable = WritableFile(file, path, HasDamagedEntry(file, deviceIndex_));
    Result written = writable;
    if (writable.ok() && PutDeviceEntry(file.value, deviceIndex_, target)) {
        written = JsonDocument::SaveJsonDocument(path, file.value);
    }
    if (!written.ok()) DebugOutput::Write("LoadProfile: " + written.message + "\n");
    return target;
}

Json::Value CBasicProfiledata::LoadProfile(const std::string& path) { return LoadEntryInto(path, profileDocument_); }

Json::Value CBasicProfiledata::LoadOtherProfile(const std::string& path) {
    return LoadEntryInto(path, otherProfileDocument_);
}

LightInfoRecord CBasicProfiledata::GetLightInfo() {
    const Json::Value& info = A::Member(profileDocument_, "LightInfo");
    currentLightInfo_ = info.isNull() ? defaultLightInfo_ : RecordFields::Read<LightInfoRecord>(info, kLightInfoFields);
    return currentLightInfo_;
}

void CBasicProfiledata::SetLightInfo(const LightInfoRecord& record) {
    currentLightInfo_ = record;
    A::MemberRef(profileDocument_, "LightInfo") = RecordFields::ToObject(record, kLightInfoFields);
}

AudioLightRecord CBasicProfiledata::GetAudioLightInfo() {
    const Json::Value& info = A::Member(profileDocument_, "AudioLightInfo");
    AudioLightRecord record;
    if (!info.isNull()) {
        record = RecordFields::Read<AudioLightRecord>(info, kAudioLightFields);
        // The colour type is always the one the lighting panel works with.
        record.colorTypeFlags = 1;
    }
    audioLightInfo_ = record;
    return record;
}

void CBasicProfiledata::SetAudioLightInfo(const AudioLightRecord& record) {
    audioLightInfo_ = record;
    A::MemberRef(profileDocument_, "AudioLightInfo") = RecordFields::ToObject(record, kAudioLightFields);
}

std::vector<LightListEntry> CBasicProfiledata::GetLightList() {
    const Json::Value& list = A::Member(profileDocument_, "LightList");
    if (!list.isArray()) return lightList_;
    lightList_.assign(list.size(), LightListEntry{});
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        if (list[i].isNull()) continue;
        LightListEntry& entry = lightList_[i];
        RecordFields::Read(list[i], kLightListFields, entry);
        entry.present = 1;
    }
    return lightList_;
}

Json::Value CBasicProfiledata::LoadLightCatalogue(const std::string& path) {
    lightCatalogue_ = JsonDocument::LoadJsonDocument(path);
    return lightCatalogue_;
}

std::vector<EffectStep> CBasicProfiledata::GetEffectSteps() {
    std::vector<EffectStep> steps;
    if (!lightCatalogue_.isNull()) {
        const Json::Value& entries = A::Element(A::Member(lightCatalogue_, "LightInfo"), deviceIndex_);
        const std::string guid = A::StringMember(A::Element(entries, currentLightInfo_.selectItem), "Guid");
        if (IsPlainFileName(guid)) {
            // Effect files lie beside the catalogue that names them.
            const Json::Value effect = JsonDocument::LoadJsonDocument(FolderOf(cataloguePath_) + guid + ".light");
            const Json::Value& list = A::Member(effect, "LEDEffectList");
            const Json::ArrayIndex count = list.isArray() ? list.size() : 0;
            steps.reserve(count);
            for (Json::ArrayIndex i = 0; i < count; ++i) {
                steps.push_back(RecordFields::Read<EffectStep>(list[i], kEffectStepFields));
            }
        }
    }
    effectSteps_ = steps;
    return steps;
}

std::vector<KeyAssignmentRecord> CBasicProfiledata::GetKeyList() {
    keyList_ = ReadKeys(profileDocument_);
    return keyList_;
}

void CBasicProfiledata::SetKeyList(const std::vector<KeyAssignmentRecord>& keys) {
    keyList_ = keys;
    WriteKeys(profileDocument_, keys);
}

std::vector<KeyAssignmentRecord> CBasicProfiledata::GetOtherKeyList() {
    otherKeyList_ = ReadKeys(otherProfileDocument_);
    return otherKeyList_;
}

void CBasicProfiledata::SetOtherKeyList(const std::vector<KeyAssignmentRecord>& keys) {
    otherKeyList_ = keys;
    WriteKeys(otherProfileDocument_, keys);
}

}  // namespace p905
