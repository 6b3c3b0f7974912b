// The program's four font files, loaded for a test suite that draws text
// as the program does (from the build folder, where the build places them).
#pragma once

#include <array>
#include <string_view>

#include "ui/render/PrivateFont.h"

namespace p905::test {

class ProgramFonts {
public:
    void Load(std::string_view buildRoot) {
        for (size_t i = 0; i < PrivateFont::kProgramFonts.size(); ++i) {
            fonts_[i].Prepare(buildRoot);
            fonts_[i].Load(PrivateFont::kProgramFonts[i]);
        }
    }
    void Unload() {
        for (size_t i = fonts_.size(); i-- > 0;) fonts_[i].Unload();
    }

private:
    std::array<PrivateFont, PrivateFont::kProgramFonts.size()> fonts_;
};

}  // namespace p905::test
