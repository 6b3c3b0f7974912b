// The input hook on an X server. A connection of its own (never the one the
// windows use) grabs the keyboard on the root window, so key strokes reach
// this program and no other while the hook runs; the lock keys still change
// their state, which the server keeps whoever holds the keyboard. Mouse
// buttons are watched through X Input 2 raw events on the root window, which
// every client may see and which are not taken from anyone. A thread of its
// own reads the connection. Stopping closes the connection; if the program
// dies, the server ends the grab with the connection.
#pragma once

#include <atomic>
#include <string>

#include "platform/InputBackend.h"
#include "platform/PollThread.h"

struct _XDisplay;

namespace p905 {

class X11InputBackend : public IInputBackend {
public:
    // An empty name means $DISPLAY.
    explicit X11InputBackend(std::string displayName = {});
    ~X11InputBackend() override;
    X11InputBackend(const X11InputBackend&) = delete;
    X11InputBackend& operator=(const X11InputBackend&) = delete;

    // True when an X server answers on the display (the hook can run there).
    static bool ServerAnswers(const std::string& displayName = {});

    bool Start(IInputSink& sink, bool keyboard, bool mouse) override;
    void Stop() override;
    bool IsRunning() const override { return display_ != nullptr; }
    bool SystemWide() const override { return true; }

private:
    bool GrabKeyboard();
    bool WatchButtons();
    std::optional<PollThread::Wait> Turn(short revents);
    void Dispatch(void* xevent);
    void Close();

    std::string displayName_;
    _XDisplay* display_ = nullptr;
    IInputSink* sink_ = nullptr;
    int inputOpcode_ = -1;
    bool keyboard_ = false;
    // Set when the server went away; the connection's calls do nothing then.
    std::atomic<bool> lost_{false};
    PollThread thread_;
};

}  // namespace p905
