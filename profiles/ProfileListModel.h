// The set of named profiles of one device, without any user interface: the
// list file "ProfileList.ini" in the device's user folder (a JSON document),
// one profile file per profile named by its identifier + ".Json", and the
// operations on the set (first start, select, new, copy, import, export,
// reset, delete, rename). The profile combo, reached through IProfileSelector,
// is what the user sees: the 50-profile limit counts its entries. The list
// file is read again at the start of every operation and written at its end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <json/value.h>

#include "platform/Result.h"
#include "profiles/IProfileSelector.h"

namespace p905 {

class ProfileListModel {
public:
    static constexpr int kMaxProfiles = 50;
    static constexpr int kMaxNameBytes = 16;
    static constexpr const char* kListFileName = "ProfileList.ini";

    // Results of RenameProfile.
    static constexpr int kRenameClash = 0;
    static constexpr int kRenamed = 1;
    static constexpr int kRenameBlank = 2;

    ProfileListModel() = default;
    ProfileListModel(const ProfileListModel&) = delete;
    ProfileListModel& operator=(const ProfileListModel&) = delete;

    // The combo and name edit; without one every operation does nothing.
    void SetSelector(IProfileSelector* selector) { selector_ = selector; }

    void SetDeviceKind(int32_t kind) { deviceKind_ = kind; }
    int32_t GetDeviceKind() const { return deviceKind_; }
    // The user folder (a '/' is added when missing) and the model's default profile.
    void SetFolders(const std::string& userFolder, const std::string& defaultProfilePath);
    const std::string& GetUserFolder() const { return userFolder_; }
    const std::string& GetDefaultProfilePath() const { return defaultProfilePath_; }

    // Creates "Profile1" from the default profile when the list is missing or
    // empty, fills the combo and selects the stored profile.
    void LoadProfileList();
    // Selects entry index, shows its name in the name edit, stores the selection.
    void SelectProfile(int index, bool notify);
    int GetSelectedIndex() const;
    const std::string& GetCurrentUUID() const { return currentUuid_; }
    // The selected profile's file (user folder + identifier + ".Json"); empty when none.
    std::string GetCurrentProfilePath() const;

    // Re-reads the list file; the number of profiles it holds.
    int GetProfileCount();
    // The profile file of entry index of the list last read by GetProfileCount.
    std::string GetProfilePathAt(int index) const;

    // Each returns true only when the profile limit is reached (nothing created).
    bool NewProfile();
    bool CopyProfile();
    // A source that is not a JSON object with "profilename" and "profileUUID"
    // is refused (false, nothing created).
    bool ImportProfile(const std::string& sourcePath);
    static bool IsImportable(const std::string& sourcePath);

    Result ExportProfile(const std::string& destinationPath);
    void ResetProfile();
    void DeleteProfile();
    // kRenamed, kRenameClash (another profile has the name, ignoring case) or kRenameBlank.
    int RenameProfile(const std::string& name);

    // The name-change request: "" when the name may be used, else the message
    // key: "message_text_34" (more than 16 bytes in a double-byte code page),
    // "message_text_35" (one of < > : " space / \ | ? # % & * =).
    static std::string CheckProfileName(const std::string& name);
    // ANSI 1 byte, every other character 2, as a double-byte code page counts.
    static size_t DoubleByteLength(const std::string& utf8);
    // The whole request on the name edit's text: the checks, then
    // RenameProfile; returns the message key to show, "" for none.
    std::string RequestRename(const std::string& name);

    // The option tab names by number 1-9; nullptr for any other number.
    static const char* OptionTabName(int number);
    struct OptionTabVisibility {
        std::vector<std::string> hidden;
        std::vector<std::string> shown;
    };
    static OptionTabVisibility OptionTabsFor(int32_t deviceKind);

    // The last list document read (or written).
    const Json::Value& GetProfileList() const { return profileList_; }
    // The first failed file write or removal of the last operation (code 0 when none).
    const Result& GetLastError() const { return lastError_; }

private:
    std::string ListPath() const { return userFolder_ + kListFileName; }
    // user folder + identifier + ".Json"; empty for an identifier that is not a plain file name.
    std::string ProfilePath(const std::string& identifier) const;
    // The list file when it holds a "profilelist" array, else the list last read,
    // so that an unreadable file is never replaced by an empty list.
    Json::Value ReadList();
    void WriteList(const Json::Value& list);
    void Write(const std::string& path, const Json::Value& document);
    void Note(const Result& result);
    std::string NewIdentifier(const Json::Value& list) const;
    bool NameTaken(const std::string& name, int except = -1) const;
    bool LimitReached() const;
    // Adds the combo entry and appends the list element of a new profile;
    // returns its identifier.
    std::string AddProfileEntry(const std::string& name, bool storeSelection);
    std::string UuidAt(const Json::Value& list, int index) const;
    void DoSelect(int index, bool notify);

    IProfileSelector* selector_ = nullptr;
    int32_t deviceKind_ = 0;
    std::string userFolder_;
    std::string defaultProfilePath_;
    std::string currentUuid_;
    Json::Value profileList_;
    Json::Value scratchList_;
    Result lastError_;
};

}  // namespace p905
