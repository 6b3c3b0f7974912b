// Window messages inside the process: one message queue per thread, window
// handles registered with the queue of the thread that creates them, sent and
// posted messages, the quit message, nested loops for modal windows, per-window
// timers and registered (named) message numbers.
//
// Rules that hold throughout:
// - A handle is an opaque number, never 0 and never reused within the process.
// - Handlers run on the thread that created the window. SendMessage from that
//   thread calls the handler directly; from any other thread the message is
//   queued and the sender blocks until it has been handled. While blocked, the
//   sender keeps handling messages that other threads send to its own windows,
//   so two threads sending to each other do not deadlock.
// - Sent messages are handled before posted ones; posted messages keep their
//   order; the quit message comes after every posted message; timer messages
//   are made when a timer is due and nothing else is waiting.
// - Timer deadlines are read from MessageClock (MessageClock.h). Waiting is on
//   the earliest deadline; tests switch the clock to manual time and Advance() it.
// - Every function may be called from any thread unless stated otherwise.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace p905 {

using WindowHandle = std::uintptr_t;  // 0 = no window
using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;

inline constexpr uint32_t WM_DESTROY = 0x0002, WM_CLOSE = 0x0010, WM_QUIT = 0x0012,
                          WM_COPYDATA = 0x004A, WM_TIMER = 0x0113, WM_POWERBROADCAST = 0x0218,
                          WM_USER = 0x0400;

inline constexpr uint32_t kFirstRegisteredMessage = 0xC000;
inline constexpr uint32_t kLastRegisteredMessage = 0xFFFF;
inline constexpr uint32_t kMinimumTimerPeriodMs = 10;  // shorter periods are raised to this

// lParam of WM_COPYDATA; the block is valid only during the handler's call.
struct CopyDataStruct {
    uintptr_t dwData;
    uint32_t cbData;
    const void* lpData;
};

class IMessageTarget {  // a window's handler
public:
    virtual ~IMessageTarget() = default;
    virtual LResult HandleMessage(uint32_t msg, WParam wParam, LParam lParam) = 0;
};

// A window that lives in another program (see DesktopBus). Its calls run on
// the sending thread; Send blocks until the other program answered or the
// time-out passed and returns false when the message could not be delivered.
// kInfinite sets no bound of its own, but the desktop bus ends every call
// that has no answer after 25 s.
class IRemoteWindow {
public:
    virtual ~IRemoteWindow() = default;
    virtual bool Send(uint32_t msg, WParam wParam, LParam lParam, uint32_t timeoutMs, LResult* result) = 0;
    virtual bool Post(uint32_t msg, WParam wParam, LParam lParam) = 0;
};

// Registers a window on the calling thread's queue (the thread becomes its
// owner). The target must outlive the handle.
WindowHandle CreateWindowHandle(IMessageTarget* target);
// A handle for a window of another program; messages to it go through `remote`.
WindowHandle CreateRemoteWindowHandle(std::shared_ptr<IRemoteWindow> remote);
// Forgets the window: kills its timers, drops messages queued for it and
// answers 0 to senders still waiting on it. It does not send WM_DESTROY (the
// window layer does that before destroying the handle).
void DestroyWindowHandle(WindowHandle window);
bool IsWindowHandle(WindowHandle window);
bool IsRemoteWindowHandle(WindowHandle window);

// Direct call on the owning thread; from another thread: queued, blocks until
// handled. Returns 0 at once if the window does not exist, and 0 when the
// window goes away or its thread's loop ends before the message was handled.
// To another program's window it waits at most the desktop bus's 25 s.
LResult SendMessage(WindowHandle window, uint32_t msg, WParam wParam, LParam lParam);
// As SendMessage, but gives up after timeoutMs (real time). True with *result
// set when the message was handled in time.
bool SendMessageTimeout(WindowHandle window, uint32_t msg, WParam wParam, LParam lParam,
                        uint32_t timeoutMs, LResult* result);
// Queues the message as a sent message without waiting: `onHandled` runs on
// the window's thread right after the handler with its result, or with 0 (on
// whichever thread notices) when the message cannot be delivered. Returns
// false when the window does not exist (onHandled then is not called).
bool SendMessageCallback(WindowHandle window, uint32_t msg, WParam wParam, LParam lParam,
                         std::function<void(LResult)> onHandled);
bool PostMessage(WindowHandle window, uint32_t msg, WParam wParam, LParam lParam);
// As PostMessage to a window of this process; `hold` is kept until the message
// has been handled or dropped, so that its owner can count what still waits.
// It is released on whichever thread that happens, possibly under the
// queue's lock: its destructor must not call into the message layer.
bool PostMessageHolding(WindowHandle window, uint32_t msg, WParam wParam, LParam lParam,
                        std::shared_ptr<void> hold);

void PostQuitMessage(int exitCode);  // ends the calling thread's Run loop
// Runs the calling thread's queue until WM_QUIT; returns its exit code.
int RunMessageLoop();
// Nested loop (modal windows): runs until done() is true after a handled
// message, or WM_QUIT arrives (which then stays pending for the outer loop).
// Returns false when ended by WM_QUIT.
bool RunNestedLoop(const std::function<bool()>& done);
// The same, also ended when boundMs have passed (a one-shot timer on a
// window handle of its own); returns done() as it stands at the end.
bool RunNestedLoopFor(const std::function<bool()>& done, uint32_t boundMs);
// Handles everything already due (sent and posted messages, expired timers)
// without blocking; stops before a pending quit. Returns the number handled.
int PumpPendingMessages();
// True when a quit is pending on the calling thread's queue (left there by a
// nested loop or PumpPendingMessages); *exitCode receives its code.
bool IsQuitPending(int* exitCode = nullptr);

// For a window system that must do the waiting on its thread (SDL waits in
// SDL_WaitEventTimeout): the calling thread's loops call `wait(timeoutMs)`
// instead of sleeping, with the time until its next timer (0xFFFFFFFF: none
// due, or manual time); `wait` returns after handling the window system's own
// events or when woken. `wake` is called from other threads whenever something
// is queued for this thread or the clock moved, and must make `wait` return
// (SDL_PushEvent). Empty functions restore the queue's own waiting. Waiting
// for an answer in SendMessage still sleeps on the queue (as there, only sent
// messages are handled).
void SetThreadEventSource(std::function<void(uint32_t timeoutMs)> wait, std::function<void()> wake);

// WM_TIMER to the window every periodMs, wParam = timerId, until KillTimer.
// Setting an id that runs already restarts it with the new period.
bool SetTimer(WindowHandle window, uintptr_t timerId, uint32_t periodMs);
bool KillTimer(WindowHandle window, uintptr_t timerId);

// A number in 0xC000..0xFFFF; the same text (ignoring case) always gives the
// same number within the process. 0 for an empty text or a full table.
uint32_t RegisterWindowMessage(std::string_view text);
// The number of an already registered text, or 0; never registers.
uint32_t FindRegisteredWindowMessage(std::string_view text);
// The text a registered number was first registered with, or "".
std::string RegisteredWindowMessageText(uint32_t msg);

}  // namespace p905
