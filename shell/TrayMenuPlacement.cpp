/*
 * Clamps the pointer into the work area and picks the menu alignment flags from the half of the
 * area it lands in.
 */
#include "shell/TrayMenuPlacement.h"

#include <algorithm>

#include "ui/window/CMenuWnd.h"

namespace p905 {

TrayMenuPlacement TrayMenuPlacement::At(CDuiPoint pointer, const CDuiRect& workArea) {
    TrayMenuPlacement placement;
    // The max keeps the upper bound no lower than the lower bound, which std::clamp requires, even
    // for an empty work area.
    placement.point.x = std::clamp(pointer.x, workArea.left, std::max(workArea.left, workArea.right - 1));
    placement.point.y = std::clamp(pointer.y, workArea.top, std::max(workArea.top, workArea.bottom - 1));
    // Example: a 1920-wide area starting at 0 and x 1500 give 3000 >= 1920, so the Right flag is
    // chosen.
    const bool rightHalf = 2 * (placement.point.x - workArea.left) >= workArea.GetWidth();
    const bool lowerHalf = 2 * (placement.point.y - workArea.top) >= workArea.GetHeight();
    placement.alignment = (rightHalf ? eMenuAlignment_Right : eMenuAlignment_Left) |
                          (lowerHalf ? eMenuAlignment_Bottom : eMenuAlignment_Top);
    return placement;
}

}  // namespace p905
