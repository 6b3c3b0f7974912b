/*
 * Sizes and places a container's children along one axis in two passes. The first pass totals
 * fixed lengths, paddings and gaps, and counts the children without a length. The second pass
 * shares out the rest and sets each child's rectangle. Axis lets one body of code read heights or
 * widths depending on the direction. The returned length covers the whole content, so a vertical
 * layout can derive its scroll range from it.
 */
#include "ui/layout/LinearLayout.h"

#include <algorithm>

namespace p905 {

namespace {

// Maps "main" and "cross" onto a rectangle's sides and a child's size limits. Vertical means the
// main axis is y, with top as lead and bottom as trail.
struct Axis {
    bool vertical;
    int Fixed(CControlUI* c) const { return vertical ? c->GetFixedHeight() : c->GetFixedWidth(); }
    int CrossFixed(CControlUI* c) const { return vertical ? c->GetFixedWidth() : c->GetFixedHeight(); }
    int Min(CControlUI* c) const { return vertical ? c->GetMinHeight() : c->GetMinWidth(); }
    int Max(CControlUI* c) const { return vertical ? c->GetMaxHeight() : c->GetMaxWidth(); }
    int CrossMin(CControlUI* c) const { return vertical ? c->GetMinWidth() : c->GetMinHeight(); }
    int CrossMax(CControlUI* c) const { return vertical ? c->GetMaxWidth() : c->GetMaxHeight(); }
    int Lead(const CDuiRect& r) const { return vertical ? r.top : r.left; }
    int Trail(const CDuiRect& r) const { return vertical ? r.bottom : r.right; }
    int CrossLead(const CDuiRect& r) const { return vertical ? r.left : r.top; }
    int CrossTrail(const CDuiRect& r) const { return vertical ? r.right : r.bottom; }
    int Length(const CDuiRect& r) const { return vertical ? r.GetHeight() : r.GetWidth(); }
    int CrossLength(const CDuiRect& r) const { return vertical ? r.GetWidth() : r.GetHeight(); }
};

int Clamp(int value, int lo, int hi) {
    // If hi is below lo, lo wins, which also keeps std::clamp's precondition: Clamp(30, 40, 20) is
    // 40.
    return std::clamp(value, lo, std::max(lo, hi));
}

}  // namespace

int LinearLayout::Arrange(std::vector<CControlUI*>& items, const CDuiRect& inner, bool vertical, int childPadding,
                          int scrollOffset, int crossAlign) {
    Axis axis{vertical};
    CDuiSize available{inner.GetWidth(), inner.GetHeight()};

    // First pass: what the fixed children and all paddings take.
    int fixedTotal = 0;
    int adjustables = 0;
    int placed = 0;
    for (CControlUI* item : items) {
        if (!item->IsVisible() || item->IsFloat()) continue;
        CDuiRect pad = item->GetPadding();
        fixedTotal += axis.Lead(pad) + axis.Trail(pad);
        // A length of 0 or less means the child has no size of its own on this axis, so it is
        // counted for the equal share instead.
        CDuiSize wanted = item->EstimateSize(available);
        int length = vertical ? wanted.cy : wanted.cx;
        if (length <= 0) ++adjustables;
        else fixedTotal += Clamp(length, axis.Min(item), axis.Max(item));
        ++placed;
    }
    // Gaps only fall between placed children: three children with padding 4 add 8.
    if (placed > 1) fixedTotal += childPadding * (placed - 1);

    // The rest is shared equally; the last unfixed child takes what rounding leaves.
    int rest = std::max(0, axis.Length(inner) - fixedTotal);
    // For example, a rest of 100 over three such children gives 33, 33 and 34.
    int share = adjustables > 0 ? rest / adjustables : 0;
    int lastShare = adjustables > 0 ? rest - share * (adjustables - 1) : 0;

    // Scrolling moves the start back, so content above the view gets positions above the inner
    // rectangle.
    int position = axis.Lead(inner) - scrollOffset;
    int needed = 0;
    int adjustableIndex = 0;
    bool first = true;
    for (CControlUI* item : items) {
        if (!item->IsVisible() || item->IsFloat()) continue;
        if (!first) {
            position += childPadding;
            needed += childPadding;
        }
        first = false;
        CDuiRect pad = item->GetPadding();
        // The estimate is asked for again rather than stored, so it must give the same answer in
        // both passes for the shares to match the first-pass total.
        CDuiSize wanted = item->EstimateSize(available);
        int length = vertical ? wanted.cy : wanted.cx;
        if (length <= 0) {
            ++adjustableIndex;
            length = adjustableIndex == adjustables ? lastShare : share;
        }
        // Clamping can move a child away from its share or estimate, and the difference is not
        // passed on to the other children.
        length = std::max(0, Clamp(length, axis.Min(item), axis.Max(item)));

        int crossRoom = axis.CrossLength(inner) - axis.CrossLead(pad) - axis.CrossTrail(pad);
        int cross = vertical ? wanted.cx : wanted.cy;
        // With no cross size of its own, a child fills the room between its cross paddings.
        if (cross <= 0) cross = crossRoom;
        cross = std::max(0, Clamp(cross, axis.CrossMin(item), axis.CrossMax(item)));
        int crossStart = axis.CrossLead(inner) + axis.CrossLead(pad);
        // Centre and end alignment only move a child when there is spare room; a child wider than
        // the room stays at the start.
        if (crossAlign == CContainerUI::kAlignCenter) crossStart += std::max(0, (crossRoom - cross) / 2);
        else if (crossAlign == CContainerUI::kAlignEnd) crossStart += std::max(0, crossRoom - cross);

        position += axis.Lead(pad);
        CDuiRect rc = vertical ? CDuiRect{crossStart, position, crossStart + cross, position + length}
                               : CDuiRect{position, crossStart, position + length, crossStart + cross};
        item->SetPos(rc, false);
        position += length + axis.Trail(pad);
        // needed runs from the first child's lead padding to the last child's trail padding, gaps
        // included, and does not include the scroll offset.
        needed += axis.Lead(pad) + length + axis.Trail(pad);
    }
    return needed;
}

}  // namespace p905
