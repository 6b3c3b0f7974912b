// One thread's message queue: sent messages, posted messages, the quit flag and
// the thread's timers. Internal to the message layer (WindowMessages.h is the
// interface); the window table lives in WindowMessages.cpp.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_set>
#include <vector>

#include "platform/WindowMessages.h"

namespace p905 {

class PendingReply;

struct SentMessage {
    WindowHandle window = 0;
    uint32_t msg = 0;
    WParam wParam = 0;
    LParam lParam = 0;
    std::shared_ptr<PendingReply> reply;           // a blocked sender, or
    std::function<void(LResult)> onHandled;        // a sender that did not wait

    void Finish(LResult result);
};

struct QueueItem {
    enum class Kind { None, Sent, Posted, Timer, Quit };
    Kind kind = Kind::None;
    std::shared_ptr<SentMessage> sent;
    WindowHandle window = 0;
    uint32_t msg = 0;
    WParam wParam = 0;
    LParam lParam = 0;
    std::shared_ptr<void> hold;  // a posted message's hold (PostMessageHolding)
};

class MessageQueue {
public:
    // The calling thread's queue, created on first use; it dies with the thread.
    static std::shared_ptr<MessageQueue> ForCurrentThread();
    // Wakes every queue (the clock moved).
    static void WakeAll();

    MessageQueue();
    std::thread::id Owner() const { return owner_; }
    bool IsOwnedByCurrentThread() const { return owner_ == std::this_thread::get_id(); }

    // Any thread. False when the queue no longer takes sent messages (its
    // loop ended or its thread is gone); the caller then answers 0.
    bool EnqueueSent(std::shared_ptr<SentMessage> message);
    bool EnqueuePosted(WindowHandle window, uint32_t msg, WParam wParam, LParam lParam,
                       std::shared_ptr<void> hold = nullptr);
    void PostQuit(int exitCode);
    void SetTimer(WindowHandle window, uintptr_t timerId, uint32_t periodMs);
    bool KillTimer(WindowHandle window, uintptr_t timerId);
    // A window of this queue: messages for it are taken from now on.
    void AdoptWindow(WindowHandle window);
    // Timers and posted messages of the window go; its waiting senders get 0,
    // and messages sent to it later are refused.
    void DropWindow(WindowHandle window);

    // Owner thread: see SetThreadEventSource.
    void SetEventSource(std::function<void(uint32_t)> wait, std::function<void()> wake);

    // Owner thread. The next item by priority; with `wait` blocks until there
    // is one. A posted WM_QUIT turns into the quit flag. A quit is returned
    // without being consumed (see ConsumeQuit).
    QueueItem Next(bool wait);
    // Owner thread: takes one sent message if any (used while waiting for a reply).
    std::shared_ptr<SentMessage> TakeSent();
    bool QuitPending(int* exitCode);
    void ConsumeQuit();

    // The outermost loop ended: waiting senders get 0 and new sends fail at
    // once until Open() (a loop or pump starting again).
    void Close();
    void Open();
    // The owning thread is ending.
    void Shutdown();

    int loopDepth = 0;  // owner thread only

    // Used by PendingReply: waits on this queue's condition.
    std::mutex& Lock() { return mutex_; }
    std::condition_variable& Condition() { return wake_; }
    bool HasSentLocked() const { return !sent_.empty(); }

private:
    struct Posted {
        WindowHandle window;
        uint32_t msg;
        WParam wParam;
        LParam lParam;
        std::shared_ptr<void> hold;
    };
    struct Timer {
        WindowHandle window;
        uintptr_t id;
        uint32_t periodMs;
        uint64_t deadline;
    };

    using WakeCallback = std::shared_ptr<const std::function<void()>>;
    static constexpr uint32_t kInfiniteWait = 0xFFFFFFFFu;

    void FailSent(std::deque<std::shared_ptr<SentMessage>>& failed);
    // With the lock held: wakes the owner; returns the window system's wake
    // callback to call once the lock is released.
    WakeCallback WakeLocked();

    const std::thread::id owner_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<SentMessage>> sent_;
    std::deque<Posted> posted_;
    std::vector<Timer> timers_;
    // Windows that take messages. A sender may have looked a window up just
    // before it was destroyed; checking here, under the queue's lock, keeps
    // its message from waiting for ever in a queue that will never answer it.
    std::unordered_set<WindowHandle> windows_;
    bool quit_ = false;
    int quitCode_ = 0;
    bool closed_ = false;
    bool dead_ = false;
    std::function<void(uint32_t)> externalWait_;
    WakeCallback externalWake_;
};

// Defined with the window table: dispatches a sent message and finishes it.
void DeliverSentMessage(const std::shared_ptr<SentMessage>& message);
// Defined with the window table: forgets every window owned by the queue.
void ForgetWindowsOf(const MessageQueue* queue);

}  // namespace p905
