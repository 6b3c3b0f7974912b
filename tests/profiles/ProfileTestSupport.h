// Helpers shared by the profile tests: record bytes, a profile file from JSON
// text, and a profile object loaded from it.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "profiles/JsonDocument.h"

namespace p905::test {

template <typename Record>
std::vector<uint8_t> Bytes(const Record& record) {
    std::vector<uint8_t> bytes(sizeof(Record));
    std::memcpy(bytes.data(), &record, sizeof(Record));
    return bytes;
}

template <typename Record>
std::vector<uint8_t> Bytes(const std::vector<Record>& records) {
    std::vector<uint8_t> bytes;
    for (const Record& record : records) {
        const std::vector<uint8_t> one = Bytes(record);
        bytes.insert(bytes.end(), one.begin(), one.end());
    }
    return bytes;
}

inline Json::Value Parse(const std::string& text) {
    Json::Value value = JsonDocument::ParseText(text);
    EXPECT_FALSE(value.isNull()) << "fixture does not parse: " << text;
    return value;
}

// Writes {"Device": [entry]} (entry given as JSON text) to the path.
inline void WriteProfileFile(const std::string& path, const std::string& entryText) {
    Json::Value file(Json::objectValue);
    file["Device"].append(Parse(entryText));
    ASSERT_TRUE(JsonDocument::SaveJsonDocument(path, file).ok());
}

}  // namespace p905::test
