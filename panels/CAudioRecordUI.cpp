#include "panels/CAudioRecordUI.h"

#include <algorithm>

#include "platform/Text.h"

namespace p905 {

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlack = 0xFF000000;

}  // namespace

CAudioRecordUI::CAudioRecordUI() {
    // A ramp to start with, so an idle graph is not blank.
    for (int i = 0; i < 256; ++i) m_levels[static_cast<size_t>(i)] = i;
}

void* CAudioRecordUI::GetInterface(std::string_view name) {
    if (Text::EqualsIgnoreCase(name, "AudioRecord")) return this;
    return CLabelUI::GetInterface(name);
}

int32_t CAudioRecordUI::GetLevel(int index) const {
    if (index < 0 || index >= kLevelCount) return 0;
    return m_levels[static_cast<size_t>(index)];
}

void CAudioRecordUI::SetLevel(int index, int32_t level) {
    if (index < 0 || index >= kLevelCount) return;
    m_levels[static_cast<size_t>(index)] = level;
    Invalidate();
}

void CAudioRecordUI::PaintBkColor(IRenderContext& context) {
    const CDuiRect& rc = m_rcItem;
    context.FillRect(rc, kWhite);
    const long long height = rc.GetHeight();
    for (int i = 0; i < kLevelCount && 2 * i < rc.GetWidth(); ++i) {
        const long long top = rc.top + height - m_levels[static_cast<size_t>(i)] * height / kFullScale;
        const int x = rc.left + 2 * i;
        // A level above full scale stops at the top; one below zero draws nothing.
        context.FillRect({x, static_cast<int>(std::max<long long>(top, rc.top)), x + 1, rc.bottom}, kBlack);
    }
}

}  // namespace p905
