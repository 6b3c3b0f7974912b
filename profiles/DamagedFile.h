// Keeps a user file that could not be used: before the program writes a fresh
// file in its place, the damaged one is renamed to its name + ".damaged-" +
// a time stamp in the same folder, so nothing the user made is destroyed by a
// file that failed to read.
#pragma once

#include <string>

namespace p905 {

class DamagedFile {
public:
    static constexpr const char* kSuffix = ".damaged-";

    // Renames the file aside; returns the new path, or "" when it could not be
    // moved (the caller must then not write over it).
    static std::string MoveAside(const std::string& path);
};

}  // namespace p905
