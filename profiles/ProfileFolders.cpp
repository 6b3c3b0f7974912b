/*
 * Builds a model's user folder and default profile path from the platform folder roots; only
 * UserFolder touches the disk.
 */
#include "profiles/ProfileFolders.h"

#include "platform/DebugOutput.h"
#include "platform/Folders.h"

namespace p905 {

std::string ProfileFolders::UserFolder(const std::string& modelFolderName) {
    const std::string folder =
        Folders::Join(Folders::Join(Folders::LocalAppDataRoot(), kProductFolder), modelFolderName);
    // A failed creation is only logged, and the path is returned whether or not the folder exists.
    if (!Folders::FolderExists(folder) && !Folders::CreateFolderChain(folder)) {
        DebugOutput::Write("cannot create the user folder " + folder + "\n");
    }
    return folder + "/";
}

std::string ProfileFolders::DefaultDataFolder() { return Folders::Join(Folders::ProgramFolder(), "DefaultData") + "/"; }

std::string ProfileFolders::DefaultProfilePath(const std::string& modelFolderName) {
    // For model folder "X" this gives "<program folder>/DefaultData/X.Json".
    return DefaultDataFolder() + modelFolderName + ".Json";
}

}  // namespace p905
