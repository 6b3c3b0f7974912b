// The recording path of the program with a scripted backend in front: the
// test plays key strokes and clicks into the backend, the input hook carries
// them to this thread and sends its messages to a window that hands them to
// the recorder's handlers, as the macro panel does, over a list of rows.
#pragma once

#include <optional>
#include <vector>

#include "macros/CDeviceHook.h"
#include "macros/IMacroActionRows.h"
#include "macros/MacroDocument.h"
#include "macros/MacroRecorder.h"
#include "platform/ScriptedInputBackend.h"
#include "platform/WindowMessages.h"

namespace p905::test {

// The action list as a vector: an event without text is a blank row.
class VectorRows : public IMacroActionRows {
public:
    std::vector<MacroEvent> rows;
    int selected = -1;

    int RowCount() const override { return static_cast<int>(rows.size()); }
    int SelectedRow() const override { return selected; }
    void AppendBlankRow() override { rows.push_back(MacroEvent{}); }
    void InsertEventRow(int position, const MacroEvent& event) override {
        rows.insert(rows.begin() + position, event);
    }
    void SetRowDelay(int row, uint16_t delay) override {
        MacroEvent& event = rows.at(static_cast<size_t>(row));
        event = MacroDocument::MakeEvent(static_cast<MacroEventType>(event.type), event.down, event.button, delay);
    }
    void ReplaceRowInput(int row, int32_t type, int32_t button) override {
        MacroEvent& event = rows.at(static_cast<size_t>(row));
        event = MacroDocument::MakeEvent(static_cast<MacroEventType>(type), event.down, button, event.delay);
    }
    void SelectRow(int row) override { selected = row; }

    // Filled rows made from (type, down, button, delay).
    void Fill(int count) {
        for (int i = 0; i < count; ++i) rows.push_back(MacroDocument::MakeEvent(MacroEventType::Key, true, 0x04, 7));
    }
};

class RecordingRig : public IMessageTarget {
public:
    ScriptedInputBackend backend;
    CDeviceHook hook{backend};
    VectorRows rows;
    uint32_t now = 0;  // the recorder's tick count
    MacroRecorder recorder{[this] { return now; }};
    std::optional<ScreenRect> stopButton;
    WindowHandle window = CreateWindowHandle(this);

    ~RecordingRig() override { DestroyWindowHandle(window); }

    // The panel's start: recorder first, then the hooks.
    int Start(int hookMode, int recordMode, uint16_t constantDelay = 50) {
        recorder.Start(recordMode, constantDelay);
        return hook.InstallInputHooks(hookMode, window, true, true);
    }
    void Stop() {
        recorder.Stop();
        hook.RemoveInputHooks();
    }
    // Plays the event and lets the hook deliver it.
    void Play(const InputEvent& event) {
        backend.Play(event);
        PumpPendingMessages();
    }
    void Key(uint16_t scanCode, bool extended, bool press) { Play(InputEvent::Key(scanCode, extended, press)); }
    void Tap(uint16_t scanCode, bool extended = false) {
        Key(scanCode, extended, true);
        Key(scanCode, extended, false);
    }
    void Click(InputButton button, int32_t x = 500, int32_t y = 500) {
        Play(InputEvent::Button(button, true, x, y));
        Play(InputEvent::Button(button, false, x, y));
    }

    LResult HandleMessage(uint32_t msg, WParam wParam, LParam lParam) override {
        using P = MacroRecorder::Position;
        const struct {
            int mode;
            P position;
        } handlers[] = {{CDeviceHook::kModeAppend, P::Append},
                        {CDeviceHook::kModeBefore, P::Before},
                        {CDeviceHook::kModeAfter, P::After}};
        for (const auto& handler : handlers) {
            if (msg == CDeviceHook::KeyboardMessage(handler.mode)) {
                recorder.OnKeyboard(handler.position, wParam, lParam, rows);
            } else if (msg == CDeviceHook::MouseMessage(handler.mode)) {
                recorder.OnMouse(handler.position, wParam, lParam, stopButton, rows);
            }
        }
        if (msg == CDeviceHook::KeyboardMessage(CDeviceHook::kModeReplace)) {
            recorder.ReplaceWithKeyboard(wParam, lParam, rows);
        } else if (msg == CDeviceHook::MouseMessage(CDeviceHook::kModeReplace)) {
            recorder.ReplaceWithMouse(wParam, lParam, stopButton, rows);
        }
        return 0;
    }
};

}  // namespace p905::test
