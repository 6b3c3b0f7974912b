// The common lighting's pure parts: the translation between the devices'
// own modes and the shared effects, and the frames of each effect.
#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "device/hid/DeviceKinds.h"
#include "device/models/LightEffectTables.h"
#include "shell/LightSyncFrames.h"
#include "shell/LightSyncTable.h"

namespace p905 {
namespace {

// Each row lists a kind's device modes in effect order, and the mapping must work both ways. Cable
// and receiver keyboards share one row, as do the two mice, and the pad shares its row with the
// headset.
TEST(LightSyncTableTest, ModesTranslateToTheFiveEffectsAndBackByKind) {
    struct Row {
        uint8_t kind;
        uint8_t modes[LightSyncTable::kEffectCount];  // breathing, steady, flashing, colour cycle, off
    };
    const Row rows[] = {
        {kKindKeyboardCable, {5, 6, 23, 4, 28}}, {kKindKeyboardReceiver, {5, 6, 23, 4, 28}},
        {kKindMouseCable, {1, 0, 6, 3, 10}},     {kKindMouseReceiver, {1, 0, 6, 3, 10}},
        {kKindMousePad, {2, 3, 4, 1, 8}},        {kKindHeadset, {2, 3, 4, 1, 8}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.kind));
        EXPECT_TRUE(LightSyncTable::HasRow(row.kind));
        for (uint8_t effect = 0; effect < LightSyncTable::kEffectCount; ++effect) {
            EXPECT_EQ(LightSyncTable::ModeOfEffect(row.kind, effect), row.modes[effect]);
            EXPECT_EQ(LightSyncTable::EffectOfMode(row.kind, row.modes[effect]), effect);
        }
        // kEffectCount is one past the last effect, so it has no mode.
        EXPECT_EQ(LightSyncTable::ModeOfEffect(row.kind, LightSyncTable::kEffectCount), std::nullopt);
    }
    // Modes without a shared effect, and a kind without a row.
    EXPECT_EQ(LightSyncTable::EffectOfMode(kKindMouseCable, 2), std::nullopt);
    // A mode the device has but no shared effect uses, such as mouse modes 2 and 7, maps to
    // nothing. Kind 5 has no row, so both directions give nullopt.
    EXPECT_EQ(LightSyncTable::EffectOfMode(kKindMouseCable, 7), std::nullopt);
    EXPECT_EQ(LightSyncTable::EffectOfMode(kKindKeyboardCable, 1), std::nullopt);
    EXPECT_EQ(LightSyncTable::EffectOfMode(kKindMousePad, 0), std::nullopt);
    EXPECT_FALSE(LightSyncTable::HasRow(5));
    EXPECT_EQ(LightSyncTable::EffectOfMode(5, 1), std::nullopt);
    EXPECT_EQ(LightSyncTable::ModeOfEffect(5, 0), std::nullopt);
}

// Fixed inputs for Step. Brightness index 3 becomes intensity 175, colourful 0 keeps the fixed
// colour (10, 200, 30), and only the effect and speed vary.
LightSyncState State(uint8_t effect, uint8_t speed = 4) {
    LightSyncState state;
    state.effect = effect;
    state.brightness = 3;  // level 175
    state.speed = speed;
    state.direction = 1;
    state.colourful = 0;
    state.red = 10;
    state.green = 200;
    state.blue = 30;
    return state;
}

TEST(LightSyncFramesTest, FramesFollowTheSpeedAndAFrameIsOneColourAtOneBrightness) {
    // Threshold x 1/64 s: 437.5 ms at speed 0 down to 109.375 ms at speed 4; past 4 as 4.
    EXPECT_EQ(LightSyncFrames::FramePeriodUs(State(0, 0)), 437500u);
    // 109375 µs is 7/64 s and 437500 µs is 28/64 s, so the threshold falls from 28 at speed 0 to 7
    // at speed 4. Speed 9 gives the speed-4 period.
    EXPECT_EQ(LightSyncFrames::FramePeriodUs(State(0, 4)), 109375u);
    EXPECT_EQ(LightSyncFrames::FramePeriodUs(State(0, 9)), 109375u);

    LightSyncFrames frames;
    // A steady frame keeps the channels unscaled and carries the brightness separately as the
    // intensity. Off gives all zeros, and effect 5 gives no frame.
    EXPECT_EQ(frames.Step(State(LightSyncTable::kSteady), 0), (LedColour{10, 200, 30, 175}));
    EXPECT_EQ(frames.Step(State(LightSyncTable::kOff), 0), (LedColour{0, 0, 0, 0}));
    EXPECT_EQ(frames.Step(State(5), 0), std::nullopt) << "an effect past the five runs nothing";
}

TEST(LightSyncFramesTest, BreathingWithoutColoursKeepsTheFixedColourAndFollowsTheCurve) {
    LightSyncFrames frames;
    std::set<uint8_t> intensities;
    // The i-th Step reads kBreathingCurve[i % 128], so the first call uses index 1 and call 128
    // wraps to index 0. Intensity is curve × 175 / 256 with integer division, and the colour never
    // changes.
    for (int i = 1; i <= 200; ++i) {
        const std::optional<LedColour> frame = frames.Step(State(LightSyncTable::kBreathing), 0);
        ASSERT_TRUE(frame);
        EXPECT_EQ((light::Rgb{frame->red, frame->green, frame->blue}), (light::Rgb{10, 200, 30})) << i;
        EXPECT_EQ(frame->intensity, light::kBreathingCurve[i % 128] * 175 / 256) << i;
        intensities.insert(frame->intensity);
    }
    // More than 50 distinct intensities over 200 frames shows that the brightness really moves
    // along the curve.
    EXPECT_GT(intensities.size(), 50u);
}

TEST(LightSyncFramesTest, TheColourCycleRunsForwardWhateverTheDirection) {
    LightSyncFrames frames;
    LightSyncState backward = State(LightSyncTable::kColourCycle);
    backward.direction = 0;
    // With direction 0 the steps still read wheel entries 1, 2 and 3 in that order, each at
    // intensity 175.
    for (size_t i = 1; i <= 3; ++i) {
        const std::optional<LedColour> frame = frames.Step(backward, 0);
        ASSERT_TRUE(frame);
        const light::Rgb wheel = light::kColourWheel[i];
        EXPECT_EQ((LedColour{wheel.red, wheel.green, wheel.blue, 175}), *frame) << i;
    }
}

}  // namespace
}  // namespace p905
