#include "platform/Text.h"

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cwctype>
#include <limits>
#include <locale.h>
#include <vector>

namespace p905 {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point starting at text[i]; advances i past it.
char32_t DecodeUtf8(std::string_view text, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    int length;
    char32_t cp;
    if (lead < 0x80) { ++i; return lead; }
    if ((lead & 0xE0) == 0xC0) { length = 2; cp = lead & 0x1F; }
    else if ((lead & 0xF0) == 0xE0) { length = 3; cp = lead & 0x0F; }
    else if ((lead & 0xF8) == 0xF0) { length = 4; cp = lead & 0x07; }
    else { ++i; return kReplacement; }
    if (i + static_cast<size_t>(length) > text.size()) { ++i; return kReplacement; }
    for (int k = 1; k < length; ++k) {
        const unsigned char next = byte(i + static_cast<size_t>(k));
        if ((next & 0xC0) != 0x80) { ++i; return kReplacement; }
        cp = (cp << 6) | (next & 0x3F);
    }
    const bool overlong = (length == 2 && cp < 0x80) || (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
    if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) { ++i; return kReplacement; }
    i += static_cast<size_t>(length);
    return cp;
}

void EncodeUtf8(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

void EncodeUtf16(char32_t cp, std::u16string& out) {
    if (cp < 0x10000) {
        out += static_cast<char16_t>(cp);
    } else {
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
}

char32_t DecodeUtf16(std::u16string_view text, size_t& i) {
    const char16_t unit = text[i++];
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        if (i < text.size() && text[i] >= 0xDC00 && text[i] <= 0xDFFF) {
            const char32_t low = text[i++];
            return 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (low - 0xDC00);
        }
        return kReplacement;
    }
    if (unit >= 0xDC00 && unit <= 0xDFFF) return kReplacement;
    return unit;
}

// Letters whose simple case folding is not their lowercase mapping: variant
// forms fold to the ordinary letter (final sigma to sigma, long s to s, ...),
// and dotted capital I has no simple folding at all.
struct FoldException {
    char32_t from;
    char32_t to;
};
constexpr FoldException kFoldExceptions[] = {
    {0x00B5, 0x03BC}, {0x0130, 0x0130}, {0x017F, 0x0073}, {0x0345, 0x03B9}, {0x03C2, 0x03C3},
    {0x03D0, 0x03B2}, {0x03D1, 0x03B8}, {0x03D5, 0x03C6}, {0x03D6, 0x03C0}, {0x03F0, 0x03BA},
    {0x03F1, 0x03C1}, {0x03F5, 0x03B5}, {0x1C80, 0x0432}, {0x1C81, 0x0434}, {0x1C82, 0x043E},
    {0x1C83, 0x0441}, {0x1C84, 0x0442}, {0x1C85, 0x0442}, {0x1C86, 0x044A}, {0x1C87, 0x0463},
    {0x1C88, 0xA64B}, {0x1E9B, 0x1E61}, {0x1FBE, 0x03B9}, {0x1FD3, 0x0390}, {0x1FE3, 0x03B0},
    {0xFB05, 0xFB06},
};

// Simple case folding: the C library's lowercase mapping (C.UTF-8 locale)
// corrected where folding differs; ASCII alone when that locale is missing.
char32_t FoldCodePoint(char32_t cp) {
    static const locale_t utf8Locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (cp < 0x80) return (cp >= 'A' && cp <= 'Z') ? cp + 32 : cp;
    if (utf8Locale == static_cast<locale_t>(nullptr)) return cp;
    for (const FoldException& exception : kFoldExceptions) {
        if (exception.from == cp) return exception.to;
    }
    const auto lower = static_cast<char32_t>(towlower_l(static_cast<wint_t>(cp), utf8Locale));
    // Cherokee folds to its capital letters, the reverse of its lowercase mapping.
    if (lower >= 0xAB70 && lower <= 0xABBF) return lower - 0xAB70 + 0x13A0;
    if (lower >= 0x13F8 && lower <= 0x13FD) return lower - 8;
    return lower;
}

// Compares the code points at a[i] and b[j] folded, and moves past both.
bool FoldedPointsMatch(std::string_view a, size_t& i, std::string_view b, size_t& j) {
    const auto first = static_cast<unsigned char>(a[i]);
    const auto second = static_cast<unsigned char>(b[j]);
    if (first < 0x80 && second < 0x80) {
        ++i;
        ++j;
        return FoldCodePoint(first) == FoldCodePoint(second);
    }
    return FoldCodePoint(DecodeUtf8(a, i)) == FoldCodePoint(DecodeUtf8(b, j));
}

}  // namespace

std::u16string Text::ToUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) EncodeUtf16(DecodeUtf8(utf8, i), out);
    return out;
}

std::string Text::ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size() * 3);
    for (size_t i = 0; i < utf16.size();) EncodeUtf8(DecodeUtf16(utf16, i), out);
    return out;
}

std::u16string Text::FoldCase(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) EncodeUtf16(FoldCodePoint(DecodeUtf16(text, i)), out);
    return out;
}

std::string Text::FoldCase(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) EncodeUtf8(FoldCodePoint(DecodeUtf8(utf8, i)), out);
    return out;
}

// Folding is one code point to one code point, so two texts are compared
// point by point as they are decoded, with no folded copies: control and
// attribute names are compared this way thousands of times while a skin loads.
bool Text::EqualsIgnoreCase(std::string_view a, std::string_view b) {
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (!FoldedPointsMatch(a, i, b, j)) return false;
    }
    return i == a.size() && j == b.size();
}

bool Text::EqualsIgnoreCase(std::u16string_view a, std::u16string_view b) {
    return FoldCase(a) == FoldCase(b);
}

bool Text::StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
    size_t i = 0;
    size_t j = 0;
    while (i < text.size() && j < prefix.size()) {
        if (!FoldedPointsMatch(text, i, prefix, j)) return false;
    }
    return j == prefix.size();
}

std::string_view Text::Trim(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

IndexedName Text::SplitIndexedName(std::string_view name) {
    size_t digitsStart = name.size();
    while (digitsStart > 0 && name[digitsStart - 1] >= '0' && name[digitsStart - 1] <= '9') --digitsStart;
    if (digitsStart == name.size()) return {std::string(name), -1};

    // Values too large for an int are not indices.
    long long number = 0;
    for (size_t i = digitsStart; i < name.size(); ++i) {
        number = number * 10 + (name[i] - '0');
        if (number > std::numeric_limits<int>::max()) return {std::string(name), -1};
    }
    return {std::string(name.substr(0, digitsStart)), static_cast<int>(number)};
}

std::string Text::Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string out;
    if (length > 0) {
        out.resize(static_cast<size_t>(length) + 1);
        std::vsnprintf(out.data(), out.size(), format, args);
        out.resize(static_cast<size_t>(length));
    }
    va_end(args);
    return out;
}

}  // namespace p905
