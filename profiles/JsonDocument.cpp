#include "profiles/JsonDocument.h"

#include <exception>
#include <memory>

#include <json/reader.h>
#include <json/writer.h>

#include "platform/AtomicFile.h"
#include "platform/DebugOutput.h"
#include "platform/FileReader.h"
#include "platform/Text.h"

namespace p905 {
namespace {

constexpr int kNoPath = 100;

// Reads the file once, writing the diagnostic line the helper always writes.
FileReader::Outcome ReadFile(const std::string& path) {
    FileReader::Outcome outcome = FileReader::Read(path);
    DebugOutput::Write(Text::Format("readjsonFile 错误吗：：%d\n", outcome.error));
    if (outcome.status == FileReader::Status::kTooLarge || outcome.status == FileReader::Status::kNotRegular) {
        DebugOutput::Write(FileReader::Describe(outcome, path) + "\n");
    }
    return outcome;
}

// False when the text is not one well-formed JSON value.
bool Parse(const std::string& text, Json::Value& document) {
    Json::CharReaderBuilder builder;
    builder["collectComments"] = true;
    builder["allowComments"] = true;
    builder["strictRoot"] = false;
    builder["allowDroppedNullPlaceholders"] = false;
    builder["allowNumericKeys"] = false;
    builder["allowSingleQuotes"] = false;
    builder["allowSpecialFloats"] = false;
    builder["rejectDupKeys"] = false;
    // Bytes after the document (a file cut and re-padded, two documents glued
    // together) make the file malformed rather than silently ignored.
    builder["failIfExtra"] = true;
    builder["stackLimit"] = 1000;
    try {
        const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        std::string errors;
        if (reader->parse(text.data(), text.data() + text.size(), &document, &errors)) return true;
    } catch (const std::exception&) {
        // The reader throws when the nesting is deeper than its stack limit.
    }
    document = Json::Value();
    return false;
}

}  // namespace

std::string JsonDocument::readjsonFile(const std::string& path) { return ReadFile(path).bytes; }

Json::Value JsonDocument::ParseText(const std::string& text) {
    Json::Value document;
    Parse(text, document);
    return document;
}

JsonDocument::Loaded JsonDocument::ReadJsonDocument(const std::string& path) {
    const FileReader::Outcome file = ReadFile(path);
    Loaded loaded;
    if (!file.ok() || file.bytes.empty()) DebugOutput::Write(path);
    switch (file.status) {
        case FileReader::Status::kRead: break;
        case FileReader::Status::kMissing: loaded.status = Status::kMissing; return loaded;
        default: loaded.status = Status::kUnreadable; return loaded;
    }
    loaded.status = Parse(file.bytes, loaded.value) ? Status::kRead : Status::kMalformed;
    return loaded;
}

Json::Value JsonDocument::LoadJsonDocument(const std::string& path) { return ReadJsonDocument(path).value; }

std::string JsonDocument::StyledText(const Json::Value& document) {
    Json::StyledWriter writer;
    const std::string styled = writer.write(document);
    // The styled text ends with its own line end; every line end becomes CR LF.
    std::string text;
    text.reserve(styled.size() + styled.size() / 8);
    for (const char c : styled) {
        if (c == '\n') text += '\r';
        text += c;
    }
    return text;
}

Result JsonDocument::SaveJsonDocument(const std::string& path, const Json::Value& document) {
    if (path.empty()) return Result::Fail(kNoPath, "SaveJsonDocument: no path");
    Result result = AtomicFile::Write(path, StyledText(document));
    if (!result.ok()) DebugOutput::Write("SaveJsonDocument: " + result.message + "\n");
    return result;
}

}  // namespace p905
