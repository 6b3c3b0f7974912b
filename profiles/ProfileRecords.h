// The fixed binary records that the device models send to the hardware, each
// made from one settings group of a profile document. Multi-byte fields are
// little-endian in memory, exactly as the device expects them, so a record can
// be copied into a device block byte for byte. Each record's field table (JSON
// key, type, offset) follows it and is the one description its reader and
// writer use.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "profiles/RecordFields.h"

namespace p905 {

// Records are copied to the device byte for byte, so a big-endian host would send every multi-byte
// field reversed; the build stops instead.
static_assert(std::endian::native == std::endian::little,
              "the records are laid out for a little-endian host");

// Current lighting selection ("LightInfo").
struct LightInfoRecord {
    // Offsets 0-7 are single bytes, so the struct has no padding and sizeof equals the sum of its
    // fields.
    uint8_t selectItem = 0;
    // Stored under the key "Light".
    uint8_t brightness = 0;
    uint8_t speed = 0;
    // Stored under the key "Fx".
    uint8_t effectOption = 0;
    uint8_t multiColor = 0;  // 0 or 1
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    // These bytes have no key in kLightInfoFields and stay 0 as initialised.
    uint8_t reserved[3] = {};
    // Stored under "ZZCCLedMode" at offset 11.
    uint8_t altLedMode = 0;
    uint8_t customGroup = 0;
    uint8_t oldLedMode = 0;
};
// 8 bytes of settings, 3 reserved and 3 more settings make 14.
static_assert(sizeof(LightInfoRecord) == 14);

// Each row ties a JSON key of the group to a field type and the byte offset of its member.
// Reserved bytes have no row.
inline constexpr RecordFields::Field kLightInfoFields[] = {
    {"SelectItem", RecordFields::Type::kU8, offsetof(LightInfoRecord, selectItem)},
    {"Light", RecordFields::Type::kU8, offsetof(LightInfoRecord, brightness)},
    {"Speed", RecordFields::Type::kU8, offsetof(LightInfoRecord, speed)},
    {"Fx", RecordFields::Type::kU8, offsetof(LightInfoRecord, effectOption)},
    {"MultiColor", RecordFields::Type::kFlag, offsetof(LightInfoRecord, multiColor)},
    {"Red", RecordFields::Type::kU8, offsetof(LightInfoRecord, red)},
    {"Green", RecordFields::Type::kU8, offsetof(LightInfoRecord, green)},
    {"Blue", RecordFields::Type::kU8, offsetof(LightInfoRecord, blue)},
    {"ZZCCLedMode", RecordFields::Type::kU8, offsetof(LightInfoRecord, altLedMode)},
    {"CustomGroup", RecordFields::Type::kU8, offsetof(LightInfoRecord, customGroup)},
    {"OldLedmode", RecordFields::Type::kU8, offsetof(LightInfoRecord, oldLedMode)},
};
// A row whose offset and type would reach past the record makes this compile-time check fail.
static_assert(RecordFields::Fits(kLightInfoFields, sizeof(LightInfoRecord)));

// Audio-reactive lighting ("AudioLightInfo").
struct AudioLightRecord {
    uint8_t audioMode = 0;
    uint8_t bkColorR = 0;
    uint8_t bkColorG = 0;
    uint8_t bkColorB = 0;
    uint8_t fgColorR = 0;
    uint8_t fgColorG = 0;
    uint8_t fgColorB = 0;
    uint8_t sevenColorFlags = 0;  // 0 or 1
    uint8_t colorTypeFlags = 0;  // 0 or 1
};
// All nine fields are single bytes, so there is no padding.
static_assert(sizeof(AudioLightRecord) == 9);

inline constexpr RecordFields::Field kAudioLightFields[] = {
    {"AudioMode", RecordFields::Type::kU8, offsetof(AudioLightRecord, audioMode)},
    {"BkColorR", RecordFields::Type::kU8, offsetof(AudioLightRecord, bkColorR)},
    {"BkColorG", RecordFields::Type::kU8, offsetof(AudioLightRecord, bkColorG)},
    {"BkColorB", RecordFields::Type::kU8, offsetof(AudioLightRecord, bkColorB)},
    {"FgColorR", RecordFields::Type::kU8, offsetof(AudioLightRecord, fgColorR)},
    {"FgColorG", RecordFields::Type::kU8, offsetof(AudioLightRecord, fgColorG)},
    {"FgColorB", RecordFields::Type::kU8, offsetof(AudioLightRecord, fgColorB)},
    {"7ColorFlags", RecordFields::Type::kFlag, offsetof(AudioLightRecord, sevenColorFlags)},
    {"ColorTypeFlags", RecordFields::Type::kFlag, offsetof(AudioLightRecord, colorTypeFlags)},
};
static_assert(RecordFields::Fits(kAudioLightFields, sizeof(AudioLightRecord)));

// One zone of "LightList".
struct LightListEntry {
    uint8_t mode = 0;
    uint8_t brightness = 0;
    uint8_t speed = 0;
    // Typed kFlag in the table below, like multiColor.
    uint8_t direction = 0;  // 0 or 1
    uint8_t multiColor = 0;  // 0 or 1
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t reserved1[2] = {};
    // Has no row in kLightListFields, so no key of the element sets it.
    uint8_t present = 0;     // 1 when the array element exists and is not null
    uint8_t reserved2[3] = {};
};
// 8 settings, 2 reserved, the present byte and 3 reserved make 14.
static_assert(sizeof(LightListEntry) == 14);

inline constexpr RecordFields::Field kLightListFields[] = {
    {"LEDREGMode", RecordFields::Type::kU8, offsetof(LightListEntry, mode)},
    {"LEDBrightness", RecordFields::Type::kU8, offsetof(LightListEntry, brightness)},
    {"LEDSpeed", RecordFields::Type::kU8, offsetof(LightListEntry, speed)},
    {"LEDDirection", RecordFields::Type::kFlag, offsetof(LightListEntry, direction)},
    {"LEDMultiColor", RecordFields::Type::kFlag, offsetof(LightListEntry, multiColor)},
    {"red", RecordFields::Type::kU8, offsetof(LightListEntry, red)},
    {"green", RecordFields::Type::kU8, offsetof(LightListEntry, green)},
    {"blue", RecordFields::Type::kU8, offsetof(LightListEntry, blue)},
};
static_assert(RecordFields::Fits(kLightListFields, sizeof(LightListEntry)));

// One step of a custom effect file ("LEDEffectList").
struct EffectStep {
    uint8_t mode = 0;
    uint8_t brightness = 0;
    uint8_t speed = 0;
    // Typed kU8 in kEffectStepFields, where kLightListFields types the same key kFlag.
    uint8_t direction = 0;
    uint8_t multiColor = 0;
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    // Eight reserved bytes put time at offset 16, which is already 4-byte aligned, so no hidden
    // padding is added.
    uint8_t reserved[8] = {};
    int32_t time = 0;
    int32_t cycle = 0;
};
// 8 bytes, 8 reserved, then two 4-byte integers make 24.
static_assert(sizeof(EffectStep) == 24);

inline constexpr RecordFields::Field kEffectStepFields[] = {
    {"LEDREGMode", RecordFields::Type::kU8, offsetof(EffectStep, mode)},
    {"LEDBrightness", RecordFields::Type::kU8, offsetof(EffectStep, brightness)},
    {"LEDSpeed", RecordFields::Type::kU8, offsetof(EffectStep, speed)},
    {"LEDDirection", RecordFields::Type::kU8, offsetof(EffectStep, direction)},
    {"LEDMultiColor", RecordFields::Type::kU8, offsetof(EffectStep, multiColor)},
    {"red", RecordFields::Type::kU8, offsetof(EffectStep, red)},
    {"green", RecordFields::Type::kU8, offsetof(EffectStep, green)},
    {"blue", RecordFields::Type::kU8, offsetof(EffectStep, blue)},
    {"Time", RecordFields::Type::kI32, offsetof(EffectStep, time)},
    {"Cyle", RecordFields::Type::kI32, offsetof(EffectStep, cycle)},
};
static_assert(RecordFields::Fits(kEffectStepFields, sizeof(EffectStep)));

// One element of "KeyList": the current and the default assignment, each as
// three bytes (function type, parameter 1, parameter 2).
struct KeyAssignmentRecord {
    // Has no row in kKeyAssignmentFields.
    uint16_t keyIndex = 0;
    // An "Assignment" of 0x0A0B0C is stored as 0x0A, 0x0B, 0x0C, from the highest of the three
    // bytes down.
    uint8_t assignment[3] = {};   // bits 16-23, 8-15, 0-7 of "Assignment"
    // Pads the first half to 6 bytes, so defaultKeyIndex starts at offset 6 on a 2-byte boundary
    // and both halves share one layout.
    uint8_t reserved1 = 0;
    uint16_t defaultKeyIndex = 0;
    uint8_t defaultAssignment[3] = {};  // the same of "DefaultAssignment"
    uint8_t reserved2 = 0;
};
// Two halves of 2 + 3 + 1 bytes each make 12.
static_assert(sizeof(KeyAssignmentRecord) == 12);

// "DefaultAssignment" comes only from the default profile: never written.
inline constexpr RecordFields::Field kKeyAssignmentFields[] = {
    {"Assignment", RecordFields::Type::kAssignment, offsetof(KeyAssignmentRecord, assignment)},
    {"DefaultAssignment", RecordFields::Type::kAssignment, offsetof(KeyAssignmentRecord, defaultAssignment), RecordFields::Access::kReadOnly},
};
static_assert(RecordFields::Fits(kKeyAssignmentFields, sizeof(KeyAssignmentRecord)));

// Keyboard "SystemStages".
struct KeyboardSystemRecord {
    uint16_t repeat = 0;
    uint16_t repeatDelay = 0;
    uint16_t key6Flag = 0;
    uint16_t pollingRate = 0;
    uint16_t wFlag = 0;
    uint16_t winFlag = 0;
};
// Six 16-bit fields make 12 bytes.
static_assert(sizeof(KeyboardSystemRecord) == 12);

inline constexpr RecordFields::Field kKeyboardSystemFields[] = {
    {"Repeat", RecordFields::Type::kU16, offsetof(KeyboardSystemRecord, repeat)},
    {"RepeatDelay", RecordFields::Type::kU16, offsetof(KeyboardSystemRecord, repeatDelay)},
    {"Key6Flag", RecordFields::Type::kU16, offsetof(KeyboardSystemRecord, key6Flag)},
    {"PollingRate", RecordFields::Type::kU16, offsetof(KeyboardSystemRecord, pollingRate)},
    {"WFlag", RecordFields::Type::kU16, offsetof(KeyboardSystemRecord, wFlag)},
    {"WinFlag", RecordFields::Type::kU16, offsetof(KeyboardSystemRecord, winFlag)},
};
static_assert(RecordFields::Fits(kKeyboardSystemFields, sizeof(KeyboardSystemRecord)));

// One key colour of a custom lighting group ("CustomLightMode").
struct CustomColour {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t alpha = 0;
};
// Four single bytes make 4, so colours sit 4 bytes apart in an array.
static_assert(sizeof(CustomColour) == 4);

inline constexpr RecordFields::Field kCustomColourFields[] = {
    {"Red", RecordFields::Type::kU8, offsetof(CustomColour, red)},
    {"Green", RecordFields::Type::kU8, offsetof(CustomColour, green)},
    {"Blue", RecordFields::Type::kU8, offsetof(CustomColour, blue)},
    {"Alpha", RecordFields::Type::kU8, offsetof(CustomColour, alpha)},
};
static_assert(RecordFields::Fits(kCustomColourFields, sizeof(CustomColour)));

// One DPI stage, in the device's own 9-byte form.
struct __attribute__((packed)) DpiStage {
    uint8_t enabled = 0;      // "StageActive" of the stage
    uint8_t separateXY = 0;
    // At offset 2 and dpiY at offset 4, both little-endian.
    uint16_t dpiX = 0;
    uint16_t dpiY = 0;
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
};
static_assert(sizeof(DpiStage) == 9);

inline constexpr RecordFields::Field kDpiStageFields[] = {
    {"StageActive", RecordFields::Type::kU8, offsetof(DpiStage, enabled)},
    {"StageXY", RecordFields::Type::kU8, offsetof(DpiStage, separateXY)},
    {"StageDPIX", RecordFields::Type::kU16, offsetof(DpiStage, dpiX)},
    {"StageDPIY", RecordFields::Type::kU16, offsetof(DpiStage, dpiY)},
    {"StageColorR", RecordFields::Type::kU8, offsetof(DpiStage, red)},
    {"StageColorG", RecordFields::Type::kU8, offsetof(DpiStage, green)},
    {"StageColorB", RecordFields::Type::kU8, offsetof(DpiStage, blue)},
};
static_assert(RecordFields::Fits(kDpiStageFields, sizeof(DpiStage)));

// Mouse "SystemStages" (first five slots) and "ReportStages" (the rest).
struct MouseSystemRecord {
    uint16_t doubleClickTime = 0;
    uint16_t mouseSpeed = 0;
    uint16_t pointerPrecision = 0;
    uint16_t scrollPage = 0;
    uint16_t wheelScrollLines = 0;
    // At offset 10, written from the "StageActive" key of "ReportStages".
    uint16_t reportRateStage = 0;    // "StageActive" of "ReportStages"
    uint16_t silentAltitude = 0;
    uint16_t linearCalibration = 0;
    uint16_t ripple = 0;
    // Offset 18 has no key, so bleSleep1 is at offset 20.
    uint16_t reserved1 = 0;
    uint16_t bleSleep1 = 0;
    uint16_t bleSleep2 = 0;
    uint16_t deviceSleep1 = 0;
    uint16_t deviceSleep2 = 0;
    uint16_t keyDebounceTime = 0;
    // Offset 30 rounds the record up to 32 bytes.
    uint16_t reserved2 = 0;
};
// Sixteen 16-bit slots make 32.
static_assert(sizeof(MouseSystemRecord) == 32);

// "SystemStages" of a mouse
inline constexpr RecordFields::Field kMouseSystemStagesFields[] = {
    {"DoubleClickTime", RecordFields::Type::kU16, offsetof(MouseSystemRecord, doubleClickTime)},
    {"MouseSpeed", RecordFields::Type::kU16, offsetof(MouseSystemRecord, mouseSpeed)},
    {"PointerPrecision", RecordFields::Type::kU16, offsetof(MouseSystemRecord, pointerPrecision)},
    {"ScorllPage", RecordFields::Type::kU16, offsetof(MouseSystemRecord, scrollPage)},
    {"WheelScorlllinse", RecordFields::Type::kU16, offsetof(MouseSystemRecord, wheelScrollLines)},
};
static_assert(RecordFields::Fits(kMouseSystemStagesFields, sizeof(MouseSystemRecord)));
// "ReportStages"
inline constexpr RecordFields::Field kMouseReportStagesFields[] = {
    {"StageActive", RecordFields::Type::kU16, offsetof(MouseSystemRecord, reportRateStage)},
    {"SilentAltitude", RecordFields::Type::kU16, offsetof(MouseSystemRecord, silentAltitude)},
    {"Linear_Calibration", RecordFields::Type::kU16, offsetof(MouseSystemRecord, linearCalibration)},
    {"Ripple", RecordFields::Type::kU16, offsetof(MouseSystemRecord, ripple)},
    {"ble_sleep1", RecordFields::Type::kU16, offsetof(MouseSystemRecord, bleSleep1)},
    {"ble_sleep2", RecordFields::Type::kU16, offsetof(MouseSystemRecord, bleSleep2)},
    {"device_sleep1", RecordFields::Type::kU16, offsetof(MouseSystemRecord, deviceSleep1)},
    {"device_sleep2", RecordFields::Type::kU16, offsetof(MouseSystemRecord, deviceSleep2)},
    {"key_debounce_time", RecordFields::Type::kU16, offsetof(MouseSystemRecord, keyDebounceTime)},
};
static_assert(RecordFields::Fits(kMouseReportStagesFields, sizeof(MouseSystemRecord)));

// Headset "SystemSetStages".
struct HeadsetSystemRecord {
    int32_t magicEnable = 0;
    int32_t magicType = 0;
    int32_t eqType = 0;
    int32_t customEqSelectIndex = 0;
    int32_t micInSelect = 0;
    int32_t micInValue = 0;
    int32_t micMonitorSelect = 0;
    int32_t micMonitorValue = 0;
};
// Eight 32-bit fields make 32.
static_assert(sizeof(HeadsetSystemRecord) == 32);

inline constexpr RecordFields::Field kHeadsetSystemFields[] = {
    {"MagicEnable", RecordFields::Type::kI32, offsetof(HeadsetSystemRecord, magicEnable)},
    {"MagicType", RecordFields::Type::kI32, offsetof(HeadsetSystemRecord, magicType)},
    {"EqType", RecordFields::Type::kI32, offsetof(HeadsetSystemRecord, eqType)},
    {"CustomEqSeletIndex", RecordFields::Type::kI32, offsetof(HeadsetSystemRecord, customEqSelectIndex)},
    {"MicInSelect", RecordFields::Type::kI32, offsetof(HeadsetSystemRecord, micInSelect)},
    {"MicInValue", RecordFields::Type::kI32, offsetof(HeadsetSystemRecord, micInValue)},
    {"MicMoniterSelect", RecordFields::Type::kI32, offsetof(HeadsetSystemRecord, micMonitorSelect)},
    {"MicMoniterValue", RecordFields::Type::kI32, offsetof(HeadsetSystemRecord, micMonitorValue)},
};
static_assert(RecordFields::Fits(kHeadsetSystemFields, sizeof(HeadsetSystemRecord)));

// One band of an equaliser curve ("EQHzValueInfo", "CustomEQHzValueInfo").
struct EqBand {
    // One 4-byte value per band; a curve is an array of these.
    int32_t value = 0;
};
inline constexpr RecordFields::Field kEqBandFields[] = {
    {"value", RecordFields::Type::kI32, offsetof(EqBand, value)},
};
// This record has no size assertion, so this check is the only compile-time guard on its table.
static_assert(RecordFields::Fits(kEqBandFields, sizeof(EqBand)));

}  // namespace p905
