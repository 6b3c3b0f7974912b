// The fixed binary records that the device models send to the hardware, each
// made from one settings group of a profile document. Multi-byte fields are
// little-endian in memory, exactly as the device expects them, so a record can
// be copied into a device block byte for byte.
#pragma once

#include <bit>
#include <cstdint>

namespace p905 {

static_assert(std::endian::native == std::endian::little,
              "the records are laid out for a little-endian host");

// Current lighting selection ("LightInfo").
struct LightInfoRecord {
    uint8_t selectItem = 0;    // "SelectItem"
    uint8_t brightness = 0;    // "Light"
    uint8_t speed = 0;         // "Speed"
    uint8_t effectOption = 0;  // "Fx"
    uint8_t multiColor = 0;    // "MultiColor", 0 or 1
    uint8_t red = 0;           // "Red"
    uint8_t green = 0;         // "Green"
    uint8_t blue = 0;          // "Blue"
    uint8_t reserved[3] = {};
    uint8_t altLedMode = 0;    // "ZZCCLedMode"
    uint8_t customGroup = 0;   // "CustomGroup"
    uint8_t oldLedMode = 0;    // "OldLedmode"
};
static_assert(sizeof(LightInfoRecord) == 14);

// Audio-reactive lighting ("AudioLightInfo").
struct AudioLightRecord {
    uint8_t audioMode = 0;       // "AudioMode"
    uint8_t bkColorR = 0;        // "BkColorR"
    uint8_t bkColorG = 0;        // "BkColorG"
    uint8_t bkColorB = 0;        // "BkColorB"
    uint8_t fgColorR = 0;        // "FgColorR"
    uint8_t fgColorG = 0;        // "FgColorG"
    uint8_t fgColorB = 0;        // "FgColorB"
    uint8_t sevenColorFlags = 0; // "7ColorFlags", 0 or 1
    uint8_t colorTypeFlags = 0;  // "ColorTypeFlags", 0 or 1
};
static_assert(sizeof(AudioLightRecord) == 9);

// One zone of "LightList".
struct LightListEntry {
    uint8_t mode = 0;        // "LEDREGMode"
    uint8_t brightness = 0;  // "LEDBrightness"
    uint8_t speed = 0;       // "LEDSpeed"
    uint8_t direction = 0;   // "LEDDirection", 0 or 1
    uint8_t multiColor = 0;  // "LEDMultiColor", 0 or 1
    uint8_t red = 0;         // "red"
    uint8_t green = 0;       // "green"
    uint8_t blue = 0;        // "blue"
    uint8_t reserved1[2] = {};
    uint8_t present = 0;     // 1 when the array element exists and is not null
    uint8_t reserved2[3] = {};
};
static_assert(sizeof(LightListEntry) == 14);

// One step of a custom effect file ("LEDEffectList").
struct EffectStep {
    uint8_t mode = 0;        // "LEDREGMode"
    uint8_t brightness = 0;  // "LEDBrightness"
    uint8_t speed = 0;       // "LEDSpeed"
    uint8_t direction = 0;   // "LEDDirection"
    uint8_t multiColor = 0;  // "LEDMultiColor"
    uint8_t red = 0;         // "red"
    uint8_t green = 0;       // "green"
    uint8_t blue = 0;        // "blue"
    uint8_t reserved[8] = {};
    int32_t time = 0;        // "Time"
    int32_t cycle = 0;       // "Cyle"
};
static_assert(sizeof(EffectStep) == 24);

// One element of "KeyList": the current and the default assignment, each as
// three bytes (function type, parameter 1, parameter 2).
struct KeyAssignmentRecord {
    uint16_t keyIndex = 0;
    uint8_t assignment[3] = {};   // bits 16-23, 8-15, 0-7 of "Assignment"
    uint8_t reserved1 = 0;
    uint16_t defaultKeyIndex = 0;
    uint8_t defaultAssignment[3] = {};  // the same of "DefaultAssignment"
    uint8_t reserved2 = 0;
};
static_assert(sizeof(KeyAssignmentRecord) == 12);

// Keyboard "SystemStages".
struct KeyboardSystemRecord {
    uint16_t repeat = 0;       // "Repeat"
    uint16_t repeatDelay = 0;  // "RepeatDelay"
    uint16_t key6Flag = 0;     // "Key6Flag"
    uint16_t pollingRate = 0;  // "PollingRate"
    uint16_t wFlag = 0;        // "WFlag"
    uint16_t winFlag = 0;      // "WinFlag"
};
static_assert(sizeof(KeyboardSystemRecord) == 12);

// One key colour of a custom lighting group ("CustomLightMode").
struct CustomColour {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t alpha = 0;
};
static_assert(sizeof(CustomColour) == 4);

// One DPI stage, in the device's own 9-byte form.
struct __attribute__((packed)) DpiStage {
    uint8_t enabled = 0;      // "StageActive" of the stage
    uint8_t separateXY = 0;   // "StageXY"
    uint16_t dpiX = 0;        // "StageDPIX"
    uint16_t dpiY = 0;        // "StageDPIY"
    uint8_t red = 0;          // "StageColorR"
    uint8_t green = 0;        // "StageColorG"
    uint8_t blue = 0;         // "StageColorB"
};
static_assert(sizeof(DpiStage) == 9);

// Mouse "SystemStages" (first five slots) and "ReportStages" (the rest).
struct MouseSystemRecord {
    uint16_t doubleClickTime = 0;    // "DoubleClickTime"
    uint16_t mouseSpeed = 0;         // "MouseSpeed"
    uint16_t pointerPrecision = 0;   // "PointerPrecision"
    uint16_t scrollPage = 0;         // "ScorllPage"
    uint16_t wheelScrollLines = 0;   // "WheelScorlllinse"
    uint16_t reportRateStage = 0;    // "StageActive" of "ReportStages"
    uint16_t silentAltitude = 0;     // "SilentAltitude"
    uint16_t linearCalibration = 0;  // "Linear_Calibration"
    uint16_t ripple = 0;             // "Ripple"
    uint16_t reserved1 = 0;
    uint16_t bleSleep1 = 0;          // "ble_sleep1"
    uint16_t bleSleep2 = 0;          // "ble_sleep2"
    uint16_t deviceSleep1 = 0;       // "device_sleep1"
    uint16_t deviceSleep2 = 0;       // "device_sleep2"
    uint16_t keyDebounceTime = 0;    // "key_debounce_time"
    uint16_t reserved2 = 0;
};
static_assert(sizeof(MouseSystemRecord) == 32);

// Headset "SystemSetStages".
struct HeadsetSystemRecord {
    int32_t magicEnable = 0;         // "MagicEnable"
    int32_t magicType = 0;           // "MagicType"
    int32_t eqType = 0;              // "EqType"
    int32_t customEqSelectIndex = 0; // "CustomEqSeletIndex"
    int32_t micInSelect = 0;         // "MicInSelect"
    int32_t micInValue = 0;          // "MicInValue"
    int32_t micMonitorSelect = 0;    // "MicMoniterSelect"
    int32_t micMonitorValue = 0;     // "MicMoniterValue"
};
static_assert(sizeof(HeadsetSystemRecord) == 32);

}  // namespace p905
