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
    static constexpr int kRenameNothing = -1;  // no combo or no selection: nothing to rename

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
    // empty, fills the combo and selects the stored profile. A damaged list is
    // kept aside and rebuilt from the profile files of the folder; a list that
    // cannot be read is rebuilt in memory only and never written over.
    void LoadProfileList();
    // The language key of what the user should be told about the list
    // (ProfileNames::kListRebuiltMessage or kListUnreadableMessage; "" when
    // nothing); cleared by the call, so it is shown once.
    std::string TakeNotice();
    // Selects entry index, shows its name in the name edit, stores the selection.
    void SelectProfile(int index, bool notify);
    int GetSelectedIndex() const;
    // The selected profile's identifier; "" when it is not a plain file name.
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
    // kRenamed, kRenameClash (another profile has the name, ignoring case),
    // kRenameBlank, or kRenameNothing when there is no combo or no selection.
    int RenameProfile(const std::string& name);

    // The name-change request: "" when the name may be used, else the message
    // key: ProfileNames::kNameTooLongMessage (more than 16 bytes in a
    // double-byte code page) or kNameCharacterMessage (one of
    // < > : " space / \ | ? # % & * =).
    static std::string CheckProfileName(const std::string& name);
    // ANSI 1 byte, every other character 2, as a double-byte code page counts.
    static size_t DoubleByteLength(const std::string& utf8);
    // The whole request on the name edit's text: the checks, then
    // RenameProfile; returns the message key to show, "" for none.
    std::string RequestRename(const std::string& name);

    // The last list document read (or written).
    const Json::Value& GetProfileList() const { return profileList_; }
    // The first failed file write or removal of the last operation (code 0 when none).
    const Result& GetLastError() const { return lastError_; }

private:
    std::string ListPath() const { return userFolder_ + kListFileName; }
    // user folder + identifier + ".Json"; empty for an identifier that is not a plain file name.
    std::string ProfilePath(const std::string& identifier) const;
    // The list file when it holds a "profilelist" array, else the list last read,
    // so that an unreadable file is never replaced by an empty list (a damaged
    // one is kept aside before the next write replaces it).
    Json::Value ReadList();
    // The list at a start: the file, a first start, or one rebuilt from the folder.
    Json::Value StartingList();
    Json::Value FirstStart();
    // One entry per profile file of the folder that parses, in identifier order.
    Json::Value RebuiltList() const;
    // Keeps a damaged list aside; false (and the list is then not written)
    // when that fails.
    bool KeepDamagedList();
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
    // False while the list file could not be read: it is then never written.
    bool listWritable_ = true;
    std::string notice_;
};

}  // namespace p905
