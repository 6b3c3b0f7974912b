/*
 * Turns raw input from a backend into the registered window messages of a hook mode. On the
 * backend's thread, OnInput posts each event, tagged with the current generation number, to the
 * holder's own window. HandleMessage then runs on that window's thread and hands the event to the
 * keyboard or mouse procedure, which builds a hook record and sends it synchronously to the target
 * window. InstallInputHooks always removes the running hook first, and every removal bumps the
 * generation so that events posted earlier are dropped.
 */
#include "macros/CDeviceHook.h"

#include <memory>

#include "macros/HookRecords.h"
#include "platform/Clock.h"

namespace p905 {
namespace {

// The backend's events, posted to the holder's own window.
constexpr uint32_t kInputMessage = WM_USER + 1;

struct ModeMessages {
    int mode;
    std::string_view keyboard;
    std::string_view mouse;
};

// A mode found in no entry, or an entry's empty name, yields message 0, and the procedures then
// drop that kind of event; only Append, Before, After and Replace name a mouse message.
constexpr ModeMessages kModeMessages[] = {
    {CDeviceHook::kModeSingleKey, "WM_HOOK_KEY_SINGLEKEY_MSG", {}},
    {CDeviceHook::kModeHitKey, "WM_HOOK_KEY_HITKEY_MSG", {}},
    {CDeviceHook::kModeAppend, "WM_HOOK_KEY_KBMACRO_MSG", "WM_HOOK_KEY_MSMACRO_MSG"},
    {CDeviceHook::kModeBefore, "WM_HOOK_KEY_KBMACROPREVIOUS_MSG", "WM_HOOK_KEY_MSMACROPREVIOUS_MSG"},
    {CDeviceHook::kModeAfter, "WM_HOOK_KEY_KBMACROLATER_MSG", "WM_HOOK_KEY_MSMACROLATER_MSG"},
    {CDeviceHook::kModeReplace, "WM_HOOK_KEY_KBMACROSINGLE_MSG", "WM_HOOK_KEY_MSMACROSINGLE_MSG"},
    {256, "WM_HOOK_MOU_SINGLEKEY_MSG", {}},
    {512, "WM_HOOK_MOU_HITKEY_MSG", {}},
    {1024, "WM_HOOK_MOU_KBMACRO_MSG", {}},
};

const ModeMessages* FindMode(int mode) {
    for (const ModeMessages& entry : kModeMessages) {
        if (entry.mode == mode) return &entry;
    }
    return nullptr;
}

// Empty text is not registered, so a mode without a name gets 0 rather than a message for the
// empty string.
uint32_t Registered(std::string_view text) { return text.empty() ? 0 : RegisterWindowMessage(text); }

// The virtual key of the lock keys; the others are not needed by any handler.
uint32_t LockKeyOf(uint16_t scanCode, bool extended) {
    if (scanCode == 0x3A && !extended) return hook::kVkCapital;
    if (scanCode == 0x45 && extended) return hook::kVkNumLock;
    if (scanCode == 0x46 && !extended) return hook::kVkScroll;
    return 0;
}

uint32_t ButtonMessageOf(InputButton button, bool press) {
    switch (button) {
        case InputButton::Left: return press ? hook::kLeftDown : hook::kLeftUp;
        case InputButton::Right: return press ? hook::kRightDown : hook::kRightUp;
        case InputButton::Middle: return press ? hook::kMiddleDown : hook::kMiddleUp;
        case InputButton::Back:
        // Back and Forward share the X messages; MouseProcedure tells them apart by the button
        // number in mouseData.
        case InputButton::Forward: return press ? hook::kXDown : hook::kXUp;
    }
    return 0;
}

struct PostedInput {
    uint32_t generation;
    InputEvent event;
};

}  // namespace

CDeviceHook::CDeviceHook(IInputBackend& backend) : backend_(backend), own_(CreateWindowHandle(this)) {}

// The hooks stop before the window that events are posted to is destroyed.
CDeviceHook::~CDeviceHook() {
    RemoveInputHooks();
    DestroyWindowHandle(own_);
}

std::string_view CDeviceHook::KeyboardMessageText(int mode) {
    const ModeMessages* entry = FindMode(mode);
    return entry != nullptr ? entry->keyboard : std::string_view{};
}

std::string_view CDeviceHook::MouseMessageText(int mode) {
    const ModeMessages* entry = FindMode(mode);
    return entry != nullptr ? entry->mouse : std::string_view{};
}

uint32_t CDeviceHook::KeyboardMessage(int mode) { return Registered(KeyboardMessageText(mode)); }

uint32_t CDeviceHook::MouseMessage(int mode) { return Registered(MouseMessageText(mode)); }

int CDeviceHook::InstallInputHooks(int mode, WindowHandle window, bool keyboard, bool library) {
    // A running hook goes first, whatever the new one asks for.
    RemoveInputHooks();
    // With neither hook asked for, success is reported although nothing runs.
    if (!keyboard && !library) return 1;
    // On failure the state stays as RemoveInputHooks left it: not installed.
    if (!backend_.Start(*this, keyboard, library)) return 0;
    installed_ = true;
    keyboard_ = keyboard;
    library_ = library;
    target_ = window;
    mode_ = mode;
    return 1;
}

int CDeviceHook::RemoveInputHooks() {
    // This is read before the flags are cleared; a mouse-only hook reports 0.
    const int removed = installed_ && keyboard_ ? 1 : 0;
    backend_.Stop();
    // Events posted before the stop carry the old number and are dropped.
    generation_.fetch_add(1);
    installed_ = false;
    keyboard_ = false;
    library_ = false;
    return removed;
}

void CDeviceHook::OnInput(const InputEvent& event) {
    // The backend's thread: the event travels to the installing thread, which
    // runs the hook procedure.
    auto posted = std::make_shared<PostedInput>(PostedInput{generation_.load(), event});
    // The raw pointer in lParam and the shared pointer moved into the call name the same record,
    // which HandleMessage reads back.
    const auto lParam = reinterpret_cast<LParam>(posted.get());
    PostMessageHolding(own_, kInputMessage, 0, lParam, std::move(posted));
}

LResult CDeviceHook::HandleMessage(uint32_t msg, WParam, LParam lParam) {
    if (msg != kInputMessage || lParam == 0) return 0;
    const auto& posted = *reinterpret_cast<const PostedInput*>(lParam);
    // For example, an event posted under generation 3 that arrives after a removal raised the
    // number to 4 is dropped, even if a new hook has been installed by then.
    if (!installed_ || posted.generation != generation_.load()) return 0;
    if (posted.event.kind == InputEvent::Kind::Key) {
        KeyboardProcedure(posted.event);
    } else {
        MouseProcedure(posted.event);
    }
    return 0;
}

void CDeviceHook::KeyboardProcedure(const InputEvent& event) {
    if (!keyboard_) return;
    const uint32_t message = KeyboardMessage(mode_);
    if (message == 0) return;
    KeyboardHookRecord record;
    // vkCode is set only for Caps Lock, Num Lock and Scroll Lock; other keys leave it 0.
    record.vkCode = LockKeyOf(event.scanCode, event.extended);
    record.scanCode = event.scanCode;
    record.flags = event.extended ? hook::kExtendedFlag : 0;
    record.time = Clock::TickCount();
    // The record lives on this stack frame; SendMessage returns only after the target has handled
    // it, so the pointer is valid only during that call.
    SendMessage(target_, message, event.press ? hook::kKeyDown : hook::kKeyUp, reinterpret_cast<LParam>(&record));
}

void CDeviceHook::MouseProcedure(const InputEvent& event) {
    if (!library_) return;
    const uint32_t message = MouseMessage(mode_);
    if (message == 0) return;
    MouseHookRecord record;
    record.x = event.x;
    record.y = event.y;
    // Other buttons leave mouseData 0.
    if (event.button == InputButton::Back) record.mouseData = uint32_t{hook::kXButtonBack} << 16;
    if (event.button == InputButton::Forward) record.mouseData = uint32_t{hook::kXButtonForward} << 16;
    SendMessage(target_, message, ButtonMessageOf(event.button, event.press), reinterpret_cast<LParam>(&record));
}

}  // namespace p905
