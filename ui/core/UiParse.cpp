/*
 * Turns skin attribute text into colours, integers, rectangles, sizes and booleans. Each parser
 * ignores surrounding whitespace (Rect does so per field, through Int) and answers 0 or false
 * instead of failing.
 */
#include "ui/core/UiParse.h"

#include <cctype>
#include <climits>
#include <cstdlib>

#include "platform/Text.h"

namespace p905 {

namespace {

// Uses std::isspace on unsigned char, so UTF-8 bytes above 127 are passed to it as valid values.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

}  // namespace

uint32_t UiParse::Color(std::string_view text) {
    text = Trim(text);
    int base = 10;
    if (!text.empty() && text.front() == '#') {
        text.remove_prefix(1);
        base = 16;
    } else if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    // The prefix has already been removed, so this counts only digits. Any value that grows past
    // 32 bits returns 0 inside the loop, for example "#1FFFFFFFF".
    if (text.empty() || text.size() > 16) return 0;
    uint64_t value = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return 0;
        value = value * base + digit;
        if (value > 0xFFFFFFFFull) return 0;
    }
    // Six or fewer hex digits get an alpha of FF, so "#112233" becomes 0xFF112233. Decimal text
    // never does, so "255" is 0x000000FF, which is fully transparent.
    if (base == 16 && text.size() <= 6) value |= 0xFF000000u;  // "#RRGGBB" is opaque
    return static_cast<uint32_t>(value);
}

// Stops at the first non-digit, so "12px" gives 12 and "px" gives 0.
int UiParse::Int(std::string_view text) {
    text = Trim(text);
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > INT_MAX) {
            value = INT_MAX;
            // Negating INT_MAX + 1 gives INT_MIN, so "-9999999999" saturates to INT_MIN and
            // "9999999999" to INT_MAX.
            if (negative) value = static_cast<long long>(INT_MAX) + 1;
            break;
        }
    }
    return static_cast<int>(negative ? -value : value);
}

bool UiParse::TryInt(std::string_view text, long long& value) {
    text = Trim(text);
    // At most 18 characters means at most 18 digits, which always fits in a long long, so the loop
    // needs no overflow check.
    if (text.empty() || text.size() > 18) return false;
    size_t i = 0;
    bool negative = false;
    if (text[0] == '-' || text[0] == '+') {
        negative = text[0] == '-';
        ++i;
    }
    // A lone sign such as "-" or "+" is not a number.
    if (i == text.size()) return false;
    long long result = 0;
    for (; i < text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
        result = result * 10 + (text[i] - '0');
    }
    value = negative ? -result : result;
    return true;
}

CDuiRect UiParse::Rect(std::string_view text) {
    int values[4] = {0, 0, 0, 0};
    // Fields are split at commas and each is read by Int, so "1,2" gives {1,2,0,0} and anything
    // after a fourth field is ignored.
    for (int n = 0; n < 4 && !text.empty(); ++n) {
        size_t comma = text.find(',');
        values[n] = Int(text.substr(0, comma));
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return {values[0], values[1], values[2], values[3]};
}

CDuiSize UiParse::Size(std::string_view text) {
    CDuiRect r = Rect(text);
    return {r.left, r.top};
}

// Any other text is false, including "yes" and "on".
bool UiParse::Bool(std::string_view text) {
    text = Trim(text);
    return Text::EqualsIgnoreCase(text, "true") || text == "1";
}

}  // namespace p905
