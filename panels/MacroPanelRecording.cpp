/*
 * Runs the macro panel while a recording is made. Bind caches the panel's controls by name,
 * SetRecordMode starts the recorder and locks the panel, and EndRecording stops it and unlocks the
 * panel. TakeHookMessage turns each of the hook's recording messages into a recorder call that
 * edits the panel's rows. Bind must come first: until it runs every control pointer is null, so
 * the lock and the notice are skipped, although the recorder still starts and stops.
 */
#include "panels/MacroPanelRecording.h"

#include "macros/CDeviceHook.h"
#include "ui/core/CContainerUI.h"
#include "ui/core/CControlUI.h"
#include "ui/core/CPaintManagerUI.h"
#include "ui/window/CWindowWnd.h"

namespace p905 {
namespace {

// Mouse input off or on for a control and, when it is a container, its children.
void TakeMouse(CControlUI* control, bool take) {
    if (control == nullptr) return;
    control->SetMouseEnabled(take);
    // For containers the children are switched as well, so a click inside the list or the name tab
    // cannot reach a row.
    if (auto* container = dynamic_cast<CContainerUI*>(control); container != nullptr) {
        container->SetMouseChildEnabled(take);
    }
}

void Enable(CControlUI* control, bool enabled) {
    if (control != nullptr) control->SetEnabled(enabled);
}

void Show(CControlUI* control, bool visible) {
    if (control != nullptr) control->SetVisible(visible);
}

}  // namespace

void MacroPanelRecording::Bind(const Finder& find) {
    nameTab_ = find("macro_name_tab");
    actionList_ = find("macro_action_list");
    actionEdit_ = find("macro_tab_macroaction_edit");
    delayEdit_ = find("macro_tab_macrodelay_edit");
    startButton_ = find("macro_btn_starredio");
    stopButton_ = find("macro_btn_stopredio");
    notice_ = find("macro_record_notice");
    // The notice gets its language key here and stays hidden until a recording starts without a
    // system-wide hook.
    if (notice_ != nullptr) {
        notice_->SetText(std::string(kWindowOnlyText));
        notice_->SetVisible(false);
    }
}

void MacroPanelRecording::SetRecordMode(int recordMode, uint16_t constantDelay, bool systemWide) {
    // The recorder starts before the lock is applied.
    recorder_.Start(recordMode, constantDelay);
    Show(notice_, !systemWide);
    LockForRecording(true);
}

void MacroPanelRecording::EndRecording() {
    recorder_.Stop();
    Show(notice_, false);
    LockForRecording(false);
}

// Locking makes the name tab and the list ignore the mouse, disables both edits, hides start and
// shows stop; unlocking reverses each step.
void MacroPanelRecording::LockForRecording(bool locked) {
    TakeMouse(nameTab_, !locked);
    TakeMouse(actionList_, !locked);
    Enable(actionEdit_, !locked);
    Enable(delayEdit_, !locked);
    Show(startButton_, !locked);
    Show(stopButton_, locked);
}

// Adds the window's top-left corner to the button's position within the window. For example, a
// window at (100,200) and a button at 10,20,60,40 give 110,220,160,240. The result is null without
// a manager or window.
std::optional<ScreenRect> MacroPanelRecording::StopButtonOnScreen() const {
    if (stopButton_ == nullptr || stopButton_->GetManager() == nullptr) return std::nullopt;
    const CWindowWnd* window = CWindowWnd::FromHandle(stopButton_->GetManager()->GetPaintWindow());
    if (window == nullptr) return std::nullopt;
    const CDuiRect frame = window->GetWindowRect();
    const CDuiRect& button = stopButton_->GetPos();
    return ScreenRect{frame.left + button.left, frame.top + button.top, frame.left + button.right,
                      frame.top + button.bottom};
}

bool MacroPanelRecording::TakeHookMessage(uint32_t msg, WParam wParam, LParam lParam, IMacroActionRows& rows) {
    using P = MacroRecorder::Position;
    // Maps the three insert modes to recorder positions. Replace is handled apart because it calls
    // other recorder methods.
    const struct {
        int mode;
        P position;
    } inserting[] = {{CDeviceHook::kModeAppend, P::Append},
                     {CDeviceHook::kModeBefore, P::Before},
                     {CDeviceHook::kModeAfter, P::After}};
    // For each mode the keyboard message is checked before the mouse message; the first match
    // handles the message and ends the search.
    for (const auto& handler : inserting) {
        if (msg == CDeviceHook::KeyboardMessage(handler.mode)) {
            recorder_.OnKeyboard(handler.position, wParam, lParam, rows);
            return true;
        }
        if (msg == CDeviceHook::MouseMessage(handler.mode)) {
            // The stop button's rect is computed again for every mouse message and passed to the
            // recorder.
            recorder_.OnMouse(handler.position, wParam, lParam, StopButtonOnScreen(), rows);
            return true;
        }
    }
    if (msg == CDeviceHook::KeyboardMessage(CDeviceHook::kModeReplace)) {
        recorder_.ReplaceWithKeyboard(wParam, lParam, rows);
        return true;
    }
    if (msg == CDeviceHook::MouseMessage(CDeviceHook::kModeReplace)) {
        recorder_.ReplaceWithMouse(wParam, lParam, StopButtonOnScreen(), rows);
        return true;
    }
    return false;
}

}  // namespace p905
