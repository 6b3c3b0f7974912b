/*
 * Holds a page's user folder and profile name, turns them into the profile's file and
 * light-catalogue paths, and loads or saves the profile through them; Load relies on ApplyTo
 * setting the path first.
 */
#include "device/models/ProfileLocation.h"

#include "platform/DebugOutput.h"

namespace p905 {
namespace {

constexpr const char* kLightCatalogue = "zelta_light.config";

}  // namespace

void ProfileLocation::Set(const std::string& userFolder, const std::string& profileName) {
    userFolder_ = userFolder;
    // Folder "devices" and name "Pad" give "devices/Pad.Json"; an empty folder stays empty, so
    // ApplyTo later does nothing.
    if (!userFolder_.empty() && userFolder_.back() != '/') userFolder_ += '/';
    profileName_ = profileName;
}

void ProfileLocation::ApplyTo(CBasicProfiledata& profile) const {
    if (userFolder_.empty() || profileName_.empty()) return;
    profile.SetProfilePath(userFolder_ + profileName_ + ".Json");
    profile.SetLightCataloguePath(userFolder_ + kLightCatalogue);
}

void ProfileLocation::Load(CBasicProfiledata& profile) const {
    ApplyTo(profile);
    const std::string& path = profile.GetProfilePath();
    // The path is still empty here when ApplyTo did nothing and the profile held no path before.
    profile.LoadProfile(path.empty() ? profile.GetDefaultProfilePath() : path);
}

void ProfileLocation::Store(CBasicProfiledata& profile, std::string_view page) {
    if (profile.GetProfilePath().empty()) return;
    const Result saved = profile.Save();
    if (!saved.ok()) DebugOutput::Write(std::string(page) + " profile not saved: " + saved.message + "\n");
}

}  // namespace p905
