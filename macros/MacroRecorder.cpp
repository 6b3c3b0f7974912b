/*
 * Keeps the recording state and routes each hook message to one of eight decoders, chosen by
 * position and device, so each handler has its own repeat memory. Add inserts a row and places the
 * delays through IMacroActionRows. Replace only changes the selected row's input. Handlers do
 * nothing until Start and after Stop.
 */
#include "macros/MacroRecorder.h"

#include <algorithm>

#include "macros/MacroDocument.h"
#include "platform/Clock.h"

namespace p905 {

// An empty tick source falls back to the system tick count.
MacroRecorder::MacroRecorder(TickSource ticks) : ticks_(ticks ? std::move(ticks) : TickSource(&Clock::TickCount)) {}

void MacroRecorder::Start(int recordMode, uint16_t constantDelay) {
    recordMode_ = recordMode;
    constantDelay_ = constantDelay;
    lastTick_ = ticks_();
    for (MacroInputDecoder& decoder : decoders_) decoder.Forget();
    recording_ = true;
}

void MacroRecorder::Stop() { recording_ = false; }

MacroRecorder::Handler MacroRecorder::HandlerOf(Position position, bool keyboard) {
    // Key handlers are 0 to 3 and mouse handlers 4 to 7, with Append, Before and After at offsets
    // 0, 1 and 2. Replace handlers are indexed directly.
    const int offset = keyboard ? kKeyAppend : kMouseAppend;
    switch (position) {
        case Position::Append: return static_cast<Handler>(offset);
        case Position::Before: return static_cast<Handler>(offset + 1);
        case Position::After: return static_cast<Handler>(offset + 2);
    }
    // Reached only for a Position value outside the enum.
    return static_cast<Handler>(offset);
}

bool MacroRecorder::OnKeyboard(Position position, WParam wParam, LParam lParam, IMacroActionRows& rows) {
    if (!recording_) return false;
    const auto input = decoders_[HandlerOf(position, true)].DecodeKey(wParam, lParam);
    return input && Add(position, *input, rows);
}

bool MacroRecorder::OnMouse(Position position, WParam wParam, LParam lParam,
                            const std::optional<ScreenRect>& stopButton, IMacroActionRows& rows) {
    if (!recording_) return false;
    const auto input = decoders_[HandlerOf(position, false)].DecodeMouse(wParam, lParam, stopButton);
    return input && Add(position, *input, rows);
}

bool MacroRecorder::ReplaceWithKeyboard(WParam wParam, LParam lParam, IMacroActionRows& rows) {
    // Replacing needs a selected row, and the event is not decoded without one.
    if (!recording_ || rows.SelectedRow() < 0) return false;
    return Replace(decoders_[kKeyReplace].DecodeKey(wParam, lParam), rows);
}

bool MacroRecorder::ReplaceWithMouse(WParam wParam, LParam lParam, const std::optional<ScreenRect>& stopButton,
                                     IMacroActionRows& rows) {
    if (!recording_ || rows.SelectedRow() < 0) return false;
    return Replace(decoders_[kMouseReplace].DecodeMouse(wParam, lParam, stopButton), rows);
}

bool MacroRecorder::Replace(const std::optional<RecordedInput>& input, IMacroActionRows& rows) {
    if (!input) return false;
    rows.ReplaceRowInput(rows.SelectedRow(), input->type, input->button);
    return true;
}

uint16_t MacroRecorder::MeasuredDelay() {
    if (recordMode_ == kConstantDelay) return constantDelay_;
    if (recordMode_ != kRecordTime) return 0;
    const uint32_t now = ticks_();
    // Unsigned subtraction survives the wrap. Example: last 0xFFFFFFF0 and now 0x10 give 32.
    const uint32_t elapsed = now - lastTick_;  // the tick count wraps
    lastTick_ = now;
    // Longer pauses are cut to kMaxDelay.
    return static_cast<uint16_t>(std::min<uint32_t>(elapsed, MacroDocument::kMaxDelay));
}

bool MacroRecorder::Add(Position position, const RecordedInput& input, IMacroActionRows& rows) {
    // At the limit the event is not inserted and no time is measured, yet a blank row is added and
    // the rows count as changed.
    if (rows.RowCount() >= kMaxRows) {
        rows.AppendBlankRow();
        return true;
    }
    const int selected = rows.SelectedRow();
    // Before and After need a selected row to place the event.
    if (position != Position::Append && selected < 0) return false;
    int at = rows.RowCount();
    if (position == Position::Before) at = selected;
    if (position == Position::After) at = selected + 1;

    // Measured before the first-row check, so lastTick_ moves on with every inserted event in
    // record-time mode.
    const uint16_t measured = MeasuredDelay();
    // Nothing comes before the first row of the list (or of a "before"
    // insertion at the top), so there is no earlier row to time.
    const bool first = position == Position::Before ? selected == 0 : rows.RowCount() == 0;
    // In constant mode the new row carries the constant delay itself. In record-time mode it
    // starts at 0, and its time later goes on it from the next event.
    const uint16_t own = !first && recordMode_ == kConstantDelay ? constantDelay_ : 0;
    const MacroEvent event =
            MacroDocument::MakeEvent(static_cast<MacroEventType>(input.type), input.down, input.button, own);
    rows.InsertEventRow(at, event);
    // The time since the previous event goes on the row just before the new one. Example:
    // appending to 2 rows inserts at 2 and sets row 1's delay. Before any earlier recording, the
    // previous row keeps its delay.
    if (!first && hasRecorded_) rows.SetRowDelay(at - 1, measured);
    hasRecorded_ = true;

    // "Before" keeps the row it inserts before selected, so the next event
    // lands after this one; the others select the new row.
    rows.SelectRow(position == Position::Before ? at + 1 : at);
    return true;
}

}  // namespace p905
