/*
 * Makes new macro identifiers through the profile identifier generator and checks that a stored
 * identifier is plain.
 */
#include "macros/MacroGuid.h"

#include "profiles/ProfileIdentifier.h"

namespace p905 {

std::string MacroGuid::MakeMacroGuid(const std::function<bool(const std::string&)>& isTaken) {
    return ProfileIdentifier::MakeUnique(isTaken);
}

bool MacroGuid::IsPlain(const std::string& guid) {
    if (guid.empty() || guid.size() > kMaxLength || guid.front() == '.') return false;
    for (const char c : guid) {
        const auto byte = static_cast<unsigned char>(c);
        // Control bytes, DEL and either slash make the identifier not plain.
        if (byte < 0x20 || byte == 0x7F || c == '/' || c == '\\') return false;
    }
    return true;
}

}  // namespace p905
