// The interface languages the program offers, from "Language.config" in the
// default data folder: an array "Language" of records in display order, whose
// positions are the language indexes used everywhere. Also the choice of the
// language at start: the stored choice, else the desktop's locale, else the
// first record.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace p905 {

class LanguageConfig {
public:
    struct Record {
        int64_t id = -1;       // "Language_ID": the value kept in the settings store
        std::string name;      // "Language_name": a locale name such as "zh_CN"
        std::string file;      // "Language_file": the skin's language file
        std::string text;      // "Language_text": the language key shown in the language list
    };

    static constexpr const char* kFileName = "Language.config";
    // Where the chosen language's ID is stored.
    static constexpr const char* kSettingsKey = "SOFTWARE\\P905-DAL";
    static constexpr const char* kSettingsValue = "LANGUAGE";

    // The records of the file, in order. A missing or malformed file gives
    // none; a record that is not an object, or a member of the wrong type,
    // keeps its place with empty or -1 values so that indexes stay put.
    static std::vector<Record> Load(const std::string& path);

    // The index to start with: the first record whose ID is the stored one;
    // with nothing stored the record that best matches the locale (same
    // language and territory, else same language); otherwise 0.
    static int DetermineIndex(const std::vector<Record>& records, std::optional<uint32_t> storedId,
                              std::string_view locale);

    // The desktop's message locale: LC_ALL, else LC_MESSAGES, else LANG.
    static std::string DesktopLocale();
};

}  // namespace p905
