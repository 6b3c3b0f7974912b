// The names the profile model shares with the skin and the language files, in
// one table: the message keys it returns, the device page's option tabs, and
// which tabs each device kind hides or shows. A renamed control or key is
// changed here once.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "device/hid/DeviceKinds.h"

namespace p905 {

struct ProfileNames {
    // Language keys of the messages the profile operations ask for.
    static constexpr const char* kNameTooLongMessage = "message_text_34";
    static constexpr const char* kNameCharacterMessage = "message_text_35";
    static constexpr const char* kNameTakenMessage = "message_text_5";
    static constexpr const char* kNameBlankMessage = "message_text_25";
    static constexpr const char* kListRebuiltMessage = "profile_list_rebuilt_text";
    static constexpr const char* kListUnreadableMessage = "profile_list_unreadable_text";

    // The device page's option tabs; their numbers (1-9) are their positions.
    static constexpr std::string_view kLightingTab = "deng_Op_tab";
    static constexpr std::string_view kKeyTab = "key_Op_tab";
    static constexpr std::string_view kMacroTab = "macro_Op_tab";
    static constexpr std::string_view kSystemTab = "system_Op_tab";
    static constexpr std::string_view kCursorTab = "cursor_Op_tab";
    static constexpr std::string_view kVoiceTab = "6533_voice_Op_tab";
    static constexpr std::string_view kMagicTab = "magic_Op_tab";
    static constexpr std::string_view kSurroundTab = "Virtual7.1_Op_tab";
    static constexpr std::string_view kOtherTab = "otherset_Op_tab";
    static constexpr int kOptionTabCount = 9;
    static constexpr std::array<std::string_view, kOptionTabCount> kOptionTabs = {
        kLightingTab, kKeyTab, kMacroTab, kSystemTab, kCursorTab, kVoiceTab, kMagicTab, kSurroundTab, kOtherTab};

    // The tabs a device kind hides and shows when its profiles load; tabs not
    // listed keep their skin visibility, kinds not listed change nothing.
    struct KindTabs {
        int32_t kind;
        std::array<std::string_view, 4> hidden;  // empty names are unused slots
        std::array<std::string_view, 3> shown;
    };
    static constexpr std::array<KindTabs, 3> kKindTabs = {{
        {kKindKeyboardCable, {kCursorTab}, {}},
        {kKindMousePad, {kCursorTab, kMacroTab, kSystemTab, kKeyTab}, {}},
        {kKindHeadset, {kCursorTab, kMacroTab, kSystemTab, kKeyTab}, {kVoiceTab, kMagicTab, kSurroundTab}},
    }};

    // The kind whose profile reset keeps the user's own equaliser curves.
    static constexpr int32_t kKindWithUserCurves = kKindHeadset;

    // Option tab 1-9 by number; empty for any other number.
    static constexpr std::string_view OptionTab(int number) {
        return number >= 1 && number <= kOptionTabCount ? kOptionTabs[static_cast<size_t>(number - 1)]
                                                        : std::string_view();
    }
    // The row of a kind; nullptr when the kind changes no tab.
    static constexpr const KindTabs* TabsOfKind(int32_t kind) {
        for (const KindTabs& row : kKindTabs) {
            if (row.kind == kind) return &row;
        }
        return nullptr;
    }
};

}  // namespace p905
