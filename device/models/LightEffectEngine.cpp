/*
 * Holds one colour and intensity per LED and paints whole-board effects into it. frameSerial_ is
 * bumped only when a stored value actually changes, so callers can tell a new frame from a repeat.
 * The effects share one phase counter and one colour index, moved by CounterStep and
 * AdvanceColourIndex. Ripples use per-key marks that fade through step tables and a ring of
 * positions rotated one slot per frame. Per-LED press records drive the reactive effect. Blink is
 * timed only by the nowMs the caller passes in.
 */
#include "device/models/LightEffectEngine.h"

#include <algorithm>

namespace p905 {
namespace {

constexpr uint8_t kWheelStride = 16;        // colour index step of the wheel colours
constexpr uint8_t kLastFixedColour = light::kFixedColourCount - 1;

uint8_t Level(uint8_t brightness) {
    return light::kBrightnessLevels[light::LevelIndex(brightness)];
}

// One row of the fade table: the lowest mark of each range and its step, highest range first.
struct FadeRange {
    uint8_t from;
    uint8_t step;
};

// Ranges are scanned from the top, and the first one whose lowest mark the value reaches gives the
// step. For example, mark 100 in the default row falls in {64,30} and drops to 70.
constexpr FadeRange kFadeDefault[] = {{128, 40}, {64, 30}, {32, 10}, {17, 8}, {1, 1}};
constexpr FadeRange kFadeMode0[] = {{128, 40}, {64, 30}, {32, 15}, {17, 8}, {1, 1}};
// Each step is no larger than its range's lowest mark (for example, 17 loses 5 and becomes 12), so
// subtracting a step never wraps below zero.
constexpr FadeRange kFadeKeyboard[] = {{144, 45}, {128, 40}, {112, 35}, {96, 30}, {80, 25},
                                       {64, 20},  {32, 10},  {17, 5},   {1, 1}};

template <size_t N>
uint8_t FadeFrom(const FadeRange (&row)[N], uint8_t mark) {
    for (const FadeRange& range : row) {
        if (mark >= range.from) return range.step;
    }
    // Only a mark of 0 gets here, so a cleared mark stays at 0.
    return 0;
}

}  // namespace

LightEffectEngine::LightEffectEngine(size_t ledCount) {
    SetLedCount(ledCount);
}

void LightEffectEngine::SetLedCount(size_t count) {
    // A repeated call with the same count returns early, keeping the colours and the serial
    // unchanged.
    if (count == leds_.size()) return;
    leds_.resize(count);
    // presses_ is resized with leds_ so that StepReactive's per-LED index always stays valid.
    presses_.resize(count);
    ++frameSerial_;
}

bool LightEffectEngine::SetLed(int index, LedColour colour) {
    if (index < 0 || static_cast<size_t>(index) >= leds_.size()) return false;
    // The serial moves only on a real change, so repainting an identical frame does not count as
    // new output.
    if (leds_[index] != colour) {
        leds_[index] = colour;
        ++frameSerial_;
    }
    return true;
}

LedColour LightEffectEngine::Led(int index) const {
    // Out-of-range reads return a default-constructed colour instead of failing.
    if (index < 0 || static_cast<size_t>(index) >= leds_.size()) return {};
    return leds_[index];
}

// Forward, passing the limit wraps to 0. Backward, an unsigned wrap below zero gives a value at or
// above the limit, which is replaced by limit - amount. With limit 170 and amount 1: 169 forward
// gives 0, and 0 backward gives 255, which becomes 169.
uint8_t LightEffectEngine::CounterStep(bool forward, uint8_t limit, uint8_t value, uint8_t amount) {
    if (forward) {
        const uint8_t next = static_cast<uint8_t>(value + amount);
        return next < limit ? next : 0;
    }
    const uint8_t next = static_cast<uint8_t>(value - amount);
    return next < limit ? next : static_cast<uint8_t>(limit - amount);
}

void LightEffectEngine::Fill(light::Rgb colour, uint8_t intensity) {
    const LedColour entry{colour.red, colour.green, colour.blue, intensity};
    bool changed = false;
    for (LedColour& led : leds_) {
        if (led != entry) {
            led = entry;
            changed = true;
        }
    }
    // The serial is bumped once per fill, not once per LED.
    if (changed) ++frameSerial_;
}

void LightEffectEngine::AdvanceColourIndex(bool fixedColours) {
    if (fixedColours) {
        colourIndex_ = colourIndex_ >= kLastFixedColour ? 0 : colourIndex_ + 1;
        return;
    }
    // The wheel index moves in steps of 16 and resets to 0 instead of wrapping with a remainder,
    // so it only ever visits multiples of 16.
    const unsigned next = colourIndex_ + kWheelStride;
    colourIndex_ = next >= light::kWheelSize ? 0 : static_cast<uint8_t>(next);
}

// The index is shared by all steps; one left by a wheel effect is past the
// fixed colours, so those start again from the first.
light::Rgb LightEffectEngine::IndexedColour(const LightSettings& settings, bool fixedColours) const {
    if (fixedColours) return light::kFixedColours[colourIndex_ <= kLastFixedColour ? colourIndex_ : 0];
    if (settings.MultiColour()) return light::kColourWheel[colourIndex_ % light::kWheelSize];
    return settings.Colour();
}

void LightEffectEngine::StepBreathingWith(const LightSettings& settings, bool fixedColours) {
    // An index left by a wheel effect can be past the fixed list, so it restarts at the first
    // fixed colour before stepping.
    if (fixedColours && colourIndex_ > kLastFixedColour) colourIndex_ = 0;
    phase_ = CounterStep(settings.Forward(), light::kCurveSize, phase_);
    // Phase reaches 0 once per curve cycle in either direction, so the colour changes once per
    // breath.
    if (phase_ == 0) AdvanceColourIndex(fixedColours);
    // The curve value is scaled by the brightness level; for example, curve 128 at level 200 gives
    // 100.
    const unsigned intensity = light::kBreathingCurve[phase_] * Level(settings.brightness) / 256;
    Fill(IndexedColour(settings, fixedColours), static_cast<uint8_t>(intensity));
}

void LightEffectEngine::StepBreathing(const LightSettings& settings) {
    StepBreathingWith(settings, false);
}

void LightEffectEngine::StepBreathingFixed(const LightSettings& settings) {
    StepBreathingWith(settings, true);
}

void LightEffectEngine::StepStatic(const LightSettings& settings) {
    Fill(settings.Colour(), Level(settings.brightness));
}

void LightEffectEngine::StepSpectrum(const LightSettings& settings) {
    phase_ = CounterStep(settings.Forward(), light::kWheelSize, phase_);
    Fill(light::kColourWheel[phase_], Level(settings.brightness));
}

void LightEffectEngine::StepBlinkWith(const LightSettings& settings, uint64_t nowMs, bool fixedColours) {
    if (fixedColours && colourIndex_ > kLastFixedColour) colourIndex_ = 0;
    // Unsigned elapsed time; a full period since the last toggle flips on/off. The colour advances
    // on each flip, including the flip to off.
    if (nowMs - lastBlinkToggleMs_ >= light::BlinkPeriodMs(settings.speed)) {
        blinkOn_ = !blinkOn_;
        lastBlinkToggleMs_ = nowMs;
        AdvanceColourIndex(fixedColours);
    }
    if (blinkOn_) {
        Fill(IndexedColour(settings, fixedColours), Level(settings.brightness));
    } else {
        Fill({}, 0);
    }
}

void LightEffectEngine::StepBlink(const LightSettings& settings, uint64_t nowMs) {
    StepBlinkWith(settings, nowMs, false);
}

void LightEffectEngine::StepBlinkFixed(const LightSettings& settings, uint64_t nowMs) {
    StepBlinkWith(settings, nowMs, true);
}

void LightEffectEngine::StepOff() {
    Fill({}, 0);
}

void LightEffectEngine::SetColumn(LedColumn column, LedColour colour) {
    // SetLed skips indices past the LED count, so a column naming a missing LED is ignored.
    for (const uint8_t led : column) SetLed(led, colour);
}

namespace {

LedColour Lit(light::Rgb colour, unsigned intensity) {
    return {colour.red, colour.green, colour.blue, static_cast<uint8_t>(intensity)};
}

}  // namespace

void LightEffectEngine::StepWave(const LightSettings& settings, std::span<const LedColumn> columns) {
    constexpr size_t kColumnStride = 7;
    const uint8_t level = Level(settings.brightness);
    if (settings.MultiColour()) {
        phase_ = CounterStep(settings.Forward(), light::kWheelSize, phase_);
        for (size_t i = 0; i < columns.size(); ++i) {
            // Adjacent columns read positions 7 apart; for example, phase 10 in column 2 reads
            // index 25.
            SetColumn(columns[i], Lit(light::kColourWheel[(phase_ + 1 + kColumnStride * i) % light::kWheelSize], level));
        }
        return;
    }
    phase_ = CounterStep(settings.Forward(), light::kWaveSize, phase_);
    for (size_t i = 0; i < columns.size(); ++i) {
        const unsigned wave = light::kWaveCurve[(phase_ + 1 + kColumnStride * i) % light::kWaveSize];
        // For example, level 255 with wave 128 gives intensity 127.
        SetColumn(columns[i], Lit(settings.Colour(), level * wave / 256));
    }
}

void LightEffectEngine::StepRipple(const LightSettings& settings, std::span<const LedColumn> columns, bool moveMarks) {
    if (moveMarks) {
        phase_ = CounterStep(settings.Forward(), light::kWheelSize, phase_);
        // An empty ring is seeded with one entry at position 0, so the ripple keeps moving with no
        // presses.
        if (std::all_of(ring_.begin(), ring_.end(), [](uint8_t v) { return v == 0; })) ring_[0] = 1;
        // Marking happens before rotation, so the ring's first kMarkedRingPositions slots set
        // their keys to full.
        MarkPressedKeys();
        // Forward, the ripple runs from column 0 towards the last one.
        RotateMarks(!settings.Forward());
    }
    const uint8_t level = Level(settings.brightness);
    // Only columns that have a mark slot are painted; any extra columns are left untouched.
    const size_t count = std::min(columns.size(), kKeyCount);
    for (size_t c = 0; c < count; ++c) {
        if (marks_[c] == kMarkFull) {
            // Each key that reaches full takes the next wheel colour, so successive fronts show
            // different colours in multicolour.
            rippleColourIndex_ = static_cast<uint8_t>((rippleColourIndex_ + kRippleColourStride) % light::kWheelSize);
            rippleColours_[c] = rippleColourIndex_;
        }
        // The fade runs before painting, so a key marked full this frame already shows one step
        // below full.
        StepPressFade(static_cast<int>(c), kRippleMode);
        const light::Rgb colour = settings.MultiColour() ? light::kColourWheel[rippleColours_[c]] : settings.Colour();
        SetColumn(columns[c], Lit(colour, unsigned{level} * marks_[c] / 256));
    }
}

void LightEffectEngine::StepReactive(const LightSettings& settings) {
    const uint8_t level = Level(settings.brightness);
    for (size_t i = 0; i < presses_.size(); ++i) {
        LedPress& press = presses_[i];
        if (press.rising) {
            // Rising values clamp at 255 and switch to falling once they equal kMarkFull.
            press.value = static_cast<uint8_t>(std::min(255, press.value + kReactiveStep));
            if (press.value == kMarkFull) press.rising = false;
        } else {
            // Falling values stop at 0 instead of wrapping.
            press.value = static_cast<uint8_t>(press.value > kReactiveStep ? press.value - kReactiveStep : 0);
        }
        const light::Rgb colour =
            settings.MultiColour() ? light::kColourWheel[press.wheelIndex % light::kWheelSize] : settings.Colour();
        SetLed(static_cast<int>(i), Lit(colour, unsigned{level} * press.value / 256));
    }
}

uint8_t LightEffectEngine::FadeAmount(uint8_t mark, int mode) {
    // Mode 0 differs from the default only in the 32 to 63 band, stepping 15 instead of 10.
    if (mode == 0) return FadeFrom(kFadeMode0, mark);
    if (mode == kFadeModeKeyboard) return FadeFrom(kFadeKeyboard, mark);
    return FadeFrom(kFadeDefault, mark);
}

void LightEffectEngine::StepPressFade(int key, int mode) {
    if (key < 0 || static_cast<size_t>(key) >= kKeyCount) return;
    marks_[key] = static_cast<uint8_t>(marks_[key] - FadeAmount(marks_[key], mode));
}

void LightEffectEngine::MarkPressedKeys() {
    for (size_t i = 0; i < kMarkedRingPositions; ++i) {
        // Ring slot i marks key i, which ties the ring's leading positions to the first keys.
        if (ring_[i] != 0) marks_[i] = kMarkFull;
    }
}

void LightEffectEngine::RotateMarks(bool left) {
    if (left) {
        // Rotating left moves every value one slot lower and the first to the end; the reverse
        // iterators move them one slot higher.
        std::rotate(ring_.begin(), ring_.begin() + 1, ring_.end());
    } else {
        std::rotate(ring_.rbegin(), ring_.rbegin() + 1, ring_.rend());
    }
}

void LightEffectEngine::ClearPressMarks() {
    marks_.fill(0);
    ring_.fill(0);
}

uint8_t LightEffectEngine::Mark(int key) const {
    if (key < 0 || static_cast<size_t>(key) >= kKeyCount) return 0;
    return marks_[key];
}

void LightEffectEngine::SetMark(int key, uint8_t mark) {
    if (key < 0 || static_cast<size_t>(key) >= kKeyCount) return;
    marks_[key] = mark;
}

uint8_t LightEffectEngine::RingAt(int position) const {
    if (position < 0 || static_cast<size_t>(position) >= kRingSize) return 0;
    return ring_[position];
}

void LightEffectEngine::SetRingAt(int position, uint8_t value) {
    if (position < 0 || static_cast<size_t>(position) >= kRingSize) return;
    ring_[position] = value;
}

void LightEffectEngine::StartPressEffect(const std::function<uint32_t()>& random) {
    for (LedPress& press : presses_) {
        press.rising = true;
        press.value = kMarkFull;
        // Every LED restarts at full and rising, whichever key was pressed, with its own random
        // wheel colour from one random() call.
        press.wheelIndex = static_cast<uint8_t>(random() % light::kWheelSize);
    }
}

}  // namespace p905
