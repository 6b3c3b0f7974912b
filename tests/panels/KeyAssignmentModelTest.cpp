// The key assignment panel's logic without controls: every function built
// from the form, packed as the profile keeps it, shown again and rebuilt; the
// edges of showing, the limits of the numbers, and key capture.
#include "panels/KeyAssignmentModel.h"

#include <gtest/gtest.h>

#include <functional>

namespace p905 {
namespace {

using T = KeyFunctionTables;
using Form = KeyAssignmentModel::Form;

constexpr KeyBytes kRightButton{0x10, 0x02, 0x00};  // the key's default in these tests
// Macro indexes 0 to 2 exist; index 3 serves below as the first one past the list.
constexpr int kMacros = 3;

// Builds the record for one key index from its current and its default bytes through the model's
// own KeyRecordOf.
KeyAssignmentRecord RecordOf(uint16_t key, KeyBytes current, KeyBytes defaults) {
    return KeyAssignmentModel::KeyRecordOf({key, current}, {key, defaults});
}

// One round-trip row: a label, the function code to build and to expect back, the form edits to
// make, and the packed value expected.
struct RoundTrip {
    const char* what;
    int code;
    std::function<void(KeyAssignmentModel&)> fill;
    uint32_t packed;
};

// Each case passes through three editors: the first builds from the form, the second shows the
// unpacked value and must rebuild the same bytes, and the third must report the same function from
// the stored value alone.
TEST(KeyAssignmentModelTest, EveryFunctionSurvivesBuildPackShowBuild) {
    // The expected values match the byte triples used in the other tests, high byte first: swing
    // down 3 packs delay 2 and speed 5 as 0x25 and the count with its top bit set as 0x83, wheel
    // down 3 stores the count negated as 0xFD, and fire interval 3 is raised to 10, so 0x0A.
    const RoundTrip cases[] = {
        {"forward button", T::kMouseButton, [](auto& m) { m.GetForm().mouseButton = 3; }, 0x101000},
        {"swing down 3", T::kSwing,
         [](auto& m) { m.GetForm() = Form{.swingDirection = 1, .swingDelay = "2", .swingSpeed = "5", .swingCount = "3"}; },
         0x112583},
        {"swing up 100", T::kSwing,
         [](auto& m) { m.GetForm() = Form{.swingDirection = 0, .swingDelay = "0", .swingSpeed = "15", .swingCount = "100"}; },
         0x110F64},
        {"wheel down 3", T::kWheel,
         [](auto& m) { m.GetForm() = Form{.wheelDirection = 1, .wheelDelay = "1", .wheelSpeed = "15", .wheelCount = "3"}; },
         0x121FFD},
        {"wheel down 128", T::kWheel,
         [](auto& m) { m.GetForm() = Form{.wheelDirection = 1, .wheelDelay = "0", .wheelSpeed = "1", .wheelCount = "128"}; },
         0x120180},
        {"wheel up 7", T::kWheel,
         [](auto& m) { m.GetForm() = Form{.wheelDirection = 0, .wheelDelay = "3", .wheelSpeed = "0", .wheelCount = "7"}; },
         0x123007},
        {"third DPI action", T::kDpi, [](auto& m) { m.GetForm().dpi = 2; }, 0x130300},
        {"fire interval 3 is 10", T::kFire,
         [](auto& m) { m.GetForm() = Form{.fireInterval = "3", .fireCount = "5"}; }, 0x140A05},
        {"fire 120 x 2", T::kFire, [](auto& m) { m.GetForm() = Form{.fireInterval = "120", .fireCount = "2"}; },
         0x147802},
        {"Shift+A captured", T::kKeyboardKey,
         [](auto& m) {
             // The modifier option is chosen first; the plain key captured next keeps it, giving
             // 0x02 beside the key byte 0x04.
             m.GetForm().modifierOption = 2;
             ASSERT_TRUE(m.CaptureKey(0x1E, false));
         },
         0x200204},
        {"Enter captured", T::kKeyboardKey, [](auto& m) { ASSERT_TRUE(m.CaptureKey(0x1C, false)); }, 0x200028},
        {"Win+Num Enter captured", T::kKeyboardKey,
         [](auto& m) {
             // The extended 0x5B capture takes the modifier; the extended 0x1C after it packs as
             // key 0x58, where the plain 0x1C of the Enter case packs as 0x28.
             ASSERT_TRUE(m.CaptureKey(0x5B, true));
             ASSERT_TRUE(m.CaptureKey(0x1C, true));
         },
         0x200858},
        {"Volume Increment", T::kMedia, [](auto& m) { m.GetForm().media = 6; }, 0x30E900},
        {"consumer control configuration", T::kMedia, [](auto& m) { m.GetForm().media = 0; }, 0x308301},
        {"wake", T::kSystem, [](auto& m) { m.GetForm().system = 2; }, 0x400400},
        {"macro 1 mode 2", T::kMacro,
         [](auto& m) { m.GetForm() = Form{.macro = 1, .macroMode = 2}; }, 0x700102},
        {"macro 2 seven times", T::kMacro,
         [](auto& m) { m.GetForm() = Form{.macro = 2, .macroMode = 4, .macroCycle = "7"}; }, 0x710207},
        {"gun key 3", T::kGunKey, [](auto& m) { m.GetForm().gunKey = 3; }, 0x720300},
        {"Ctrl+A shortcut", T::kShortcut, [](auto& m) { m.GetForm().shortcut = 8; }, 0x201004},
        {"Ctrl+= shortcut", T::kShortcut, [](auto& m) { m.GetForm().shortcut = 10; }, 0x20102E},
    };
    // Each case gets new editors, so no form field is left over from an earlier case.
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(c.what);
        KeyAssignmentModel editor;
        editor.SetMacroCount(kMacros);
        // Key 4 starts at its default, so every assignment built differs from what was shown.
        editor.ShowKey(RecordOf(4, kRightButton, kRightButton));
        c.fill(editor);
        const KeySetRecord built = editor.BuildAssignment(c.code);
        EXPECT_EQ(built.keyIndex, 4);
        // Building also makes the result the editor's current record.
        EXPECT_EQ(editor.Current(), built);
        const uint32_t packed = T::Pack(built.bytes);
        EXPECT_EQ(packed, c.packed) << std::hex << packed;

        KeyAssignmentModel shown;  // a fresh panel: everything comes from the stored value
        shown.SetMacroCount(kMacros);
        // The default stays kRightButton; no case packs to that value, which would show as
        // kDefault instead.
        shown.ShowKey(RecordOf(4, T::Unpack(packed), kRightButton));
        KeySetRecord rebuilt = shown.BuildAssignment(c.code);
        EXPECT_EQ(rebuilt.bytes, built.bytes);
        // This editor has only shown the stored value, so the code ShowCurrent reports comes from
        // the bytes alone.
        KeyAssignmentModel again;
        again.SetMacroCount(kMacros);
        again.ShowKey(RecordOf(4, T::Unpack(packed), kRightButton));
        EXPECT_EQ(again.ShowCurrent(), c.code);
    }
}

// One editor serves every step, so each ShowKey or ShowAssignment must reset what the step before
// left in the form.
TEST(KeyAssignmentModelTest, ShowingTheEdgesOfEachFunction) {
    KeyAssignmentModel editor;
    editor.SetMacroCount(kMacros);

    // The key's default is function 0 whatever its type, and building 0 gives it back.
    editor.ShowKey(RecordOf(2, {0x20, 0x02, 0x04}, {0x20, 0x02, 0x04}));
    // Current equal to the default reads as kDefault even though 0x20 is the keyboard-key type.
    EXPECT_EQ(editor.ShowCurrent(), T::kDefault);
    // The current record is replaced, yet building kDefault returns the default bytes, not the
    // current ones.
    editor.SetCurrent({2, {0x10, 0x01, 0}});
    EXPECT_EQ(editor.BuildAssignment(T::kDefault).bytes, (KeyBytes{0x20, 0x02, 0x04}));

    // The same bytes under another default show as a keyboard key: 0x02 gives option 2 and 0x04
    // the text for A.
    editor.ShowKey(RecordOf(2, {0x20, 0x02, 0x04}, kRightButton));
    EXPECT_EQ(editor.GetForm().modifierOption, 2);
    EXPECT_EQ(editor.GetForm().keyTextId, "keyboard_key_A");

    // ShowAssignment returns the function and fills the form: 0xFD reads as down with count 3, and
    // 0x1F as delay 1 and speed 15.
    EXPECT_EQ(editor.ShowAssignment({2, {0x12, 0x1F, 0xFD}}), T::kWheel);
    EXPECT_EQ(editor.GetForm().wheelDirection, 1);
    EXPECT_EQ(editor.GetForm().wheelCount, "3");
    EXPECT_EQ(editor.GetForm().wheelDelay, "1");
    EXPECT_EQ(editor.GetForm().wheelSpeed, "15");

    // 0x83 reads as direction 1 with count 3, the top bit being the direction.
    EXPECT_EQ(editor.ShowAssignment({2, {0x11, 0x25, 0x83}}), T::kSwing);
    EXPECT_EQ(editor.GetForm().swingDirection, 1);
    EXPECT_EQ(editor.GetForm().swingCount, "3");

    // A macro index equal to the number of macros: neither macro nor mode.
    for (const uint8_t type : {T::kTypeMacro, T::kTypeMacroRepeat}) {
        // The form is filled first so the checks below prove that showing clears it.
        editor.GetForm().macro = 1;
        editor.GetForm().macroMode = 4;
        editor.GetForm().cycleShown = true;
        // kMacros is 3, so index 3 is one past the last macro.
        editor.ShowKey(RecordOf(2, {type, kMacros, 1}, kRightButton));
        EXPECT_EQ(editor.ShowCurrent(), T::kMacro);
        EXPECT_EQ(editor.GetForm().macro, -1);
        EXPECT_EQ(editor.GetForm().macroMode, -1);
        EXPECT_FALSE(editor.GetForm().cycleShown);
        // With no macro chosen, saving keeps the stored assignment.
        EXPECT_EQ(editor.BuildAssignment(T::kMacro).bytes, (KeyBytes{type, kMacros, 1}));
    }
    // Index 2 is the last existing macro; the third byte 9 becomes the cycle text under the repeat
    // mode.
    editor.ShowKey(RecordOf(2, {T::kTypeMacroRepeat, 2, 9}, kRightButton));
    EXPECT_EQ(editor.GetForm().macro, 2);
    EXPECT_EQ(editor.GetForm().macroMode, T::kRepeatMode);
    EXPECT_TRUE(editor.GetForm().cycleShown);
    EXPECT_EQ(editor.GetForm().macroCycle, "9");

    // A key without a row: no modifier, no text, and the current record is cleared.
    editor.ShowKey(RecordOf(2, {0x20, 0x00, 0xF0}, kRightButton));
    EXPECT_EQ(editor.GetForm().modifierOption, -1);
    EXPECT_EQ(editor.GetForm().keyTextId, "");
    // Only key index 2 remains, with empty bytes.
    EXPECT_EQ(editor.Current(), (KeySetRecord{2, {}}));

    // A modifier value that is not one left-hand modifier shows no modifier and is dropped.
    editor.ShowKey(RecordOf(2, {0x20, 0x03, 0x05}, kRightButton));
    // 0x03 holds two modifier bits; the key byte 0x05 still shows as B while the modifier byte is
    // zeroed in the current record.
    EXPECT_EQ(editor.GetForm().modifierOption, 0);
    EXPECT_EQ(editor.GetForm().keyTextId, "keyboard_key_B");
    EXPECT_EQ(editor.Current().bytes, (KeyBytes{0x20, 0x00, 0x05}));

    // 0xB0 is a shortcut with no item chosen; saving it keeps the stored bytes.
    editor.GetForm().shortcut = 4;
    editor.ShowKey(RecordOf(2, {0xB0, 0x01, 0x02}, kRightButton));
    EXPECT_EQ(editor.ShowCurrent(), T::kShortcut);
    EXPECT_EQ(editor.GetForm().shortcut, -1);
    EXPECT_EQ(editor.BuildAssignment(T::kShortcut).bytes, (KeyBytes{0xB0, 0x01, 0x02}));

    // Neither triple maps to a function, so ShowAssignment returns kNoCode for both.
    EXPECT_EQ(editor.ShowAssignment({2, {0x16, 0x90, 0x01}}), T::kNoCode);
    EXPECT_EQ(editor.ShowAssignment({2, {0xA0, 0x1B, 0x00}}), T::kNoCode);
}

// Each case replaces the whole form, builds, then checks both the bytes and the texts the build
// wrote back into the edits.
TEST(KeyAssignmentModelTest, TypedNumbersAreBroughtIntoTheirFieldsRange) {
    struct Case {
        const char* what;
        int code;
        Form form;
        KeyBytes bytes;
        Form shown;  // the texts the edits show afterwards (only the fields compared below)
    };
    // Worked: swing delay 16 becomes 15 and speed -2 becomes 0, giving 0xF0, while count 200 caps
    // at 127 and with direction 1 becomes 0x80 | 0x7F = 0xFF; wheel down 0 becomes 1, stored as
    // 0xFF, and down 129 becomes 128, stored as 0x80.
    const Case cases[] = {
        {"fire interval below 10", T::kFire, {.fireInterval = "3", .fireCount = "0"}, {0x14, 10, 0},
         {.fireInterval = "10", .fireCount = "0"}},
        {"fire above a byte", T::kFire, {.fireInterval = "300", .fireCount = "256"}, {0x14, 255, 255},
         {.fireInterval = "255", .fireCount = "255"}},
        {"empty fire edits", T::kFire, {}, {0x14, 10, 0}, {.fireInterval = "10", .fireCount = "0"}},
        {"swing nibbles and count", T::kSwing,
         {.swingDirection = 1, .swingDelay = "16", .swingSpeed = "-2", .swingCount = "200"}, {0x11, 0xF0, 0xFF},
         {.swingDelay = "15", .swingSpeed = "0", .swingCount = "127"}},
        {"wheel up past 127", T::kWheel, {.wheelDirection = 0, .wheelDelay = "x", .wheelSpeed = "4", .wheelCount = "500"},
         {0x12, 0x04, 0x7F}, {.wheelDelay = "0", .wheelSpeed = "4", .wheelCount = "127"}},
        {"wheel down 0 is 1", T::kWheel, {.wheelDirection = 1, .wheelDelay = "0", .wheelSpeed = "0", .wheelCount = "0"},
         {0x12, 0x00, 0xFF}, {.wheelDelay = "0", .wheelSpeed = "0", .wheelCount = "1"}},
        {"wheel down past 128", T::kWheel,
         {.wheelDirection = 1, .wheelDelay = "0", .wheelSpeed = "0", .wheelCount = "129"}, {0x12, 0x00, 0x80},
         {.wheelDelay = "0", .wheelSpeed = "0", .wheelCount = "128"}},
        {"repeat count past a byte", T::kMacro, {.macro = 0, .macroMode = 4, .macroCycle = "999"}, {0x71, 0, 255},
         {.macroCycle = "255"}},
        {"macro without a mode runs mode 0", T::kMacro, {.macro = 2, .macroMode = -1}, {0x70, 2, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeyAssignmentModel editor;
        editor.SetMacroCount(kMacros);
        editor.ShowKey(RecordOf(0, kRightButton, kRightButton));
        // Assigning a whole Form leaves every field a case omits at its default, which is how the
        // empty-edits case gets empty texts.
        editor.GetForm() = c.form;
        EXPECT_EQ(editor.BuildAssignment(c.code).bytes, c.bytes);
        const Form& form = editor.GetForm();
        // Only the fields of the function built are compared; the macro case without a mode is
        // checked by its bytes alone.
        if (c.code == T::kFire) {
            EXPECT_EQ(form.fireInterval, c.shown.fireInterval);
            EXPECT_EQ(form.fireCount, c.shown.fireCount);
        } else if (c.code == T::kSwing) {
            EXPECT_EQ(form.swingDelay, c.shown.swingDelay);
            EXPECT_EQ(form.swingSpeed, c.shown.swingSpeed);
            EXPECT_EQ(form.swingCount, c.shown.swingCount);
        } else if (c.code == T::kWheel) {
            EXPECT_EQ(form.wheelDelay, c.shown.wheelDelay);
            EXPECT_EQ(form.wheelSpeed, c.shown.wheelSpeed);
            EXPECT_EQ(form.wheelCount, c.shown.wheelCount);
        } else if (c.form.macroMode == T::kRepeatMode) {
            EXPECT_EQ(form.macroCycle, c.shown.macroCycle);
        }
    }
}

// Every choice goes into the same form, but each code reads only its own field, so each build sees
// one choice that does not exist and must return the shown record, key index included.
TEST(KeyAssignmentModelTest, ChoicesThatDoNotExistKeepTheCurrentAssignment) {
    KeyAssignmentModel editor;
    editor.SetMacroCount(kMacros);
    editor.ShowKey(RecordOf(1, {0x30, 0xE9, 0x00}, kRightButton));
    // Key 1 with the media bytes, the record each failed build must give back.
    const KeySetRecord before = editor.Current();
    const std::pair<int, std::function<void(Form&)>> choices[] = {
        {T::kMouseButton, [](Form& f) { f.mouseButton = 5; }},
        {T::kDpi, [](Form& f) { f.dpi = -1; }},
        {T::kMedia, [](Form& f) { f.media = 18; }},
        {T::kSystem, [](Form& f) { f.system = 3; }},
        {T::kShortcut, [](Form& f) { f.shortcut = 11; }},
        {T::kGunKey, [](Form& f) { f.gunKey = -1; }},
        {T::kMacro, [](Form& f) { f.macro = kMacros; }},
    };
    for (const auto& [code, choose] : choices) {
        SCOPED_TRACE(code);
        choose(editor.GetForm());
        EXPECT_EQ(editor.BuildAssignment(code), before);
    }
    // SetMacroCount is never called on this editor, so even macro 0 is past the end and the stored
    // bytes stay.
    KeyAssignmentModel empty;  // no macros at all
    empty.ShowKey(RecordOf(1, {0x30, 0xE9, 0x00}, kRightButton));
    empty.GetForm().macro = 0;
    EXPECT_EQ(empty.BuildAssignment(T::kMacro).bytes, (KeyBytes{0x30, 0xE9, 0x00}));
}

// One editor runs the steps in order, each capture building on the state the one before left.
TEST(KeyAssignmentModelTest, CapturedKeysSetTheKeyAndTheModifier) {
    KeyAssignmentModel editor;
    editor.ShowKey(RecordOf(7, {0x20, 0x00, 0x04}, kRightButton));
    ASSERT_EQ(editor.GetForm().keyTextId, "keyboard_key_A");

    // Right Shift: option 2 (Shift), no key text, the row's own entry as the current record.
    ASSERT_TRUE(editor.CaptureKey(0x36, true));
    EXPECT_EQ(editor.GetForm().modifierOption, 2);
    EXPECT_EQ(editor.GetForm().keyTextId, "");
    // The current record keeps the captured right-hand bit 0x20, while the build below turns
    // option 2 into 0x02.
    EXPECT_EQ(editor.Current(), (KeySetRecord{7, {0x20, 0x20, 0x00}}));
    // Saved now, Shift alone.
    EXPECT_EQ(editor.BuildAssignment(T::kKeyboardKey).bytes, (KeyBytes{0x20, 0x02, 0x00}));

    // Then a key keeps the modifier.
    ASSERT_TRUE(editor.CaptureKey(0x48, true));  // Up
    EXPECT_EQ(editor.GetForm().keyTextId, "keyboard_key_Up");
    // The modifier byte is now 0x02 from the option, and Up is key byte 0x52.
    EXPECT_EQ(editor.Current(), (KeySetRecord{7, {0x20, 0x02, 0x52}}));

    // Unknown codes and the extended twin of a plain key's code are ignored.
    EXPECT_FALSE(editor.CaptureKey(0x7F, false));
    // 0x1E is A only without the extended flag, as the plain capture of 0x1E further down shows.
    EXPECT_FALSE(editor.CaptureKey(0x1E, true));
    // Both rejected captures leave the current record as it was.
    EXPECT_EQ(editor.Current(), (KeySetRecord{7, {0x20, 0x02, 0x52}}));

    // A new keyboard-key choice starts clean; a key then gets option 0.
    editor.SelectFunction(T::kKeyboardKey);
    EXPECT_EQ(editor.GetForm().modifierOption, -1);
    EXPECT_EQ(editor.GetForm().keyTextId, "");
    ASSERT_TRUE(editor.CaptureKey(0x1E, false));
    // A plain key with no option chosen sets option 0, so the modifier byte is 0x00.
    EXPECT_EQ(editor.GetForm().modifierOption, 0);
    EXPECT_EQ(editor.Current().bytes, (KeyBytes{0x20, 0x00, 0x04}));
    // Saving after the key field was emptied gives no key.
    editor.SelectFunction(T::kKeyboardKey);
    // With no key and option -1, the build gives the type 0x20 with both other bytes zero.
    EXPECT_EQ(editor.BuildAssignment(T::kKeyboardKey).bytes, (KeyBytes{0x20, 0x00, 0x00}));
}

// One editor runs every row, so a rejected usage must leave the row before it intact, and 0x04
// inherits the Win option from 0xE7 as 0x08.
TEST(KeyAssignmentModelTest, KeysByUsageTakeTheSameRows) {
    // taken is what CaptureKeyUsage returns; option, text and bytes are the state expected after
    // the call.
    struct Case {
        uint32_t usage;
        bool taken;
        int option;
        const char* text;
        KeyBytes bytes;
    };
    const Case cases[] = {
        {0xE5, true, 2, "", {0x20, 0x20, 0x00}},                          // right Shift
        {0xE0, true, 1, "", {0x20, 0x01, 0x00}},                          // left Ctrl
        {0xE7, true, 4, "", {0x20, 0x80, 0x00}},                          // right Win
        {0x04, true, 4, "keyboard_key_A", {0x20, 0x08, 0x04}},            // after Win: Win+A
        {0x58, true, 4, "keyboard_key_Num Enter", {0x20, 0x08, 0x58}},    // an extended key
        {0x32, false, 4, "keyboard_key_Num Enter", {0x20, 0x08, 0x58}},   // only names file events
        {0xE8, false, 4, "keyboard_key_Num Enter", {0x20, 0x08, 0x58}},   // no such key
    };
    KeyAssignmentModel editor;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.usage);
        EXPECT_EQ(editor.CaptureKeyUsage(c.usage), c.taken);
        EXPECT_EQ(editor.GetForm().modifierOption, c.option);
        EXPECT_EQ(editor.GetForm().keyTextId, c.text);
        EXPECT_EQ(editor.Current().bytes, c.bytes);
    }
}

// From the cases: empty text is 0, leading blanks and a sign are read, reading stops at the first
// non-digit, text starting with a letter is 0, and too many digits cap at 1'000'000'000.
TEST(KeyAssignmentModelTest, NumbersAreReadLikeTheEditsShowThem) {
    const std::pair<const char*, int> cases[] = {{"", 0}, {"12", 12}, {" 7", 7}, {"-3", -3}, {"+4", 4},
                                                 {"9x", 9}, {"x9", 0}, {"99999999999999", 1'000'000'000}};
    for (const auto& [text, value] : cases) EXPECT_EQ(KeyAssignmentModel::ReadNumber(text), value) << text;
}

}  // namespace
}  // namespace p905
