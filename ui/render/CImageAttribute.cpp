/*
 * Turns a skin's image attribute text into a CImageAttribute. Text without any '=' is taken whole
 * as the file name. Otherwise each key='value' pair is matched case-insensitively and stored in
 * its field, and dest, source, corner and mask also set their matching has-flag.
 */
#include "ui/render/CImageAttribute.h"

#include <algorithm>

#include "platform/Text.h"
#include "ui/core/UiParse.h"

namespace p905 {

CImageAttribute CImageAttribute::Parse(std::string_view text) {
    CImageAttribute image;
    std::string_view trimmed = text;
    while (!trimmed.empty() && (trimmed.front() == ' ' || trimmed.front() == '\t')) trimmed.remove_prefix(1);
    while (!trimmed.empty() && (trimmed.back() == ' ' || trimmed.back() == '\t')) trimmed.remove_suffix(1);
    // Blank or whitespace-only text returns the default attribute, whose file is empty, so
    // IsEmpty() is true.
    if (trimmed.empty()) return image;
    // A plain file name has no key='value' pairs.
    if (trimmed.find('=') == std::string_view::npos) {
        image.file = trimmed;
        return image;
    }
    // Keys not listed here fall through every branch and are ignored; fade is clamped, so 300
    // becomes 255 and -5 becomes 0.
    UiParse::AttributeList(trimmed, [&](const std::string& name, const std::string& value) {
        auto is = [&](std::string_view key) { return Text::EqualsIgnoreCase(name, key); };
        // "file" and "res" write the same field, so whichever of them the parser reports last
        // wins, as with any repeated key.
        if (is("file") || is("res")) image.file = value;
        else if (is("restype")) image.resType = value;
        else if (is("dest")) { image.hasDest = true; image.dest = UiParse::Rect(value); }
        else if (is("source")) { image.hasSource = true; image.source = UiParse::Rect(value); }
        else if (is("corner")) { image.hasCorner = true; image.corner = UiParse::Rect(value); }
        else if (is("mask")) { image.hasMask = true; image.mask = UiParse::Color(value); }
        else if (is("fade")) image.fade = std::clamp(UiParse::Int(value), 0, 255);
        else if (is("hole")) image.hole = UiParse::Bool(value);
        else if (is("xtiled")) image.xtiled = UiParse::Bool(value);
        else if (is("ytiled")) image.ytiled = UiParse::Bool(value);
        else if (is("hsl")) image.hsl = UiParse::Bool(value);
    });
    return image;
}

}  // namespace p905
