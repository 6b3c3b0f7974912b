// Where a device page's profile lives: the device's user folder and the
// profile's name, from which the profile file ("<name>.Json") and the light
// catalogue are found, with the load and save every page does the same way.
#pragma once

#include <string>
#include <string_view>

#include "profiles/CBasicProfiledata.h"

namespace p905 {

class ProfileLocation {
public:
    // The folder gets a '/' at its end.
    void Set(const std::string& userFolder, const std::string& profileName);
    void SetProfileName(const std::string& profileName) { profileName_ = profileName; }
    const std::string& UserFolder() const { return userFolder_; }
    const std::string& ProfileName() const { return profileName_; }

    // Points the profile at its file and the folder's light catalogue;
    // nothing while folder or name is missing.
    void ApplyTo(CBasicProfiledata& profile) const;
    // ApplyTo, then loads the profile's file (the default file while it has none).
    void Load(CBasicProfiledata& profile) const;
    // Saves a profile that has a file; a failure goes to the debug output with the page's name.
    static void Store(CBasicProfiledata& profile, std::string_view page);

private:
    std::string userFolder_;
    std::string profileName_;
};

}  // namespace p905
