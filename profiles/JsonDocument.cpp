#include "profiles/JsonDocument.h"

#include <cerrno>
#include <exception>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include <json/reader.h>
#include <json/writer.h>

#include "platform/AtomicFile.h"
#include "platform/DebugOutput.h"
#include "platform/Text.h"

namespace p905 {
namespace {

constexpr int kNoPath = 100;

// Reads a regular file whole; false when it cannot be opened, is not a
// regular file, or yields fewer bytes than its size.
bool ReadWholeFile(const std::string& path, std::string& bytes, int& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return false;
    }
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (!ok) error = errno != 0 ? errno : EISDIR;
    if (ok) {
        bytes.resize(static_cast<size_t>(info.st_size));
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                error = got < 0 ? errno : EIO;
                ok = false;
                break;
            }
            done += static_cast<size_t>(got);
        }
    }
    ::close(fd);
    if (!ok) bytes.clear();
    return ok;
}

}  // namespace

std::string JsonDocument::readjsonFile(const std::string& path) {
    std::string bytes;
    int error = 0;
    ReadWholeFile(path, bytes, error);
    DebugOutput::Write(Text::Format("readjsonFile 错误吗：：%d\n", error));
    return bytes;
}

Json::Value JsonDocument::ParseText(const std::string& text) {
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
        Json::Value document;
        std::string errors;
        if (!reader->parse(text.data(), text.data() + text.size(), &document, &errors)) return Json::Value();
        return document;
    } catch (const std::exception&) {
        // The reader throws when the nesting is deeper than its stack limit.
        return Json::Value();
    }
}

Json::Value JsonDocument::LoadJsonDocument(const std::string& path) {
    const std::string text = readjsonFile(path);
    if (text.empty()) {
        DebugOutput::Write(path);
        return Json::Value();
    }
    return ParseText(text);
}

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
