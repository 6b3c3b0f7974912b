/*
 * Converts the pad's settings block between the device's form and the page's copy. FromDevice
 * turns the mode code into its list position and the speed into 4 minus the device value,
 * ForDevice undoes both, and TakeLight fills the copy's light bytes from a light summary.
 */
#include "device/models/PadSettingsBlock.h"

#include <algorithm>

namespace p905 {

PadSettingsBlock::Bytes PadSettingsBlock::FromDevice(std::span<const uint8_t, kReadSize> read,
                                                     std::span<const uint8_t> modeCodes) {
    Bytes copy{};
    std::copy_n(read.begin(), kSize, copy.begin());
    // With codes {5, 9, 12}, device mode 9 and device speed 1 give position 1 and speed 3, and
    // ForDevice turns those back into 9 and 1.
    const auto code = std::find(modeCodes.begin(), modeCodes.end(), copy[kLightMode]);
    if (code != modeCodes.end()) copy[kLightMode] = static_cast<uint8_t>(code - modeCodes.begin());
    copy[kSpeed] = copy[kSpeed] <= kMaxSpeed ? static_cast<uint8_t>(kMaxSpeed - copy[kSpeed]) : 0;
    return copy;
}

PadSettingsBlock::Bytes PadSettingsBlock::ForDevice(const Bytes& copy, std::span<const uint8_t> modeCodes) {
    Bytes bytes = copy;
    const size_t position = copy[kLightMode];
    if (position < modeCodes.size()) bytes[kLightMode] = modeCodes[position];
    bytes[kSpeed] = static_cast<uint8_t>(kMaxSpeed - std::min(copy[kSpeed], kMaxSpeed));
    return bytes;
}

void PadSettingsBlock::TakeLight(const LightInfoRecord& light, Bytes& copy) {
    copy[kLightMode] = light.selectItem;
    copy[kBrightness] = light.brightness;
    copy[kSpeed] = light.speed;
    copy[kMultiColour] = light.multiColor;
    copy[kRed] = light.red;
    copy[kGreen] = light.green;
    copy[kBlue] = light.blue;
}

}  // namespace p905
