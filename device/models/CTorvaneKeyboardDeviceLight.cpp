// CTorvaneKeyboardDevice: the light thread's schedule and steps, the area
// lights, the audio inputs and the host frames of the streamed modes.
#include "device/models/CTorvaneKeyboardDevice.h"

#include <algorithm>

#include "platform/Clock.h"

namespace p905 {
namespace {

constexpr uint8_t kAudioFrameMode = KeyboardSettingsBlock::kAudioFrameMode;
constexpr uint8_t kColourSyncMode = KeyboardSettingsBlock::kColourSyncMode;
// Ticks between steps for speeds 0-4, and the modes with a schedule of their own.
constexpr std::array<uint32_t, light::kLevelCount> kThresholds = {5, 4, 3, 2, 1};
constexpr uint32_t kFixedThreshold = 4;   // modes 16 and 18
constexpr uint32_t kAudioThreshold = 2;   // mode 29, pulse style
constexpr uint32_t kSpectrumDueMs = 1;    // mode 29, other styles: a new spectrum steps at once

}  // namespace

// Mode 30 has no schedule: a new colour paints the keys when it comes. Mode
// 29 steps on its schedule only in the pulse style, whose marks fade step by
// step; its other styles show the spectrum as it is, so a step is due when
// a new one has come and never in between.
uint32_t CTorvaneKeyboardDevice::LightStepPeriodMs(const LightSettings& settings) const {
    uint32_t ticks = kThresholds[light::LevelIndex(settings.speed)];
    if (settings.mode == 16 || settings.mode == 18) ticks = kFixedThreshold;
    if (settings.mode == kAudioFrameMode) {
        if (!audioPulseStyle_) return spectrumDue_ ? kSpectrumDueMs : 0;
        ticks = kAudioThreshold;
    }
    if (settings.mode == kColourSyncMode) return 0;
    return ticks * light::kTickMs;
}

void CTorvaneKeyboardDevice::RunLightStep(const LightSettings& settings) {
    spectrumDue_ = false;  // a spectrum that comes during the step makes the next one due
    const uint64_t now = Clock::TickCount64();
    {
        CriticalSection::Guard areaGuard(AreaListLock());
        CriticalSection::Guard guard(LedListLock());
        effects_.Step(Engine(), settings, now);
        effects_.ApplyAreaLights(Engine(), now);
    }
    FeedHostStream();
    lightCpuNs_ = ThreadCpuNs();
}

// The streamed modes feed the keyboard itself, so they step while the
// picture is hidden too.
bool CTorvaneKeyboardDevice::NeedsLightSteps() const {
    return CTorvaneUSBDevice::NeedsLightSteps() || IsStreaming();
}

bool CTorvaneKeyboardDevice::IsStreaming() const {
    const uint8_t mode = CurrentLightSettings().mode;
    const CDeviceChannel& channel = Channel();
    return (mode == kAudioFrameMode || mode == kColourSyncMode) && channel.IsConnected() && !channel.IsDongleMode();
}

std::vector<uint8_t> CTorvaneKeyboardDevice::BuildHostFrame() const {
    CriticalSection::Guard guard(LedListLock());
    const LightEffectEngine& engine = Engine();
    const size_t length = std::min<size_t>(3 * static_cast<size_t>(std::max(frameKeyCount_.load(), 0)), kColourPageSize);
    std::vector<uint8_t> frame(length, 0);
    for (int p = 0; p < kLedCount && static_cast<size_t>(p) < engine.LedCount(); ++p) {
        const size_t c = ledIndexMap_[static_cast<size_t>(p)];
        if (c == KeyboardKeyMaps::kNone || 3 * c + 2 >= frame.size()) continue;
        const LedColour led = engine.Led(p);
        frame[3 * c] = static_cast<uint8_t>(led.red * led.intensity >> 8);
        frame[3 * c + 1] = static_cast<uint8_t>(led.green * led.intensity >> 8);
        frame[3 * c + 2] = static_cast<uint8_t>(led.blue * led.intensity >> 8);
    }
    return frame;
}

// A frame goes to the stream only when the LED list changed since the last one.
void CTorvaneKeyboardDevice::FeedHostStream() {
    if (!IsStreaming()) return;
    uint64_t serial = 0;
    {
        CriticalSection::Guard guard(LedListLock());
        serial = Engine().FrameSerial();
    }
    if (streamedSerial_.exchange(serial) == serial) return;
    stream_.Submit(BuildHostFrame());
}

void CTorvaneKeyboardDevice::SetAudioLightRecord(const AudioLightRecord& record) {
    CTorvaneUSBDevice::SetAudioLightRecord(record);
    TakeAudioRecord(record);
    profile_.SetAudioLightInfo(record);
    StoreProfile();
}

void CTorvaneKeyboardDevice::TakeAudioRecord(const AudioLightRecord& record) {
    {
        CriticalSection::Guard guard(LedListLock());
        effects_.SetAudioRecord(record);
    }
    audioPulseStyle_ = KeyboardLightEffects::StepsWithoutSpectrum(record);
    spectrumDue_ = true;  // the bars take the new colours at once
    WakeLightThread();    // and the schedule may have changed
}

void CTorvaneKeyboardDevice::SetAudioSpectrum(std::span<const int32_t> levels) {
    {
        CriticalSection::Guard guard(LedListLock());
        effects_.SetSpectrum(levels);
    }
    if (audioPulseStyle_ || CurrentLightSettings().mode != kAudioFrameMode) return;
    spectrumDue_ = true;
    WakeLightThread();
}

void CTorvaneKeyboardDevice::SetAudioValues(std::span<const int32_t> values) {
    if (values.size() < 3) return;
    auto byte = [](int32_t v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); };
    const LightSettings settings = CurrentLightSettings();
    {
        CriticalSection::Guard guard(LedListLock());
        effects_.SetSyncColour({byte(values[0]), byte(values[1]), byte(values[2])});
        if (settings.mode == kColourSyncMode) effects_.Step(Engine(), settings, Clock::TickCount64());
    }
    FeedHostStream();
}

}  // namespace p905
