// Process-wide skin resources: the resource file ("res.xml": resource id ->
// file, such as "XML_MAIN" -> "main.xml"), the loaded language (text key ->
// text) and the text-query interface asked for keys the language lacks.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "ui/core/UIDefines.h"

namespace p905 {

class CResourceManager {
public:
    static CResourceManager& GetInstance();

    // Loads a resource file (a name below the resource path, an absolute path,
    // or XML text); entries add to those already loaded. False when it cannot be read.
    bool LoadResource(std::string_view fileOrXml, std::string_view type = {});
    void ResetResourceMap();
    // The file of a resource id, or empty. Type narrows the lookup ("xml", "image").
    std::string GetResourcePath(std::string_view id, std::string_view type = {}) const;
    std::string GetXmlPath(std::string_view id) const { return GetResourcePath(id, "xml"); }
    std::string GetImagePath(std::string_view id) const { return GetResourcePath(id, "image"); }

    void SetLanguage(std::string_view name);
    std::string GetLanguage() const;
    // Replaces the language's texts with those of the file. A file that cannot
    // be read keeps the current texts and gives false.
    bool LoadLanguage(std::string_view fileOrXml);
    void ResetTextMap();
    void SetTextQueryInterface(IQueryControlText* query);
    // The text of a key: the loaded language's, else a non-empty answer of the
    // text-query interface, else the key itself (a plain text is its own text).
    std::string GetText(std::string_view key, std::string_view type = {}) const;
    bool HasText(std::string_view key) const;
    // Marks every window for a new layout and repaint so that texts show in the new language.
    void ReloadText();
    // Drops everything (resources, texts, the query interface).
    void Release();

private:
    CResourceManager() = default;
    static bool ReadXml(std::string_view fileOrXml, std::string& content);

    mutable std::mutex m_lock;
    std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> m_resources;  // type -> id -> file
    std::map<std::string, std::string, std::less<>> m_texts;
    std::string m_language;
    IQueryControlText* m_query = nullptr;
};

}  // namespace p905
