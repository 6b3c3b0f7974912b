// The lighting-effect engine that animates a device picture: the LED colour
// list, the effect counters, the seven base effect steps, the reactive press
// marks with their ring, and each LED's press effect. It knows no window and
// no thread: the caller steps it and passes the time, so the same engine
// serves the device pages' light threads and anything else that needs the
// effects frame by frame.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "device/models/LightEffectTables.h"

namespace p905 {

// One LED of the picture: colour and intensity, 0-255 each.
struct LedColour {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t intensity = 0;
    friend bool operator==(const LedColour&, const LedColour&) = default;
};

// What the steps read of the page's light info.
struct LightSettings {
    uint8_t mode = 0;
    uint8_t brightness = 0;   // level 0-4
    uint8_t speed = 0;        // 0-4
    uint8_t direction = 1;    // non-zero: forward
    uint8_t multiColour = 0;  // non-zero: colours from the wheel
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;

    bool Forward() const { return direction != 0; }
    bool MultiColour() const { return multiColour != 0; }
    light::Rgb Colour() const { return {red, green, blue}; }
};

// The press effect of one LED: lit at once by a key press, then fading.
struct LedPress {
    bool rising = false;
    uint8_t value = 0;
    uint8_t wheelIndex = 0;
};

class LightEffectEngine {
public:
    static constexpr size_t kKeyCount = 170;
    static constexpr size_t kRingSize = 23;
    static constexpr size_t kMarkedRingPositions = 9;  // ring positions that mark keys
    static constexpr uint8_t kMarkFull = 255;
    static constexpr int kFadeModeKeyboard = 29;

    explicit LightEffectEngine(size_t ledCount = 0);

    // LED colour list.
    void SetLedCount(size_t count);  // keeps the entries that remain; new ones are black
    size_t LedCount() const { return leds_.size(); }
    const std::vector<LedColour>& Leds() const { return leds_; }
    // Out of range: ignored (false) / a black, dark entry.
    bool SetLed(int index, LedColour colour);
    LedColour Led(int index) const;
    // Moves on whenever an entry of the list changes, so that a painter can
    // tell a new frame from the one it already shows.
    uint64_t FrameSerial() const { return frameSerial_; }

    // Effect counters.
    uint8_t Phase() const { return phase_; }
    uint8_t ColourIndex() const { return colourIndex_; }
    bool BlinkOn() const { return blinkOn_; }
    uint64_t LastBlinkToggleMs() const { return lastBlinkToggleMs_; }

    // forward: value + amount, 0 once that is not below the limit;
    // backward: value - amount while that stays below the limit (8-bit), else limit - amount.
    static uint8_t CounterStep(bool forward, uint8_t limit, uint8_t value, uint8_t amount = 1);

    // The base steps; each writes every LED of the list.
    void StepBreathing(const LightSettings& settings);
    void StepBreathingFixed(const LightSettings& settings);
    void StepStatic(const LightSettings& settings);
    void StepSpectrum(const LightSettings& settings);
    void StepBlink(const LightSettings& settings, uint64_t nowMs);
    void StepBlinkFixed(const LightSettings& settings, uint64_t nowMs);
    void StepOff();
    // Every LED the same colour at the intensity.
    void Fill(light::Rgb colour, uint8_t intensity);

    // The effects a picture draws by columns of LEDs (the mouse's 7), each
    // column lit as one; LED numbers past the list are ignored.
    using LedColumn = std::span<const uint8_t>;
    // Wave: multicolour, phase over the wheel and column i at
    // wheel[(phase + 1 + 7i) mod 192]; single colour, phase over the wave
    // curve and column i at level x wave[(phase + 1 + 7i) mod 96] / 256.
    void StepWave(const LightSettings& settings, std::span<const LedColumn> columns);
    // Ripple: one mark travels the ring (seeded at position 0 when the ring is
    // empty): marks set and rotated with the direction, each column's mark
    // faded (mode 4's row); a column shines level x mark / 256. A column that
    // is marked afresh takes the next wheel colour (12 on from the last one
    // taken) and keeps it while it fades; single colour: the user colour.
    // Without moveMarks the marks only fade: a picture whose ripple travels
    // every second step (the mouse pad's) passes false on the steps between.
    void StepRipple(const LightSettings& settings, std::span<const LedColumn> columns, bool moveMarks = true);
    // Reactive: each LED's press effect rises by 15 up to 255, then falls by
    // 15 to 0; its wheel colour (multicolour) or the user colour at
    // level x value / 256.
    void StepReactive(const LightSettings& settings);
    static constexpr uint8_t kRippleMode = 4;
    static constexpr uint8_t kRippleColourStride = 12;
    static constexpr uint8_t kReactiveStep = 15;
    uint8_t RippleColourIndex() const { return rippleColourIndex_; }

    // Reactive press marks: one per key and a ring whose first positions mark keys.
    static uint8_t FadeAmount(uint8_t mark, int mode);
    void StepPressFade(int key, int mode);  // a key out of range is ignored
    void MarkPressedKeys();
    void RotateMarks(bool left);
    void ClearPressMarks();
    uint8_t Mark(int key) const;  // 0 out of range
    void SetMark(int key, uint8_t mark);
    uint8_t RingAt(int position) const;  // 0 out of range
    void SetRingAt(int position, uint8_t value);

    // A key press: every LED's press effect starts rising at full value with
    // a wheel colour drawn from the source (taken modulo the wheel size).
    void StartPressEffect(const std::function<uint32_t()>& random);
    const std::vector<LedPress>& PressStates() const { return presses_; }
    std::vector<LedPress>& PressStates() { return presses_; }

private:
    void StepBreathingWith(const LightSettings& settings, bool fixedColours);
    void StepBlinkWith(const LightSettings& settings, uint64_t nowMs, bool fixedColours);
    // The colour index moved on by the wheel's stride or the fixed colours' one.
    void AdvanceColourIndex(bool fixedColours);
    void SetColumn(LedColumn column, LedColour colour);
    light::Rgb IndexedColour(const LightSettings& settings, bool fixedColours) const;

    std::vector<LedColour> leds_;
    std::vector<LedPress> presses_;
    uint64_t frameSerial_ = 0;
    uint8_t phase_ = 0;
    uint8_t colourIndex_ = 0;
    bool blinkOn_ = false;
    uint64_t lastBlinkToggleMs_ = 0;
    std::array<uint8_t, kKeyCount> marks_{};
    std::array<uint8_t, kRingSize> ring_{};
    uint8_t rippleColourIndex_ = 0;                        // the last wheel colour a column took
    std::array<uint8_t, kKeyCount> rippleColours_{};       // the wheel colour each column keeps
};

}  // namespace p905
