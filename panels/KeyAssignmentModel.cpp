/*
 * Keeps one key's current and default assignment as three bytes and translates between those bytes
 * and the panel's form. ShowKey stores both records and shows the current one. ShowAssignment
 * decodes bytes into form fields and picks the function code to show. BuildAssignment encodes the
 * form for a code and writes the result into current_. CaptureKey and CaptureKeyUsage write a
 * pressed key straight into current_ and the form. A keyboard-key build then reads the key usage
 * back from current_, so a capture or a show must come before it.
 */
#include "panels/KeyAssignmentModel.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "macros/MacroTables.h"

namespace p905 {
namespace {

using T = KeyFunctionTables;

// Row types in the macro key table: a modifier row is found by its modifier bit, a key row by its
// key usage.
constexpr int32_t kModifierEvent = 9;
constexpr int32_t kKeyEvent = 10;
// The high bit of P2 marks the downward direction of a swing or wheel; the low seven bits carry
// the count.
constexpr uint8_t kDirectionBit = 0x80;
// Only the first four modifier rows map to a modifier option when a key is shown; any other row is
// shown as no modifier.
constexpr int kLeftModifierRows = 4;
constexpr uint32_t kFirstModifierUsage = 0xE0;
constexpr uint32_t kLastModifierUsage = 0xE7;

// There is no range check here; every caller passes a row that a lookup returned as non-negative.
const MacroKeyRow& KeyRow(int row) { return MacroTables::MacroKeyTable()[static_cast<size_t>(row)]; }

// Reads the edit's number, brings it into [min, max] and shows what is kept.
int TakeNumber(std::string& text, int min, int max) {
    // Example: "300" with max 255 gives 255 and the edit then reads "255". An empty or non-numeric
    // text reads as 0, so a fire interval edit with min 10 becomes "10".
    const int value = std::clamp(KeyAssignmentModel::ReadNumber(text), min, max);
    text = std::to_string(value);
    return value;
}

}  // namespace

int KeyAssignmentModel::ReadNumber(std::string_view text) {
    // Skips leading white space, then takes one optional sign and the digits after it. Anything
    // from the first non-digit on is ignored, so " -12px" reads as -12, and "+" or "" reads as 0.
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])) != 0) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) != 0; ++i) {
        // Capping after each digit keeps the product in range however long the digit run is, and
        // the result always fits an int.
        value = std::min<long long>(value * 10 + (text[i] - '0'), 1'000'000'000);
    }
    return static_cast<int>(negative ? -value : value);
}

KeyAssignmentRecord KeyAssignmentModel::KeyRecordOf(const KeySetRecord& current, const KeySetRecord& defaults) {
    KeyAssignmentRecord record;
    record.keyIndex = current.keyIndex;
    record.assignment[0] = current.bytes.type;
    record.assignment[1] = current.bytes.p1;
    record.assignment[2] = current.bytes.p2;
    record.defaultKeyIndex = defaults.keyIndex;
    record.defaultAssignment[0] = defaults.bytes.type;
    record.defaultAssignment[1] = defaults.bytes.p1;
    record.defaultAssignment[2] = defaults.bytes.p2;
    return record;
}

void KeyAssignmentModel::ShowKey(const KeyAssignmentRecord& record) {
    // Both records are replaced before showing, because ShowAssignment compares against default_
    // and may rewrite current_.
    current_ = {record.keyIndex, {record.assignment[0], record.assignment[1], record.assignment[2]}};
    default_ = {record.defaultKeyIndex,
                {record.defaultAssignment[0], record.defaultAssignment[1], record.defaultAssignment[2]}};
    ShowAssignment(current_);
}

int KeyAssignmentModel::ShowAssignment(const KeySetRecord& shown) {
    // ShowCurrent passes current_ itself, so without the copy ShowKeyboardKey's writes to current_
    // would change the bytes being decoded.
    const KeySetRecord record = shown;  // the current record may change below
    const KeyBytes& bytes = record.bytes;
    // An assignment equal to the default shows the default page whatever its type, and the form is
    // left untouched.
    if (bytes == default_.bytes) return T::kDefault;
    switch (bytes.type) {
        case T::kTypeMouseButton:
            // A button missing from the table leaves the combo's previous choice; the other table
            // lookups below behave the same way.
            if (const int index = T::IndexOf(T::MouseButtons(), bytes); index >= 0) form_.mouseButton = index;
            return T::kMouseButton;
        case T::kTypeSwing:
        case T::kTypeWheel: {
            const bool swing = bytes.type == T::kTypeSwing;
            const bool down = (bytes.p2 & kDirectionBit) != 0;
            // Upwards, P2 is the count itself. A downward swing keeps the count in the low seven
            // bits, and a downward wheel keeps 128 minus it. Example: wheel P2 0xFD has low bits
            // 125, shown as 128 - 125 = 3; P2 0x80 shows 128.
            const int count = !down ? bytes.p2 : (swing ? bytes.p2 & 0x7F : 128 - (bytes.p2 & 0x7F));
            (swing ? form_.swingDelay : form_.wheelDelay) = std::to_string(bytes.p1 >> 4);
            (swing ? form_.swingSpeed : form_.wheelSpeed) = std::to_string(bytes.p1 & 0x0F);
            (swing ? form_.swingDirection : form_.wheelDirection) = down ? 1 : 0;
            (swing ? form_.swingCount : form_.wheelCount) = std::to_string(count);
            return swing ? T::kSwing : T::kWheel;
        }
        case T::kTypeDpi:
            if (const int index = T::IndexOf(T::DpiActions(), bytes); index >= 0) form_.dpi = index;
            return T::kDpi;
        case T::kTypeFire:
            form_.fireInterval = std::to_string(bytes.p1);
            form_.fireCount = std::to_string(bytes.p2);
            return T::kFire;
        case T::kTypeKey:
            // A P1 up to the highest modifier bit is a plain key with left-hand modifiers. A
            // larger P1, such as the 0x10 the shortcut table uses, is looked up as a shortcut.
            if (bytes.p1 <= T::kHighestModifierBit) {
                ShowKeyboardKey(record);
                return T::kKeyboardKey;
            }
            if (const int index = T::IndexOf(T::Shortcuts(), bytes); index >= 0) form_.shortcut = index;
            return T::kShortcut;
        case T::kTypeMedia:
            if (const int index = T::IndexOf(T::MediaKeys(), bytes); index >= 0) form_.media = index;
            return T::kMedia;
        case T::kTypeSystem:
            if (const int index = T::IndexOf(T::SystemKeys(), bytes); index >= 0) form_.system = index;
            return T::kSystem;
        case T::kTypeMacro:
        case T::kTypeMacroRepeat:
            ShowMacro(bytes);
            return T::kMacro;
        case T::kTypeGunKey:
            form_.gunKey = bytes.p1;
            return T::kGunKey;
        case T::kTypeShortcut:
            // This type has no table entry, so the shortcut page is shown with nothing selected.
            form_.shortcut = -1;
            return T::kShortcut;
        default:
            // Any unknown type leaves the form as it was.
            return T::kNoCode;
    }
}

void KeyAssignmentModel::ShowKeyboardKey(const KeySetRecord& record) {
    const KeyBytes& bytes = record.bytes;
    const int keyRow = MacroTables::KeyRowOf(kKeyEvent, bytes.p2);
    if (bytes.p1 == 0) {
        if (keyRow >= 0) {
            form_.modifierOption = 0;
            form_.keyTextId = std::string(KeyRow(keyRow).textId);
        } else {
            // An unknown key with no modifier clears the key field and zeroes current_'s bytes,
            // keeping the shown record's key index.
            form_.modifierOption = -1;
            form_.keyTextId.clear();
            current_ = {record.keyIndex, {}};
        }
        return;
    }
    // P1 is looked up as a single modifier bit; a combination such as 0x03 finds no row.
    const int modifierRow = MacroTables::KeyRowOf(kModifierEvent, bytes.p1);
    if (modifierRow >= 0 && modifierRow < kLeftModifierRows) {
        // Example: row 0 gives option (1 % 5) + 0 = 1, and row 3 gives option 4.
        form_.modifierOption = OptionOfModifierRow(modifierRow);
    } else {
        // Not a single left-hand modifier: shown, and kept, without one.
        form_.modifierOption = 0;
        // current_ loses its P1 only when the shown record is the current one, so showing any
        // other record leaves current_ alone.
        if (current_ == record) current_.bytes.p1 = 0;
    }
    form_.keyTextId = keyRow >= 0 ? std::string(KeyRow(keyRow).textId) : std::string();
}

void KeyAssignmentModel::ShowMacro(const KeyBytes& bytes) {
    form_.cycleShown = false;
    // With a macro count of 0, every macro assignment shows nothing selected.
    if (bytes.p1 >= macroCount_) {
        form_.macro = -1;
        form_.macroMode = -1;
        return;
    }
    form_.macro = bytes.p1;
    if (bytes.type == T::kTypeMacro) {
        // A P2 below the repeat mode is a run mode; any larger value shows no mode.
        form_.macroMode = bytes.p2 < T::kRepeatMode ? bytes.p2 : -1;
        return;
    }
    form_.cycleShown = true;
    form_.macroCycle = std::to_string(bytes.p2);
    form_.macroMode = T::kRepeatMode;
}

uint8_t KeyAssignmentModel::ModifierBit() const {
    const int option = form_.modifierOption;
    // Options 1 to 4 give bits 0x01, 0x02, 0x04 and 0x08. Options 0 and -1 give no modifier.
    return option >= 1 && option < kModifierOptions ? static_cast<uint8_t>(1 << (option - 1)) : 0;
}

bool KeyAssignmentModel::BuildFromTable(int code, KeyBytes& bytes) const {
    int index = -1;
    switch (code) {
        case T::kMouseButton: index = form_.mouseButton; break;
        case T::kDpi: index = form_.dpi; break;
        case T::kMedia: index = form_.media; break;
        case T::kSystem: index = form_.system; break;
        case T::kShortcut: index = form_.shortcut; break;
        default: return false;
    }
    const std::span<const KeyBytes> table = T::TableOf(code);
    // Rejects an unselected combo and an index past the table; the caller then keeps current_.
    if (index < 0 || static_cast<size_t>(index) >= table.size()) return false;
    bytes = table[static_cast<size_t>(index)];
    return true;
}

KeyBytes KeyAssignmentModel::BuildMotion(uint8_t type, std::string& delay, std::string& speed, int direction,
                                         std::string& count) {
    const int delayValue = TakeNumber(delay, 0, kNibbleMax);
    const int speedValue = TakeNumber(speed, 0, kNibbleMax);
    // Delay 3 and speed 10 give P1 (3 << 4) | 10 = 0x3A.
    KeyBytes bytes{type, static_cast<uint8_t>((delayValue << 4) | speedValue), 0};
    // Direction 1 is downwards; any other value builds an upward count of 0 to 127.
    if (direction != 1) {
        bytes.p2 = static_cast<uint8_t>(TakeNumber(count, 0, kCountMax));
    } else if (type == T::kTypeSwing) {
        bytes.p2 = static_cast<uint8_t>(TakeNumber(count, 0, kCountMax) | kDirectionBit);
    } else {
        // Downwards the wheel count is the negated count as a signed byte.
        bytes.p2 = static_cast<uint8_t>((128 - TakeNumber(count, 1, kWheelDownMax)) | kDirectionBit);
    }
    return bytes;
}

KeySetRecord KeyAssignmentModel::BuildAssignment(int code) {
    KeyBytes bytes;
    switch (code) {
        case T::kMouseButton:
        case T::kDpi:
        case T::kMedia:
        case T::kSystem:
        case T::kShortcut:
            // A table code without a valid choice returns current_ unchanged.
            if (!BuildFromTable(code, bytes)) return current_;
            break;
        case T::kSwing:
            bytes = BuildMotion(T::kTypeSwing, form_.swingDelay, form_.swingSpeed, form_.swingDirection,
                                form_.swingCount);
            break;
        case T::kWheel:
            bytes = BuildMotion(T::kTypeWheel, form_.wheelDelay, form_.wheelSpeed, form_.wheelDirection,
                                form_.wheelCount);
            break;
        case T::kFire:
            bytes = {T::kTypeFire, static_cast<uint8_t>(TakeNumber(form_.fireInterval, kFireIntervalMin, kByteMax)),
                     static_cast<uint8_t>(TakeNumber(form_.fireCount, 0, kByteMax))};
            break;
        case T::kKeyboardKey:
            // The form keeps only the key's text id, so the usage comes from current_'s P2 as the
            // last capture or show left it. An empty key field gives usage 0.
            bytes = {T::kTypeKey, ModifierBit(), form_.keyTextId.empty() ? uint8_t{0} : current_.bytes.p2};
            break;
        case T::kMacro:
            // The macro must be one of those counted and fit in P1; otherwise current_ is returned
            // unchanged.
            if (form_.macro < 0 || form_.macro >= macroCount_ || form_.macro > kByteMax) return current_;
            if (form_.macroMode == T::kRepeatMode) {
                bytes = {T::kTypeMacroRepeat, static_cast<uint8_t>(form_.macro),
                         static_cast<uint8_t>(TakeNumber(form_.macroCycle, 0, kByteMax))};
            } else {
                // No mode chosen runs the macro in mode 0.
                const int mode = form_.macroMode >= 0 && form_.macroMode < T::kRepeatMode ? form_.macroMode : 0;
                bytes = {T::kTypeMacro, static_cast<uint8_t>(form_.macro), static_cast<uint8_t>(mode)};
            }
            break;
        case T::kGunKey:
            if (form_.gunKey < 0 || form_.gunKey > kByteMax) return current_;
            bytes = {T::kTypeGunKey, static_cast<uint8_t>(form_.gunKey), 0};
            break;
        default:
            // kDefault, and any code not listed, restores the default bytes.
            bytes = default_.bytes;
            break;
    }
    // Only the bytes change; current_'s key index stays.
    current_.bytes = bytes;
    return current_;
}

void KeyAssignmentModel::SelectFunction(int code) {
    if (code != T::kKeyboardKey) return;
    form_.keyTextId.clear();
    form_.modifierOption = -1;
}

bool KeyAssignmentModel::CaptureKey(int32_t scanCode, bool extended) {
    const int row = MacroTables::KeyRowOfScanCode(scanCode, extended);
    if (row < 0) return false;
    const MacroKeyRow& key = KeyRow(row);
    // A modifier pressed alone becomes the whole assignment. P1 is the row's own modifier bit,
    // which may be a right-hand one, while the option shows only its family; the key field is
    // cleared.
    if (key.type == kModifierEvent) {
        form_.modifierOption = OptionOfModifierRow(row);
        form_.keyTextId.clear();
        current_.bytes = {T::kTypeKey, static_cast<uint8_t>(key.button), 0};
        return true;
    }
    // A key pressed with no option selected shows option none. A selected option stays and is
    // combined with the key.
    if (form_.modifierOption < 0) form_.modifierOption = 0;
    form_.keyTextId = std::string(key.textId);
    // P1 comes from the selected option, so a key only ever combines with a left-hand modifier
    // bit.
    current_.bytes = {T::kTypeKey, ModifierBit(), static_cast<uint8_t>(key.button)};
    return true;
}

bool KeyAssignmentModel::CaptureKeyUsage(uint32_t usage) {
    // A modifier usage becomes its bit: 0xE2 gives 1 << 2 = 0x04. Any other usage is looked up
    // among the key rows.
    const int row = usage >= kFirstModifierUsage && usage <= kLastModifierUsage
                            ? MacroTables::KeyRowOf(kModifierEvent, 1 << (usage - kFirstModifierUsage))
                            : MacroTables::KeyRowOf(kKeyEvent, static_cast<int32_t>(usage));
    // A row without a scan code cannot go through CaptureKey, so the usage is refused; otherwise
    // both capture paths end in the same code.
    if (row < 0 || KeyRow(row).scanCode < 0) return false;
    return CaptureKey(KeyRow(row).scanCode, KeyRow(row).extended);
}

}  // namespace p905
