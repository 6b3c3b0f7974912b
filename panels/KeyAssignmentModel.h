// What the key assignment panel shows and edits, without its controls: the
// key's current and default assignment, and the values of the panel's combos,
// edits and modifier options (the form). ShowAssignment fills the form from
// an assignment, BuildAssignment turns the form back into one, and CaptureKey
// takes a key pressed while the key field has the focus. CKeySetControlUI
// copies the form to and from its controls around each of these.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "panels/KeyFunctionTables.h"
#include "profiles/ProfileRecords.h"

namespace p905 {

// One assignment as the panel keeps it: the key's index and its three bytes.
struct KeySetRecord {
    uint16_t keyIndex = 0;
    KeyBytes bytes;
    friend constexpr bool operator==(const KeySetRecord&, const KeySetRecord&) = default;
};

class KeyAssignmentModel {
public:
    // Limits of the numbers the edits hold. Typed numbers are brought into
    // these ranges rather than cut to their low bits.
    static constexpr int kNibbleMax = 15;        // swing and wheel delay and speed
    static constexpr int kCountMax = 127;        // swing count, wheel count upwards
    static constexpr int kWheelDownMax = 128;    // wheel count downwards (-1 ... -128)
    static constexpr int kFireIntervalMin = 10;
    static constexpr int kByteMax = 255;         // fire interval and count, repeat count
    static constexpr int kModifierOptions = 5;   // none, Ctrl, Shift, Alt, Win

    // The controls' values: combo choices (-1: nothing selected), edit texts,
    // the selected modifier option (-1: none) and the key field's text id.
    struct Form {
        int mouseButton = -1;
        int dpi = -1;
        int media = -1;
        int system = -1;
        int shortcut = -1;
        int gunKey = -1;
        int swingDirection = 0;  // 1: the direction bit is set
        std::string swingDelay{};
        std::string swingSpeed{};
        std::string swingCount{};
        int wheelDirection = 0;
        std::string wheelDelay{};
        std::string wheelSpeed{};
        std::string wheelCount{};
        std::string fireInterval{};
        std::string fireCount{};
        int modifierOption = -1;
        std::string keyTextId{};  // empty: no key set
        int macro = -1;
        int macroMode = -1;
        std::string macroCycle{};
        bool cycleShown = false;
    };

    // Takes the key's record: its current assignment and its default.
    void ShowKey(const KeyAssignmentRecord& record);
    // Fills the form from the record and answers the function code to show
    // (kNoCode for a type the panel has no function for).
    int ShowAssignment(const KeySetRecord& record);
    int ShowDefault() { return ShowAssignment(default_); }
    int ShowCurrent() { return ShowAssignment(current_); }
    // The assignment the form holds for the function code; it becomes the
    // current record. A form without a valid choice keeps the current record.
    KeySetRecord BuildAssignment(int code);
    // A function was chosen: a keyboard key starts without key and modifier.
    void SelectFunction(int code);
    // A key pressed while the key field has the focus, by its scan code and
    // extended flag; false when the key has no row (ignored).
    bool CaptureKey(int32_t scanCode, bool extended);
    // The same for a key known by its USB HID usage on the keyboard page
    // (0xE0-0xE7 are the modifiers); false when no row has it.
    bool CaptureKeyUsage(uint32_t usage);

    void SetCurrent(const KeySetRecord& record) { current_ = record; }
    const KeySetRecord& Current() const { return current_; }
    const KeySetRecord& Default() const { return default_; }
    void SetMacroCount(int count) { macroCount_ = count < 0 ? 0 : count; }
    int MacroCount() const { return macroCount_; }

    Form& GetForm() { return form_; }
    const Form& GetForm() const { return form_; }

    // The profile's key record made of a current and a default assignment.
    static KeyAssignmentRecord KeyRecordOf(const KeySetRecord& current, const KeySetRecord& defaults);
    KeyAssignmentRecord KeyRecord() const { return KeyRecordOf(current_, default_); }

    // The modifier option a modifier row of the key table selects: left and
    // right Ctrl give 1, Shift 2, Alt 3, Win 4.
    static int OptionOfModifierRow(int row) { return ((row + 1) % kModifierOptions) + (row + 1) / kModifierOptions; }
    // The decimal number at the start of an edit's text, 0 when there is none.
    static int ReadNumber(std::string_view text);

private:
    void ShowKeyboardKey(const KeySetRecord& record);
    void ShowMacro(const KeyBytes& bytes);
    // P1 of a keyboard key for the selected modifier option.
    uint8_t ModifierBit() const;
    // The choice of a fixed-table combo; false when nothing valid is chosen.
    bool BuildFromTable(int code, KeyBytes& bytes) const;
    // Swing or wheel bytes from the page's edits, which then show the numbers kept.
    KeyBytes BuildMotion(uint8_t type, std::string& delay, std::string& speed, int direction, std::string& count);

    KeySetRecord current_;
    KeySetRecord default_;
    int macroCount_ = 0;
    Form form_;
};

}  // namespace p905
