// The JSON document helper: every JSON file of the program is read and written
// through it. Reading never fails loudly: a missing, empty, unreadable or
// malformed file is a null document. Writing produces jsoncpp's styled layout
// (members in name order, three-space indentation) with CR LF line ends, and
// replaces the file atomically so that a crash or a full disk never leaves a
// half-written file behind.
#pragma once

#include <string>

#include <json/value.h>

#include "platform/Result.h"

namespace p905 {

class JsonDocument {
public:
    // The whole file as bytes; empty when it cannot be opened or read in full.
    // Writes one diagnostic line with the error number of the attempt.
    static std::string readjsonFile(const std::string& path);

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
