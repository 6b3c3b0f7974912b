// The program's application-wide registered window messages. Each number is
// kept in a process-wide variable that every part of the program reads; start-up
// registers UWM_INSTANCE_MSG before the single-instance check and the five GUID
// messages after it. Registering the same text again always gives the same
// number, so a unit (or a test) that runs without start-up may call the
// Register functions itself.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/WindowMessages.h"

namespace p905 {

inline constexpr std::string_view kInstanceMessageText = "P905-DAL";
inline constexpr std::string_view kUpdateStateMessageText = "{4695579F-999A-41d4-9FAF-EFFCE93EBF15}";
inline constexpr std::string_view kLightControlNotifyMessageText = "{4695579F-999A-41d4-9FAF-EFFCE93EBF16}";
inline constexpr std::string_view kLightControlSetMessageText = "{4695579F-999A-41d4-9FAF-EFFCE93EBF17}";
inline constexpr std::string_view kWorkToolMessageText = "{4695579F-999A-41d4-9FAF-EFFCE93EBF18}";
// An E where the other four have an F: the audio-capture program registers it so.
inline constexpr std::string_view kAudioRecorderMessageText = "{4695579F-999A-41d4-9FAF-EFFCE93EBE19}";

// 0 until registered. Written on the UI thread before any worker thread starts.
inline uint32_t UWM_INSTANCE_MSG = 0;
inline uint32_t UWM_UPDATE_STATE_MSG = 0;
inline uint32_t UWM_LIGHT_CONTROL_NOTIFY_MSG = 0;
inline uint32_t UWM_LIGHT_CONTROL_SET_MSG = 0;
inline uint32_t UWM_WORKTOOL_MSG = 0;
inline uint32_t UWM_AUDIO_RECORDER_MSG = 0;

// A registered message number lies in 0xC000..0xFFFF; anything else means the registration failed.
inline bool IsRegisteredMessageNumber(uint32_t number) {
    return number >= 0xC000 && number <= 0xFFFF;
}

inline uint32_t RegisterInstanceMessage() {
    UWM_INSTANCE_MSG = RegisterWindowMessage(kInstanceMessageText);
    return UWM_INSTANCE_MSG;
}

// The five GUID messages, in this order.
inline void RegisterApplicationMessages() {
    UWM_UPDATE_STATE_MSG = RegisterWindowMessage(kUpdateStateMessageText);
    UWM_LIGHT_CONTROL_NOTIFY_MSG = RegisterWindowMessage(kLightControlNotifyMessageText);
    UWM_LIGHT_CONTROL_SET_MSG = RegisterWindowMessage(kLightControlSetMessageText);
    UWM_WORKTOOL_MSG = RegisterWindowMessage(kWorkToolMessageText);
    UWM_AUDIO_RECORDER_MSG = RegisterWindowMessage(kAudioRecorderMessageText);
}

// The input-hook messages, in their fixed order.
inline constexpr std::array<std::string_view, 19> kHookMessageTexts = {
    "WM_HOOK_KEY_SINGLEKEY_MSG",       "WM_HOOK_KEY_HITKEY_MSG",          "WM_HOOK_KEY_KBMACRO_MSG",
    "WM_HOOK_KEY_MSMACRO_MSG",         "WM_HOOK_KEY_KBMACROSINGLE_MSG",   "WM_HOOK_KEY_KBMACROPREVIOUS_MSG",
    "WM_HOOK_KEY_KBMACROLATER_MSG",    "WM_HOOK_MOU_SINGLEKEY_MSG",       "WM_HOOK_MOU_HITKEY_MSG",
    "WM_HOOK_MOU_KBMACRO_MSG",         "WM_HOOK_MOU_MSMACRO_MSG",         "WM_HOOK_KEY_MSMACROSINGLE_MSG",
    "WM_HOOK_KEY_MSMACROPREVIOUS_MSG", "WM_HOOK_KEY_MSMACROLATER_MSG",    "UWM_MOUSERBUTTONDOWN_USER_MSG",
    "UWM_MOUSELBUTTONUP_USER_MSG",     "UWM_MOUSELBUTTONDOWN_USER_MSG",   "UWM_MOUSERBUTTONUP_USER_MSG",
    "UWM_MOUSEMOVE_USER_MSG",
};

// Game events another program sends to the main window; all four are handled alike.
inline constexpr std::array<std::string_view, 4> kGameMessageTexts = {"Game_Start", "Game_End", "Game_Kill",
                                                                       "Game_Death"};

}  // namespace p905
