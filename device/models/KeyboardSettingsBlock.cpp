/*
 * Converts between the page's keyboard settings and the 45-byte device block, with no state of its
 * own. Build looks up the selected mode's device code in the code list, sends the host-driven
 * modes as 0xFE, stores speed inverted and keeps the system fields' low bytes. Apply reverses this
 * by finding the code's position in the same list, so a mode survives a round trip only if that
 * list is unchanged.
 */
#include "device/models/KeyboardSettingsBlock.h"

#include <algorithm>

namespace p905 {

uint8_t KeyboardSettingsBlock::ModeCode(uint8_t position, std::span<const uint8_t> modeCodes) {
    // Positions past the end of the list map to themselves; for example, position 40 with a
    // 30-entry list gives code 40.
    return position < modeCodes.size() ? modeCodes[position] : position;
}

KeyboardSettingsBlock::Bytes KeyboardSettingsBlock::Build(const KeyboardSettings& settings,
                                                          std::span<const uint8_t> modeCodes, uint8_t activeProfile) {
    Bytes b{};
    const LightInfoRecord& light = settings.light;
    const KeyboardSystemRecord& system = settings.system;
    uint8_t code = ModeCode(light.selectItem, modeCodes);
    // The check is on the looked-up code, not the position, so any position whose entry is 29 or
    // 30 is sent as 0xFE.
    if (code == kAudioFrameMode || code == kColourSyncMode) code = kHostDrivenCode;
    b[kActiveProfile] = activeProfile;
    b[kLightMode] = code;
    b[kBrightness] = light.brightness;
    // Clamping first stops the subtraction from wrapping: speed 7 becomes 4 and writes 0, and
    // speed 1 writes 3.
    b[kInverseSpeed] = static_cast<uint8_t>(kMaxSpeed - std::min(light.speed, kMaxSpeed));
    b[kDirection] = light.effectOption;
    b[kMultiColour] = light.multiColor;
    b[kRed] = light.red;
    b[kGreen] = light.green;
    b[kBlue] = light.blue;
    b[kAltLedMode] = light.altLedMode;
    b[kWFlag] = static_cast<uint8_t>(system.wFlag);
    b[kKey6Flag] = static_cast<uint8_t>(system.key6Flag);
    b[kWinLock] = static_cast<uint8_t>(system.winFlag);
    b[kReportRate] = static_cast<uint8_t>(system.pollingRate);
    // Any byte not assigned here, such as 16 or 17, stays zero from the value-initialised array.
    b[kCustomGroup] = light.customGroup;
    return b;
}

void KeyboardSettingsBlock::Apply(const Bytes& b, std::span<const uint8_t> modeCodes, KeyboardSettings& settings) {
    LightInfoRecord& light = settings.light;
    if (b[kLightMode] != kHostDrivenCode) {
        // std::find takes the first match, so a code listed twice restores the lower position.
        const auto found = std::find(modeCodes.begin(), modeCodes.end(), b[kLightMode]);
        if (found != modeCodes.end()) light.selectItem = static_cast<uint8_t>(found - modeCodes.begin());
    }
    light.brightness = b[kBrightness];
    // A byte above 4, for example 9, would wrap the subtraction, so the stored speed is kept
    // instead.
    if (b[kInverseSpeed] <= kMaxSpeed) light.speed = static_cast<uint8_t>(kMaxSpeed - b[kInverseSpeed]);
    light.effectOption = b[kDirection];
    // Any nonzero byte becomes 1.
    light.multiColor = b[kMultiColour] != 0 ? 1 : 0;
    light.red = b[kRed];
    light.green = b[kGreen];
    light.blue = b[kBlue];
    light.altLedMode = b[kAltLedMode];
    light.customGroup = b[kCustomGroup];
    settings.system.key6Flag = b[kKey6Flag];
    settings.system.wFlag = b[kWFlag];
    // The report-rate byte is not read back, so pollingRate keeps its value.
    settings.system.winFlag = b[kWinLock];
}

}  // namespace p905
