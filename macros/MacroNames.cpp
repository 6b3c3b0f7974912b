/*
 * Checks and makes macro names. IsTaken compares ignoring case through Text. IsUnfit round-trips
 * the text through UTF-16 and scans it with ControlLength. ImportedName uses the same scan to
 * replace each control with one '_'.
 */
#include "macros/MacroNames.h"

#include "platform/Folders.h"
#include "platform/Text.h"

namespace p905 {
namespace {

// The length of the control character at text[at] in UTF-8, 0 when there is none.
size_t ControlLength(const std::string& text, size_t at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    // C0 controls and DEL are single bytes.
    if (byte < 0x20 || byte == 0x7F) return 1;
    // C1 controls U+0080..U+009F are C2 80..C2 9F.
    if (byte == 0xC2 && at + 1 < text.size()) {
        const auto next = static_cast<unsigned char>(text[at + 1]);
        if (next >= 0x80 && next <= 0x9F) return 2;
    }
    return 0;
}

}  // namespace

bool MacroNames::IsTaken(const std::string& name, const std::vector<std::string>& names) {
    for (const std::string& other : names) {
        if (Text::EqualsIgnoreCase(other, name)) return true;
    }
    return false;
}

bool MacroNames::IsBlank(const std::string& name) {
    return name.find_first_not_of(" \t\r\n\v\f") == std::string::npos;
}

bool MacroNames::IsUnfit(const std::string& name) {
    // A round trip that changes the text means it held bytes that are not valid UTF-8.
    if (Text::ToUtf8(Text::ToUtf16(name)) != name) return true;
    for (size_t i = 0; i < name.size(); ++i) {
        if (ControlLength(name, i) != 0) return true;
    }
    return false;
}

std::string MacroNames::NewMacroName(const std::vector<std::string>& names) {
    // At most names.size() numbers are taken, so this ends.
    for (int n = 1;; ++n) {
        std::string name = Text::Format("macro_%d", n);
        if (!IsTaken(name, names)) return name;
    }
}

std::string MacroNames::ImportedName(const std::string& sourcePath, const std::vector<std::string>& names) {
    // Invalid UTF-8 in the file name comes back as U+FFFD from the round trip.
    const std::string stem = Text::ToUtf8(Text::ToUtf16(Folders::FileStem(sourcePath)));
    std::string name;
    for (size_t i = 0; i < stem.size();) {
        const size_t control = ControlLength(stem, i);
        if (control != 0) {
            // A two-byte C1 control becomes a single '_'. Example: "a" C2 85 "b" gives "a_b".
            name += '_';
            i += control;
        } else {
            name += stem[i++];
        }
    }
    // A stem of only white space, or an empty one, falls back to "macro".
    if (IsBlank(name)) name = kFallbackName;
    for (int n = 2; IsTaken(name, names); ++n) name += Text::Format("(%d)", n);
    return name;
}

}  // namespace p905
