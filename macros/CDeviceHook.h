// The input hook holder of the main window. InstallInputHooks starts the
// backend: the keyboard hook (keys held back from every other program while
// it runs, when the backend can) and the mouse hook (buttons observed). Each
// event is carried to the thread that installed the hook and sent from there,
// synchronously, to the target window with the registered message of the
// hook mode; the message's wParam and lParam are those of HookRecords.h.
// Events that were under way when the hooks were removed are dropped.
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>

#include "platform/InputBackend.h"
#include "platform/WindowMessages.h"

namespace p905 {

class CDeviceHook : public IMessageTarget, private IInputSink {
public:
    // Hook modes: each selects the message the events are reported with.
    static constexpr int kModeSingleKey = 1;  // capture one key for a key assignment
    static constexpr int kModeHitKey = 2;
    static constexpr int kModeAppend = 4;     // record: append rows
    static constexpr int kModeBefore = 8;     // record: insert before the selected row
    static constexpr int kModeAfter = 16;     // record: insert after the selected row
    static constexpr int kModeReplace = 32;   // replace the key of the selected row

    // Created on the thread that runs the target window's messages; the
    // backend must outlive the holder.
    explicit CDeviceHook(IInputBackend& backend);
    virtual ~CDeviceHook();  // removes the hooks
    CDeviceHook(const CDeviceHook&) = delete;
    CDeviceHook& operator=(const CDeviceHook&) = delete;

    // Removes a running hook, then starts the keyboard hook (and with it the
    // mouse hook when `library`). 0 when the keyboard was asked for and could
    // not be had: then no hook runs.
    int InstallInputHooks(int mode, WindowHandle window, bool keyboard, bool library);
    // 1 when a keyboard hook was removed, 0 when there was none.
    int RemoveInputHooks();

    bool IsInstalled() const { return installed_; }
    int Mode() const { return mode_; }
    WindowHandle Target() const { return target_; }
    // False when only the program's own window is seen (no X server).
    bool SystemWide() const { return backend_.SystemWide(); }

    // The registered message of a mode's key events (0: the mode reports none).
    static uint32_t KeyboardMessage(int mode);
    // The registered message of a mode's mouse-button events (0: none).
    static uint32_t MouseMessage(int mode);
    static std::string_view KeyboardMessageText(int mode);
    static std::string_view MouseMessageText(int mode);

    LResult HandleMessage(uint32_t msg, WParam wParam, LParam lParam) override;

private:
    void OnInput(const InputEvent& event) override;
    void KeyboardProcedure(const InputEvent& event);
    void MouseProcedure(const InputEvent& event);

    IInputBackend& backend_;
    WindowHandle own_ = 0;         // carries events to this thread
    WindowHandle target_ = 0;
    int mode_ = 0;
    bool installed_ = false;
    bool keyboard_ = false;
    bool library_ = false;
    // Bumped by every install and removal: an event carries the number it
    // was seen under and is dropped when that has passed.
    std::atomic<uint32_t> generation_{0};
};

}  // namespace p905
