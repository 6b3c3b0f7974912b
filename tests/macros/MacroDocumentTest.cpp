// Action files: the exact bytes written, what reading makes of every kind of
// "Delay", the 60-event limit, members we do not know, and outside files that
// are damaged, mistyped, huge or not files at all.
#include "macros/MacroDocument.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "profiles/JsonDocument.h"
#include "support/Fifo.h"
#include "MacroTestSupport.h"
#include "support/TempFolder.h"

namespace p905 {
namespace {

using test::ReadBytes;
using test::WriteBytes;

// An action file whose "Events" holds count key presses, element i with delay i.
std::string EventsText(int count) {
    // Every event is a key press with "Delay" given as JSON text, element i carrying the text of
    // i, so a reader can tell by delay which elements survived a load or a store.
    std::string text = R"({"Events": [)";
    for (int i = 0; i < count; ++i) {
        // The comma goes only between elements so the text stays valid JSON; with a count of 0 the
        // result is an empty "Events" array.
        if (i > 0) text += ',';
        text += R"({"Action": "down", "Button": 4, "Type": 10, "Delay": ")" + std::to_string(i) + R"("})";
    }
    return text + "]}";
}

// Each test gets a fresh temporary folder, and Path joins a file name onto it, so the files of one
// test never meet those of another.
class MacroDocumentTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return folder_.File(name); }
    test::TempFolder folder_;
};

TEST_F(MacroDocumentTest, StoresTheStyledLayoutWithTheDelayAsText) {
    // Key A pressed, then a pause of 85 ms.
    std::vector<MacroEvent> events = {MacroDocument::MakeEvent(MacroEventType::Key, true, 0x04, 85)};
    const std::string path = Path("2023_04_09_17_03_25_117.mac");
    ASSERT_TRUE(MacroDocument::StoreMacroDocument(path, "macro_1", "2023_04_09_17_03_25_117", events).result.ok());
    // The expected bytes pin the layout: CRLF line ends, three spaces per level, a space before
    // and after each colon, members in alphabetical order at both levels, "Delay" written as a
    // string, and a final CRLF.
    EXPECT_EQ(ReadBytes(path),
              "{\r\n"
              "   \"Events\" : [\r\n"
              "      {\r\n"
              "         \"Action\" : \"down\",\r\n"
              "         \"Button\" : 4,\r\n"
              "         \"Delay\" : \"85\",\r\n"
              "         \"Type\" : 10\r\n"
              "      }\r\n"
              "   ],\r\n"
              "   \"Guid\" : \"2023_04_09_17_03_25_117\",\r\n"
              "   \"MacroName\" : \"macro_1\",\r\n"
              "   \"Version\" : 64\r\n"
              "}\r\n");

    // A macro without events has no "Events" member.
    std::vector<MacroEvent> none;
    // An empty event list still stores successfully; only the "Events" member is left out, while
    // "Version" is written as before.
    ASSERT_TRUE(MacroDocument::StoreMacroDocument(path, "empty", "g", none).result.ok());
    const Json::Value stored = JsonDocument::LoadJsonDocument(path);
    EXPECT_FALSE(stored.isMember("Events"));
    EXPECT_EQ(stored["Version"], 64);
}

// "Delay" is read from the text of its value whatever its JSON type: leading spaces are skipped
// and digits are read up to the first non-digit, so "  42ms" gives 42 and 12.9 gives 12. Anything
// above 65535, and any negative value such as -5, reads as 65535, while "-0" reads as 0. No
// digits, a bool, null, an array, an object or no member at all reads as 0.
TEST_F(MacroDocumentTest, DelayReadsAsDecimalTextWhateverItsJsonType) {
    struct Case {
        const char* delay;  // the JSON text of "Delay"; nullptr: no member
        uint16_t expected;
    };
    const Case cases[] = {
        {R"("85")", 85},     {"120", 120},         {R"("0")", 0},        {R"("65534")", 65534},
        {R"("65535")", 65535}, {R"("65536")", 65535}, {"70000", 65535},   {R"("99999999999999999999")", 65535},
        {R"("-5")", 65535},  {"-5", 65535},        {"-0", 0},            {"12.9", 12},
        {R"("  42ms")", 42}, {R"("abc")", 0},      {R"("")", 0},         {"true", 0},
        {"null", 0},         {"[7]", 0},           {R"({"v": 7})", 0},   {nullptr, 0},
    };
    for (const Case& c : cases) {
        std::string element = R"({"Action": "down", "Button": 4, "Type": 10)";
        // A nullptr case leaves the "Delay" member out of the element entirely, which is different
        // from a "Delay" holding null.
        if (c.delay != nullptr) element += std::string(R"(, "Delay": )") + c.delay;
        element += "}";
        // Each case overwrites the same file with a one-element "Events" array, so the only thing
        // that changes between cases is the "Delay" text.
        WriteBytes(Path("d.mac"), R"({"Events": [)" + element + "]}");
        const std::vector<MacroEvent> events = MacroDocument::LoadMacroDocument(Path("d.mac"));
        ASSERT_EQ(events.size(), 1u) << element;
        EXPECT_EQ(events[0].delay, c.expected) << element;
    }
}

// A bare number loads like its text, and storing the event writes "Delay" back as a string, so 120
// on disk becomes "120".
TEST_F(MacroDocumentTest, ANumericDelayIsWrittenBackAsText) {
    WriteBytes(Path("n.mac"), R"({"Events": [{"Action": "up", "Button": 1, "Type": 1, "Delay": 120}]})");
    std::vector<MacroEvent> events = MacroDocument::LoadMacroDocument(Path("n.mac"));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].delay, 120);
    ASSERT_TRUE(MacroDocument::StoreMacroDocument(Path("n.mac"), "n", "g", events).result.ok());
    const Json::Value delay = JsonDocument::LoadJsonDocument(Path("n.mac"))["Events"][0]["Delay"];
    EXPECT_TRUE(delay.isString());
    EXPECT_EQ(delay.asString(), "120");
}

// Loading accepts more than 60 events, up to kMaxLoadedEvents; only storing enforces the limit.
TEST_F(MacroDocumentTest, SeventyEventsLoadAndStoringKeepsSixty) {
    WriteBytes(Path("long.mac"), EventsText(70));
    std::vector<MacroEvent> events = MacroDocument::LoadMacroDocument(Path("long.mac"));
    ASSERT_EQ(events.size(), 70u);
    EXPECT_EQ(events[69].delay, 69);

    // StoreMacroDocument shortens the caller's vector in place to kMaxEvents and reports how many
    // were cut in dropped: 70 loaded, 60 kept, 10 dropped. The first 60 are the ones kept, so the
    // delays run from 0 to 59.
    const MacroDocument::Stored stored = MacroDocument::StoreMacroDocument(Path("long.mac"), "long", "g", events);
    ASSERT_TRUE(stored.result.ok());
    EXPECT_EQ(stored.dropped, 10u);
    EXPECT_EQ(events.size(), 60u);
    const std::vector<MacroEvent> reloaded = MacroDocument::LoadMacroDocument(Path("long.mac"));
    ASSERT_EQ(reloaded.size(), 60u);
    EXPECT_EQ(reloaded.front().delay, 0);
    EXPECT_EQ(reloaded.back().delay, 59);
}

// Each loaded event keeps its element's JSON in text. Storing rewrites that element with the
// event's own delay, so members the reader does not know, such as "Source", survive. An event with
// empty text ends the write, so only the first of the three events is stored.
TEST_F(MacroDocumentTest, StoringTakesTheRowDelayKeepsUnknownMembersAndStopsAtABlankRow) {
    WriteBytes(Path("x.mac"),
               R"({"Events": [{"Action": "down", "Button": 8, "Type": 1, "Delay": "5", "Source": "pad"},
                              {"Action": "up", "Button": 8, "Type": 1, "Delay": "6"},
                              {"Action": "down", "Button": 4, "Type": 10, "Delay": "7"}],
                   "MacroName": "old", "Guid": "other page", "Version": 3})");
    std::vector<MacroEvent> events = MacroDocument::LoadMacroDocument(Path("x.mac"));
    ASSERT_EQ(events.size(), 3u);
    events[0].delay = 300;  // the row's delay field was edited
    events[1].text.clear(); // a blank row: nothing after it is written
    ASSERT_TRUE(MacroDocument::StoreMacroDocument(Path("x.mac"), "mine", "2024_01_01_00_00_00_000", events).result.ok());

    // The name and guid passed to the store replace the file's, and "Version" becomes 64 whatever
    // the file held before.
    const Json::Value stored = JsonDocument::LoadJsonDocument(Path("x.mac"));
    ASSERT_EQ(stored["Events"].size(), 1u);
    EXPECT_EQ(stored["Events"][0]["Delay"], "300");
    EXPECT_EQ(stored["Events"][0]["Source"], "pad");
    EXPECT_EQ(stored["MacroName"], "mine");
    EXPECT_EQ(stored["Guid"], "2024_01_01_00_00_00_000");
    EXPECT_EQ(stored["Version"], 64);
    // The row's text follows what was written.
    EXPECT_EQ(JsonDocument::ParseText(events[0].text)["Delay"], "300");
}

// Damaged input yields events or none but never fails loudly. Elements that are not objects are
// skipped, so only {"Type": 10} of the five counts. Trailing bytes reject the whole document. Deep
// nesting reads as nothing, and a file over kMaxFileBytes is refused even though it holds a valid
// event. A missing path, or a folder given as a path, also reads as empty.
TEST_F(MacroDocumentTest, OutsideFilesReadAsNoEventsOrAsSafeValues) {
    struct Case {
        const char* what;
        std::string bytes;
        size_t events;
    };
    const Case cases[] = {
        {"empty file", "", 0},
        {"not JSON", "{\"Events\": [", 0},
        {"not an object", "[1, 2]", 0},
        {"Events not an array", R"({"Events": {"Type": 10}})", 0},
        {"elements that are not objects", R"({"Events": [1, "x", null, [], {"Type": 10}]})", 1},
        {"bytes after the document", R"({"Events": [{"Type": 10}]} trailing)", 0},
        {"thousands of events", EventsText(5000), MacroDocument::kMaxLoadedEvents},
        {"deep nesting", std::string(100000, '['), 0},
        {"larger than the cap", R"({"Events": [{"Type": 10}], "pad": ")" + std::string(MacroDocument::kMaxFileBytes, 'x') + "\"}", 0},
    };
    for (const Case& c : cases) {
        WriteBytes(Path("bad.mac"), c.bytes);
        EXPECT_EQ(MacroDocument::LoadMacroDocument(Path("bad.mac")).size(), c.events) << c.what;
    }
    EXPECT_TRUE(MacroDocument::LoadMacroDocument(Path("missing.mac")).empty());
    EXPECT_TRUE(MacroDocument::LoadMacroDocument(folder_.Path()).empty());

    // Mistyped members read as 0 / "up".
    WriteBytes(Path("typed.mac"), R"({"Events": [{"Action": 1, "Button": "4", "Type": "10", "Delay": "9"},
                                                 {"Action": "DOWN", "Button": 4.7, "Type": 10}]})");
    const std::vector<MacroEvent> events = MacroDocument::LoadMacroDocument(Path("typed.mac"));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_FALSE(events[0].down);
    EXPECT_EQ(events[0].button, 0);
    EXPECT_EQ(events[0].type, 0);
    EXPECT_EQ(events[0].delay, 9);
    EXPECT_FALSE(events[1].down);
    EXPECT_EQ(events[1].button, 4);
    EXPECT_EQ(events[1].type, 10);
}

TEST_F(MacroDocumentTest, AFifoIsNotWaitedOn) {
    test::Fifo fifo(Path("fifo.mac"));
    ASSERT_TRUE(fifo.made());
    // The vector starts with one event, so finding it empty afterwards shows that the load ran and
    // replaced it rather than leaving it untouched.
    std::vector<MacroEvent> events{MacroDocument::MakeEvent(MacroEventType::Key, true, 4, 1)};
    EXPECT_TRUE(fifo.Finishes([&] { events = MacroDocument::LoadMacroDocument(Path("fifo.mac")); }));
    EXPECT_TRUE(events.empty());
    Result copied;
    // Copying from the FIFO must also return instead of waiting for a writer; it reports failure
    // and leaves no copy behind.
    EXPECT_TRUE(fifo.Finishes([&] { copied = MacroDocument::CopyMacroFile(Path("fifo.mac"), Path("copy.mac")); }));
    EXPECT_FALSE(copied.ok());
    EXPECT_FALSE(std::ifstream(Path("copy.mac")).good());
}

// The copy turns each lone LF into CRLF, leaves CRLF pairs and lone CRs as they are, and stops at
// the first Ctrl-Z byte (0x1A), dropping everything after it.
TEST_F(MacroDocumentTest, CopyGivesCrLfLineEndsAndStopsAtCtrlZ) {
    struct Case {
        std::string source;
        std::string copy;
    };
    const Case cases[] = {
        {"{\r\n   \"Version\" : 64\r\n}\r\n", "{\r\n   \"Version\" : 64\r\n}\r\n"},  // ours: unchanged
        {"{\n\"a\": 1\n}\n", "{\r\n\"a\": 1\r\n}\r\n"},
        {"\n\n", "\r\n\r\n"},
        {"{}\r\n\x1A garbage", "{}\r\n"},
        {"lone\rcarriage", "lone\rcarriage"},
    };
    for (const Case& c : cases) {
        WriteBytes(Path("source.mac"), c.source);
        ASSERT_TRUE(MacroDocument::CopyMacroFile(Path("source.mac"), Path("copy.mac")).ok());
        EXPECT_EQ(ReadBytes(Path("copy.mac")), c.copy);
    }
    // A source that cannot be opened fails the copy before any target file is created.
    EXPECT_FALSE(MacroDocument::CopyMacroFile(Path("missing.mac"), Path("copy2.mac")).ok());
    EXPECT_FALSE(std::ifstream(Path("copy2.mac")).good());
}

}  // namespace
}  // namespace p905
