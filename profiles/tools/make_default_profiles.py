#!/usr/bin/env python3
"""Writes the default profile of every model into DefaultData/.

Run from the repository root: python3 profiles/tools/make_default_profiles.py
The files are JSON with three-space indentation, members in name order and
CR LF line ends, like every JSON file the program writes.
"""
import json
import os

OUT = "DefaultData"


def light_info(select=0, light=4, speed=2, multi=1, rgb=(255, 0, 0)):
    return {"SelectItem": select, "Light": light, "Speed": speed, "MultiColor": multi,
            "Red": rgb[0], "Green": rgb[1], "Blue": rgb[2], "Fx": 0,
            "ZZCCLedMode": 0, "CustomGroup": 0, "OldLedmode": 0}


def light_list(count, rgb=(255, 255, 255)):
    return [{"LEDREGMode": 0, "LEDBrightness": 4, "LEDSpeed": 2, "LEDDirection": 0,
             "LEDMultiColor": 1, "red": rgb[0], "green": rgb[1], "blue": rgb[2]}
            for _ in range(count)]


def code(kind, p1, p2):
    return (kind << 16) | (p1 << 8) | p2


def key_list(codes):
    return [{"Assignment": c, "DefaultAssignment": c} for c in codes]


# The mouse's standard buttons: left, right, middle, forward, back, DPI up,
# DPI down, DPI cycle, a keyboard shortcut, a swing and a fire function.
MOUSE_BUTTONS = [
    code(0x10, 0x01, 0x00), code(0x10, 0x02, 0x00), code(0x10, 0x04, 0x00),
    code(0x10, 0x10, 0x00), code(0x10, 0x08, 0x00), code(0x13, 0x01, 0x00),
    code(0x13, 0x02, 0x00), code(0x13, 0x03, 0x00), code(0xA0, 0x1B, 0x00),
    code(0x16, 0x90, 0x01), code(0x14, 0x78, 0x02),
]


def keyboard_codes():
    """The default code of key positions 0-125."""
    rows = {}
    usage = {0: 41, 13: 70, 14: 71, 15: 72, 21: 53, 32: 45, 33: 46, 34: 42, 35: 73,
             36: 74, 37: 75, 38: 83, 39: 84, 40: 85, 41: 86, 42: 43, 43: 20, 44: 26,
             45: 8, 46: 21, 47: 23, 48: 28, 49: 24, 50: 12, 51: 18, 52: 19, 53: 47,
             54: 48, 55: 49, 56: 76, 57: 77, 58: 78, 59: 95, 60: 96, 61: 97, 62: 50,
             63: 57, 64: 4, 65: 22, 66: 7, 67: 9, 68: 10, 69: 11, 70: 13, 71: 14,
             72: 15, 73: 51, 74: 52, 75: 40, 76: 92, 77: 93, 78: 94, 79: 138,
             80: 139, 81: 144, 82: 145, 83: 136, 85: 29, 86: 27, 87: 6, 88: 25,
             89: 5, 90: 17, 91: 16, 92: 54, 93: 55, 94: 56, 96: 82, 97: 89, 98: 90,
             99: 91, 100: 135, 101: 137, 102: 100, 103: 133, 108: 44, 111: 101,
             113: 80, 114: 81, 115: 79, 116: 98, 117: 99, 118: 88, 119: 87}
    for i in range(1, 13):
        usage[i] = 57 + i          # F1-F12
    for i in range(22, 32):
        usage[i] = 30 + (i - 22)   # 1-0
    for pos, u in usage.items():
        rows[pos] = code(0x20, 0, u)
    modifiers = {84: 0x02, 95: 0x20, 105: 0x01, 106: 0x08, 107: 0x04, 109: 0x40,
                 112: 0x10, 125: 0x80}
    for pos, m in modifiers.items():
        rows[pos] = code(0x20, m, 0)
    rows[16] = code(0xA0, 27, 0)
    rows[17] = code(0xA0, 36, 0)
    for pos in (18, 19, 20, 104):
        rows[pos] = code(0x20, 0, 0)
    rows[110] = code(0xA0, 1, 0)
    for n, pos in enumerate(range(120, 125), start=1):
        rows[pos] = code(0xD0, 0xA2, n)
    assert sorted(rows) == list(range(126)), sorted(set(range(126)) - set(rows))
    return [rows[i] for i in range(126)]


def colour(rgb, alpha=255):
    return {"Red": rgb[0], "Green": rgb[1], "Blue": rgb[2], "Alpha": alpha}


# Resolutions 400, 800, 1600, 2400, 3200, 6400 and 8000 as step indices of the
# 0x3104 sensor, each with its own colour.
DPI_STAGES = [
    (1, (255, 0, 0)), (10, (0, 255, 0)), (26, (0, 0, 255)), (42, (255, 255, 0)),
    (56, (0, 255, 255)), (88, (255, 0, 255)), (104, (255, 255, 255)),
]

EQ_PRESETS = [
    [0, 0, 0, 0, 0, 0, 0, 0, 0, 0],  # row 0: no preset selects it
    [7, 11, 2, -3, -1, 4, 9, 12, 9, 5],
    [7, 11, 6, -3, -11, -1, 6, 13, 6, 13],
    [10, 4, 0, -3, -4, -3, -2, -1, 0, 0],
    [2, 1, -2, -3, -5, -7, 0, 4, 9, 8],
    [0, 0, 0, 0, 0, 0, 0, 0, 0, 0],
    [7, 14, -13, -6, -1, 8, 13, 7, 2, 6],
    [14, 10, 4, 0, -4, -3, -1, 1, 2, 3],
    [2, 1, -2, -3, -5, -1, 7, 11, 15, 13],
    [8, 2, -4, -8, 1, 3, 8, 11, 14, 16],
    [-3, 4, 10, 0, -11, 3, 9, 13, 6, 0],
    [18, 14, 8, 2, -3, -6, -1, 2, 5, 6],
    [2, 1, -2, -4, -8, 4, 12, 16, 18, 15],
]


def mouse():
    return {
        "LightInfo": light_info(),
        "LightList": light_list(15),
        "KeyList": key_list(MOUSE_BUTTONS),
        "SystemStages": {"DoubleClickTime": 500, "MouseSpeed": 10, "PointerPrecision": 1,
                         "ScorllPage": 0, "WheelScorlllinse": 3},
        "ReportStages": {"StageActive": 3, "SilentAltitude": 0, "Linear_Calibration": 0,
                         "Ripple": 0, "ble_sleep1": 1, "ble_sleep2": 10, "device_sleep1": 1,
                         "device_sleep2": 10, "key_debounce_time": 4},
        "DPIStages": {"StageActive": 1, "StageDPIs": [
            {"StageActive": 1, "StageXY": 0, "StageDPIX": idx, "StageDPIY": idx,
             "StageColorR": rgb[0], "StageColorG": rgb[1], "StageColorB": rgb[2]}
            for idx, rgb in DPI_STAGES]},
    }


def keyboard():
    groups = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255), (255, 128, 0)]
    return {
        "LightInfo": light_info(),
        "AudioLightInfo": {"AudioMode": 0, "BkColorR": 0, "BkColorG": 0, "BkColorB": 0,
                           "FgColorR": 255, "FgColorG": 0, "FgColorB": 0,
                           "7ColorFlags": 1, "ColorTypeFlags": 1},
        "LightList": light_list(126),
        "KeyList": key_list(keyboard_codes()),
        "SystemStages": {"Repeat": 31, "RepeatDelay": 1, "Key6Flag": 0, "PollingRate": 0,
                         "WFlag": 0, "WinFlag": 0},
        "CustomLightMode": {"CustomLightModeGroupIndex": 0, "LightColorInfo": [
            [colour(rgb) for _ in range(126)] for rgb in groups]},
    }


def mouse_pad():
    return {"LightInfo": light_info(), "LightList": light_list(15)}


def headset():
    return {
        "LightInfo": light_info(),
        "LightList": light_list(13),
        "SystemSetStages": {"MagicEnable": 0, "MagicType": 0, "EqType": 5,
                            "CustomEqSeletIndex": 0, "MicInSelect": 1, "MicInValue": 80,
                            "MicMoniterSelect": 0, "MicMoniterValue": 50},
        "EQHzValueInfo": [[{"value": v} for v in row] for row in EQ_PRESETS],
        "CustomEQNameInfo": [],
        "CustomEQHzValueInfo": [],
    }


def write(name, entry):
    document = {"profilename": "Default", "profileUUID": "Default", "Device": [entry]}
    text = json.dumps(document, indent=3, sort_keys=True, ensure_ascii=False,
                      separators=(",", " : "))
    with open(os.path.join(OUT, name + ".Json"), "w", encoding="utf-8", newline="\r\n") as f:
        f.write(text + "\n")


if __name__ == "__main__":
    write("mouse", mouse())
    write("keyboard", keyboard())
    write("MousePad", mouse_pad())
    write("HD", headset())
