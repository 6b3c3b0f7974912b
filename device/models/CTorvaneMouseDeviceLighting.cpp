// The mouse's own lighting effects on its picture (wave, ripple, reactive,
// by the picture's seven LED columns) and the palm's mark lit with each frame.
#include "device/models/CTorvaneMouseDevice.h"
#include "device/models/IDeviceLightSpot.h"

namespace p905 {

std::array<LightEffectEngine::LedColumn, CTorvaneMouseDevice::kLedColumnCount> CTorvaneMouseDevice::LedColumns() {
    // The spans point into the static constant table, so the columns stay valid. The result is six
    // pairs and the final triple (6, 14, 7).
    const std::span<const uint8_t> leds(kColumnLeds);
    return {leds.subspan(0, 2), leds.subspan(2, 2), leds.subspan(4, 2), leds.subspan(6, 2),
            leds.subspan(8, 2), leds.subspan(10, 2), leds.subspan(12, 3)};
}

namespace {

const std::array<LightEffectEngine::LedColumn, CTorvaneMouseDevice::kLedColumnCount>& Columns() {
    // Built once, on the first call. Initialising a function-local static is thread-safe.
    static const auto columns = CTorvaneMouseDevice::LedColumns();
    return columns;
}

}  // namespace

void CTorvaneMouseDevice::StepWave() {
    // The LED list lock is held while the engine steps the list.
    CriticalSection::Guard guard(LedListLock());
    Engine().StepWave(CurrentLightSettings(), Columns());
}

void CTorvaneMouseDevice::StepRipple() {
    CriticalSection::Guard guard(LedListLock());
    Engine().StepRipple(CurrentLightSettings(), Columns());
}

void CTorvaneMouseDevice::StepReactive() {
    CriticalSection::Guard guard(LedListLock());
    // Reactive takes no columns, unlike wave and ripple.
    Engine().StepReactive(CurrentLightSettings());
}

void CTorvaneMouseDevice::StepOwnEffect(uint8_t mode) {
    // Modes without an effect of the mouse's own do nothing here.
    switch (mode) {
        case 2: StepWave(); break;
        case LightEffectEngine::kRippleMode: StepRipple(); break;
        case kReactiveMode: StepReactive(); break;
        default: break;
    }
}

void CTorvaneMouseDevice::BindLogo() {
    CControlUI* logo = FindPageControl("mouse_logo");
    logoSpot_ = logo != nullptr ? static_cast<IDeviceLightSpot*>(logo->GetInterface(IDeviceLightSpot::kInterfaceName))
                                : nullptr;
}

void CTorvaneMouseDevice::PaintFrameExtras(const std::vector<LedColour>& frame) {
    // The mark is skipped when it is not bound, the preview is off or the frame has fewer than 15
    // entries, because kLogoLed is 14.
    if (logoSpot_ == nullptr || !IsLightPreview() || static_cast<size_t>(kLogoLed) >= frame.size()) return;
    logoSpot_->SetLight(SpotColour(frame[kLogoLed]), frame[kLogoLed].intensity, true);
}

}  // namespace p905
