// The profile selector of a device page as the page drives it: the selector
// control implements it and answers GetInterface(kInterfaceName) with a
// pointer to this interface, so that the page can name its current profile
// without knowing the control's class.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace p905 {

class IProfileSelectorPanel {
public:
    static constexpr std::string_view kInterfaceName = "ProfileSelectorPanel";

    virtual ~IProfileSelectorPanel() = default;

    virtual void SetDeviceKind(int32_t kind) = 0;
    // The device's user folder and its model's default profile file.
    virtual void SetFolders(const std::string& userFolder, const std::string& defaultProfilePath) = 0;
    // Reads the profile list (creating the first profile when there is none)
    // and selects the stored profile.
    virtual void LoadProfileList() = 0;
    // The selected profile's identifier: its file is <user folder><id>.Json.
    virtual std::string GetCurrentUUID() const = 0;
};

}  // namespace p905
