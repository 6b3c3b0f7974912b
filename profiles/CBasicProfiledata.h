// The profile object of a device page: the JSON document of the active profile
// (the page's element of the file's "Device" array), typed access to the
// settings groups every device kind shares, an other-profile document for
// editing an inactive profile, and the light catalogue with its effect files.
// Setters change the documents in memory only; Save writes the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <json/value.h>

#include "platform/Result.h"
#include "profiles/JsonDocument.h"
#include "profiles/ProfileRecords.h"

namespace p905 {

class CBasicProfiledata {
public:
    CBasicProfiledata() = default;
    virtual ~CBasicProfiledata() = default;
    CBasicProfiledata(const CBasicProfiledata&) = delete;
    CBasicProfiledata& operator=(const CBasicProfiledata&) = delete;

    // Writes the profile document into "Device"[device index] of the profile file.
    virtual Result Save();
    // Loads the file, sets its "Device"[device index] to the entry (padding the
    // array with nulls) and writes it back; the file's other members and other
    // "Device" elements are kept. A missing file becomes a new object; a
    // damaged one (malformed, not an object, "Device" not an array) is kept
    // aside under a ".damaged-" name first; an unreadable one is not written.
    virtual Result SaveDeviceEntry(const Json::Value& entry, const std::string& path);
    // Writes the other-profile document into the file at the path.
    virtual Result SaveOtherProfile(const std::string& path);
    // Replaces the file with exactly the value.
    virtual Result WriteDocument(const Json::Value& value, const std::string& path);

    void SetProfilePath(const std::string& path);   // an empty path is ignored
    const std::string& GetProfilePath() const { return profilePath_; }
    void SetDefaultProfilePath(const std::string& path);  // an empty path is ignored
    const std::string& GetDefaultProfilePath() const { return defaultProfilePath_; }
    void SetLightCataloguePath(const std::string& path) { cataloguePath_ = path; }
    const std::string& GetLightCataloguePath() const { return cataloguePath_; }
    void SetDeviceIndex(int32_t index) { deviceIndex_ = index; }
    int32_t GetDeviceIndex() const { return deviceIndex_; }

    // Reads the profile document from the file; a file without an entry for this
    // device is completed from the default profile and written back (a damaged
    // file or entry is kept aside first, an unreadable file is not written).
    // Returns a copy of the profile document.
    Json::Value LoadProfile(const std::string& path);
    // The same into the other-profile document.
    Json::Value LoadOtherProfile(const std::string& path);

    const Json::Value& GetProfileDocument() const { return profileDocument_; }
    const Json::Value& GetOtherProfileDocument() const { return otherProfileDocument_; }

    LightInfoRecord GetLightInfo();
    void SetLightInfo(const LightInfoRecord& record);
    AudioLightRecord GetAudioLightInfo();
    void SetAudioLightInfo(const AudioLightRecord& record);
    std::vector<LightListEntry> GetLightList();

    // Replaces the light catalogue with the file's document; returns a copy.
    Json::Value LoadLightCatalogue(const std::string& path);
    // The steps of the effect file that the current light selection names in
    // the catalogue; empty when there is none.
    std::vector<EffectStep> GetEffectSteps();

    std::vector<KeyAssignmentRecord> GetKeyList();
    void SetKeyList(const std::vector<KeyAssignmentRecord>& keys);
    std::vector<KeyAssignmentRecord> GetOtherKeyList();
    void SetOtherKeyList(const std::vector<KeyAssignmentRecord>& keys);

protected:
    // Reads "Device"[device index] of a file into target, falling back to (and
    // writing back) the default profile's entry.
    Json::Value LoadEntryInto(const std::string& path, Json::Value& target);

    std::string profilePath_;
    std::string defaultProfilePath_;
    LightInfoRecord currentLightInfo_{};
    LightInfoRecord defaultLightInfo_{};
    AudioLightRecord audioLightInfo_{};
    std::vector<LightListEntry> lightList_;
    Json::Value profileDocument_;
    Json::Value otherProfileDocument_;
    std::string cataloguePath_;
    std::vector<EffectStep> effectSteps_;
    Json::Value lightCatalogue_;
    std::vector<KeyAssignmentRecord> keyList_;
    std::vector<KeyAssignmentRecord> otherKeyList_;
    int32_t deviceIndex_ = 0;
};

}  // namespace p905
