/*
 * Converts between the page's light, system and DPI-stage settings and the fixed-offset mouse
 * settings block. Build fills a zeroed array for a write. Apply copies a read block back into
 * existing settings and leaves the fields it does not take unchanged.
 */
#include "device/models/MouseSettingsBlock.h"

#include <algorithm>
#include <cstring>

namespace p905 {

MouseSettingsBlock::Bytes MouseSettingsBlock::Build(const MouseSettings& s, uint8_t activeProfile) {
    // Value-initialised, so every byte Build does not set, such as stages past the list, is zero.
    Bytes b{};
    const LightInfoRecord& light = s.light;
    b[kActiveProfile] = activeProfile;
    b[kLightMode] = light.selectItem > kMaxLightMode ? 0 : light.selectItem;
    b[kBrightness] = light.brightness;
    // The speed is clamped, then stored inverted: speed 1 writes 3, and speed 9 is clamped to 4
    // and writes 0.
    b[kInverseSpeed] = static_cast<uint8_t>(kMaxSpeed - std::min(light.speed, kMaxSpeed));
    b[kDirection] = light.effectOption;
    b[kMultiColour] = light.multiColor;
    b[kRed] = light.red;
    b[kGreen] = light.green;
    b[kBlue] = light.blue;
    const MouseSystemRecord& system = s.system;
    b[kReportRate] = static_cast<uint8_t>(system.reportRateStage);
    const bool stageValid = s.activeStage >= 0 && s.activeStage < static_cast<int>(kStageCount);
    b[kActiveStage] = stageValid ? static_cast<uint8_t>(s.activeStage) : 0;
    const size_t stages = std::min(s.stages.size(), kStageCount);
    for (size_t i = 0; i < stages; ++i) {
        // Stages are copied byte for byte, one sizeof(DpiStage) apart. With seven stages of 9
        // bytes from offset 14, the last one ends at byte 76, just before kBleSleep1.
        std::memcpy(&b[kStageOffset + sizeof(DpiStage) * i], &s.stages[i], sizeof(DpiStage));
    }
    b[kBleSleep1] = static_cast<uint8_t>(system.bleSleep1);
    b[kBleSleep2] = static_cast<uint8_t>(system.bleSleep2);
    b[kDeviceSleep1] = static_cast<uint8_t>(system.deviceSleep1);
    b[kDeviceSleep2] = static_cast<uint8_t>(system.deviceSleep2);
    b[kDebounce] = static_cast<uint8_t>(system.keyDebounceTime);
    b[kLiftOff] = static_cast<uint8_t>(system.silentAltitude);
    b[kAngleSnapping] = static_cast<uint8_t>(system.linearCalibration);
    b[kRipple] = static_cast<uint8_t>(system.ripple);
    return b;
}

void MouseSettingsBlock::Apply(const Bytes& b, const std::vector<uint8_t>& supportedModes, MouseSettings& s) {
    LightInfoRecord& light = s.light;
    if (std::find(supportedModes.begin(), supportedModes.end(), b[kLightMode]) != supportedModes.end()) {
        light.selectItem = b[kLightMode];
    }
    light.brightness = b[kBrightness];
    // This is the inverse of Build's mapping: a byte of 1 gives speed 3, and a byte above 4 is
    // clamped first, giving speed 0.
    light.speed = static_cast<uint8_t>(kMaxSpeed - std::min(b[kInverseSpeed], kMaxSpeed));
    light.multiColor = b[kMultiColour] != 0 ? 1 : 0;
    light.red = b[kRed];
    light.green = b[kGreen];
    light.blue = b[kBlue];
    MouseSystemRecord& system = s.system;
    system.reportRateStage = b[kReportRate];
    system.linearCalibration = b[kAngleSnapping];
    system.ripple = b[kRipple];
    system.keyDebounceTime = b[kDebounce];
    system.bleSleep1 = b[kBleSleep1];
    system.bleSleep2 = b[kBleSleep2];
    system.deviceSleep1 = b[kDeviceSleep1];
    system.deviceSleep2 = b[kDeviceSleep2];
    if (b[kActiveStage] < kStageCount) s.activeStage = b[kActiveStage];
}

}  // namespace p905
