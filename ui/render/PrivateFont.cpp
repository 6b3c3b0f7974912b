/*
 * Registers font files as fontconfig application fonts for the process, then resets pango's
 * default font map so the new faces can be found. A module-wide list, guarded by a mutex, keeps
 * every registered path in load order. Unload needs that list because it has to clear all
 * application fonts and add the remaining ones back.
 */
#include "ui/render/PrivateFont.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <fstream>
#include <mutex>
#include <vector>

#include "platform/DebugOutput.h"
#include "platform/Folders.h"

namespace p905 {

namespace {

std::mutex g_fontsLock;
std::vector<std::string> g_loaded;  // paths registered with fontconfig, in load order

// An empty file fails too, because at least one byte must be read.
bool Readable(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    char byte = 0;
    return file.good() && file.read(&byte, 1).gcount() == 1;
}

}  // namespace

void PrivateFont::Prepare(std::string_view folder) {
    m_path = folder.empty() ? Folders::ProgramFolder() : std::string(folder);
    // The trailing slash is added so that Load's join puts the relative path below the folder.
    if (!m_path.empty() && m_path.back() != '/') m_path += '/';
}

bool PrivateFont::Load(std::string_view relativePath) {
    // Loading a font that is already loaded does nothing and reports success.
    if (m_loaded) return true;
    m_path = Folders::Join(m_path, relativePath);
    if (!Readable(m_path)) {
        DebugOutput::Write("字体文件不存在: " + m_path);
        return false;
    }
    {
        std::lock_guard<std::mutex> guard(g_fontsLock);
        if (FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(m_path.c_str())) != FcTrue) {
            DebugOutput::Write("字体加载失败: " + m_path);
            return false;
        }
        g_loaded.push_back(m_path);
    }
    m_loaded = true;
    RefreshFontMaps();
    return true;
}

void PrivateFont::Unload() {
    if (!m_loaded) return;
    m_loaded = false;
    {
        std::lock_guard<std::mutex> guard(g_fontsLock);
        auto it = std::find(g_loaded.begin(), g_loaded.end(), m_path);
        if (it != g_loaded.end()) g_loaded.erase(it);
        // fontconfig removes application fonts only all at once, so the remaining ones are added
        // again from the list in their original order.
        FcConfigAppFontClear(nullptr);
        for (const std::string& other : g_loaded) {
            FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(other.c_str()));
        }
    }
    RefreshFontMaps();
}

void PrivateFont::RefreshFontMaps() {
    // A fresh font map reads fontconfig's fonts again; the old one goes
    // with its caches once no layout uses it.
    pango_cairo_font_map_set_default(nullptr);
}

}  // namespace p905
