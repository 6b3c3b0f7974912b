/*
 * Reads the language list from a JSON document into records whose positions are the language
 * indexes, and picks the starting index. Load fills the records. DetermineIndex searches them by
 * stored ID, or else by the locale parts it splits off the records' names. DesktopLocale reads the
 * environment to supply that locale.
 */
#include "shell/LanguageConfig.h"

#include <cstdlib>

#include <json/value.h>

#include "platform/Text.h"
#include "profiles/JsonDocument.h"

namespace p905 {

namespace {

// "zh_CN.UTF-8@latin" -> language "zh", territory "CN".
struct LocaleParts {
    std::string language;
    std::string territory;
};

LocaleParts SplitLocale(std::string_view locale) {
    // Cuts the encoding and modifier first, so "zh_CN.UTF-8@latin" becomes "zh_CN"; a name with no
    // separator, such as "en", yields a language only.
    locale = locale.substr(0, locale.find_first_of(".@"));
    const size_t separator = locale.find_first_of("_-");
    if (separator == std::string_view::npos) return {std::string(locale), {}};
    return {std::string(locale.substr(0, separator)), std::string(locale.substr(separator + 1))};
}

std::string StringMember(const Json::Value& record, const char* name) {
    const Json::Value& value = record[name];
    return value.isString() ? value.asString() : std::string();
}

}  // namespace

std::vector<LanguageConfig::Record> LanguageConfig::Load(const std::string& path) {
    std::vector<Record> records;
    const Json::Value document = JsonDocument::LoadJsonDocument(path);
    if (!document.isObject() || !document["Language"].isArray()) return records;
    for (const Json::Value& entry : document["Language"]) {
        Record record;
        if (entry.isObject()) {
            if (entry["Language_ID"].isInt64()) record.id = entry["Language_ID"].asInt64();
            record.name = StringMember(entry, "Language_name");
            record.file = StringMember(entry, "Language_file");
            record.text = StringMember(entry, "Language_text");
        }
        records.push_back(std::move(record));
    }
    return records;
}

int LanguageConfig::DetermineIndex(const std::vector<Record>& records, std::optional<uint32_t> storedId,
                                   std::string_view locale) {
    if (storedId) {
        for (size_t i = 0; i < records.size(); ++i) {
            // A stored ID that no record has gives 0, and the locale is not tried.
            if (records[i].id == static_cast<int64_t>(*storedId)) return static_cast<int>(i);
        }
        return 0;
    }
    const LocaleParts wanted = SplitLocale(locale);
    if (wanted.language.empty()) return 0;
    int sameLanguage = -1;
    for (size_t i = 0; i < records.size(); ++i) {
        const LocaleParts offered = SplitLocale(records[i].name);
        if (!Text::EqualsIgnoreCase(offered.language, wanted.language)) continue;
        // A matching territory returns at once; otherwise the first same-language record is kept.
        // Locale "zh_HK" against "zh_CN", "zh_TW" gives 0, while "zh_TW" gives 1.
        if (Text::EqualsIgnoreCase(offered.territory, wanted.territory)) return static_cast<int>(i);
        if (sameLanguage < 0) sameLanguage = static_cast<int>(i);
    }
    return sameLanguage < 0 ? 0 : sameLanguage;
}

std::string LanguageConfig::DesktopLocale() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // An empty variable counts as unset, so an empty LC_ALL falls through to LC_MESSAGES.
        if (value != nullptr && *value != '\0') return value;
    }
    return {};
}

}  // namespace p905
