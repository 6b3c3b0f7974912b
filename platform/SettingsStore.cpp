/*
 * Keeps two-level settings (a key, then a name) in one JSON object file, with nothing cached
 * between calls. Every get and set reads the whole file again, and every change rewrites it
 * through AtomicFile. A missing, unreadable or non-object file reads as an empty object, so a set
 * then writes a file that holds only the new value. A get returns nothing when the key, the name
 * or the value's type does not match.
 */
#include "platform/SettingsStore.h"

#include <json/json.h>
#include <memory>
#include <sstream>

#include "platform/AtomicFile.h"
#include "platform/Folders.h"

namespace p905 {
namespace {

// The only failure code of its own; a failing AtomicFile::Write passes its Result through
// unchanged.
enum SettingsError { kFolderFailed = 1 };

Json::Value ReadStore(const std::string& path) {
    std::string text;
    if (!AtomicFile::ReadAll(path, text)) return Json::Value(Json::objectValue);
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    // Parse errors and a root that is not an object both give an empty object, which the next set
    // then overwrites.
    if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors) || !root.isObject()) {
        return Json::Value(Json::objectValue);
    }
    return root;
}

Result WriteStore(const std::string& path, const Json::Value& root) {
    // Parent folders are created first; a path without a slash has no folder to create.
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos && !Folders::CreateFolderChain(path.substr(0, slash))) {
        return Result::Fail(kFolderFailed, "cannot create the folder of " + path);
    }
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "  ";
    return AtomicFile::Write(path, Json::writeString(builder, root) + "\n");
}

const Json::Value* FindValue(const Json::Value& root, const std::string& key, const std::string& name) {
    // Null when the key is missing, is not an object, or lacks the name.
    if (!root.isMember(key) || !root[key].isObject() || !root[key].isMember(name)) return nullptr;
    return &root[key][name];
}

}  // namespace

SettingsStore::SettingsStore() : filePath_(DefaultFilePath()) {}

SettingsStore::SettingsStore(std::string filePath) : filePath_(std::move(filePath)) {}

std::string SettingsStore::DefaultFilePath() {
    return Folders::ConfigRoot() + "/P905-DAL/settings.json";
}

std::optional<std::string> SettingsStore::GetString(const std::string& key, const std::string& name) const {
    const Json::Value root = ReadStore(filePath_);
    const Json::Value* value = FindValue(root, key, name);
    if (!value || !value->isString()) return std::nullopt;
    return value->asString();
}

std::optional<uint32_t> SettingsStore::GetNumber(const std::string& key, const std::string& name) const {
    const Json::Value root = ReadStore(filePath_);
    const Json::Value* value = FindValue(root, key, name);
    // Only non-negative values that fit in 32 bits count; for example, -1 or 5000000000 give
    // nothing.
    if (!value || !value->isUInt()) return std::nullopt;
    return value->asUInt();
}

Result SettingsStore::SetString(const std::string& key, const std::string& name, const std::string& value) {
    Json::Value root = ReadStore(filePath_);
    // A key holding a non-object (for example, a string) is replaced by an empty object, and its
    // old value is lost.
    if (!root[key].isObject()) root[key] = Json::Value(Json::objectValue);
    root[key][name] = value;
    return WriteStore(filePath_, root);
}

Result SettingsStore::SetNumber(const std::string& key, const std::string& name, uint32_t value) {
    Json::Value root = ReadStore(filePath_);
    if (!root[key].isObject()) root[key] = Json::Value(Json::objectValue);
    root[key][name] = value;
    return WriteStore(filePath_, root);
}

Result SettingsStore::Remove(const std::string& key, const std::string& name) {
    Json::Value root = ReadStore(filePath_);
    // When there is nothing to remove, it succeeds without writing the file.
    if (!root.isMember(key) || !root[key].isObject()) return Result::Ok();
    root[key].removeMember(name);
    return WriteStore(filePath_, root);
}

}  // namespace p905
