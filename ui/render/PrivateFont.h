// A font file the process uses without installing it: registered with the
// process's fontconfig configuration as an application font, after which
// pango's font maps are refreshed so that the face names resolve. A missing
// or unreadable file leaves the font unloaded; nothing else changes.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace p905 {

class PrivateFont {
public:
    // The program's fonts in load order (unloaded in the reverse order).
    static constexpr std::array<const char*, 5> kProgramFonts = {
        "Font\\Simplified_Chinese.ttf",
        "Font\\Simplified_Chinese_Bold.ttf",
        "Font\\Zizazeze-Regular.otf",
        "Font\\NotoSansThai-Regular.ttf",
        "Font\\NotoSansCJKtc-Regular.otf",
    };

    PrivateFont() = default;
    ~PrivateFont() = default;
    PrivateFont(const PrivateFont&) = delete;
    PrivateFont& operator=(const PrivateFont&) = delete;

    // Starts the path with a folder (the program folder when empty).
    void Prepare(std::string_view folder = {});
    // Appends the relative path (backslashes allowed) and registers the file.
    // True when the font is now available.
    bool Load(std::string_view relativePath);
    // Takes the font away again (fontconfig drops application fonts all at
    // once; the others still loaded are registered again).
    void Unload();

    bool IsLoaded() const { return m_loaded; }
    const std::string& Path() const { return m_path; }

    // Makes pango's font map of the calling thread see fontconfig's current fonts.
    static void RefreshFontMaps();

private:
    std::string m_path;
    bool m_loaded = false;
};

}  // namespace p905
