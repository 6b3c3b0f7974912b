// How a list or combo box draws its rows: fonts, colours and text placement
// set on the owner with the "item..." attributes and shared by every row.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ui/core/AttributeSetter.h"
#include "ui/core/UIDefines.h"

namespace p905 {

struct TListInfoUI {
    int font = -1;
    uint32_t textStyle = 0x04 | 0x20;  // DT_VCENTER | DT_SINGLELINE
    CDuiRect textPadding;              // unscaled
    uint32_t textColor = 0;
    uint32_t bkColor = 0;
    uint32_t hotTextColor = 0;
    uint32_t hotBkColor = 0;
    uint32_t selectedTextColor = 0;
    uint32_t selectedBkColor = 0;
    uint32_t disabledTextColor = 0;
    uint32_t lineColor = 0;
    std::string hotImage;  // image string of a hot row; rows that frame themselves look for it

    // Takes "itemfont", "itemalign", "itemtextpadding", "itemtextcolor",
    // "itembkcolor", "itemhottextcolor", "itemhotbkcolor",
    // "itemselectedtextcolor", "itemselectedbkcolor", "itemdisabledtextcolor",
    // "itemlinecolor" and "itemhotimage"; false for any other name.
    bool SetAttribute(std::string_view name, std::string_view value);

private:
    static const AttributeSetter<TListInfoUI> kAttributes[];
};

}  // namespace p905
