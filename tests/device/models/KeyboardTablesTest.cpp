// The keyboard's pure tables: the layout every picture spot and effect walks
// by, the key and LED maps built from the device's blocks, and the 45-byte
// settings block.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "device/models/KeyboardKeyMaps.h"
#include "device/models/KeyboardLayout.h"
#include "device/models/KeyboardLightEffects.h"
#include "device/models/KeyboardSettingsBlock.h"
#include "sim/DevicePresets.h"

namespace p905 {
namespace {

using Layout = KeyboardLayout;

TEST(KeyboardLayoutTest, EveryPictureKeyHasOnePlaceAndNoTwoKeysOverlap) {
    const auto& keys = Layout::Keys();
    std::set<int> positions;
    for (const auto& key : keys) positions.insert(key.position);
    EXPECT_EQ(positions.size(), 126u);
    EXPECT_EQ(*positions.rbegin(), 125);
    for (size_t a = 0; a < keys.size(); ++a) {
        EXPECT_LE(keys[a].x + keys[a].w, Layout::kWidth);
        EXPECT_LE(keys[a].y + keys[a].h, Layout::kHeight);
        for (size_t b = a + 1; b < keys.size(); ++b) {
            const bool apart = keys[a].x + keys[a].w <= keys[b].x || keys[b].x + keys[b].w <= keys[a].x ||
                               keys[a].y + keys[a].h <= keys[b].y || keys[b].y + keys[b].h <= keys[a].y;
            EXPECT_TRUE(apart) << int(keys[a].position) << " overlaps " << int(keys[b].position);
        }
    }
}

TEST(KeyboardLayoutTest, DerivedTablesCoverTheBoard) {
    // The standard board is the 104-key keyboard's set of positions.
    std::vector<int> standard(Layout::StandardKeys().begin(), Layout::StandardKeys().end());
    std::vector<int> device = sim::DevicePresets::KeyboardPositions(104);
    std::sort(standard.begin(), standard.end());
    EXPECT_EQ(standard, device);

    size_t inColumns = 0;
    for (const auto& column : Layout::Columns()) {
        EXPECT_FALSE(column.empty());
        inColumns += column.size();
    }
    EXPECT_EQ(inColumns, 126u);
    // A cell holds at most a key and its narrow neighbour, so the waves and
    // ripples move over the board evenly.
    for (int c = 0; c < Layout::kColumns; ++c) {
        for (int r = 0; r < Layout::kRows; ++r) EXPECT_LE(Layout::CellKeys(c, r).size(), 2u) << c << "," << r;
    }
    size_t inBands = 0;
    for (const auto& band : Layout::Bands()) inBands += band.size();
    EXPECT_EQ(inBands, 126u);
    EXPECT_EQ(Layout::Order126().size(), 126u);
    ASSERT_EQ(Layout::Order170().size(), 170u);
    EXPECT_EQ(std::set<int>(Layout::Order170().begin(), Layout::Order170().end()).size(), 170u);
    // Esc opens the first row, the right Ctrl's row is the last.
    EXPECT_EQ(Layout::Order126().front(), 20);
    EXPECT_EQ(Layout::RowOf(*Layout::KeyAt(0)), 0);
    EXPECT_EQ(Layout::RowOf(*Layout::KeyAt(112)), 5);
    EXPECT_EQ(Layout::KeyAt(126), nullptr);
}

// A key block holding the codes of the given positions, in that device order.
std::vector<uint8_t> KeyBlockOf(const std::vector<int>& positions) {
    std::vector<uint8_t> block;
    for (int p : positions) {
        const auto code = KeyboardKeyMaps::DefaultCode(p);
        block.insert(block.end(), code.begin(), code.end());
    }
    return block;
}

TEST(KeyboardKeyMapsTest, EachPositionTakesItsOwnKeyAndThatKeysLed) {
    // Device keys: A, Esc, blank, blank, A again; LEDs numbered backwards.
    const std::vector<uint8_t> block = KeyBlockOf({64, 0, 18, 19, 64});
    const std::vector<uint8_t> leds = {40, 41, 42, 43, 44};
    KeyboardKeyMaps::Map keyMap{}, ledMap{};
    KeyboardKeyMaps::Build(block, leds, 5, keyMap, ledMap);
    EXPECT_EQ(keyMap[64], 0);   // the first key with A's code
    EXPECT_EQ(ledMap[64], 40);
    EXPECT_EQ(keyMap[0], 1);
    EXPECT_EQ(ledMap[0], 41);
    // Positions sharing the blank code take one key each; the rest stay unmapped.
    EXPECT_EQ(keyMap[18], 2);
    EXPECT_EQ(keyMap[19], 3);
    EXPECT_EQ(keyMap[20], KeyboardKeyMaps::kNone);
    EXPECT_EQ(ledMap[20], KeyboardKeyMaps::kNone);
    EXPECT_EQ(keyMap[1], KeyboardKeyMaps::kNone);  // F1 is on no key

    // A key count past the block reads no byte beyond it.
    KeyboardKeyMaps::Build(std::span(block).first(6), leds, 170, keyMap, ledMap);
    EXPECT_EQ(keyMap[0], 1);
    EXPECT_EQ(keyMap[18], KeyboardKeyMaps::kNone);
}

TEST(KeyboardSettingsBlockTest, BuildsTheBlockByteByByte) {
    KeyboardSettings settings;
    settings.light = {.selectItem = 5, .brightness = 3, .speed = 1, .effectOption = 1, .multiColor = 1,
                      .red = 10, .green = 20, .blue = 30, .altLedMode = 7, .customGroup = 2};
    settings.system = {.repeat = 9, .repeatDelay = 3, .key6Flag = 1, .pollingRate = 2, .wFlag = 1, .winFlag = 1};
    const std::vector<uint8_t> codes = {0, 1, 2, 3, 4, 40};
    const auto b = KeyboardSettingsBlock::Build(settings, codes, 1);
    std::array<uint8_t, 45> expected{};
    expected[0] = 1;    // active profile
    expected[1] = 40;   // the code of mode position 5
    expected[2] = 3;    // brightness
    expected[3] = 3;    // 4 - speed
    expected[4] = 1;    // direction
    expected[5] = 1;    // multicolour
    expected[6] = 10, expected[7] = 20, expected[8] = 30;
    expected[18] = 7;   // second LED mode
    expected[19] = 1;   // W flag
    expected[20] = 1;   // 6-key flag
    expected[21] = 1;   // Windows-key lock
    expected[22] = 2;   // report rate
    expected[25] = 2;   // custom page
    EXPECT_EQ(b, expected);  // repeat and repeat delay stay on the host
}

TEST(KeyboardSettingsBlockTest, HostDrivenModesTravelAsFE) {
    const std::vector<uint8_t> identity = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                           16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30};
    struct Row { uint8_t position; uint8_t code; };
    for (const Row row : {Row{28, 28}, Row{29, 0xFE}, Row{30, 0xFE}, Row{40, 40}}) {
        KeyboardSettings settings;
        settings.light.selectItem = row.position;
        EXPECT_EQ(KeyboardSettingsBlock::Build(settings, identity, 0)[1], row.code) << int(row.position);
    }
    // Read back: 0xFE and a code the list lacks keep the mode; a known code sets it.
    struct ReadRow { uint8_t code; uint8_t mode; };
    for (const ReadRow row : {ReadRow{0xFE, 29}, ReadRow{99, 29}, ReadRow{20, 20}}) {
        KeyboardSettings settings;
        settings.light.selectItem = 29;
        KeyboardSettingsBlock::Bytes block{};
        block[1] = row.code;
        block[3] = 9;  // no speed: kept
        settings.light.speed = 2;
        KeyboardSettingsBlock::Apply(block, identity, settings);
        EXPECT_EQ(settings.light.selectItem, row.mode) << int(row.code);
        EXPECT_EQ(settings.light.speed, 2);
    }
}

TEST(KeyboardLightEffectsTest, StaticBandsAndRainStayOnTheWheel) {
    LightEffectEngine engine(126);
    KeyboardLightEffects effects;
    LightSettings s;
    s.mode = 6;
    s.brightness = 4;
    s.multiColour = 1;
    effects.Step(engine, s, 0);
    // Band 0 holds Esc's neighbour M0 at the left edge: wheel[138].
    const LedColour left = engine.Led(20);
    EXPECT_EQ((light::Rgb{left.red, left.green, left.blue}), light::kColourWheel[138]);
    EXPECT_EQ(left.intensity, 255);
    // Rain: the wheel index grows by 3 a step but never past the wheel's end.
    s.mode = 24;
    effects.Reset(engine);
    for (int i = 0; i < 200; ++i) effects.Step(engine, s, 0);
    for (const auto& key : Layout::Keys()) {
        const LedColour led = engine.Led(key.position);
        const light::Rgb colour{led.red, led.green, led.blue};
        EXPECT_NE(std::find(light::kColourWheel.begin(), light::kColourWheel.end(), colour), light::kColourWheel.end());
    }
}

TEST(KeyboardLightEffectsTest, PulseStyleLightsAllKeysAndFadesByTheKeyboardRow) {
    LightEffectEngine engine(126);
    KeyboardLightEffects effects;
    AudioLightRecord record;
    record.audioMode = 2;
    record.fgColorR = 200;
    effects.SetAudioRecord(record);
    LightSettings s;
    s.mode = 29;
    s.brightness = 4;
    // A loud spectrum: every x is 600, y 0, their mean 0: a step of 25.
    const std::vector<int32_t> loud(25, 2000);
    effects.SetSpectrum(loud);
    effects.SetSpectrum(loud);
    EXPECT_EQ(effects.Accumulator(), 50);
    effects.SetSpectrum(loud);  // 75 reaches 71: a pulse
    EXPECT_EQ(effects.Accumulator(), 0);
    effects.Step(engine, s, 0);
    // 255 faded once by mode 29's row (-45 from 144 up): 210.
    EXPECT_EQ(engine.Mark(0), 210);
    EXPECT_EQ(engine.Led(0).intensity, 255 * 210 / 256);
    EXPECT_EQ(engine.Led(0).red, 200);
}

// The keyboard's single light modes after a few steps, each against the
// formula of its effect worked out by hand for one key: counters start at 0
// and move on once per step (forward: 0, 1, 2, 3; backward: 191, 190, 189).
TEST(KeyboardLightEffectsTest, SingleModesShowTheirFormulaAfterThreeSteps) {
    using light::kBreathingCurve;
    using light::kColourWheel;
    using light::kWaveCurve;
    constexpr uint8_t kLevel3 = 175;  // brightness level 3
    const light::Rgb user{10, 200, 30};
    auto lit = [](light::Rgb c, int intensity) { return LedColour{c.red, c.green, c.blue, static_cast<uint8_t>(intensity)}; };
    const uint8_t column5 = Layout::Columns()[5][0];
    const uint8_t row2 = Layout::Rows()[2][0];
    const uint8_t band3 = Layout::Bands()[3][0];
    const uint8_t order10 = Layout::Order126()[10];

    struct Case {
        const char* name;
        uint8_t mode;
        bool multiColour;
        uint8_t direction;
        uint8_t key;
        LedColour expected;
    };
    const Case cases[] = {
        // Waves: phase 3 plus one, then the group's steps along the wheel (192) or the wave curve (96).
        {"wave, wheel", 1, true, 1, column5, lit(kColourWheel[(3 + 1 + 7 * 5) % 192], kLevel3)},
        {"wave, one colour", 1, false, 1, column5, lit(user, kLevel3 * kWaveCurve[(3 + 1 + 7 * 5) % 96] / 256)},
        {"vertical wave", 12, true, 1, row2, lit(kColourWheel[(3 + 1 + 24 * 2) % 192], kLevel3)},
        {"wave along the key order", 3, true, 1, order10, lit(kColourWheel[(3 + 1 + 5 * 10) % 192], kLevel3)},
        {"column wave, wheel", 2, true, 1, column5, lit(kColourWheel[(3 + 2 * 5) % 192], kLevel3)},
        {"column wave, one colour", 2, false, 1, column5, lit(user, kLevel3 * kWaveCurve[(3 + 5) % 96] / 256)},
        {"column wave, backward", 2, true, 0, column5, lit(kColourWheel[(189 + 2 * 5) % 192], kLevel3)},
        // Breathing: the phase rises whatever the direction; column i wheel[7i].
        {"breathing, wheel", 5, true, 0, column5, lit(kColourWheel[7 * 5], kLevel3 * kBreathingCurve[3] / 256)},
        {"breathing, one colour", 5, false, 1, column5, lit(user, kLevel3 * kBreathingCurve[3] / 256)},
        {"static, one colour", 6, false, 1, column5, lit(user, kLevel3)},
        {"spectrum", 4, false, 1, column5, lit(kColourWheel[3], kLevel3)},
        {"spectrum, backward", 4, false, 0, column5, lit(kColourWheel[189], kLevel3)},
        // Every key's own index moves on by one a step; the seven-colour flag does not matter.
        {"colour cycle", 11, false, 1, column5, lit(kColourWheel[3], kLevel3)},
        {"row rainbow", 18, false, 1, band3, lit(kColourWheel[(3 + 7 * (3 + 1)) % 192], kLevel3)},
        // Fixed colour: choice 2 is wheel[70], any choice past 3 wheel[174].
        {"fixed colour, choice 2", 17, false, 2, column5, lit(kColourWheel[70], kLevel3)},
        {"fixed colour, other choice", 17, false, 0, column5, lit(kColourWheel[174], kLevel3)},
        {"off", 28, true, 1, column5, LedColour{0, 0, 0, 0}},
        {"custom page", 20, false, 1, column5, lit({column5, 7, 9}, kLevel3)},
        {"colour sync", 30, false, 1, column5, lit({1, 2, 3}, kLevel3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LightEffectEngine engine(126);
        KeyboardLightEffects effects;
        std::vector<light::Rgb> custom(126);
        for (size_t p = 0; p < custom.size(); ++p) custom[p] = {static_cast<uint8_t>(p), 7, 9};
        effects.SetCustomColours(custom);
        effects.SetSyncColour({1, 2, 3});
        LightSettings s;
        s.mode = c.mode;
        s.brightness = 3;
        s.direction = c.direction;
        s.multiColour = c.multiColour ? 1 : 0;
        s.red = user.red, s.green = user.green, s.blue = user.blue;
        for (int step = 0; step < 3; ++step) effects.Step(engine, s, 0);
        EXPECT_EQ(engine.Led(c.key), c.expected);
    }
}

}  // namespace
}  // namespace p905
