// A profile-string file ("main.ini"): sections of key=value lines, names
// compared without regard to case. Reading is forgiving (a missing,
// oversized or binary file is an empty one; lines that are neither a section
// nor a key are skipped); writing replaces the whole file atomically.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Result.h"

namespace p905 {

class IniFile {
public:
    static IniFile Load(const std::string& path);
    static IniFile Parse(std::string_view text);

    std::optional<std::string> Get(std::string_view section, std::string_view key) const;
    // Adds the section and the key when missing; values are kept on one line.
    void Set(std::string_view section, std::string_view key, std::string_view value);
    std::string Text() const;
    // Creates the file's folder when missing, then writes atomically.
    Result Save(const std::string& path) const;

private:
    struct Entry {
        std::string key;
        std::string value;
    };
    struct Section {
        std::string name;
        std::vector<Entry> entries;
    };
    Section* FindSection(std::string_view name);
    const Section* FindSection(std::string_view name) const;

    std::vector<Section> m_sections;
};

}  // namespace p905
