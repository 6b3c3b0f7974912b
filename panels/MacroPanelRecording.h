// The recording side of the macro editor panel: the record mode chosen at the
// start, the lock of the panel's controls while it runs, the one-line notice
// where only the program's own window is seen, and the eight hook-message
// handlers, which decode the event and add, insert or replace action rows
// through the panel's rows.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "macros/MacroRecorder.h"
#include "platform/WindowMessages.h"

namespace p905 {

class CControlUI;
class CContainerUI;

class MacroPanelRecording {
public:
    using Finder = std::function<CControlUI*(std::string_view name)>;
    // The notice's language key.
    static constexpr std::string_view kWindowOnlyText = "macro_record_window_only_text";

    explicit MacroPanelRecording(MacroRecorder::TickSource ticks = {}) : recorder_(std::move(ticks)) {}

    // Looks the panel's controls up once; missing ones are left alone.
    void Bind(const Finder& find);
    // Starts a recording with its delay rule and locks the panel. Without a
    // system-wide hook the notice says that only this window is seen.
    void SetRecordMode(int recordMode, uint16_t constantDelay, bool systemWide);
    void EndRecording();
    void LockForRecording(bool locked);
    bool IsRecording() const { return recorder_.IsRecording(); }
    const MacroRecorder& Recorder() const { return recorder_; }

    // Handles one of the eight recording messages (keyboard and mouse x
    // append, before, after, replace); false for any other message.
    bool TakeHookMessage(uint32_t msg, WParam wParam, LParam lParam, IMacroActionRows& rows);
    // Where the stop button is on the screen; none while it is not laid out.
    std::optional<ScreenRect> StopButtonOnScreen() const;

private:
    MacroRecorder recorder_;
    CControlUI* nameTab_ = nullptr;
    CControlUI* actionList_ = nullptr;
    CControlUI* actionEdit_ = nullptr;
    CControlUI* delayEdit_ = nullptr;
    CControlUI* startButton_ = nullptr;
    CControlUI* stopButton_ = nullptr;
    CControlUI* notice_ = nullptr;
};

}  // namespace p905
