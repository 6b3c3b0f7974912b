// Text helpers: UTF-8 <-> UTF-16 (the design's wide strings), comparison that
// ignores case (ASCII and Unicode simple case folding), and splitting a
// control name into its prefix and trailing decimal number.
#pragma once

#include <string>
#include <string_view>

namespace p905 {

struct IndexedName {
    std::string prefix;  // the whole name when it has no trailing digits
    int number = -1;     // -1 when the name does not end in a decimal number
};

class Text {
public:
    // Invalid sequences become U+FFFD.
    static std::u16string ToUtf16(std::string_view utf8);
    static std::string ToUtf8(std::u16string_view utf16);

    static std::u16string FoldCase(std::u16string_view text);
    static std::string FoldCase(std::string_view utf8);
    static bool EqualsIgnoreCase(std::string_view a, std::string_view b);
    static bool EqualsIgnoreCase(std::u16string_view a, std::u16string_view b);
    static bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix);

    // The text without spaces, tabs and carriage returns at either end.
    static std::string_view Trim(std::string_view text);

    // "DPI_slider_3" -> {"DPI_slider_", 3}; "12abc" -> {"12abc", -1}.
    static IndexedName SplitIndexedName(std::string_view name);

    // printf-style formatting into a std::string.
    static std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
};

}  // namespace p905
