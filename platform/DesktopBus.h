// The link to other programs of the user's desktop: the D-Bus session bus
// (sd-bus). It publishes windows of this process under names derived from
// their class and title, finds windows of other programs by class and title
// (FindWindow) and gives them window handles whose messages travel over the
// bus (SendMessage, PostMessage, WM_COPYDATA), sends and receives broadcasts
// of registered messages, and owns or looks for named mutexes (bus names).
// BusNames.h fixes the names; docs/dbus.md shows them with busctl.
//
// The connection and its thread are a BusConnection. Nothing from the bus
// runs on that thread beyond decoding: a call for a published window is handed to the
// window's own thread as a sent message (its answer goes back as the reply),
// a broadcast is posted to every published window. A thread that sends to a
// window of another program waits for the answer while still handling the
// messages sent to its own windows, so the two programs may call each other
// back during a call (as the audio-capture program does with WM_COPYDATA).
//
// Connect and Disconnect belong to one thread while no other call runs; the
// other calls may come from any thread.
//
// Without a session bus every call is harmless: nothing is published or
// found, broadcasts go nowhere, and this is written once to the debug output.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/WindowMessages.h"

namespace p905 {

class DesktopBus {
public:
    // Copy-data blocks larger than this are refused (the call answers 0).
    static constexpr uint32_t kMaxCopyDataBytes = 1u << 20;
    // What other programs may have queued for one published window at a time
    // (calls, posts and broadcasts it has not handled yet, and the bytes of
    // their copy-data blocks). Past either bound more is dropped, as a window
    // that does not take the message: calls answer 0.
    static constexpr uint32_t kMaxQueuedFromBus = 256;
    static constexpr size_t kMaxQueuedCopyDataBytes = size_t{4} * kMaxCopyDataBytes;

    DesktopBus();
    ~DesktopBus();  // disconnects
    DesktopBus(const DesktopBus&) = delete;
    DesktopBus& operator=(const DesktopBus&) = delete;

    // The user's session bus ($DBUS_SESSION_BUS_ADDRESS, else sd-bus's
    // default), or the one at `address`. False without one. Connecting again
    // first disconnects.
    bool Connect();
    bool Connect(const std::string& address);
    // Withdraws every published window, forgets the handles of other
    // programs' windows found through this connection and closes it.
    void Disconnect();
    bool IsConnected() const;
    // The connection's unique name (":1.42"), empty when not connected.
    std::string UniqueName() const;

    // Makes the window findable by class and title and a receiver of
    // broadcasts. A second window of this process with the same class and
    // title is refused; when another program holds the name, this window
    // takes it over once that program lets go. False when not connected.
    // Other programs may send it registered messages and WM_COPYDATA; of the
    // fixed-number messages only those listed (their parameters are plain
    // numbers, never pointers).
    bool PublishWindow(WindowHandle window, std::string_view className, std::string_view title,
                       std::vector<uint32_t> acceptedFixedMessages = {});
    void WithdrawWindow(WindowHandle window);

    // A window by class and title (std::nullopt matches any), this process's
    // published windows first; 0 when none. Another program's window gets a
    // handle of this process (the same one while that window lives) whose
    // SendMessage waits for the other program (the bus ends a call without an
    // answer after 25 s, and SendMessageTimeout after its own bound); the
    // handle dies with the window.
    WindowHandle FindWindow(std::optional<std::string_view> className, std::optional<std::string_view> title);

    // Posts the message to every program on the bus that registered its text
    // (this one included). Returns once the signal has left this process.
    bool BroadcastSystemMessage(uint32_t msg, WParam wParam, LParam lParam);

    // Named mutexes between programs (see NamedMutex).
    enum class NameResult { Acquired, Taken, Failed };
    NameResult AcquireName(const std::string& busName);
    void ReleaseName(const std::string& busName);
    bool NameHasOwner(const std::string& busName);

    class Impl;

private:
    void ReportNoBusOnce(const char* what);

    std::shared_ptr<Impl> impl_;
    std::atomic<bool> reportedNoBus_{false};
};

}  // namespace p905
