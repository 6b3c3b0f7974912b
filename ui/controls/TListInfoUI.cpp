/*
 * Maps the owner's "item..." skin attributes onto the shared row style through a lookup table.
 * Each entry parses its value and stores it in one field. SetAttribute reports whether the name
 * was found, so the owner can pass unknown names on elsewhere.
 */
#include "ui/controls/TListInfoUI.h"

#include "platform/Text.h"
#include "ui/controls/CLabelUI.h"
#include "ui/core/UiParse.h"

namespace p905 {

// Lookup ignores case. The two textStyle entries start from the current style rather than a fresh
// value, and the padding is stored as parsed, without scaling.
const AttributeSetter<TListInfoUI> TListInfoUI::kAttributes[] = {
    {"itemfont", [](TListInfoUI& c, std::string_view v) { c.font = UiParse::Int(v); }},
    {"itemalign", [](TListInfoUI& c, std::string_view v) { c.textStyle = CLabelUI::WithAlign(c.textStyle, v); }},
    {"itemendellipsis", [](TListInfoUI& c, std::string_view v) { c.textStyle = CLabelUI::WithFlag(c.textStyle, DT_END_ELLIPSIS, UiParse::Bool(v)); }},
    {"itemtextpadding", [](TListInfoUI& c, std::string_view v) { c.textPadding = UiParse::Rect(v); }},
    {"itemtextcolor", [](TListInfoUI& c, std::string_view v) { c.textColor = UiParse::Color(v); }},
    {"itembkcolor", [](TListInfoUI& c, std::string_view v) { c.bkColor = UiParse::Color(v); }},
    {"itemhottextcolor", [](TListInfoUI& c, std::string_view v) { c.hotTextColor = UiParse::Color(v); }},
    {"itemhotbkcolor", [](TListInfoUI& c, std::string_view v) { c.hotBkColor = UiParse::Color(v); }},
    {"itemselectedtextcolor", [](TListInfoUI& c, std::string_view v) { c.selectedTextColor = UiParse::Color(v); }},
    {"itemselectedbkcolor", [](TListInfoUI& c, std::string_view v) { c.selectedBkColor = UiParse::Color(v); }},
    {"itemdisabledtextcolor", [](TListInfoUI& c, std::string_view v) { c.disabledTextColor = UiParse::Color(v); }},
    {"itemlinecolor", [](TListInfoUI& c, std::string_view v) { c.lineColor = UiParse::Color(v); }},
    {"itemhotimage", [](TListInfoUI& c, std::string_view v) { c.hotImage = std::string(v); }},
};

bool TListInfoUI::SetAttribute(std::string_view name, std::string_view value) {
    // A false return means nothing was changed.
    return AttributeSetter<TListInfoUI>::Apply(kAttributes, *this, name, value);
}

}  // namespace p905
