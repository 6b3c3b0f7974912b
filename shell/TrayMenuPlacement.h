// Where the tray menu opens: at the pointer, pulled inside the work area of
// the screen (a pointer on a panel outside it is brought to the area's edge),
// and aligned so that the menu grows away from the nearest screen edges:
// leftwards in the right half, upwards in the lower half.
#pragma once

#include <cstdint>

#include "ui/core/UIDefines.h"

namespace p905 {

class TrayMenuPlacement {
public:
    CDuiPoint point;
    uint32_t alignment = 0;  // CMenuWnd alignment flags

    static TrayMenuPlacement At(CDuiPoint pointer, const CDuiRect& workArea);
};

}  // namespace p905
