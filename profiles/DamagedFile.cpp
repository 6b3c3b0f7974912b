#include "profiles/DamagedFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "platform/DebugOutput.h"
#include "profiles/ProfileIdentifier.h"

namespace p905 {

std::string DamagedFile::MoveAside(const std::string& path) {
    const std::string stem = path + kSuffix;
    // The time stamp moves on a millisecond at a time until no earlier copy has it.
    const std::string stamp = ProfileIdentifier::MakeUnique(
        [&](const std::string& candidate) {
            struct stat info {};
            return ::lstat((stem + candidate).c_str(), &info) == 0;
        });
    const std::string aside = stem + stamp;
    if (std::rename(path.c_str(), aside.c_str()) != 0) {
        DebugOutput::Write("cannot keep damaged " + path + ": " + std::strerror(errno) + "\n");
        return std::string();
    }
    DebugOutput::Write("damaged " + path + " kept as " + aside + "\n");
    return aside;
}

}  // namespace p905
