/*
 * Tests the helper that reads and writes profile documents: the exact styled text it saves, and
 * how it tells a missing file from an unreadable or malformed one. It also checks that every
 * unusable input loads as null, that comments and CR LF are accepted, what the read logs to the
 * debug output, and that a write failing partway keeps the old file and leaves no temporary file.
 * Every case builds its own files in a TempFolder from raw bytes, so each input is exactly what
 * the case states.
 */
#include "profiles/JsonDocument.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>

#include "platform/AtomicFile.h"
#include "platform/DebugOutput.h"
#include "platform/FileReader.h"
#include "support/TempFolder.h"

namespace p905 {
namespace {

// Binary mode keeps the bytes exactly as given, with no line-end conversion.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Reads through AtomicFile, so a failed read becomes a test failure that returns an empty string.
std::string ReadBytes(const std::string& path) {
    std::string content;
    EXPECT_TRUE(AtomicFile::ReadAll(path, content));
    return content;
}

TEST(JsonDocumentTest, SavedTextIsTheStyledLayoutWithCrLf) {
    test::TempFolder folder;
    Json::Value document(Json::objectValue);
    document["profileUUID"] = "2024_03_05_14_07_09_042";
    document["profilename"] = "Aim";
    document["Device"][0]["LightInfo"]["Red"] = 255;
    document["Device"][0]["LightInfo"]["Blue"] = 0;
    // 0x100100 is 1048576 + 256 = 1048832, the decimal form the styled text prints.
    document["Device"][0]["KeyList"][0]["Assignment"] = 0x100100;
    // An empty array is printed as [] on one line.
    document["Device"][0]["Empty"] = Json::Value(Json::arrayValue);
    // Assigning element 1 makes Device a two-element array whose second element is null, which
    // prints as a bare null.
    document["Device"][1] = Json::Value();

    const std::string path = folder.File("profile.Json");
    ASSERT_TRUE(JsonDocument::SaveJsonDocument(path, document).ok());

    // Members in name order (upper case before lower case), three spaces per
    // level, arrays of objects one element per line, CR LF, one final line end.
    const std::string expected =
        "{\r\n"
        "   \"Device\" : [\r\n"
        "      {\r\n"
        "         \"Empty\" : [],\r\n"
        "         \"KeyList\" : [\r\n"
        "            {\r\n"
        "               \"Assignment\" : 1048832\r\n"
        "            }\r\n"
        "         ],\r\n"
        "         \"LightInfo\" : {\r\n"
        "            \"Blue\" : 0,\r\n"
        "            \"Red\" : 255\r\n"
        "         }\r\n"
        "      },\r\n"
        "      null\r\n"
        "   ],\r\n"
        "   \"profileUUID\" : \"2024_03_05_14_07_09_042\",\r\n"
        "   \"profilename\" : \"Aim\"\r\n"
        "}\r\n";
    EXPECT_EQ(ReadBytes(path), expected);
    // Comparing values shows the saved text reads back with no number, string or structure
    // changed.
    EXPECT_EQ(JsonDocument::LoadJsonDocument(path), document) << "the saved text reads back as the same document";
}

TEST(JsonDocumentTest, ShortScalarArraysStayOnOneLine) {
    Json::Value document(Json::objectValue);
    document["bands"].append(1);
    document["bands"].append(-2);
    // Scalars stay on one line, with a space inside each bracket and after each comma, unlike
    // arrays of objects.
    EXPECT_EQ(JsonDocument::StyledText(document), "{\r\n   \"bands\" : [ 1, -2 ]\r\n}\r\n");
}

TEST(JsonDocumentTest, UnusableFilesReadAsNull) {
    test::TempFolder folder;
    const std::string valid = "{ \"profilename\" : \"Aim\", \"Device\" : [ { \"LightInfo\" : { \"Red\" : 1 } } ] }";
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Each case overwrites the same file, and each must give null. The cases include content after
    // a complete value, two values back to back, nesting 5000 deep and white space with no value
    // at all.
    const Case cases[] = {
        {"empty", ""},
        {"malformed", "{ \"profilename\" : }"},
        {"truncated", valid.substr(0, valid.size() / 2)},
        {"binary", std::string("\x00\x01\xff\xfe{\x7f", 6)},
        {"trailing garbage", valid + " }{"},
        {"two documents", valid + valid},
        {"deeply nested", std::string(5000, '[') + std::string(5000, ']')},
        {"only white space", " \r\n\t"},
    };
    for (const Case& c : cases) {
        const std::string path = folder.File("doc.json");
        WriteBytes(path, c.bytes);
        EXPECT_TRUE(JsonDocument::LoadJsonDocument(path).isNull()) << c.name;
    }
    EXPECT_TRUE(JsonDocument::LoadJsonDocument(folder.File("missing.json")).isNull());
    // The folder's own path must not be read as a document.
    EXPECT_TRUE(JsonDocument::LoadJsonDocument(folder.Path()).isNull()) << "a folder";
}

// Only a missing file may be taken for a first start; the others hold (or may
// hold) the user's data.
TEST(JsonDocumentTest, MissingUnreadableAndMalformedAreToldApart) {
    test::TempFolder folder;
    WriteBytes(folder.File("good.json"), "{\"a\": 1}");
    WriteBytes(folder.File("null.json"), "null");
    WriteBytes(folder.File("bad.json"), "{ \"a\" : ");
    WriteBytes(folder.File("empty.json"), "");
    WriteBytes(folder.File("big.json"), "[]");
    // Only the size exceeds the reader's limit, so this case must report kUnreadable rather than
    // kMalformed, even though its first bytes are valid JSON.
    std::filesystem::resize_file(folder.File("big.json"), FileReader::kDefaultLimit + 1);  // sparse
    using S = JsonDocument::Status;
    struct Case {
        const char* name;
        S status;
    };
    // "null.json" holds valid JSON whose value is null, so it is kRead yet null. Only good.json
    // yields a non-null value, which the second check encodes.
    const Case cases[] = {
        {"good.json", S::kRead},     {"null.json", S::kRead},       {"bad.json", S::kMalformed},
        {"empty.json", S::kMalformed}, {"missing.json", S::kMissing}, {"big.json", S::kUnreadable},
        {"", S::kUnreadable},  // the folder itself
    };
    for (const Case& c : cases) {
        const JsonDocument::Loaded loaded = JsonDocument::ReadJsonDocument(folder.File(c.name));
        EXPECT_EQ(loaded.status, c.status) << c.name;
        EXPECT_EQ(loaded.value.isNull(), std::string(c.name) != "good.json") << c.name;
    }
}

TEST(JsonDocumentTest, CommentsAndCrLfAreAccepted) {
    test::TempFolder folder;
    const std::string path = folder.File("doc.json");
    WriteBytes(path, "// saved by hand\r\n{\r\n   \"a\" : 1, /* inline */\r\n   \"b\" : [ 2 ]\r\n}\r\n");
    const Json::Value document = JsonDocument::LoadJsonDocument(path);
    ASSERT_TRUE(document.isObject());
    EXPECT_EQ(document["a"].asInt(), 1);
    EXPECT_EQ(document["b"][0].asInt(), 2);
}

TEST(JsonDocumentTest, ReadReportsItsErrorNumberAndAnEmptyResultItsPath) {
    test::TempFolder folder;
    DebugOutput::Capture capture;
    // On failure, readjsonFile returns an empty string and writes a debug line carrying the error
    // number. The capture collects that output for the rest of the test.
    EXPECT_EQ(JsonDocument::readjsonFile(folder.File("missing.json")), "");
    EXPECT_TRUE(capture.Contains("readjsonFile 错误吗：：2"));  // ENOENT

    const std::string path = folder.File("a.json");
    WriteBytes(path, "[1]");
    EXPECT_EQ(JsonDocument::readjsonFile(path), "[1]");
    // A successful read still logs a line, with error number 0.
    EXPECT_TRUE(capture.Contains("readjsonFile 错误吗：：0"));

    EXPECT_TRUE(JsonDocument::LoadJsonDocument(folder.File("gone.json")).isNull());
    // A failed LoadJsonDocument names the file's path in the debug output.
    EXPECT_TRUE(capture.Contains(folder.File("gone.json")));
}

// A write that fails halfway (here: the file size limit, as on a full disk)
// must leave the previous file as it was and report the failure.
TEST(JsonDocumentTest, FailedWriteKeepsTheOldFileAndReportsIt) {
    test::TempFolder folder;
    const std::string path = folder.File("profile.Json");
    Json::Value old(Json::objectValue);
    old["profilename"] = "Aim";
    ASSERT_TRUE(JsonDocument::SaveJsonDocument(path, old).ok());
    const std::string before = ReadBytes(path);

    Json::Value big(Json::objectValue);
    for (int i = 0; i < 2000; ++i) big["KeyList"][i]["Assignment"] = i;

    // A 4096-byte file size limit is lowered for this save alone; 2000 KeyList entries in styled
    // text are far larger. Ignoring SIGXFSZ makes the oversized write fail instead of ending the
    // process.
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = saved;
    limited.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    // The save is the only call made under the lowered limit. Both the limit and the signal
    // handler are put back before any check runs.
    const Result result = JsonDocument::SaveJsonDocument(path, big);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(result.ok());
    EXPECT_EQ(ReadBytes(path), before);
    int entries = 0;
    // Counting the folder's entries catches a temporary file left beside the target.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path())) ++entries;
    EXPECT_EQ(entries, 1) << "no temporary file is left behind";

    // A missing parent folder and an empty path must both fail rather than write anywhere.
    EXPECT_FALSE(JsonDocument::SaveJsonDocument(folder.File("missing/x.Json"), old).ok());
    EXPECT_FALSE(JsonDocument::SaveJsonDocument("", old).ok());
}

}  // namespace
}  // namespace p905
