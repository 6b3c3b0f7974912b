// The keyboard's own lighting effects, walking the keys by the layout's
// columns, rows, bands and orders: waves, ripples, twinkles, rain, the
// custom colour page, the audio-reactive and colour-sync frames, and the
// area lights laid over every frame. Pure like the engine it paints: the
// caller steps it (under the LED-list lock) and passes the time.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "device/models/LightEffectEngine.h"
#include "profiles/ProfileRecords.h"

namespace p905 {

class KeyboardLightEffects {
public:
    static constexpr size_t kSpectrumSize = 25;
    static constexpr int kPulseLimit = 71;
    // The audio style whose marks fade step by step; the other styles show
    // the last spectrum as it is.
    static constexpr uint8_t kPulseStyle = 2;
    static bool StepsWithoutSpectrum(const AudioLightRecord& record) { return record.audioMode == kPulseStyle; }

    KeyboardLightEffects();

    // A new mode starts from clean counters and marks.
    void Reset(LightEffectEngine& engine);
    // One step of the mode in settings; the base steps (4, 23, 26, 27, 28)
    // run on the engine itself.
    void Step(LightEffectEngine& engine, const LightSettings& settings, uint64_t nowMs);

    // Inputs of the modes.
    void SetCustomColours(std::vector<light::Rgb> colours) { custom_ = std::move(colours); }
    void SetAudioRecord(const AudioLightRecord& record) { audio_ = record; }
    // A new spectrum (mode 29); in the pulse style it feeds the accumulator.
    void SetSpectrum(std::span<const int32_t> levels);
    void SetSyncColour(light::Rgb colour) { syncColour_ = colour; }
    // A key press: the glow modes light every key, the ripple modes start a
    // ripple at the position.
    void KeyPressed(LightEffectEngine& engine, int position);
    // The area lights: one record per LED; a record whose present flag is
    // clear leaves its LED to the main effect. Taking a list resets their state.
    void SetAreaList(std::vector<LightListEntry> areas);
    void ApplyAreaLights(LightEffectEngine& engine, uint64_t nowMs);

    uint8_t Accumulator() const { return accumulator_; }
    uint8_t Phase() const { return phase_; }

private:
    struct AreaState {
        uint8_t phase = 0;
        uint8_t counter = 0;
        uint8_t wheelIndex = 0;
        bool on = true;
        uint64_t lastToggleMs = 0;
    };
    using Planes = std::array<std::array<uint8_t, 23>, 4>;

    void Wave(LightEffectEngine& engine, const LightSettings& s, const std::vector<std::vector<uint8_t>>& groups,
              uint8_t wheelStep);
    void ColumnWave(LightEffectEngine& engine, const LightSettings& s);
    void Breathing(LightEffectEngine& engine, const LightSettings& s);
    void Static(LightEffectEngine& engine, const LightSettings& s);
    void Starlight(LightEffectEngine& engine, const LightSettings& s);
    void Sweep(LightEffectEngine& engine, const LightSettings& s);
    void Twinkle(LightEffectEngine& engine, const LightSettings& s);
    void OrderTwinkle(LightEffectEngine& engine, const LightSettings& s);
    void Glow(LightEffectEngine& engine, const LightSettings& s);
    void Ripple(LightEffectEngine& engine, const LightSettings& s, bool move, bool light, bool shiftColours);
    void CornerRipple(LightEffectEngine& engine, const LightSettings& s);
    void Show(LightEffectEngine& engine, const LightSettings& s);
    void RowRainbow(LightEffectEngine& engine, const LightSettings& s);
    void Rain(LightEffectEngine& engine, const LightSettings& s);
    void CustomPage(LightEffectEngine& engine, const LightSettings& s);
    void AudioFrame(LightEffectEngine& engine, const LightSettings& s);
    void FixedColour(LightEffectEngine& engine, const LightSettings& s);

    // Lights every key under the ripple front (mark 255, a random wheel
    // index with multicolour) and, when asked, moves the front outward.
    void LightFront(LightEffectEngine& engine, const LightSettings& s);
    void MoveFront();
    void StartFront(int position);
    void FadeAndShowMarks(LightEffectEngine& engine, const LightSettings& s, int fadeMode);
    light::Rgb KeyColour(const LightSettings& s, int position) const;
    uint8_t Random(uint32_t limit) { return static_cast<uint8_t>(random_() % limit); }

    std::vector<light::Rgb> custom_;
    AudioLightRecord audio_{};
    std::array<int32_t, kSpectrumSize> spectrum_{};
    light::Rgb syncColour_{};
    std::vector<LightListEntry> areas_;
    std::vector<AreaState> areaStates_;

    uint8_t phase_ = 0;
    uint8_t accumulator_ = 0;
    int cursor_ = 0;
    int showPhase_ = 0;
    int showStep_ = 0;
    int showRow_ = 0;
    int showPair_ = 0;
    bool slowTurn_ = false;
    std::array<uint8_t, 170> wheel_{};
    std::array<uint8_t, 170> value_{};
    Planes planes_{};
    std::minstd_rand random_;
};

}  // namespace p905
