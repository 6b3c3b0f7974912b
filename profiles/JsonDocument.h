// The JSON document helper: every JSON file of the program is read and written
// through it. Reading tells apart a missing file (the only case that means
// "first start"), an unreadable one (permissions, no descriptors left, an I/O
// error, not a regular file, too large) and a malformed one; LoadJsonDocument
// folds all three into a null document for callers that only need a value.
// Writing produces jsoncpp's styled layout (members in name order,
// three-space indentation) with CR LF line ends, and replaces the file
// atomically so that a crash or a full disk never leaves a half-written file.
#pragma once

#include <string>

#include <json/value.h>

#include "platform/Result.h"

namespace p905 {

class JsonDocument {
public:
    enum class Status { kRead, kMissing, kUnreadable, kMalformed };

    struct Loaded {
        Status status = Status::kMissing;
        Json::Value value;  // null unless read
        bool ok() const { return status == Status::kRead; }
    };

    // The whole file as bytes; empty when it cannot be opened or read in full,
    // is not a regular file or is larger than FileReader's limit. Writes one
    // diagnostic line with the error number of the attempt.
    static std::string readjsonFile(const std::string& path);

    // The parsed document with what became of the attempt. An empty file or
    // one that is not one well-formed JSON value is malformed.
    static Loaded ReadJsonDocument(const std::string& path);

    // The parsed document, or null when the file is missing, empty, unreadable
    // or not one well-formed JSON value (comments are allowed).
    static Json::Value LoadJsonDocument(const std::string& path);

    // Parses text the same way LoadJsonDocument parses a file's bytes.
    static Json::Value ParseText(const std::string& text);

    // Replaces the file with the document's styled text. The old file stays as
    // it was when the write fails; the failure is returned (code 0 = written).
    static Result SaveJsonDocument(const std::string& path, const Json::Value& document);

    // The exact bytes SaveJsonDocument writes for a document.
    static std::string StyledText(const Json::Value& document);
};

}  // namespace p905
