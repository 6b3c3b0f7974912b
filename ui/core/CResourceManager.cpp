/*
 * Keeps the process-wide resource map, language texts, language name and text-query pointer behind
 * one mutex. ReadXml supplies the XML for both loaders, either as inline text or from a file path
 * that CPaintManagerUI resolves. LoadResource merges entries into the existing map. LoadLanguage
 * builds a complete new text map first and swaps it in only after the parse succeeds. GetText
 * falls back from the language map to the query interface and then to the key. ReloadText reloads
 * nothing itself; it only marks each window for relayout and repaint.
 */
#include "ui/core/CResourceManager.h"

#include <pugixml.hpp>

#include "platform/AtomicFile.h"
#include "platform/Text.h"
#include "ui/core/CControlUI.h"
#include "ui/core/CPaintManagerUI.h"

namespace p905 {

CResourceManager& CResourceManager::GetInstance() {
    static CResourceManager instance;
    return instance;
}

// Input whose first non-blank character is '<' is taken as XML text, so "  <res/>" is copied as is
// while "res.xml" is resolved as a file. A non-empty all-blank string finds no such character and
// is passed on as a file name.
bool CResourceManager::ReadXml(std::string_view fileOrXml, std::string& content) {
    size_t first = fileOrXml.find_first_not_of(" \t\r\n");
    if (first != std::string_view::npos && fileOrXml[first] == '<') {
        content.assign(fileOrXml);
        return true;
    }
    if (fileOrXml.empty()) return false;
    std::string path = CPaintManagerUI::ResolveSkinPath(fileOrXml);
    return AtomicFile::ReadAll(path, content);
}

bool CResourceManager::LoadResource(std::string_view fileOrXml, std::string_view) {
    std::string content;
    if (!ReadXml(fileOrXml, content)) return false;
    pugi::xml_document doc;
    if (!doc.load_buffer(content.data(), content.size())) return false;
    // The lock is taken only after reading and parsing, so file access never holds it.
    std::lock_guard<std::mutex> guard(m_lock);
    // Every element with an id and a path is an entry; its parent's name is its type.
    for (pugi::xpath_node found : doc.select_nodes("//*[@id and @path]")) {
        pugi::xml_node node = found.node();
        std::string type = Text::FoldCase(std::string_view(node.parent().name()));
        // A repeated id under the same folded type overwrites the earlier path, and the id keeps
        // its exact case.
        m_resources[type][node.attribute("id").value()] = node.attribute("path").value();
    }
    return true;
}

void CResourceManager::ResetResourceMap() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_resources.clear();
}

std::string CResourceManager::GetResourcePath(std::string_view id, std::string_view type) const {
    std::lock_guard<std::mutex> guard(m_lock);
    // A type narrows the search only when it yields a hit. Otherwise every type is searched in the
    // map's sorted order of folded names, so GetImagePath("X") still returns X's file when X is
    // listed only under "xml".
    if (!type.empty()) {
        auto typeIt = m_resources.find(Text::FoldCase(type));
        if (typeIt != m_resources.end()) {
            auto it = typeIt->second.find(id);
            if (it != typeIt->second.end()) return it->second;
        }
    }
    for (const auto& [typeName, entries] : m_resources) {
        auto it = entries.find(id);
        if (it != entries.end()) return it->second;
    }
    return {};
}

void CResourceManager::SetLanguage(std::string_view name) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_language = name;
}

std::string CResourceManager::GetLanguage() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_language;
}

bool CResourceManager::LoadLanguage(std::string_view fileOrXml) {
    std::string content;
    if (!ReadXml(fileOrXml, content)) return false;
    pugi::xml_document doc;
    if (!doc.load_buffer(content.data(), content.size())) return false;
    // The map is built without the lock, and a parse failure above returns before it replaces
    // m_texts.
    std::map<std::string, std::string, std::less<>> texts;
    for (pugi::xpath_node found : doc.select_nodes("//*[@id]")) {
        pugi::xml_node node = found.node();
        pugi::xml_attribute value = node.attribute("value");
        // A value attribute wins over the element's text, and a later duplicate id replaces an
        // earlier one.
        texts[node.attribute("id").value()] = value ? value.value() : node.text().get();
    }
    std::lock_guard<std::mutex> guard(m_lock);
    m_texts.swap(texts);
    return true;
}

void CResourceManager::ResetTextMap() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_texts.clear();
}

void CResourceManager::SetTextQueryInterface(IQueryControlText* query) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_query = query;
}

std::string CResourceManager::GetText(std::string_view key, std::string_view type) const {
    IQueryControlText* query;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        auto it = m_texts.find(key);
        if (it != m_texts.end()) return it->second;
        // The pointer is copied under the lock, but the call below runs after it is released, so
        // the interface may call back into this non-recursive mutex.
        query = m_query;
    }
    // An empty key missing from the map skips the query and returns "".
    if (query != nullptr && !key.empty()) {
        std::string answer = query->QueryControlText(key, type);
        if (!answer.empty()) return answer;
    }
    return std::string(key);
}

bool CResourceManager::HasText(std::string_view key) const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_texts.find(key) != m_texts.end();
}

void CResourceManager::ReloadText() {
    for (CPaintManagerUI* manager : CPaintManagerUI::GetPaintManagers()) {
        if (CControlUI* root = manager->GetRoot(); root != nullptr) root->NeedUpdate();
        manager->NeedUpdate();
        manager->Invalidate();
    }
}

void CResourceManager::Release() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_resources.clear();
    m_texts.clear();
    m_language.clear();
    m_query = nullptr;
}

}  // namespace p905
