// The mouse's 86-byte settings block: every byte a write sends, and what a
// read takes from a block, including values no table has.
#include "device/models/MouseSettingsBlock.h"

#include <gtest/gtest.h>

namespace p905 {
namespace {

using B = MouseSettingsBlock;

// Gives every carried field its own value, so a byte written at the wrong offset shows up as a
// mismatch. Stage 1 is active and the two stages differ in each field.
MouseSettings Sample() {
    MouseSettings s;
    s.light = {.selectItem = 5, .brightness = 3, .speed = 1, .effectOption = 1, .multiColor = 1,
               .red = 0x11, .green = 0x22, .blue = 0x33};
    // Only the low byte goes into the block: 0x0102 is written as 0x02 at byte 11, and a read
    // gives back 2, not 0x0102.
    s.system.reportRateStage = 0x0102;  // low byte only
    s.system.silentAltitude = 1;
    s.system.linearCalibration = 1;
    s.system.ripple = 0;
    s.system.bleSleep1 = 10;
    s.system.bleSleep2 = 20;
    s.system.deviceSleep1 = 30;
    s.system.deviceSleep2 = 40;
    s.system.keyDebounceTime = 4;
    s.system.doubleClickTime = 500;  // host-only values go nowhere
    s.system.mouseSpeed = 10;
    // Each stage is nine bytes: two one-byte flags, two 16-bit values stored low byte first, then
    // three bytes. For example, 0x1234 is written as 0x34, 0x12.
    s.stages = {{1, 0, 0x1234, 0x0506, 0xAA, 0xBB, 0xCC}, {0, 1, 7, 8, 1, 2, 3}};
    s.activeStage = 1;
    return s;
}

TEST(MouseSettingsBlockTest, WriteCarriesEveryFieldAtItsByte) {
    // Profile 0 goes into byte 0. Every byte that no copy below fills must stay zero for the
    // whole-block comparison to pass.
    const B::Bytes b = B::Build(Sample(), 0);
    B::Bytes expected{};
    // header: profile, mode, brightness, 4 - speed, direction, multicolour, colour
    const uint8_t head[] = {0, 5, 3, 3, 1, 1, 0x11, 0x22, 0x33, 0, 0, 0x02, 1, 0};
    // Bytes 0-13. Byte 3 is 4 minus speed (4 - 1 = 3), bytes 9-10 are zero, byte 11 is the
    // report-rate low byte and byte 12 is the active stage.
    std::copy(std::begin(head), std::end(head), expected.begin());
    // stage 0 at 14 and stage 1 at 23, 9 bytes each; stages 2-6 zero
    const uint8_t stages[] = {1, 0, 0x34, 0x12, 0x06, 0x05, 0xAA, 0xBB, 0xCC, 0, 1, 7, 0, 8, 0, 1, 2, 3};
    // Seven stages of nine bytes fill bytes 14 to 76 (14 + 7 * 9 = 77). Stages 2-6 are absent from
    // Sample, so they stay zero.
    std::copy(std::begin(stages), std::end(stages), expected.begin() + 14);
    // sleep 1-4, debounce, lift-off, angle snapping, ripple, 0
    const uint8_t tail[] = {10, 20, 30, 40, 4, 1, 1, 0, 0};
    // Bytes 77-85 close the 86-byte block. Lift-off takes silentAltitude and angle snapping takes
    // linearCalibration.
    std::copy(std::begin(tail), std::end(tail), expected.begin() + 77);
    EXPECT_EQ(b, expected);
}

TEST(MouseSettingsBlockTest, WriteKeepsOutOfRangeValuesOffTheDevice) {
    struct Case {
        const char* what;
        void (*change)(MouseSettings&);
        size_t byte;
        uint8_t expected;
    };
    // The cases show these limits: a light mode above 11 is sent as 0, a speed above 4 counts as 4
    // (4 - 4 = 0), and an active stage outside 0-6 is sent as 0. None of these is an error.
    const Case cases[] = {
        {"light mode 12 goes as 0", [](MouseSettings& s) { s.light.selectItem = 12; }, B::kLightMode, 0},
        {"light mode 11 is kept", [](MouseSettings& s) { s.light.selectItem = 11; }, B::kLightMode, 11},
        {"speed 9 counts as 4", [](MouseSettings& s) { s.light.speed = 9; }, B::kInverseSpeed, 0},
        {"active stage 7 goes as 0", [](MouseSettings& s) { s.activeStage = 7; }, B::kActiveStage, 0},
        {"active stage -1 goes as 0", [](MouseSettings& s) { s.activeStage = -1; }, B::kActiveStage, 0},
        {"profile byte is the caller's", [](MouseSettings&) {}, B::kActiveProfile, 2},
    };
    for (const Case& c : cases) {
        MouseSettings s = Sample();
        c.change(s);
        // Every case builds with profile 2, which is why the last case, which changes nothing,
        // expects 2 in the profile byte.
        EXPECT_EQ(B::Build(s, 2)[c.byte], c.expected) << c.what;
    }
    MouseSettings many = Sample();
    // Nine stages filled with maximal values. Only the first seven are written, so byte 77 onward,
    // lift-off included, keeps Sample's values.
    many.stages.assign(9, DpiStage{1, 1, 0xFFFF, 0xFFFF, 9, 9, 9});
    EXPECT_EQ(B::Build(many, 0)[B::kLiftOff], 1) << "an eighth stage never runs into the sleep bytes";
}

TEST(MouseSettingsBlockTest, ReadTakesWhatTheBlockTellsAndIgnoresWhatNoTableHas) {
    B::Bytes b = B::Build(Sample(), 0);
    // The values set here differ from the block's, so each check shows whether Apply overwrote the
    // field or left it alone.
    MouseSettings s;
    s.light.selectItem = 2;
    s.light.effectOption = 0;
    s.system.silentAltitude = 1;
    s.activeStage = 3;
    // The mode codes a read accepts. A mode byte that is not in this list leaves selectItem as it
    // was.
    const std::vector<uint8_t> modes = {0, 1, 2, 3, 4, 5};
    B::Apply(b, modes, s);
    EXPECT_EQ(s.light.selectItem, 5);
    EXPECT_EQ(s.light.brightness, 3);
    EXPECT_EQ(s.light.speed, 1);
    EXPECT_EQ(s.light.multiColor, 1);
    EXPECT_EQ(s.light.red, 0x11);
    EXPECT_EQ(s.light.blue, 0x33);
    EXPECT_EQ(s.light.effectOption, 0) << "the direction is not taken from the block";
    EXPECT_EQ(s.system.silentAltitude, 1) << "nor the lift-off distance";
    EXPECT_EQ(s.system.reportRateStage, 2);
    EXPECT_EQ(s.system.keyDebounceTime, 4);
    EXPECT_EQ(s.system.deviceSleep2, 40);
    // The active stage comes from byte 12 of the block and replaces the 3 set above.
    EXPECT_EQ(s.activeStage, 1);

    // Corrupts three bytes of a block that was otherwise just read successfully, so the fields
    // they feed can be checked for being kept or clamped.
    b[B::kLightMode] = 200;
    b[B::kActiveStage] = 9;
    b[B::kInverseSpeed] = 250;
    B::Apply(b, modes, s);
    EXPECT_EQ(s.light.selectItem, 5) << "mode 200 is no supported mode: unchanged";
    EXPECT_EQ(s.activeStage, 1) << "stage 9 is past the seven stages: unchanged";
    // The inverse speed is taken as 4 minus the byte, held at zero instead of wrapping: 250 gives
    // 0, not an unsigned value near the top of the range.
    EXPECT_EQ(s.light.speed, 0) << "4 - 250 does not wrap";
}

}  // namespace
}  // namespace p905
