/*
 * Computes one frame of the keyboard's lighting per Step call and paints each placed key's LED
 * through the shared effect engine. Step picks an effect by mode. Most effects walk the layout's
 * column, row, band or order tables, and the press-driven ones set marks in the engine that
 * FadeAndShowMarks fades and paints. The effects share one set of member state (phase_, wheel_,
 * value_, the ripple planes), so an effect started without Reset goes on from what the last one
 * left. KeyPressed feeds presses into both the engine and the ripple planes, and ApplyAreaLights
 * drives LEDs from a separate per-area list.
 */
#include "device/models/KeyboardLightEffects.h"

#include <algorithm>

#include "device/models/KeyboardLayout.h"

namespace p905 {
namespace {

using light::Rgb;
using Layout = KeyboardLayout;

constexpr uint8_t kFull = 255;
constexpr size_t kWheel = light::kWheelSize;
// Phase 0 of Show lights kShowRows columns over kShowRowSteps steps; phase 1 runs kShowPairSteps
// steps over kShowPairs pairs of keys.
constexpr int kShowRows = 20;
constexpr int kShowRowSteps = 20;
constexpr int kShowPairSteps = 31;
constexpr int kShowPairs = 16;
constexpr int kShowStartKey = 52;
constexpr int kShowEndKey = 125;
// Lines of the rain cycle; each column's drop is on the board for 6 of the 52.
constexpr int kRainLines = 52;
// Colour wheel entries that FixedColour chooses by direction.
constexpr std::array<uint8_t, 4> kFixedChoices = {25, 70, 95, 174};

uint8_t Level(uint8_t brightness) { return light::kBrightnessLevels[light::LevelIndex(brightness)]; }
// The product is scaled back to 0-255 by dividing by 256: 255 x 255 gives 254, and 200 x 128 gives
// 100.
uint8_t Scale(uint8_t a, uint8_t b) { return static_cast<uint8_t>(a * b / 256); }
// The breathing curve stretched over n steps (the 96-step wave and the 192-step twinkle).
uint8_t Curve(int step, int n) {
    // step wraps at n; with n above kCurveSize some curve entries repeat, and below it some are
    // skipped.
    return light::kBreathingCurve[static_cast<size_t>(step % n) * light::kCurveSize / static_cast<size_t>(n)];
}
void Paint(LightEffectEngine& engine, int position, Rgb c, uint8_t intensity) {
    engine.SetLed(position, LedColour{c.red, c.green, c.blue, intensity});
}
void PaintAll(LightEffectEngine& engine, Rgb c, uint8_t intensity) {
    for (const auto& key : Layout::Keys()) Paint(engine, key.position, c, intensity);
}

// A rain line: the keys a drop is in at that moment, one drop per column
// starting at its own line, so drops fall in a staggered pattern.
const std::array<std::vector<uint8_t>, kRainLines>& RainLines() {
    static const auto lines = [] {
        std::array<std::vector<uint8_t>, kRainLines> table;
        for (int line = 0; line < kRainLines; ++line) {
            for (int column = 0; column < Layout::kColumns; ++column) {
                const int row = (line - column * 17 % kRainLines + kRainLines) % kRainLines;
                const uint8_t key = Layout::Cell(column, row);
                // A line holds at most 12 keys; an empty cell adds none.
                if (row < Layout::kRows && key != Layout::kNone && table[line].size() < 12) table[line].push_back(key);
            }
        }
        return table;
    }();
    return lines;
}

// The groups the waves walk, built once: the columns, the rows, and every
// key of the 126-key order on its own.
using Groups = std::vector<std::vector<uint8_t>>;
const Groups& ColumnGroups() {
    // Copied once into the vector-of-vectors form Wave takes.
    static const Groups groups(Layout::Columns().begin(), Layout::Columns().end());
    return groups;
}
const Groups& RowGroups() {
    static const Groups groups(Layout::Rows().begin(), Layout::Rows().end());
    return groups;
}
const Groups& OrderGroups() {
    static const Groups groups = [] {
        Groups keys;
        // One group per key, so the wave walks the 126-key order one key at a time.
        for (uint8_t p : Layout::Order126()) keys.push_back({p});
        return keys;
    }();
    return groups;
}

}  // namespace

KeyboardLightEffects::KeyboardLightEffects() : random_(std::random_device{}()) {}

void KeyboardLightEffects::Reset(LightEffectEngine& engine) {
    phase_ = 0;
    accumulator_ = 0;
    cursor_ = 0;
    showPhase_ = showStep_ = showRow_ = showPair_ = 0;
    slowTurn_ = false;
    wheel_.fill(0);
    value_.fill(0);
    planes_ = {};
    engine.ClearPressMarks();
    // Clears the state every effect reads, so the next effect starts from zero; press states go
    // back to their value-initialised form.
    for (LedPress& press : engine.PressStates()) press = {};
}

light::Rgb KeyboardLightEffects::KeyColour(const LightSettings& s, int position) const {
    // The wheel index wraps at kWheel, so any stored index names a colour.
    return s.MultiColour() ? light::kColourWheel[wheel_[static_cast<size_t>(position)] % kWheel] : s.Colour();
}

void KeyboardLightEffects::Step(LightEffectEngine& engine, const LightSettings& s, uint64_t nowMs) {
    // Modes 0 and 19, and any mode not listed, fall to the engine's static light.
    switch (s.mode) {
        case 1: Wave(engine, s, ColumnGroups(), 7); break;
        case 2: ColumnWave(engine, s); break;
        case 3: Wave(engine, s, OrderGroups(), 5); break;
        case 4: engine.StepSpectrum(s); break;
        case 5: Breathing(engine, s); break;
        case 6: Static(engine, s); break;
        case 7: case 25: Glow(engine, s); break;
        // Mode 8 lights and moves the front and turns every colour 7 wheel steps per frame; mode 9
        // lights only the pressed key's own cell, since Ripple drops the planes after one
        // lighting.
        case 8: Ripple(engine, s, true, true, true); break;
        case 9: Ripple(engine, s, false, true, false); break;
        case 10: Starlight(engine, s); break;
        case 11:
            for (const auto& key : Layout::Keys()) {
                // Each key's colour moves one wheel step per frame, so the offsets between keys
                // are kept.
                uint8_t& index = wheel_[key.position];
                index = static_cast<uint8_t>((index + 1) % kWheel);
                Paint(engine, key.position, light::kColourWheel[index], Level(s.brightness));
            }
            break;
        case 12: Wave(engine, s, RowGroups(), 24); break;
        case 13:
            // Mode 13 lights and moves the front only on every second step; the steps between only
            // fade.
            slowTurn_ = !slowTurn_;
            Ripple(engine, s, slowTurn_, slowTurn_, false);
            break;
        case 14: Show(engine, s); break;
        case 15: OrderTwinkle(engine, s); break;
        case 16: CornerRipple(engine, s); break;
        case 17: FixedColour(engine, s); break;
        case 18: RowRainbow(engine, s); break;
        case 20: CustomPage(engine, s); break;
        case 21: Sweep(engine, s); break;
        case 22: Twinkle(engine, s); break;
        case 23: engine.StepBlink(s, nowMs); break;
        case 24: Rain(engine, s); break;
        case 26: engine.StepBreathingFixed(s); break;
        case 27: engine.StepBlinkFixed(s, nowMs); break;
        case 28: engine.StepOff(); break;
        case 29: AudioFrame(engine, s); break;
        // syncColour_ on every placed key, at the setting's brightness.
        case 30: PaintAll(engine, syncColour_, Level(s.brightness)); break;
        default: engine.StepStatic(s); break;
    }
}

// Waves over groups of keys, as the mouse's wave: with the wheel the phase
// runs round its 192 colours and group i shows the colour wheelStep x i
// further on (plus one); a single colour rides the 96-step wave curve the
// same way.
void KeyboardLightEffects::Wave(LightEffectEngine& engine, const LightSettings& s,
                                const std::vector<std::vector<uint8_t>>& groups, uint8_t wheelStep) {
    const bool wheel = s.MultiColour();
    const size_t length = wheel ? kWheel : light::kWaveSize;
    // phase_ is kept by CounterStep against length: the wheel for multi-colour, the wave curve
    // otherwise.
    phase_ = LightEffectEngine::CounterStep(s.Forward(), static_cast<uint8_t>(length), phase_);
    const uint8_t level = Level(s.brightness);
    for (size_t i = 0; i < groups.size(); ++i) {
        // Group 3 with wheelStep 7 at phase 10 takes entry 10 + 1 + 21 = 32.
        const size_t at = (phase_ + 1 + wheelStep * i) % length;
        for (uint8_t p : groups[i]) {
            if (wheel) Paint(engine, p, light::kColourWheel[at], level);
            else Paint(engine, p, s.Colour(), Scale(level, light::kWaveCurve[at]));
        }
    }
}

void KeyboardLightEffects::ColumnWave(LightEffectEngine& engine, const LightSettings& s) {
    const uint8_t level = Level(s.brightness);
    phase_ = LightEffectEngine::CounterStep(s.Forward(), s.MultiColour() ? 192 : 96, phase_);
    for (int i = 0; i < Layout::kColumns; ++i) {
        for (uint8_t p : Layout::Columns()[static_cast<size_t>(i)]) {
            // Multi-colour columns sit 2 wheel entries apart; single-colour columns sit 1 curve
            // step apart.
            if (s.MultiColour()) Paint(engine, p, light::kColourWheel[(phase_ + 2 * i) % kWheel], level);
            else Paint(engine, p, s.Colour(), Scale(level, light::kWaveCurve[(phase_ + i) % light::kWaveSize]));
        }
    }
}

void KeyboardLightEffects::Breathing(LightEffectEngine& engine, const LightSettings& s) {
    // phase_ runs 0 to kCurveSize - 1 and then wraps; every key shares the one intensity.
    phase_ = static_cast<uint8_t>(phase_ >= light::kCurveSize - 1 ? 0 : phase_ + 1);
    const uint8_t intensity = Scale(light::kBreathingCurve[phase_], Level(s.brightness));
    for (int i = 0; i < Layout::kColumns; ++i) {
        // Colours are fixed per column, 7 wheel entries apart (column 3 shows entry 21); only the
        // intensity breathes.
        const Rgb colour = s.MultiColour() ? light::kColourWheel[(7 * i) % kWheel] : s.Colour();
        for (uint8_t p : Layout::Columns()[static_cast<size_t>(i)]) Paint(engine, p, colour, intensity);
    }
}

void KeyboardLightEffects::Static(LightEffectEngine& engine, const LightSettings& s) {
    const uint8_t level = Level(s.brightness);
    for (int i = 0; i < Layout::kBands; ++i) {
        // Band 0 shows entry 138 and each band to its right 12 fewer, down to 6 at band 11.
        const Rgb colour = s.MultiColour() ? light::kColourWheel[138 - 12 * i] : s.Colour();
        for (uint8_t p : Layout::Bands()[static_cast<size_t>(i)]) Paint(engine, p, colour, level);
    }
}

void KeyboardLightEffects::FadeAndShowMarks(LightEffectEngine& engine, const LightSettings& s, int fadeMode) {
    const uint8_t level = Level(s.brightness);
    for (const auto& key : Layout::Keys()) {
        engine.StepPressFade(key.position, fadeMode);
        // A key without a mark paints at intensity 0, so only marked keys show.
        Paint(engine, key.position, KeyColour(s, key.position), Scale(level, engine.Mark(key.position)));
    }
}

void KeyboardLightEffects::Starlight(LightEffectEngine& engine, const LightSettings& s) {
    const std::vector<uint8_t>& stars = Layout::StandardKeys();
    for (int i = 0; i < 6; ++i) {
        // Six random picks per frame among the 104 standard keys; a key may be picked twice.
        const uint8_t p = stars[random_() % stars.size()];
        wheel_[p] = Random(kWheel);
        engine.SetMark(p, kFull);
    }
    FadeAndShowMarks(engine, s, 10);
}

void KeyboardLightEffects::Sweep(LightEffectEngine& engine, const LightSettings& s) {
    const std::vector<uint8_t>& order = Layout::Order170();
    const int n = static_cast<int>(order.size());
    // The cursor runs over all 170 positions, forward or back, wrapping at either end.
    cursor_ = s.Forward() ? (cursor_ + 1) % n : (cursor_ + n - 1) % n;
    engine.SetMark(order[static_cast<size_t>(cursor_)], 254);
    // Colours spread evenly along the order: the key at order index i takes wheel entry i x kWheel
    // / 170, recomputed every frame.
    for (int i = 0; i < n; ++i) wheel_[order[static_cast<size_t>(i)]] = static_cast<uint8_t>(i * kWheel / n);
    const uint8_t level = Level(s.brightness);
    for (uint8_t p : order) {
        engine.StepPressFade(p, 21);
        // Positions 126-169 have no place, so they are faded but not painted, and nothing lit
        // moves while the cursor is on them.
        if (p < Layout::kPictureKeys) Paint(engine, p, KeyColour(s, p), Scale(level, engine.Mark(p)));
    }
}

void KeyboardLightEffects::Twinkle(LightEffectEngine& engine, const LightSettings& s) {
    const uint8_t level = Level(s.brightness);
    for (const auto& key : Layout::Keys()) {
        uint8_t& v = value_[key.position];
        // Each key counts through one twinkle of kWheel steps, then starts over with a random
        // colour; its brightness follows the breathing curve stretched to kWheel steps.
        if (++v >= kWheel) {
            v = 0;
            wheel_[key.position] = Random(kWheel);
        }
        Paint(engine, key.position, KeyColour(s, key.position), Scale(level, Curve(v, kWheel)));
    }
}

void KeyboardLightEffects::OrderTwinkle(LightEffectEngine& engine, const LightSettings& s) {
    const uint8_t level = Level(s.brightness);
    for (uint8_t p : Layout::Order126()) {
        uint8_t& v = value_[p];
        // Counts by 2, so each key twinkles at twice Twinkle's pace; the keys are walked in the
        // 126-key order.
        v = static_cast<uint8_t>(v + 2);
        if (v >= kWheel) {
            v = 0;
            wheel_[p] = Random(kWheel);
        }
        Paint(engine, p, KeyColour(s, p), Scale(level, Curve(v, kWheel)));
    }
}

void KeyboardLightEffects::Glow(LightEffectEngine& engine, const LightSettings& s) {
    const uint8_t level = Level(s.brightness);
    std::vector<LedPress>& presses = engine.PressStates();
    for (const auto& key : Layout::Keys()) {
        // Keys past the engine's press list are skipped.
        if (key.position >= presses.size()) continue;
        LedPress& press = presses[key.position];
        if (press.rising) {
            // From 0, a press rises by 15 and reaches 255 in 17 steps, then falls by 5 back to 0
            // in 51 steps.
            press.value = static_cast<uint8_t>(std::min(press.value + 15, 255));
            if (press.value == 255) press.rising = false;
        } else {
            press.value = static_cast<uint8_t>(std::max(press.value - 5, 0));
        }
        const Rgb colour = s.MultiColour() ? light::kColourWheel[press.wheelIndex % kWheel] : s.Colour();
        Paint(engine, key.position, colour, Scale(level, press.value));
    }
}

void KeyboardLightEffects::StartFront(int position) {
    const Layout::Key* key = Layout::KeyAt(position);
    // Positions with no place start no front.
    if (key == nullptr) return;
    const auto column = static_cast<size_t>(Layout::ColumnOf(*key));
    // Each plane keeps one byte per column, with bit r for row r; the press sets its cell in all
    // four planes, so they spread from the same spot.
    const auto bit = static_cast<uint8_t>(1u << Layout::RowOf(*key));
    for (auto& plane : planes_) plane[column] |= bit;
}

void KeyboardLightEffects::LightFront(LightEffectEngine& engine, const LightSettings& s) {
    for (int column = 0; column < Layout::kColumns; ++column) {
        uint8_t bits = 0;
        // A cell lights when any plane has its bit; bits 6 and 7 match no row and light nothing.
        for (const auto& plane : planes_) bits |= plane[static_cast<size_t>(column)];
        for (int row = 0; row < Layout::kRows; ++row) {
            if ((bits >> row & 1) == 0) continue;
            for (uint8_t p : Layout::CellKeys(column, row)) {
                engine.SetMark(p, kFull);
                if (s.MultiColour()) wheel_[p] = Random(kWheel);
            }
        }
    }
}

// The four planes spread left, right, and left and right a row further
// down, one column per move; what leaves the board is gone.
void KeyboardLightEffects::MoveFront() {
    Planes moved{};
    for (size_t c = 0; c < planes_[0].size(); ++c) {
        if (c > 0) moved[0][c - 1] = planes_[0][c];
        if (c + 1 < planes_[1].size()) moved[1][c + 1] = planes_[1][c];
        // Shifting left moves the bit one row down; the 0x7F mask keeps a bit that reaches bit 6
        // for one more move and drops it on the next.
        if (c > 0) moved[2][c - 1] = static_cast<uint8_t>(planes_[2][c] << 1 & 0x7F);
        if (c + 1 < planes_[3].size()) moved[3][c + 1] = static_cast<uint8_t>(planes_[3][c] << 1 & 0x7F);
    }
    planes_ = moved;
}

void KeyboardLightEffects::Ripple(LightEffectEngine& engine, const LightSettings& s, bool move, bool light,
                                  bool shiftColours) {
    if (light) {
        LightFront(engine, s);
        // Without a move (mode 9) the planes are cleared after lighting, so only the pressed cell
        // lights and nothing spreads.
        if (move) MoveFront();
        else if (s.mode == 9) planes_ = {};
    }
    // The mode number is passed on as the fade mode.
    FadeAndShowMarks(engine, s, s.mode);
    if (!shiftColours) return;
    // All 170 wheel indices turn 7 steps, so marked keys change colour while they fade.
    for (auto& index : wheel_) index = static_cast<uint8_t>((index + 7) % kWheel);
}

// The ripple bounces back from the top-left and the bottom-right corners.
void KeyboardLightEffects::CornerRipple(LightEffectEngine& engine, const LightSettings& s) {
    auto columnBits = [this](size_t c) {
        uint8_t bits = 0;
        for (const auto& plane : planes_) bits |= plane[c];
        return bits;
    };
    const size_t last = planes_[0].size() - 1;
    // A new front starts at column 0's top row when column 0 holds only that bit, or when neither
    // edge column holds any bit, as at the start.
    if (columnBits(0) == 0x01 || (columnBits(0) == 0 && columnBits(last) == 0)) {
        for (auto& plane : planes_) plane[0] |= 0x01;
    }
    // When the last column holds only bit 6, every plane takes that bit there, so plane 0 carries
    // it back leftwards.
    if (columnBits(last) == 0x40) {
        for (auto& plane : planes_) plane[last] |= 0x40;
    }
    LightFront(engine, s);
    MoveFront();
    const uint8_t level = Level(s.brightness);
    for (uint8_t p : Layout::Order126()) {
        engine.StepPressFade(p, 16);
        Paint(engine, p, KeyColour(s, p), Scale(level, engine.Mark(p)));
    }
}

void KeyboardLightEffects::Show(LightEffectEngine& engine, const LightSettings& s) {
    auto lightKey = [&](uint8_t p) {
        engine.SetMark(p, kFull);
        if (s.MultiColour()) wheel_[p] = Random(kWheel);
    };
    const std::vector<uint8_t>& order = Layout::Order126();
    switch (showPhase_) {
        case 0:
            // Phase 0 lights one column per step, columns 0 to 19 in turn (kShowRows of the 23).
            for (uint8_t p : Layout::Columns()[static_cast<size_t>(showRow_ % kShowRows)]) lightKey(p);
            showRow_ = (showRow_ + 1) % kShowRows;
            // After 20 steps showRow_ is back at 0, so the next round starts at column 0 again.
            if (++showStep_ >= kShowRowSteps) showPhase_ = 1, showStep_ = 0;
            break;
        case 1:
            lightKey(order[static_cast<size_t>(showPair_)]);
            // The pair mirrors index k and 125 - k of the 126-key order, so light closes in from
            // both ends of the board.
            lightKey(order[order.size() - 1 - static_cast<size_t>(showPair_)]);
            showPair_ = (showPair_ + 1) % kShowPairs;
            // 31 steps over 16 pairs light pairs 0-15 and then 0-14; showPair_ is left at 15, and
            // the next round starts there.
            if (++showStep_ >= kShowPairSteps) showPhase_ = 2, showStep_ = 0;
            break;
        case 2:
            // Phase 2 starts a front from position 52, as a press there would, and lasts one step.
            StartFront(kShowStartKey);
            showPhase_ = 3;
            break;
        default:
            // The ripple runs until it reaches the last key, then the show
            // starts again once that key has faded.
            if (showStep_ == 0) {
                LightFront(engine, s);
                MoveFront();
                // The spread ends when the last key holds a mark or no front is left; clearing the
                // planes stops any further lighting.
                if (engine.Mark(kShowEndKey) != 0 || planes_ == Planes{}) {
                    planes_ = {};
                    showStep_ = 1;
                }
            } else if (engine.Mark(kShowEndKey) == 0) {
                showPhase_ = 0;
                showStep_ = 0;
            }
            break;
    }
    FadeAndShowMarks(engine, s, 14);
}

void KeyboardLightEffects::RowRainbow(LightEffectEngine& engine, const LightSettings& s) {
    phase_ = LightEffectEngine::CounterStep(s.Forward(), kWheel, phase_);
    for (int i = 0; i < Layout::kBands; ++i) {
        // Band i shows entry phase + 7(i + 1): band 0 is 7 ahead of the phase, and band 11 is 84
        // ahead.
        const Rgb colour = light::kColourWheel[(phase_ + 7 * (i + 1)) % kWheel];
        for (uint8_t p : Layout::Bands()[static_cast<size_t>(i)]) Paint(engine, p, colour, Level(s.brightness));
    }
}

void KeyboardLightEffects::Rain(LightEffectEngine& engine, const LightSettings& s) {
    phase_ = LightEffectEngine::CounterStep(s.Forward(), kRainLines, phase_);
    // Keys the current line holds start at full value and wheel entry 0.
    for (uint8_t p : RainLines()[phase_ % kRainLines]) {
        value_[p] = kFull;
        wheel_[p] = 0;
    }
    const uint8_t level = Level(s.brightness);
    for (const auto& key : Layout::Keys()) {
        const uint8_t p = key.position;
        // Every key then dims by 5 (255 to 0 in 51 frames), and its wheel entry moves 3 on.
        value_[p] = static_cast<uint8_t>(std::max(value_[p] - 5, 0));
        // The wheel index stops at the wheel's last colour.
        wheel_[p] = static_cast<uint8_t>(std::min<int>(wheel_[p] + 3, kWheel - 1));
        // Multi-colour keys show the drop's age by colour at full level and never darken;
        // single-colour keys fade with value_.
        if (s.MultiColour()) Paint(engine, p, light::kColourWheel[wheel_[p]], level);
        else Paint(engine, p, s.Colour(), Scale(level, value_[p]));
    }
}

void KeyboardLightEffects::CustomPage(LightEffectEngine& engine, const LightSettings& s) {
    for (const auto& key : Layout::Keys()) {
        // Positions past the custom_ list stay dark.
        const Rgb colour = key.position < custom_.size() ? custom_[key.position] : Rgb{};
        Paint(engine, key.position, colour, Level(s.brightness));
    }
}

void KeyboardLightEffects::FixedColour(LightEffectEngine& engine, const LightSettings& s) {
    // direction 1-3 picks choices 0-2, and any other value picks the last; direction 2 gives wheel
    // entry 70.
    const size_t choice = s.direction >= 1 && s.direction <= 3 ? s.direction - 1u : 3u;
    PaintAll(engine, light::kColourWheel[kFixedChoices[choice]], Level(s.brightness));
}

void KeyboardLightEffects::SetSpectrum(std::span<const int32_t> levels) {
    std::fill(spectrum_.begin(), spectrum_.end(), 0);
    // Missing bands stay 0, and levels beyond the array are cut.
    std::copy_n(levels.begin(), std::min(levels.size(), spectrum_.size()), spectrum_.begin());
    if (audio_.audioMode != kPulseStyle) return;
    // The pulse style: a loud spectrum moves the accumulator on faster.
    int sum = 0;
    for (int32_t v : spectrum_) {
        // A band at 0 adds 600 and one at 2000 adds 0, so an all-quiet spectrum gives step 0, all
        // bands at 2000 give 25, and all at 1000 (300 each) give 25 - 300 x 25 / 600 = 13.
        const int x = std::clamp(v, 0, 100000) * 600 / 2000;
        sum += x > 600 ? 500 : 600 - x;
    }
    const int step = 25 - sum / static_cast<int>(kSpectrumSize) * 25 / 600;
    // Negative steps count as 0; the accumulator only grows until it reaches kPulseLimit.
    accumulator_ = static_cast<uint8_t>(accumulator_ + std::max(step, 0));
    if (accumulator_ >= kPulseLimit) {
        accumulator_ = 0;
        // In the audio mode phase_ serves as the pulse flag that AudioFrame reads and clears.
        phase_ = 1;  // a pulse is due
    }
}

// Mode 29: the pulse style lights every key at once and lets the marks fade
// by the keyboard's own fade row; the other styles show the spectrum as bars
// over the columns, the foreground colour for the lit rows.
void KeyboardLightEffects::AudioFrame(LightEffectEngine& engine, const LightSettings& s) {
    const uint8_t level = Level(s.brightness);
    const Rgb front{audio_.fgColorR, audio_.fgColorG, audio_.fgColorB};
    const Rgb back{audio_.bkColorR, audio_.bkColorG, audio_.bkColorB};
    if (audio_.audioMode == kPulseStyle) {
        if (phase_ != 0) {
            // A due pulse marks every key at full; the marks then fade until the next pulse.
            for (const auto& key : Layout::Keys()) engine.SetMark(key.position, kFull);
            phase_ = 0;
        }
        for (const auto& key : Layout::Keys()) {
            engine.StepPressFade(key.position, LightEffectEngine::kFadeModeKeyboard);
            Paint(engine, key.position, front, Scale(level, engine.Mark(key.position)));
        }
        return;
    }
    for (int column = 0; column < Layout::kColumns; ++column) {
        // Column c reads band c x kSpectrumSize / 23, which spreads the bands over the columns.
        const int32_t v = spectrum_[static_cast<size_t>(column) * kSpectrumSize / Layout::kColumns];
        // lit counts rows from the bottom: a level of 1000 gives 3 and lights rows 3-5, while 2000
        // or more lights all 6.
        const int lit = std::clamp(v, 0, 2000) * Layout::kRows / 2000;
        const Rgb colour = audio_.sevenColorFlags != 0 ? light::kColourWheel[(7 * column) % kWheel] : front;
        for (int row = 0; row < Layout::kRows; ++row) {
            const bool on = Layout::kRows - row <= lit;
            for (uint8_t p : Layout::CellKeys(column, row)) Paint(engine, p, on ? colour : back, level);
        }
    }
}

void KeyboardLightEffects::KeyPressed(LightEffectEngine& engine, int position) {
    // The engine's press effect gets a random source; the same press also starts a ripple front at
    // the key's cell.
    engine.StartPressEffect([this] { return static_cast<uint32_t>(random_()); });
    StartFront(position);
}

void KeyboardLightEffects::SetAreaList(std::vector<LightListEntry> areas) {
    areas_ = std::move(areas);
    // Every area's state starts over whenever the list is replaced.
    areaStates_.assign(areas_.size(), AreaState{});
}

void KeyboardLightEffects::ApplyAreaLights(LightEffectEngine& engine, uint64_t nowMs) {
    // Area i drives LED i; areas past the engine's LED count are ignored, as are entries with
    // present 0.
    for (size_t i = 0; i < areas_.size() && i < engine.LedCount(); ++i) {
        const LightListEntry& area = areas_[i];
        if (area.present == 0) continue;
        AreaState& state = areaStates_[i];
        const uint8_t level = Level(area.brightness);
        const size_t speed = light::LevelIndex(area.speed);
        const Rgb own{area.red, area.green, area.blue};
        const auto colour = [&] { return area.multiColor != 0 ? light::kColourWheel[state.wheelIndex % kWheel] : own; };
        const int led = static_cast<int>(i);
        switch (area.mode) {
            case 0:
                // Breathing: the phase moves 4-8 steps per frame by speed (speed 7 gives 6); past
                // the curve it wraps, and the wheel entry moves one on.
                state.phase = static_cast<uint8_t>(state.phase + area.speed % 5 + 4);
                if (state.phase >= light::kCurveSize) {
                    state.phase = 0;
                    state.wheelIndex = static_cast<uint8_t>((state.wheelIndex + 1) % kWheel);
                }
                Paint(engine, led, colour(), Scale(light::kBreathingCurve[state.phase], level));
                break;
            case 1: Paint(engine, led, own, level); break;
            case 2:
                // Blink: toggles once the speed's period in milliseconds has passed since the last
                // toggle; each toggle moves the wheel 14 on and wraps to 0 past 191, so 182 goes
                // to 0.
                if (nowMs - state.lastToggleMs >= light::BlinkPeriodMs(area.speed)) {
                    state.lastToggleMs = nowMs;
                    state.on = !state.on;
                    state.wheelIndex = static_cast<uint8_t>(state.wheelIndex + 14 > 191 ? 0 : state.wheelIndex + 14);
                }
                Paint(engine, led, state.on ? colour() : Rgb{}, state.on ? level : 0);
                break;
            case 3:
                // Colour cycle: moves one wheel entry each time the counter reaches the speed's
                // period in frames, and shows the wheel even without multiColor.
                if (++state.counter >= light::kBlinkPeriods[speed]) {
                    state.counter = 0;
                    state.wheelIndex = static_cast<uint8_t>(state.wheelIndex + 1 > 191 ? 0 : state.wheelIndex + 1);
                }
                Paint(engine, led, light::kColourWheel[state.wheelIndex % kWheel], level);
                break;
            // Off; any other mode leaves the LED as it was.
            case 4: Paint(engine, led, Rgb{}, 0); break;
            default: break;
        }
    }
}

}  // namespace p905
