// The input hook: the registered message of each mode, the key and mouse
// records it sends, what it asks of the backend, a refused keyboard, events
// from the backend's own thread, and the key table behind the X server's
// key codes.
#include "macros/CDeviceHook.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "macros/HookRecords.h"
#include "macros/MacroTables.h"
#include "platform/EvdevScanCodes.h"
#include "platform/ScriptedInputBackend.h"
#include "support/RunUntil.h"

namespace p905 {
namespace {

// One delivered message, with its record copied out of whichever type it carried; the other record
// stays zeroed.
struct Sent {
    uint32_t msg;
    WParam wParam;
    KeyboardHookRecord key;
    MouseHookRecord mouse;
};

// The target window: keeps a copy of each record, which lives only during the message.
class SpyWindow : public IMessageTarget {
public:
    std::vector<Sent> sent;
    WindowHandle handle = CreateWindowHandle(this);
    ~SpyWindow() override { DestroyWindowHandle(handle); }
    LResult HandleMessage(uint32_t msg, WParam wParam, LParam lParam) override {
        Sent copy{msg, wParam, {}, {}};
        // Only the keyboard messages of the single-key and append modes, the modes these tests
        // install with, are read as key records; any other message is read as a mouse record.
        if (msg == CDeviceHook::KeyboardMessage(CDeviceHook::kModeSingleKey) ||
            msg == CDeviceHook::KeyboardMessage(CDeviceHook::kModeAppend)) {
            copy.key = *reinterpret_cast<const KeyboardHookRecord*>(lParam);
        } else {
            copy.mouse = *reinterpret_cast<const MouseHookRecord*>(lParam);
        }
        sent.push_back(copy);
        return 0;
    }
};

TEST(DeviceHookTest, EachModeReportsWithItsRegisteredMessage) {
    struct Case {
        int mode;
        const char* keyboard;
        const char* mouse;
    };
    // Single-bit modes map to names, and mode 256 reports its mouse single-key name on the
    // keyboard side; the combined value 3 and the bit 64 give empty text.
    const Case cases[] = {
        {1, "WM_HOOK_KEY_SINGLEKEY_MSG", ""},
        {2, "WM_HOOK_KEY_HITKEY_MSG", ""},
        {4, "WM_HOOK_KEY_KBMACRO_MSG", "WM_HOOK_KEY_MSMACRO_MSG"},
        {8, "WM_HOOK_KEY_KBMACROPREVIOUS_MSG", "WM_HOOK_KEY_MSMACROPREVIOUS_MSG"},
        {16, "WM_HOOK_KEY_KBMACROLATER_MSG", "WM_HOOK_KEY_MSMACROLATER_MSG"},
        {32, "WM_HOOK_KEY_KBMACROSINGLE_MSG", "WM_HOOK_KEY_MSMACROSINGLE_MSG"},
        {256, "WM_HOOK_MOU_SINGLEKEY_MSG", ""},
        {3, "", ""},
        {64, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Empty text means no message, so the registered number must then be 0.
        EXPECT_EQ(CDeviceHook::KeyboardMessageText(c.mode), c.keyboard);
        EXPECT_EQ(CDeviceHook::MouseMessageText(c.mode), c.mouse);
        // Both sides register by text, so the numbers agree with any other registration.
        EXPECT_EQ(CDeviceHook::KeyboardMessage(c.mode), *c.keyboard ? RegisterWindowMessage(c.keyboard) : 0u);
    }
}

TEST(DeviceHookTest, KeyAndMouseRecordsCarryScanCodeFlagsButtonAndPosition) {
    ScriptedInputBackend backend;
    CDeviceHook hook(backend);
    SpyWindow spy;
    // The two flags ask for the keyboard and the mouse; a return of 1 reports success, and the
    // backend then holds both.
    ASSERT_EQ(hook.InstallInputHooks(CDeviceHook::kModeAppend, spy.handle, true, true), 1);
    EXPECT_TRUE(backend.KeyboardTaken());
    EXPECT_TRUE(backend.MouseWatched());
    // Key takes the scan code, the extended flag and whether it is a press; Button takes the
    // button, press and position. Records reach the spy only once pending messages are pumped.
    backend.Play(InputEvent::Key(0x1D, true, true));
    backend.Play(InputEvent::Key(0x3A, false, false));
    backend.Play(InputEvent::Button(InputButton::Back, true, 640, 480));
    backend.Play(InputEvent::Button(InputButton::Forward, false, 3, 4));
    backend.Play(InputEvent::Button(InputButton::Middle, true, 5, 6));
    PumpPendingMessages();

    ASSERT_EQ(spy.sent.size(), 5u);
    const uint32_t keys = CDeviceHook::KeyboardMessage(CDeviceHook::kModeAppend);
    const uint32_t buttons = CDeviceHook::MouseMessage(CDeviceHook::kModeAppend);
    EXPECT_EQ(spy.sent[0].msg, keys);
    EXPECT_EQ(spy.sent[0].wParam, hook::kKeyDown);
    EXPECT_EQ(spy.sent[0].key.scanCode, 0x1Du);
    EXPECT_EQ(spy.sent[0].key.flags & hook::kExtendedFlag, 1u);
    EXPECT_EQ(spy.sent[1].wParam, hook::kKeyUp);
    EXPECT_EQ(spy.sent[1].key.vkCode, hook::kVkCapital);  // the lock keys name themselves
    EXPECT_EQ(spy.sent[1].key.flags & hook::kExtendedFlag, 0u);
    EXPECT_EQ(spy.sent[2].msg, buttons);
    EXPECT_EQ(spy.sent[2].wParam, hook::kXDown);
    // The X-button identity sits in the high 16 bits of mouseData, while the position passes
    // through unchanged.
    EXPECT_EQ(spy.sent[2].mouse.mouseData >> 16, hook::kXButtonBack);
    EXPECT_EQ(spy.sent[2].mouse.x, 640);
    EXPECT_EQ(spy.sent[2].mouse.y, 480);
    EXPECT_EQ(spy.sent[3].wParam, hook::kXUp);
    EXPECT_EQ(spy.sent[3].mouse.mouseData >> 16, hook::kXButtonForward);
    EXPECT_EQ(spy.sent[4].wParam, hook::kMiddleDown);

    // Removal returns 1 while hooks exist and stops the backend; a second call finds none and
    // returns 0.
    EXPECT_EQ(hook.RemoveInputHooks(), 1);
    EXPECT_FALSE(backend.IsRunning());
    EXPECT_EQ(hook.RemoveInputHooks(), 0);
}

TEST(DeviceHookTest, KeyCaptureTakesTheKeyboardAlone) {
    ScriptedInputBackend backend;
    CDeviceHook hook(backend);
    SpyWindow spy;
    ASSERT_EQ(hook.InstallInputHooks(CDeviceHook::kModeSingleKey, spy.handle, true, false), 1);
    EXPECT_TRUE(backend.KeyboardTaken());
    EXPECT_FALSE(backend.MouseWatched());
    // With the mouse not requested, Play reports the button as not taken, and no record is made.
    EXPECT_FALSE(backend.Play(InputEvent::Button(InputButton::Left, true, 0, 0)));
    backend.Play(InputEvent::Key(0x1E, false, true));
    PumpPendingMessages();
    ASSERT_EQ(spy.sent.size(), 1u);
    EXPECT_EQ(spy.sent[0].msg, CDeviceHook::KeyboardMessage(CDeviceHook::kModeSingleKey));
    EXPECT_EQ(spy.sent[0].key.scanCode, 0x1Eu);
}

TEST(DeviceHookTest, ARefusedKeyboardInstallsNothing) {
    ScriptedInputBackend backend;
    CDeviceHook hook(backend);
    SpyWindow spy;
    ASSERT_EQ(hook.InstallInputHooks(CDeviceHook::kModeAppend, spy.handle, true, true), 1);
    backend.SetKeyboardAvailable(false);
    // The failed install also drops the hooks from the first call, so the backend stops and a
    // later key is neither taken nor delivered.
    EXPECT_EQ(hook.InstallInputHooks(CDeviceHook::kModeAfter, spy.handle, true, true), 0);
    EXPECT_FALSE(hook.IsInstalled());
    EXPECT_FALSE(backend.IsRunning());
    EXPECT_FALSE(backend.Play(InputEvent::Key(0x1E, false, true)));
    PumpPendingMessages();
    EXPECT_TRUE(spy.sent.empty());
}

TEST(DeviceHookTest, EventsFromTheBackendsThreadArriveInOrderOnTheInstallingThread) {
    ScriptedInputBackend backend;
    CDeviceHook hook(backend);
    SpyWindow spy;
    ASSERT_EQ(hook.InstallInputHooks(CDeviceHook::kModeAppend, spy.handle, true, true), 1);
    constexpr int kEvents = 200;
    std::thread player([&backend] {
        // Scan codes cycle through 1 to 80, so the check below can see order by position: event 85
        // must carry 6.
        for (int i = 0; i < kEvents; ++i) backend.Play(InputEvent::Key(static_cast<uint16_t>(1 + i % 80), false, true));
    });
    // The spy is touched only on this thread; records made on the player thread must arrive here
    // in the order they were played.
    const bool all = test::RunUntil([&spy] { return spy.sent.size() == kEvents; });
    // Join before asserting, because ASSERT returns early and destroying a still-joinable
    // std::thread calls std::terminate.
    player.join();
    ASSERT_TRUE(all);
    for (int i = 0; i < kEvents; ++i) EXPECT_EQ(spy.sent[static_cast<size_t>(i)].key.scanCode, 1u + i % 80);
}

TEST(DeviceHookTest, EveryKeyOfTheKeyTableHasAnEvdevCode) {
    const auto& table = MacroTables::MacroKeyTable();
    for (const MacroKeyRow& key : table) {
        // Rows with a negative scan code have no key to map and are skipped; every other row needs
        // an evdev code with the same scan code and extended flag.
        if (key.scanCode < 0) continue;
        bool found = false;
        for (uint32_t code = 0; code < EvdevScanCodes::kCodeCount && !found; ++code) {
            const auto scan = EvdevScanCodes::Of(code);
            found = scan && scan->code == key.scanCode && scan->extended == key.extended;
        }
        EXPECT_TRUE(found) << key.textId;
    }
}

TEST(DeviceHookTest, EvdevCodesGiveTheirScanCodes) {
    struct Case {
        uint32_t evdev;
        std::optional<PcScanCode> scan;
    };
    // Codes that share a scan code differ only in the extended flag: Right Ctrl, Num Lock and Up
    // are extended, while Left Ctrl, Pause and keypad 8 are not.
    const Case cases[] = {
        {30, PcScanCode{0x1E, false}},   // A
        {29, PcScanCode{0x1D, false}},   // Left Ctrl
        {97, PcScanCode{0x1D, true}},    // Right Ctrl
        {58, PcScanCode{0x3A, false}},   // Caps Lock
        {69, PcScanCode{0x45, true}},    // Num Lock
        {119, PcScanCode{0x45, false}},  // Pause
        {103, PcScanCode{0x48, true}},   // Up
        {72, PcScanCode{0x48, false}},   // keypad 8
        {0, std::nullopt},
        {84, std::nullopt},
        {240, std::nullopt},             // KEY_UNKNOWN
        {255, std::nullopt},
        {256, std::nullopt},
        {0xFFFFFFFF, std::nullopt},
    };
    // Unmapped codes such as 84 and 240, and large values up to 0xFFFFFFFF, give no scan code
    // instead of failing.
    for (const Case& c : cases) EXPECT_EQ(EvdevScanCodes::Of(c.evdev), c.scan) << c.evdev;
}

}  // namespace
}  // namespace p905
