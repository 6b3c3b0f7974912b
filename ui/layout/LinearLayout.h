// The shared arithmetic of the vertical and horizontal layouts: one axis
// ("main") along which children are stacked, and the cross axis.
#pragma once

#include <vector>

#include "ui/core/CContainerUI.h"

namespace p905 {

class LinearLayout {
public:
    // Lays the visible, non-floating children of a container along one axis
    // inside inner; returns the length the children need along that axis.
    static int Arrange(std::vector<CControlUI*>& items, const CDuiRect& inner, bool vertical, int childPadding,
                       int scrollOffset, int crossAlign);
};

}  // namespace p905
