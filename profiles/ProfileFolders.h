// Where a device's profiles live: its user folder under the per-user data root
// ("P905-DAL/<model folder name>/") and the program's "DefaultData" folder
// with one default profile per model ("<model folder name>.Json").
#pragma once

#include <string>

namespace p905 {

class ProfileFolders {
public:
    static constexpr const char* kProductFolder = "P905-DAL";

    // The user folder of a model, ending in '/'; created when missing every
    // time it is asked for.
    static std::string UserFolder(const std::string& modelFolderName);
    // The program's "DefaultData" folder, ending in '/'.
    static std::string DefaultDataFolder();
    static std::string DefaultProfilePath(const std::string& modelFolderName);
};

}  // namespace p905
