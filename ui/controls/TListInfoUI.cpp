#include "ui/controls/TListInfoUI.h"

#include "platform/Text.h"
#include "ui/controls/CLabelUI.h"
#include "ui/core/UiParse.h"

namespace p905 {

bool TListInfoUI::SetAttribute(std::string_view name, std::string_view value) {
    auto is = [&](std::string_view key) { return Text::EqualsIgnoreCase(name, key); };
    if (is("itemfont")) font = UiParse::Int(value);
    else if (is("itemalign")) {
        textStyle &= ~(DT_CENTER | DT_RIGHT);
        if (Text::EqualsIgnoreCase(value, "center")) textStyle |= DT_CENTER;
        else if (Text::EqualsIgnoreCase(value, "right")) textStyle |= DT_RIGHT;
    } else if (is("itemendellipsis")) {
        if (UiParse::Bool(value)) textStyle |= DT_END_ELLIPSIS;
        else textStyle &= ~DT_END_ELLIPSIS;
    } else if (is("itemtextpadding")) textPadding = UiParse::Rect(value);
    else if (is("itemtextcolor")) textColor = UiParse::Color(value);
    else if (is("itembkcolor")) bkColor = UiParse::Color(value);
    else if (is("itemhottextcolor")) hotTextColor = UiParse::Color(value);
    else if (is("itemhotbkcolor")) hotBkColor = UiParse::Color(value);
    else if (is("itemselectedtextcolor")) selectedTextColor = UiParse::Color(value);
    else if (is("itemselectedbkcolor")) selectedBkColor = UiParse::Color(value);
    else if (is("itemdisabledtextcolor")) disabledTextColor = UiParse::Color(value);
    else if (is("itemlinecolor")) lineColor = UiParse::Color(value);
    else return false;
    return true;
}

}  // namespace p905
