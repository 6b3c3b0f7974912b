// Names this program uses on the D-Bus session bus (docs/dbus.md describes
// them for authors of cooperating programs). Pure functions.
//
//   window      io.p905.DAL.Window.C<class>.T<title>   object /io/p905/DAL/Window/C<class>/T<title>
//   mutex       io.p905.DAL.Mutex.N<name>
//   broadcast   signal io.p905.DAL.Broadcast.Message (s message, t wParam, x lParam) on /io/p905/DAL
//
// <class>, <title> and <name> are the UTF-8 text with every byte outside
// [A-Za-z0-9] written as '_' and two lower-case hex digits ("P905-DAL" ->
// "P905_2dDAL"). Messages travel by text: a registered message by the text it
// was registered with, any other by '#' and its decimal number ("#74").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace p905 {

class BusNames {
public:
    static constexpr const char* kWindowInterface = "io.p905.DAL.Window";
    static constexpr const char* kBroadcastInterface = "io.p905.DAL.Broadcast";
    static constexpr const char* kBroadcastPath = "/io/p905/DAL";
    static constexpr const char* kBroadcastMember = "Message";
    static constexpr const char* kWindowNamePrefix = "io.p905.DAL.Window.";
    static constexpr size_t kMaxNameLength = 255;  // the bus's limit

    static std::string Escape(std::string_view text);
    static std::optional<std::string> Unescape(std::string_view escaped);

    // Empty when the name would be longer than the bus allows.
    static std::string WindowName(std::string_view className, std::string_view title);
    static std::string WindowPath(std::string_view className, std::string_view title);
    static std::string MutexName(std::string_view name);

    struct WindowId {
        std::string className;
        std::string title;
    };
    // The class and title of a window bus name; nullopt for any other name.
    static std::optional<WindowId> ParseWindowName(std::string_view busName);

    // "#<decimal>" for unregistered numbers, the registered text otherwise;
    // empty for a number in the registered range that is not registered here.
    static std::string MessageToText(uint32_t msg);
    // 0 for a text not registered in this process or a malformed number.
    static uint32_t MessageFromText(std::string_view text);
};

}  // namespace p905
