// Starts another program and lets it go: the program runs on its own (it is
// not this program's child, so it never has to be waited for) and outlives
// this program. The argument list is passed as it is, without a shell; the
// program is the first argument, a path.
#pragma once

#include <string>
#include <vector>

#include "platform/Result.h"

namespace p905 {

class ProcessLauncher {
public:
    // Ok once the program runs; a failure says why (no such program, no
    // process could be made). Returns as soon as the program has started.
    static Result Launch(const std::vector<std::string>& argv);
    // The executable of that name in a folder of PATH (never the current
    // folder), or empty. A name with a '/' is never looked up.
    static std::string FindOnPath(const std::string& name);
};

}  // namespace p905
