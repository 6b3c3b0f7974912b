// The fixed data of the lighting effects that animate the device pictures:
// the colour wheel, the four fixed colours, the breathing curve, the
// brightness levels, the blink periods and the step thresholds by speed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace p905::light {

struct Rgb {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr size_t kWheelSize = 192;
inline constexpr size_t kCurveSize = 128;
inline constexpr size_t kWaveSize = 96;
inline constexpr size_t kFixedColourCount = 4;
inline constexpr size_t kLevelCount = 5;  // brightness levels and speeds 0-4

namespace detail {

inline constexpr std::array<uint8_t, 32> kRisingRamp = {
    1,  3,  5,  7,  10, 14, 18,  22,  26,  32,  38,  44,  50,  57,  65,  73,
    81, 89, 99, 109, 119, 129, 140, 152, 164, 176, 188, 200, 213, 227, 241, 255};
inline constexpr std::array<uint8_t, 32> kFallingRamp = {
    248, 234, 220, 206, 194, 182, 170, 158, 146, 134, 124, 114, 104, 94, 85, 77,
    69,  61,  53,  47,  41,  35,  29,  24,  20,  16,  12,  8,   6,   4,  2,  0};

constexpr std::array<Rgb, kWheelSize> BuildWheel() {
    std::array<Rgb, kWheelSize> wheel{};
    for (size_t k = 0; k < 32; ++k) {
        const uint8_t r = kRisingRamp[k];
        const uint8_t f = kFallingRamp[k];
        wheel[k] = {255, r, 0};         // red to yellow
        wheel[32 + k] = {f, 255, 0};    // yellow to green
        wheel[64 + k] = {0, 255, r};    // green to cyan
        wheel[96 + k] = {0, f, 255};    // cyan to blue
        wheel[128 + k] = {r, 0, 255};   // blue to magenta
        wheel[160 + k] = {255, 0, f};   // magenta to red
    }
    return wheel;
}

inline constexpr std::array<uint8_t, 64> kRisingCurve = {
    0,   1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  12,  14,  16,  18,  20,
    22,  24,  27,  30,  33,  36,  39,  42,  45,  49,  53,  57,  61,  65,  69,  73,
    77,  81,  85,  89,  94,  99,  104, 109, 114, 119, 124, 129, 134, 140, 146, 152,
    158, 164, 170, 176, 182, 188, 194, 200, 206, 213, 220, 227, 234, 241, 248, 255};

constexpr std::array<uint8_t, kCurveSize> BuildCurve() {
    std::array<uint8_t, kCurveSize> curve{};
    for (size_t i = 0; i < 64; ++i) {
        curve[i] = kRisingCurve[i];
        curve[kCurveSize - 1 - i] = kRisingCurve[i];
    }
    return curve;
}

// The rising half of the wave curve: 22 to 255 in 48 entries, steps growing from 2 to 7.
inline constexpr std::array<uint8_t, kWaveSize / 2> kRisingWave = {
    22,  24,  27,  30,  33,  36,  39,  42,  45,  49,  53,  58,  62,  67,  72,  77,
    82,  87,  92,  97,  103, 108, 113, 119, 124, 129, 135, 140, 146, 151, 157, 163,
    168, 174, 179, 185, 191, 196, 202, 208, 213, 219, 225, 231, 236, 242, 248, 255};

constexpr std::array<uint8_t, kWaveSize> BuildWave() {
    std::array<uint8_t, kWaveSize> wave{};
    for (size_t i = 0; i < kRisingWave.size(); ++i) {
        wave[i] = kRisingWave[i];
        wave[kWaveSize - 1 - i] = kRisingWave[i];
    }
    return wave;
}

}  // namespace detail

// Red, yellow, green, cyan, blue, magenta and back: entry 0 is red, 63 green,
// 127 blue, 191 red again.
inline constexpr std::array<Rgb, kWheelSize> kColourWheel = detail::BuildWheel();

inline constexpr std::array<Rgb, kFixedColourCount> kFixedColours = {
    Rgb{0, 255, 180}, Rgb{0, 255, 0}, Rgb{255, 255, 255}, Rgb{255, 0, 0}};

// Rises from 0 to 255 over entries 0-63 and falls back over 64-127.
inline constexpr std::array<uint8_t, kCurveSize> kBreathingCurve = detail::BuildCurve();

// The single-colour wave: rises from 22 to 255 over entries 0-47 and falls back over 48-95.
inline constexpr std::array<uint8_t, kWaveSize> kWaveCurve = detail::BuildWave();

inline constexpr std::array<uint8_t, kLevelCount> kBrightnessLevels = {0, 50, 100, 175, 255};

// Blink periods by speed, in units of kBlinkUnitMs.
inline constexpr std::array<uint8_t, kLevelCount> kBlinkPeriods = {28, 23, 18, 13, 7};
inline constexpr uint32_t kBlinkUnitMs = 200;

// Ticks between two effect steps by speed, the same for every mode. A tick is
// kTickMs, the smallest movement of the millisecond clock the step timing counts.
inline constexpr std::array<uint8_t, kLevelCount> kStepThresholds = {28, 23, 18, 13, 7};
inline constexpr uint32_t kTickMs = 2;

// Device data may carry any byte; levels and speeds past the tables use the last entry.
constexpr size_t LevelIndex(uint8_t value) {
    return value < kLevelCount ? value : kLevelCount - 1;
}

constexpr uint32_t StepPeriodMs(uint8_t speed) {
    return kStepThresholds[LevelIndex(speed)] * kTickMs;
}

constexpr uint32_t BlinkPeriodMs(uint8_t speed) {
    return kBlinkPeriods[LevelIndex(speed)] * kBlinkUnitMs;
}

}  // namespace p905::light
