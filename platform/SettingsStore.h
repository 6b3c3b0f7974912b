// The settings store that stands in for the registry: named values under a
// key such as "SOFTWARE\\P905-DAL", kept as JSON in
// $XDG_CONFIG_HOME/P905-DAL/settings.json and written atomically.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/Result.h"

namespace p905 {

class SettingsStore {
public:
    // The user's store.
    SettingsStore();
    // A store in the given file (tests).
    explicit SettingsStore(std::string filePath);

    const std::string& FilePath() const { return filePath_; }

    std::optional<std::string> GetString(const std::string& key, const std::string& name) const;
    std::optional<uint32_t> GetNumber(const std::string& key, const std::string& name) const;
    Result SetString(const std::string& key, const std::string& name, const std::string& value);
    Result SetNumber(const std::string& key, const std::string& name, uint32_t value);
    Result Remove(const std::string& key, const std::string& name);

    static std::string DefaultFilePath();

private:
    std::string filePath_;
};

}  // namespace p905
