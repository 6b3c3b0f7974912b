// Recording into a macro's action list: the record mode's delay rule, where
// each captured event goes (appended, before or after the selected row, or
// replacing the selected row's key), and the eight handlers of the hook
// messages, each with its own decoder.
//
// Delays in "record the time" mode: each row's delay is the time until the
// next captured event, so the newest row keeps 0; the first event of a
// recording measures from the start and puts that time on the row before the
// insertion point, once this recorder has recorded before.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "macros/IMacroActionRows.h"
#include "macros/MacroInputDecoder.h"

namespace p905 {

class MacroRecorder {
public:
    // Record modes.
    static constexpr int kRecordTime = 1;
    static constexpr int kConstantDelay = 2;
    static constexpr int kNoDelay = 3;
    // A list with this many rows grows only by blank rows.
    static constexpr int kMaxRows = 60;

    enum class Position { Append, Before, After };
    using TickSource = std::function<uint32_t()>;

    // Ticks default to the system's millisecond tick count.
    explicit MacroRecorder(TickSource ticks = {});

    // Starts measuring from now. Every handler's memory is cleared, so a key
    // released after an earlier recording ended is not taken for a repeat.
    void Start(int recordMode, uint16_t constantDelay);
    void Stop();
    bool IsRecording() const { return recording_; }
    int RecordMode() const { return recordMode_; }
    bool HasRecorded() const { return hasRecorded_; }

    // The handlers; true when the event changed the rows. Events while no
    // recording runs are ignored.
    bool OnKeyboard(Position position, WParam wParam, LParam lParam, IMacroActionRows& rows);
    bool OnMouse(Position position, WParam wParam, LParam lParam, const std::optional<ScreenRect>& stopButton,
                 IMacroActionRows& rows);
    bool ReplaceWithKeyboard(WParam wParam, LParam lParam, IMacroActionRows& rows);
    bool ReplaceWithMouse(WParam wParam, LParam lParam, const std::optional<ScreenRect>& stopButton,
                          IMacroActionRows& rows);

private:
    enum Handler { kKeyAppend, kKeyBefore, kKeyAfter, kKeyReplace, kMouseAppend, kMouseBefore, kMouseAfter,
                   kMouseReplace, kHandlerCount };
    static Handler HandlerOf(Position position, bool keyboard);
    bool Add(Position position, const RecordedInput& input, IMacroActionRows& rows);
    bool Replace(const std::optional<RecordedInput>& input, IMacroActionRows& rows);
    uint16_t MeasuredDelay();

    TickSource ticks_;
    std::array<MacroInputDecoder, kHandlerCount> decoders_;
    bool recording_ = false;
    int recordMode_ = kRecordTime;
    uint16_t constantDelay_ = 50;
    uint32_t lastTick_ = 0;
    bool hasRecorded_ = false;
};

}  // namespace p905
