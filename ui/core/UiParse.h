// Parsing of the skin attribute values: colours, rectangles, sizes, numbers
// and booleans, as they are written in skin XML files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ui/core/UIDefines.h"

namespace p905 {

class UiParse {
public:
    // "#FF112233", "#112233" (opaque), "0xFF112233" or decimal. Unparsable text is 0.
    static uint32_t Color(std::string_view text);
    // "l,t,r,b"; missing values are 0.
    static CDuiRect Rect(std::string_view text);
    // "cx,cy".
    static CDuiSize Size(std::string_view text);
    // Leading decimal integer (with sign); 0 when there is none. Out of range saturates.
    static int Int(std::string_view text);
    // Like Int, but reports whether the whole text was a number.
    static bool TryInt(std::string_view text, long long& value);
    // "true"/"1" (any case) are true.
    static bool Bool(std::string_view text);
    // Splits an attribute list: name="value" name='value' ... Calls sink(name, value).
    template <typename Sink>
    static void AttributeList(std::string_view list, Sink&& sink);
};

template <typename Sink>
void UiParse::AttributeList(std::string_view list, Sink&& sink) {
    size_t i = 0;
    while (i < list.size()) {
        while (i < list.size() && (list[i] == ' ' || list[i] == '\t' || list[i] == '\r' || list[i] == '\n')) ++i;
        size_t nameStart = i;
        while (i < list.size() && list[i] != '=' && list[i] != ' ') ++i;
        std::string_view name = list.substr(nameStart, i - nameStart);
        while (i < list.size() && list[i] == ' ') ++i;
        if (i >= list.size() || list[i] != '=') return;
        ++i;
        while (i < list.size() && list[i] == ' ') ++i;
        if (i >= list.size()) return;
        char quote = list[i];
        if (quote != '"' && quote != '\'') return;
        ++i;
        size_t valueStart = i;
        while (i < list.size() && list[i] != quote) ++i;
        if (i >= list.size()) return;
        std::string_view value = list.substr(valueStart, i - valueStart);
        ++i;
        if (!name.empty()) sink(std::string(name), std::string(value));
    }
}

}  // namespace p905
