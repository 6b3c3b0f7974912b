// Macro identifiers ("Guid" in the files): the local time of creation as
// "%d_%02d_%02d_%02d_%02d_%02d_%03d". An identifier names the macro's action
// file, so a new one that is already taken moves forward a millisecond at a
// time until it is free; one read from a file is used as a file name only when
// it is a plain one.
#pragma once

#include <functional>
#include <string>

namespace p905 {

class MacroGuid {
public:
    // Longer identifiers are not plain: with ".mac" and a temporary suffix the
    // file name must stay within a file system's 255 bytes.
    static constexpr size_t kMaxLength = 200;

    // An identifier from the current local time for which isTaken is false.
    static std::string MakeMacroGuid(const std::function<bool(const std::string&)>& isTaken = {});
    // True when the identifier can name a file of the macro folder: not empty,
    // at most kMaxLength bytes, no folder separator, no control character, and
    // not starting with a dot (no ".", "..", nor a hidden file).
    static bool IsPlain(const std::string& guid);
};

}  // namespace p905
