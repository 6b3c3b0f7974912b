// Action files ("<Guid>.mac"): {"Events": [...], "Guid", "MacroName",
// "Version": 64}, each event {"Action", "Button", "Delay", "Type"} with
// "Delay" written as decimal text. Reading is forgiving (a missing or damaged
// file is a macro without events, a number is accepted for "Delay", mistyped
// members read as 0); writing is atomic.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <json/value.h>

#include "macros/MacroEvent.h"
#include "platform/Result.h"

namespace p905 {

class MacroDocument {
public:
    static constexpr int kVersion = 64;
    // A macro keeps at most this many events; later ones are dropped on store.
    static constexpr size_t kMaxEvents = 60;
    // Reading stops here: a hand-made file with thousands of events still
    // loads as a bounded list (the surplus past kMaxEvents shows the user
    // what a store will drop).
    static constexpr size_t kMaxLoadedEvents = 1000;
    // Sixty events take a few KiB; a larger file is not a macro of ours.
    static constexpr size_t kMaxFileBytes = 1024u * 1024u;
    static constexpr uint16_t kMaxDelay = 65535;

    struct Stored {
        Result result;
        size_t dropped = 0;  // events past kMaxEvents that were removed
    };

    // The events of an action file in order; none for a missing, empty,
    // unreadable, too large or malformed file. Elements of "Events" that are
    // not objects are skipped.
    static std::vector<MacroEvent> LoadMacroDocument(const std::string& path);
    // Writes the action file whole. Events past kMaxEvents are removed from
    // the list; an event without text (a blank row) ends the macro. Each
    // written event's text is brought up to date, its "Delay" from delay.
    static Stored StoreMacroDocument(const std::string& path, const std::string& name, const std::string& guid,
                                     std::vector<MacroEvent>& events);
    // Copies an action file (import and export). The source must be a regular
    // file of at most kMaxFileBytes; line ends come out as CR LF and a 0x1A
    // byte ends the copy, as a text-mode copy gives. The target is replaced
    // atomically.
    static Result CopyMacroFile(const std::string& source, const std::string& target);

    // One event from its JSON object.
    static MacroEvent EventFrom(const Json::Value& element);
    // A new event with its text, as the editor and recording make them.
    static MacroEvent MakeEvent(MacroEventType type, bool down, int32_t button, uint16_t delay);
    // A delay from its decimal text: leading blanks skipped, digits up to the
    // first other character (none: 0), 65535 for 65535 or more and for a
    // negative number.
    static uint16_t ParseDelay(std::string_view text);
    // The text an event carries for an object.
    static std::string EventText(const Json::Value& element);
};

}  // namespace p905
