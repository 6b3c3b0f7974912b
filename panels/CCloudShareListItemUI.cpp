/*
 * Adds a hover look to a list row: after the usual status images, a row that is hot and not
 * selected draws its list's hot image.
 */
#include "panels/CCloudShareListItemUI.h"

#include "platform/Text.h"

namespace p905 {

void* CCloudShareListItemUI::GetInterface(std::string_view name) {
    if (Text::EqualsIgnoreCase(name, "CloudShareListItem")) return this;
    return CListContainerElementUI::GetInterface(name);
}

void CCloudShareListItemUI::PaintStatusImage(IRenderContext& context) {
    CListContainerElementUI::PaintStatusImage(context);
    const TListInfoUI* info = ListInfo();
    // Nothing extra is drawn without list info or a hot image; the frame in hotBkColor is skipped
    // when that colour is 0.
    if (info == nullptr || IsSelected() || !IsHot() || info->hotImage.empty()) return;
    context.DrawImage(GetPos(), info->hotImage);
    if (info->hotBkColor != 0) context.DrawRect(GetPos(), 1, info->hotBkColor);
}

}  // namespace p905
