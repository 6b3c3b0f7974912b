// The macro editor panel as the main window drives a recording: the panel
// control answers GetInterface(kInterfaceName) with a pointer to this.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/WindowMessages.h"

namespace p905 {

class IMacroRecordingPanel {
public:
    static constexpr std::string_view kInterfaceName = "MacroRecordingPanel";

    virtual ~IMacroRecordingPanel() = default;
    // "macro_check_time": a recording started with the start button keeps the constant delay.
    virtual bool IsConstantDelaySelected() const = 0;
    // Starts a recording with record mode 1, 2 or 3 (2 takes the constant
    // delay field first) and locks the panel; without a system-wide hook the
    // panel says that only this window is seen.
    virtual void SetRecordMode(int recordMode, bool systemWide) = 0;
    // Ends the recording and unlocks the panel.
    virtual void EndRecording() = 0;
    virtual bool IsRecording() const = 0;
    // Writes the selected macro's action file: 0, or -1 for a macro without a Guid.
    virtual int StoreSelectedMacro() = 0;
    // One of the eight recording messages of the input hook; false for others.
    virtual bool TakeHookMessage(uint32_t msg, WParam wParam, LParam lParam) = 0;
};

}  // namespace p905
