// The effect engine against its tables: the seven base steps frame by frame
// in both directions, the colour index of multicolour breathing, the counter
// step at its limits, and the press marks with their fade rows.
#include "device/models/LightEffectEngine.h"

#include "device/models/CTorvaneMouseDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace p905 {
namespace {

// Three LEDs, so every check below also shows that a step writes the same value to each LED and
// not just to the first one.
constexpr size_t kLeds = 3;

// One tag per step method of the engine, so that the cases in kStepCases can name the step they
// drive.
enum class Step { Breathing, BreathingFixed, Static, Spectrum, Blink, BlinkFixed, Off };

// Only Blink and BlinkFixed read nowMs. Every other step gets the same call no matter which time a
// Frame carries, so those cases give time 0.
void RunStep(LightEffectEngine& engine, Step step, const LightSettings& settings, uint64_t nowMs) {
    switch (step) {
        case Step::Breathing: engine.StepBreathing(settings); break;
        case Step::BreathingFixed: engine.StepBreathingFixed(settings); break;
        case Step::Static: engine.StepStatic(settings); break;
        case Step::Spectrum: engine.StepSpectrum(settings); break;
        case Step::Blink: engine.StepBlink(settings, nowMs); break;
        case Step::BlinkFixed: engine.StepBlinkFixed(settings, nowMs); break;
        case Step::Off: engine.StepOff(); break;
    }
}

// The user colour is always (10,20,30), which no wheel entry or fixed colour in the expected rows
// matches. An expected row of (10,20,30) therefore shows that the step used the user colour.
LightSettings Settings(uint8_t direction, uint8_t multiColour, uint8_t brightness, uint8_t speed = 0) {
    LightSettings settings;
    settings.direction = direction;
    settings.multiColour = multiColour;
    settings.brightness = brightness;
    settings.speed = speed;
    settings.red = 10;
    settings.green = 20;
    settings.blue = 30;
    return settings;
}

// One checked frame: the time handed to the step, and the colour with intensity that every LED
// must hold after that step.
struct Frame {
    uint64_t nowMs;
    LedColour expected;
};

// The warm-up frames advance the engine's phase or colour index without being checked. For
// example, "spectrum forward wraps to red" runs 190 frames, so its first checked frame lands on
// wheel 191 (255,0,0) and its next frame wraps round to wheel 0 (255,1,0).
struct StepCase {
    std::string name;
    Step step;
    LightSettings settings;
    int warmUpFrames;  // frames run (at time 0) before the checked ones
    std::vector<Frame> frames;
};

// Expected values spelled out from the tables: curve 0,1,2,3,...,241,248,255,255,248,...;
// wheel 0 (255,1,0), 16 (255,81,0), 48 (69,255,0), 189-191 (255,0,4/2/0); levels 0,50,100,175,255.
const StepCase kStepCases[] = {
    {"static", Step::Static, Settings(1, 0, 3), 0,
     {{0, {10, 20, 30, 175}}, {0, {10, 20, 30, 175}}}},
    {"static ignores multicolour and direction", Step::Static, Settings(0, 1, 1), 5,
     {{0, {10, 20, 30, 50}}}},
    {"off", Step::Off, Settings(1, 1, 4), 0, {{0, {0, 0, 0, 0}}, {0, {0, 0, 0, 0}}}},
    {"breathing forward from the start", Step::Breathing, Settings(1, 0, 4), 0,
     {{0, {10, 20, 30, 0}}, {0, {10, 20, 30, 1}}, {0, {10, 20, 30, 2}}}},
    {"breathing forward over the top", Step::Breathing, Settings(1, 0, 4), 62,
     {{0, {10, 20, 30, 254}}, {0, {10, 20, 30, 254}}, {0, {10, 20, 30, 247}}}},
    {"breathing backward from the start", Step::Breathing, Settings(0, 0, 4), 0,
     {{0, {10, 20, 30, 0}}, {0, {10, 20, 30, 0}}, {0, {10, 20, 30, 1}}}},
    {"breathing backward towards the top", Step::Breathing, Settings(0, 0, 4), 60,
     {{0, {10, 20, 30, 233}}, {0, {10, 20, 30, 240}}, {0, {10, 20, 30, 247}}}},
    {"multicolour breathing starts on red", Step::Breathing, Settings(1, 1, 4), 0,
     {{0, {255, 1, 0, 0}}, {0, {255, 1, 0, 1}}}},
    {"multicolour breathing moves on when the phase returns to 0", Step::Breathing, Settings(1, 1, 4), 127,
     {{0, {255, 81, 0, 0}}, {0, {255, 81, 0, 0}}, {0, {255, 81, 0, 1}}}},
    {"multicolour breathing backward moves on at 0 too", Step::Breathing, Settings(0, 1, 4), 126,
     {{0, {255, 1, 0, 0}}, {0, {255, 81, 0, 0}}, {0, {255, 81, 0, 0}}}},
    {"fixed breathing starts on the first fixed colour", Step::BreathingFixed, Settings(1, 0, 3), 63,
     {{0, {0, 255, 180, 174}}}},
    {"fixed breathing moves to the second fixed colour", Step::BreathingFixed, Settings(1, 1, 3), 127,
     {{0, {0, 255, 0, 0}}}},
    {"fixed breathing backward", Step::BreathingFixed, Settings(0, 0, 4), 126,
     {{0, {0, 255, 180, 0}}, {0, {0, 255, 0, 0}}}},
    {"spectrum forward", Step::Spectrum, Settings(1, 0, 2), 0,
     {{0, {255, 3, 0, 100}}, {0, {255, 5, 0, 100}}, {0, {255, 7, 0, 100}}}},
    {"spectrum forward wraps to red", Step::Spectrum, Settings(1, 0, 2), 190,
     {{0, {255, 0, 0, 100}}, {0, {255, 1, 0, 100}}}},
    {"spectrum backward", Step::Spectrum, Settings(0, 1, 4), 0,
     {{0, {255, 0, 0, 255}}, {0, {255, 0, 2, 255}}, {0, {255, 0, 4, 255}}}},
    // Speed 0: a toggle every 28 x 200 ms.
    {"blink multicolour", Step::Blink, Settings(1, 1, 3, 0), 0,
     {{10000, {255, 81, 0, 175}}, {15599, {255, 81, 0, 175}}, {15600, {0, 0, 0, 0}}, {21200, {69, 255, 0, 175}}}},
    {"blink single colour, backward", Step::Blink, Settings(0, 0, 3, 4), 0,
     {{10000, {10, 20, 30, 175}}, {11399, {10, 20, 30, 175}}, {11400, {0, 0, 0, 0}}, {12800, {10, 20, 30, 175}}}},
    {"blink fixed colours", Step::BlinkFixed, Settings(1, 1, 4, 0), 0,
     {{10000, {0, 255, 0, 255}}, {15600, {0, 0, 0, 0}}, {21200, {255, 0, 0, 255}}, {26800, {0, 0, 0, 0}},
      {32400, {0, 255, 0, 255}}}},
};

// Each case gets a fresh engine, so phase, colour index and blink state never carry over from one
// case to the next.
TEST(LightEffectEngineTest, EachStepWritesTheTableValuesToEveryLed) {
    for (const StepCase& test : kStepCases) {
        SCOPED_TRACE(test.name);
        LightEffectEngine engine(kLeds);
        // Warm-up runs at time 0. For the blink cases warmUpFrames is 0, so their first step sees
        // time 10000 and the later toggles are measured from it: 10000 + 5600 = 15600 at speed 0,
        // and 10000 + 1400 = 11400 at speed 4.
        for (int i = 0; i < test.warmUpFrames; ++i) RunStep(engine, test.step, test.settings, 0);
        for (size_t f = 0; f < test.frames.size(); ++f) {
            SCOPED_TRACE("frame " + std::to_string(f));
            RunStep(engine, test.step, test.settings, test.frames[f].nowMs);
            // An index past the LED count would compare against the default colour that Led
            // returns, so the loop stops at kLeds.
            for (int led = 0; led < static_cast<int>(kLeds); ++led) EXPECT_EQ(engine.Led(led), test.frames[f].expected);
        }
    }
}

// Each breath takes 128 frames and moves the colour index on by 16. After 12 breaths that makes 12
// x 16 = 192, which wraps to 0 in both directions.
TEST(LightEffectEngineTest, MulticolourBreathingIsBackOnRedAfterTwelveBreaths) {
    for (uint8_t direction : {1, 0}) {
        SCOPED_TRACE(direction ? "forward" : "backward");
        LightEffectEngine engine(1);
        const LightSettings settings = Settings(direction, 1, 4);
        std::vector<int> indices;
        for (int breath = 0; breath < 12; ++breath) {
            // The index is read only after the whole breath, when the phase has just come back to
            // 0 and the index has just moved.
            for (int frame = 0; frame < 128; ++frame) engine.StepBreathing(settings);
            indices.push_back(engine.ColourIndex());
        }
        EXPECT_EQ(indices, (std::vector<int>{16, 32, 48, 64, 80, 96, 112, 128, 144, 160, 176, 0}));
        EXPECT_EQ(engine.Phase(), 0);
    }
}

// Five breaths of 128 frames leave the index at 5 x 16 = 80, which is past the fixed colours that
// the blink step uses.
TEST(LightEffectEngineTest, FixedStepsRestartTheColoursAfterAWheelEffect) {
    LightEffectEngine engine(1);
    for (int frame = 0; frame < 128 * 5; ++frame) engine.StepBreathing(Settings(1, 1, 4));
    ASSERT_EQ(engine.ColourIndex(), 80);
    engine.StepBlinkFixed(Settings(1, 0, 4), 10000);
    EXPECT_EQ(engine.Led(0), (LedColour{0, 255, 0, 255})) << "index 80 is past the fixed colours: it starts at 0 and moves on to 1";
}

// The expected values follow a few rules. A forward step wraps to 0 at the limit, so 127 + 1 gives
// 0 with limit 128. A value already at or past the limit also gives 0, as with 150. A backward
// step from 0 gives limit - 1. A value past the limit gives limit - 1 backward, as 191 gives 127
// with limit 128. Larger amounts wrap the same way: 176 + 16 gives 0 with limit 192, and 8 - 16
// gives 192 - 16 = 176.
TEST(LightEffectEngineTest, CounterStepWrapsAtItsLimitsInBothDirections) {
    struct Case {
        bool forward;
        uint8_t limit;
        uint8_t value;
        uint8_t amount;
        uint8_t expected;
    };
    const Case cases[] = {
        {true, 128, 0, 1, 1},     {true, 128, 126, 1, 127},  {true, 128, 127, 1, 0},
        {true, 192, 191, 1, 0},   {true, 128, 150, 1, 0},    {true, 192, 176, 16, 0},
        {false, 128, 1, 1, 0},    {false, 128, 0, 1, 127},   {false, 192, 0, 1, 191},
        {false, 128, 191, 1, 127}, {false, 192, 8, 16, 176},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LightEffectEngine::CounterStep(c.forward, c.limit, c.value, c.amount), c.expected)
            << (c.forward ? "forward " : "backward ") << int(c.limit) << " " << int(c.value) << " by " << int(c.amount);
    }
}

// Each row brackets a band of the fade table. In mode 0 a mark loses 40 at 128 and above, 30 from
// 64, 15 from 32, 8 from 17 and 1 below that. Mode 29 has finer bands: 45 at 144 and above, then
// 40, 35, 30, 25 and 20 every 16 down to 64, then 10, 5 and 1. Other modes differ from mode 0 only
// in the 32 to 63 band, where a mark loses 10.
TEST(LightEffectEngineTest, FadeRowsAtTheirRangeLimits) {
    struct Case {
        int mode;
        uint8_t mark;
        uint8_t after;
    };
    const Case cases[] = {
        // mode 0
        {0, 255, 215}, {0, 128, 88}, {0, 127, 97}, {0, 64, 34}, {0, 63, 48}, {0, 32, 17}, {0, 31, 23},
        {0, 17, 9}, {0, 16, 15}, {0, 1, 0}, {0, 0, 0},
        // mode 29 (keyboard)
        {29, 255, 210}, {29, 144, 99}, {29, 143, 103}, {29, 128, 88}, {29, 127, 92}, {29, 112, 77},
        {29, 111, 81}, {29, 96, 66}, {29, 95, 70}, {29, 80, 55}, {29, 79, 59}, {29, 64, 44}, {29, 63, 53},
        {29, 32, 22}, {29, 31, 26}, {29, 17, 12}, {29, 16, 15}, {29, 1, 0}, {29, 0, 0},
        // any other mode
        {4, 255, 215}, {4, 128, 88}, {4, 127, 97}, {4, 64, 34}, {4, 63, 53}, {4, 32, 22}, {4, 31, 23},
        {7, 17, 9}, {7, 16, 15}, {7, 1, 0}, {7, 0, 0},
    };
    for (const Case& c : cases) {
        // A default-built engine is used because only the marks are touched here. Key 5 is an
        // arbitrary key inside the mark range.
        LightEffectEngine engine;
        engine.SetMark(5, c.mark);
        engine.StepPressFade(5, c.mode);
        EXPECT_EQ(engine.Mark(5), c.after) << "mode " << c.mode << " mark " << int(c.mark);
    }
}

TEST(LightEffectEngineTest, AFadingMarkNeverWrapsBelowZero) {
    for (int mode : {0, 29, 4}) {
        for (int mark = 0; mark <= 255; ++mark) {
            // All 256 mark values are checked for each mode. Because a fade step never exceeds the
            // mark and is zero only at zero, a fading mark lands exactly on 0 and stays there, and
            // never wraps round to a high value.
            const uint8_t step = LightEffectEngine::FadeAmount(static_cast<uint8_t>(mark), mode);
            EXPECT_LE(step, mark) << "mode " << mode << " mark " << mark;
            EXPECT_EQ(step == 0, mark == 0) << "mode " << mode << " mark " << mark;
        }
    }
}

// The ring has 23 positions (0 to 22) and the marks cover 170 keys. Only positions 0 to 8 with a
// nonzero entry get a full mark of 255, and the mark is given by position, not by the entry's
// value: entry 1 at position 0 marks key 0, while Mark(1) stays 0.
TEST(LightEffectEngineTest, RingMarksItsFirstNinePositionsAndRotatesBothWays) {
    LightEffectEngine engine;
    engine.SetRingAt(0, 1);
    engine.SetRingAt(8, 3);
    engine.SetRingAt(9, 7);   // beyond the marking positions
    engine.SetRingAt(22, 9);
    engine.MarkPressedKeys();
    EXPECT_EQ(engine.Mark(0), 255);
    EXPECT_EQ(engine.Mark(8), 255);
    EXPECT_EQ(engine.Mark(9), 0);
    EXPECT_EQ(engine.Mark(1), 0);

    // Rotating left shifts every entry down one position, so the entry at 8 moves to 7 and the
    // entry at 22 moves to 21.
    engine.RotateMarks(true);
    EXPECT_EQ(engine.RingAt(22), 1) << "left: the first entry goes round to the end";
    EXPECT_EQ(engine.RingAt(7), 3);
    EXPECT_EQ(engine.RingAt(21), 9);
    // Two right rotations after one left rotation leave the ring one step right of where it
    // started, so the 9 from position 22 comes to the front and the 1 from 0 moves to 1.
    engine.RotateMarks(false);
    engine.RotateMarks(false);
    EXPECT_EQ(engine.RingAt(0), 9) << "right: the last entry goes round to the front";
    EXPECT_EQ(engine.RingAt(1), 1);

    engine.ClearPressMarks();
    for (int i = 0; i < 170; ++i) ASSERT_EQ(engine.Mark(i), 0);
    for (int i = 0; i < 23; ++i) ASSERT_EQ(engine.RingAt(i), 0);
    engine.StepPressFade(170, 0);  // past the keys: ignored, never written
}

TEST(LightEffectEngineTest, PressEffectLightsEveryLedWithAWheelColour) {
    LightEffectEngine engine(2);
    uint32_t draws[] = {200, 191};
    int next = 0;
    // The draw function is called once per LED in order. A draw of 200 becomes wheel index 8 (200
    // - 192), while 191 is kept as it is, because the wheel has 192 entries.
    engine.StartPressEffect([&] { return draws[next++]; });
    ASSERT_EQ(engine.PressStates().size(), 2u);
    EXPECT_TRUE(engine.PressStates()[0].rising);
    EXPECT_EQ(engine.PressStates()[0].value, 255);
    EXPECT_EQ(engine.PressStates()[0].wheelIndex, 8);
    EXPECT_EQ(engine.PressStates()[1].wheelIndex, 191);
}

TEST(LightEffectEngineTest, LedListRefusesIndicesOutsideItAndCountsChangedFrames) {
    LightEffectEngine engine(2);
    EXPECT_FALSE(engine.SetLed(-1, {1, 2, 3, 4}));
    EXPECT_FALSE(engine.SetLed(2, {1, 2, 3, 4}));
    // An index outside the list reads as a default LedColour, and the set calls above left nothing
    // behind.
    EXPECT_EQ(engine.Led(-1), LedColour{});
    EXPECT_EQ(engine.Led(2), LedColour{});

    // FrameSerial moves only when an LED's colour actually changes, so a caller can compare
    // serials to skip frames that repeat the last one.
    const uint64_t before = engine.FrameSerial();
    engine.StepStatic(Settings(1, 0, 4));
    const uint64_t afterFirst = engine.FrameSerial();
    EXPECT_NE(afterFirst, before);
    engine.StepStatic(Settings(1, 0, 4));
    EXPECT_EQ(engine.FrameSerial(), afterFirst) << "the same colours again are no new frame";
    EXPECT_TRUE(engine.SetLed(1, {1, 2, 3, 4}));
    EXPECT_NE(engine.FrameSerial(), afterFirst);
}

TEST(LightEffectEngineTest, LevelsAndSpeedsPastTheTablesUseTheLastEntry) {
    LightEffectEngine engine(1);
    // Brightness 200 is beyond the five levels, so it takes the last level, 255. Speed 9 likewise
    // takes the last period, 14 ms.
    engine.StepStatic(Settings(1, 0, 200));
    EXPECT_EQ(engine.Led(0).intensity, 255);
    EXPECT_EQ(light::StepPeriodMs(9), 14u);
    EXPECT_EQ(light::StepPeriodMs(0), 56u);
    // The blink period at speed 0 is 5600 ms, 100 step periods of 56 ms. It is the interval
    // between the toggles at 10000 and 15600 in the blink cases.
    EXPECT_EQ(light::BlinkPeriodMs(0), 5600u);
}

// The mouse's own effects over its seven LED columns, frame by frame. Values
// spelled out from the tables: wheel 0 (255,1,0), 2 (255,5,0), 10 (255,38,0),
// 12 (255,50,0), 24 (255,164,0), 42 (124,255,0), 44 (104,255,0), 64 (0,255,1);
// wave 0 = 22, 2 = 27, 10 = 53, 42 = 225, 44 = 236; levels 0, 50, 100, 175, 255; user colour
// (10,20,30); ripple fades a mark of 128 and more by 40.
enum class OwnStep { Wave, Ripple, Reactive };

// Checks are made after a running count of steps. Several LedFrames with the same step value are
// read from the same engine state.
struct LedFrame {
    int step;  // checked after this many steps (frames in step order)
    int led;
    LedColour expected;
};

// One mouse effect case: the step to drive, the settings it reads, and the LED checks in order of
// their step counts.
struct OwnStepCase {
    std::string name;
    OwnStep step;
    LightSettings settings;
    std::vector<LedFrame> frames;
};

// The columns come from CTorvaneMouseDevice::LedColumns. In the comments below, LEDs 0 and 13
// share column 0 and LEDs 7 and 14 share column 6, so a check on either LED of a column tests the
// same value.
const OwnStepCase kOwnStepCases[] = {
    {"wave, multicolour, forward", OwnStep::Wave, Settings(1, 1, 4),
     {{1, 0, {255, 5, 0, 255}},      // phase 1: column 0 at wheel[2]
      {1, 13, {255, 5, 0, 255}},     // the same column
      {1, 14, {104, 255, 0, 255}},   // column 6 at wheel[2 + 42]
      {1, 7, {104, 255, 0, 255}},
      {2, 1, {255, 38, 0, 255}}}},   // phase 2: column 1 at wheel[3 + 7]
    {"wave, multicolour, backward", OwnStep::Wave, Settings(0, 1, 4),
     {{1, 0, {255, 1, 0, 255}},      // phase 191: column 0 at wheel[0]
      {1, 6, {124, 255, 0, 255}}}},  // column 6 at wheel[42]
    {"wave, single colour, forward", OwnStep::Wave, Settings(1, 0, 3),
     {{1, 0, {10, 20, 30, 18}},      // 175 x wave[2] / 256
      {1, 14, {10, 20, 30, 161}},    // 175 x wave[44] / 256
      {2, 12, {10, 20, 30, 36}}}},   // phase 2, column 1: 175 x wave[3 + 7] / 256
    {"wave, single colour, backward", OwnStep::Wave, Settings(0, 0, 3),
     {{1, 0, {10, 20, 30, 15}},      // phase 95: 175 x wave[0] / 256
      {1, 7, {10, 20, 30, 153}}}},   // 175 x wave[42] / 256
    {"ripple, multicolour, forward", OwnStep::Ripple, Settings(1, 1, 4),
     {{1, 0, {255, 50, 0, 214}},     // column 0 marked: wheel[12], 255 x 215 / 256
      {1, 12, {255, 1, 0, 0}},       // column 1 not yet
      {2, 13, {255, 50, 0, 174}},    // column 0 keeps its colour, 215 - 40
      {2, 1, {255, 164, 0, 214}}}},  // column 1 marked: the next colour, wheel[24]
    {"ripple, multicolour, backward", OwnStep::Ripple, Settings(0, 1, 4),
     {{1, 0, {255, 50, 0, 214}},
      {2, 0, {255, 50, 0, 174}},
      {2, 1, {255, 1, 0, 0}}}},      // the mark went the other way round the ring
    {"ripple, single colour", OwnStep::Ripple, Settings(1, 0, 2),
     {{1, 13, {10, 20, 30, 83}},     // 100 x 215 / 256
      {2, 1, {10, 20, 30, 83}}}},
    {"reactive, multicolour", OwnStep::Reactive, Settings(1, 1, 4),
     {{1, 0, {0, 255, 1, 254}},      // pressed: 255, now falling
      {1, 1, {255, 1, 0, 14}},       // rising from 0: 15
      {1, 2, {255, 1, 0, 0}},        // falling from 10: 0
      {2, 0, {0, 255, 1, 239}},      // 240
      {2, 1, {255, 1, 0, 29}}}},     // 30
    {"reactive, single colour", OwnStep::Reactive, Settings(0, 0, 1),
     {{1, 0, {10, 20, 30, 49}},      // 50 x 255 / 256
      {2, 0, {10, 20, 30, 46}}}},    // 50 x 240 / 256
};

TEST(LightEffectEngineTest, MouseEffectsStepTheColumnsAsTheTablesSay) {
    // The same column table the mouse page passes to its wave and ripple steps, so these expected
    // values hold for the page too.
    const auto columns = CTorvaneMouseDevice::LedColumns();
    for (const OwnStepCase& c : kOwnStepCases) {
        SCOPED_TRACE(c.name);
        LightEffectEngine engine(CTorvaneMouseDevice::kLedCount);
        // Only the reactive effect reads these press states. LED 0 starts rising at 255 with wheel
        // index 64, LED 1 rising at 0, and LED 2 falling at 10. The other LEDs keep their default
        // states.
        engine.PressStates()[0] = {true, 255, 64};
        engine.PressStates()[1] = {true, 0, 0};
        engine.PressStates()[2] = {false, 10, 0};
        // The step count is kept across frames, so each frame runs only the steps between the
        // previous frame's count and its own.
        int steps = 0;
        for (const LedFrame& frame : c.frames) {
            for (; steps < frame.step; ++steps) {
                switch (c.step) {
                    case OwnStep::Wave: engine.StepWave(c.settings, columns); break;
                    case OwnStep::Ripple: engine.StepRipple(c.settings, columns); break;
                    case OwnStep::Reactive: engine.StepReactive(c.settings); break;
                }
            }
            const LedColour led = engine.Led(frame.led);
            EXPECT_EQ(led, frame.expected)
                << "step " << frame.step << " LED " << frame.led << ": " << int(led.red) << "," << int(led.green)
                << "," << int(led.blue) << " at " << int(led.intensity);
        }
    }
}

// The curve has 96 entries and is symmetric about its middle: entries 0 to 47 strictly rise from
// 22 to 255, and entry 95 - i mirrors entry i, so 48 equals 47 and the last entry equals the
// first.
TEST(LightEffectEngineTest, WaveCurveRisesFrom22To255AndFallsBack) {
    EXPECT_EQ(light::kWaveCurve.front(), 22);
    EXPECT_EQ(light::kWaveCurve[47], 255);
    EXPECT_EQ(light::kWaveCurve[48], 255);
    EXPECT_EQ(light::kWaveCurve.back(), 22);
    const uint8_t start[] = {22, 24, 27, 30, 33, 36, 39, 42, 45, 49};
    for (size_t i = 0; i < std::size(start); ++i) EXPECT_EQ(light::kWaveCurve[i], start[i]) << i;
    for (size_t i = 1; i < 48; ++i) EXPECT_GT(light::kWaveCurve[i], light::kWaveCurve[i - 1]) << i;
    for (size_t i = 0; i < 48; ++i) EXPECT_EQ(light::kWaveCurve[95 - i], light::kWaveCurve[i]) << i;
}

}  // namespace
}  // namespace p905
