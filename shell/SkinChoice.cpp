/*
 * Stores the user's background choice in one section of an INI file under the local application
 * data folder and reads it back. Every save goes through Save, which loads the whole file, lets a
 * lambda set keys and writes the file back. Load reads FLAGS and returns only an image name
 * without quotes or a colour that ParseColour accepts.
 */
#include "shell/SkinChoice.h"

#include <cstdio>
#include <functional>

#include "platform/Folders.h"
#include "platform/IniFile.h"
#include "platform/Text.h"
#include "profiles/ProfileFolders.h"

namespace p905 {

namespace {

// Accepts only '#' followed by exactly eight hex digits in either case, shifting in four bits per
// digit: "#FF102030" gives 0xFF102030, while a six-digit "#102030" gives nothing.
std::optional<uint32_t> ParseColour(const std::string& text) {
    if (text.size() != 9 || text[0] != '#') return std::nullopt;
    uint32_t value = 0;
    for (size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (digit < 0) return std::nullopt;
        value = value << 4 | static_cast<uint32_t>(digit);
    }
    return value;
}

Result Save(const std::function<void(IniFile&)>& change) {
    const std::string path = SkinChoice::FilePath();
    IniFile file = IniFile::Load(path);  // other sections stay as they are
    change(file);
    return file.Save(path);
}

}  // namespace

std::string SkinChoice::FilePath() {
    return Folders::Join(Folders::Join(Folders::LocalAppDataRoot(), ProfileFolders::kProductFolder), kFileName);
}

Result SkinChoice::SaveImage(const std::string& image, bool chosen) {
    return Save([&](IniFile& file) {
        file.Set(kSection, "FLAGS", Text::Format("%d", chosen ? 1 : 0));
        file.Set(kSection, "IMAGE", image);
    });
}

Result SkinChoice::SaveColour(uint32_t argb) {
    return Save([&](IniFile& file) {
        // Only FLAGS and COLOR are set, so an IMAGE left by an earlier image choice stays in the
        // file; Load ignores it while FLAGS is 2.
        file.Set(kSection, "FLAGS", "2");
        file.Set(kSection, "COLOR", Text::Format("#%08X", static_cast<unsigned>(argb)));
    });
}

std::optional<SkinChangedParam> SkinChoice::Load() {
    const IniFile file = IniFile::Load(FilePath());
    const std::string flags = file.Get(kSection, "FLAGS").value_or("");
    if (flags == "1") {
        const std::string image = file.Get(kSection, "IMAGE").value_or("");
        // A quote would end the image attribute's file name early.
        if (image.empty() || image.find_first_of("'\"") != std::string::npos) return std::nullopt;
        return SkinChangedParam::Image(image);
    }
    if (flags == "2") {
        if (const auto colour = ParseColour(file.Get(kSection, "COLOR").value_or("")); colour) {
            return SkinChangedParam::Colour(*colour);
        }
    }
    // Reached for FLAGS 0, a missing or other FLAGS value, or a COLOR that ParseColour rejects.
    return std::nullopt;
}

}  // namespace p905
