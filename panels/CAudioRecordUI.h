// A bar graph of 500 levels (skin tag "AudioRecord"): on white, one black bar
// one pixel wide every second pixel, level 8192 reaching the top.
#pragma once

#include <array>
#include <cstdint>

#include "ui/controls/CLabelUI.h"

namespace p905 {

class CAudioRecordUI : public CLabelUI {
public:
    static constexpr ControlClass kControlClass{"CAudioRecordUI", "AudioRecord", &NewControl<CAudioRecordUI>};
    static constexpr int kLevelCount = 500;
    static constexpr int kFullScale = 8192;

    CAudioRecordUI();

    std::string GetClass() const override { return "AudioRecord"; }
    void* GetInterface(std::string_view name) override;

    int32_t GetLevel(int index) const;
    void SetLevel(int index, int32_t level);

    void PaintBkColor(IRenderContext& context) override;
    // The graph has no fore image.
    void PaintForeImage(IRenderContext&) override {}

private:
    std::array<int32_t, kLevelCount> m_levels{};
};

}  // namespace p905
