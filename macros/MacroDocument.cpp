/*
 * Reads, writes and copies macro action files through JsonCpp. Each event keeps its whole JSON
 * object as styled text next to the parsed fields: EventFrom fills both from an object, and
 * storing starts from that text, so unknown members are written back. Delays are always written as
 * decimal text and read back through ParseDelay, which also accepts numbers.
 */
#include "macros/MacroDocument.h"

#include <json/writer.h>

#include "platform/AtomicFile.h"
#include "platform/FileReader.h"
#include "profiles/JsonAccess.h"
#include "profiles/JsonDocument.h"

namespace p905 {
namespace {

using A = JsonAccess;

enum MacroDocumentError { kSourceRefused = 320, kNoTarget };

constexpr char kTextEnd = 0x1A;

Json::Value DelayText(uint16_t delay) { return Json::Value(std::to_string(delay)); }

uint16_t DelayOf(const Json::Value& value) {
    // Numbers are taken by their decimal text, as text is.
    if (value.isString() || value.isNumeric()) return MacroDocument::ParseDelay(value.asString());
    // Any other kind of value reads as 0.
    return 0;
}

// The event object to write for one row: its own text when that is an object,
// else one made from the row's fields.
Json::Value ObjectOf(const MacroEvent& event) {
    Json::Value element = JsonDocument::ParseText(event.text);
    // The text of a loaded or made event is an object and keeps its unknown members; text that
    // does not parse to an object falls back to the fields, without "Delay", which the caller
    // adds.
    if (element.isObject()) return element;
    element = Json::Value(Json::objectValue);
    element["Action"] = event.down ? "down" : "up";
    element["Button"] = event.button;
    element["Type"] = event.type;
    return element;
}

}  // namespace

uint16_t MacroDocument::ParseDelay(std::string_view text) {
    size_t at = text.find_first_not_of(" \t\r\n\v\f");
    if (at == std::string_view::npos) return 0;
    bool negative = false;
    if (text[at] == '+' || text[at] == '-') negative = text[at++] == '-';
    uint32_t value = 0;
    bool digits = false;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        digits = true;
        // Clamping at each digit keeps the value within 32 bits however long the digit run is;
        // "70000" reads as 65535.
        value = std::min<uint32_t>(value * 10 + static_cast<uint32_t>(text[at] - '0'), kMaxDelay);
    }
    // "-0" reads as 0, "-12" reads as 65535, and a lone sign reads as 0.
    if (negative && digits && value != 0) return kMaxDelay;
    return static_cast<uint16_t>(value);
}

std::string MacroDocument::EventText(const Json::Value& element) {
    Json::StyledWriter writer;
    return writer.write(element);
}

MacroEvent MacroDocument::EventFrom(const Json::Value& element) {
    MacroEvent event;
    const Json::Value& action = A::Member(element, "Action");
    event.down = action.isString() && action.asString() == "down";
    event.button = A::I32Member(element, "Button");
    event.type = A::I32Member(element, "Type");
    event.delay = DelayOf(A::Member(element, "Delay"));
    event.text = EventText(element);
    return event;
}

MacroEvent MacroDocument::MakeEvent(MacroEventType type, bool down, int32_t button, uint16_t delay) {
    Json::Value element(Json::objectValue);
    element["Action"] = down ? "down" : "up";
    element["Button"] = button;
    element["Delay"] = DelayText(delay);
    element["Type"] = static_cast<int32_t>(type);
    // Going through EventFrom makes the text and the fields agree; the delay round-trips through
    // its decimal text.
    return EventFrom(element);
}

std::vector<MacroEvent> MacroDocument::LoadMacroDocument(const std::string& path) {
    std::vector<MacroEvent> events;
    const FileReader::Outcome file = FileReader::Read(path, kMaxFileBytes);
    if (!file.ok()) return events;
    const Json::Value document = JsonDocument::ParseText(file.bytes);
    const Json::Value& list = A::Member(document, "Events");
    if (!list.isArray()) return events;
    for (const Json::Value& element : list) {
        // Only objects that were pushed count toward the cap; skipped non-objects do not.
        if (events.size() == kMaxLoadedEvents) break;
        if (element.isObject()) events.push_back(EventFrom(element));
    }
    return events;
}

MacroDocument::Stored MacroDocument::StoreMacroDocument(const std::string& path, const std::string& name,
                                                        const std::string& guid, std::vector<MacroEvent>& events) {
    Stored stored;
    if (events.size() > kMaxEvents) {
        // The caller's vector is cut, so the events past 60 are gone from it too.
        stored.dropped = events.size() - kMaxEvents;
        events.resize(kMaxEvents);
    }
    Json::Value document(Json::objectValue);
    document["MacroName"] = name;
    document["Guid"] = guid;
    for (MacroEvent& event : events) {
        // Events after the first blank row stay in the vector unchanged and are not written; when
        // none are written, the document has no "Events" member.
        if (event.text.empty()) break;
        Json::Value element = ObjectOf(event);
        element["Delay"] = DelayText(event.delay);
        const uint16_t delay = event.delay;
        // When the text is an object, its Action, Button and Type win: the event's fields are
        // reloaded from it, and only its delay is kept.
        event = EventFrom(element);
        event.delay = delay;
        document["Events"].append(element);
    }
    document["Version"] = kVersion;
    stored.result = JsonDocument::SaveJsonDocument(path, document);
    return stored;
}

Result MacroDocument::CopyMacroFile(const std::string& source, const std::string& target) {
    if (target.empty()) return Result::Fail(kNoTarget, "no file to copy to");
    const FileReader::Outcome file = FileReader::Read(source, kMaxFileBytes);
    if (!file.ok()) return Result::Fail(kSourceRefused, FileReader::Describe(file, source, kMaxFileBytes));
    std::string copy;
    // One sixteenth extra is reserved for the carriage returns that may be inserted.
    copy.reserve(file.bytes.size() + file.bytes.size() / 16);
    for (size_t i = 0; i < file.bytes.size(); ++i) {
        const char c = file.bytes[i];
        if (c == kTextEnd) break;
        // For example, "a\nb\r\nc" becomes "a\r\nb\r\nc"; a LF that already follows a CR is left
        // alone.
        if (c == '\n' && (i == 0 || file.bytes[i - 1] != '\r')) copy += '\r';
        copy += c;
    }
    return AtomicFile::Write(target, copy);
}

}  // namespace p905
