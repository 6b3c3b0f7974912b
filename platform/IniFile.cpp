/*
 * Reads and writes sectioned key=value text kept as an ordered list of sections, each with an
 * ordered list of entries. Load reads the file through AtomicFile and hands the text to Parse,
 * which sends every accepted key line through Set, so a repeated key in the file is handled the
 * same way as a later edit and the last value wins. Text renders the list back in insertion order,
 * and Save writes that text after making sure the folder exists. Sections and keys are matched
 * without regard to case, so the first spelling seen is the one that is kept and written back.
 */
#include "platform/IniFile.h"

#include <filesystem>

#include "platform/AtomicFile.h"
#include "platform/Folders.h"
#include "platform/Text.h"

namespace p905 {

namespace {

// A value holds no line break: it would start a line of its own.
std::string OneLine(std::string_view value) {
    // Carriage returns are replaced as well as line feeds, so "a\r\nb" becomes "a  b" with two
    // spaces.
    std::string line(value);
    for (char& c : line) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return line;
}

}  // namespace

IniFile IniFile::Load(const std::string& path) {
    std::string text;
    if (!AtomicFile::ReadAll(path, text)) return {};
    // A NUL byte anywhere marks the file as binary, and the whole file is then treated as empty
    // rather than partly parsed.
    if (text.find('\0') != std::string::npos) return {};
    return Parse(text);
}

IniFile IniFile::Parse(std::string_view text) {
    IniFile file;
    Section* current = nullptr;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = Text::Trim(text.substr(0, end));
        // When no newline is left, the rest of the text is the last line, so a file without a
        // final newline still has its last line read.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Comment markers count only at the start of a trimmed line; a ';' after a value stays
        // part of the value.
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        if (line.front() == '[') {
            const size_t close = line.find(']');
            // A '[' line without ']' is skipped, and `current` stays on the previous section, so
            // the keys that follow go into that section.
            if (close == std::string_view::npos) continue;
            const std::string_view name = Text::Trim(line.substr(1, close - 1));
            // A repeated header reopens the existing section instead of adding a second one, so
            // the keys of both blocks merge.
            current = file.FindSection(name);
            if (current == nullptr) {
                file.m_sections.push_back({std::string(name), {}});
                current = &file.m_sections.back();
            }
            continue;
        }
        const size_t equals = line.find('=');
        // Key lines that come before any section header are dropped.
        if (current == nullptr || equals == std::string_view::npos) continue;
        // The split is at the first '=', so "a=b=c" gives the key "a" and the value "b=c".
        const std::string_view key = Text::Trim(line.substr(0, equals));
        if (key.empty()) continue;
        file.Set(current->name, key, Text::Trim(line.substr(equals + 1)));
        // Looking the section up again after Set keeps `current` pointing into the vector even if
        // Set changed it.
        current = file.FindSection(current->name);  // Set may have moved the sections
    }
    return file;
}

std::optional<std::string> IniFile::Get(std::string_view section, std::string_view key) const {
    const Section* found = FindSection(section);
    if (found == nullptr) return std::nullopt;
    for (const Entry& entry : found->entries) {
        if (Text::EqualsIgnoreCase(entry.key, key)) return entry.value;
    }
    return std::nullopt;
}

void IniFile::Set(std::string_view section, std::string_view key, std::string_view value) {
    Section* found = FindSection(section);
    if (found == nullptr) {
        m_sections.push_back({OneLine(section), {}});
        found = &m_sections.back();
    }
    for (Entry& entry : found->entries) {
        if (Text::EqualsIgnoreCase(entry.key, key)) {
            entry.value = OneLine(value);
            return;
        }
    }
    // A new key is appended, so entries are written back in the order they were first set.
    found->entries.push_back({OneLine(key), OneLine(value)});
}

std::string IniFile::Text() const {
    std::string text;
    for (const Section& section : m_sections) {
        // No comments or skipped lines are written, so a Load followed by Save drops them. A
        // section without entries is still written as a bare header.
        text += "[" + section.name + "]\n";
        for (const Entry& entry : section.entries) text += entry.key + "=" + entry.value + "\n";
    }
    return text;
}

Result IniFile::Save(const std::string& path) const {
    // For a bare file name parent_path is empty, so no folder is created and the write goes to the
    // current directory.
    const std::string folder = std::filesystem::path(path).parent_path().string();
    // If the folder cannot be made, the file is not touched and the result carries code 1.
    if (!folder.empty() && !Folders::CreateFolderChain(folder)) return Result::Fail(1, "cannot create " + folder);
    return AtomicFile::Write(path, Text());
}

IniFile::Section* IniFile::FindSection(std::string_view name) {
    for (Section& section : m_sections) {
        // A linear scan that returns the first case-insensitive match; the const overload below
        // does the same.
        if (Text::EqualsIgnoreCase(section.name, name)) return &section;
    }
    return nullptr;
}

const IniFile::Section* IniFile::FindSection(std::string_view name) const {
    for (const Section& section : m_sections) {
        if (Text::EqualsIgnoreCase(section.name, name)) return &section;
    }
    return nullptr;
}

}  // namespace p905
