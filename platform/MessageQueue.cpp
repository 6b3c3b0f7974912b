/*
 * Implements a per-thread queue that holds sent messages, posted messages, timers and a quit flag
 * under one mutex. Other threads enqueue work and wake the owner through the condition variable
 * and, when the window system has installed an event source, through its wake callback; that
 * callback is always called after the mutex is released. The owner drains the queue with Next in
 * the order sent, posted, quit, timer. Close, DropWindow and Shutdown answer queued sent messages
 * with 0 so that their senders do not hang. Queues are registered as weak pointers in a
 * process-wide list so that WakeAll can reach every live queue after the clock moves.
 */
#include "platform/MessageQueue.h"

#include <algorithm>
#include <chrono>

#include "platform/MessageClock.h"
#include "platform/PendingReply.h"

namespace p905 {

namespace {

struct QueueList {
    std::mutex mutex;
    std::vector<std::weak_ptr<MessageQueue>> queues;
};

QueueList& AllQueues()
{
    static auto* list = new QueueList;  // lives to the end of the process
    return *list;
}

struct ThreadQueueHolder {
    std::shared_ptr<MessageQueue> queue;
    // When the thread ends, its queue is shut down: queued senders get 0, and any other holder of
    // the pointer finds a queue that refuses new work.
    ~ThreadQueueHolder()
    {
        if (queue)
            queue->Shutdown();
    }
};

thread_local ThreadQueueHolder t_holder;

}  // namespace

void SentMessage::Finish(LResult result)
{
    if (reply)
        reply->Complete(result);
    if (onHandled) {
        // The callback is moved out and cleared before it runs, so a second Finish on the same
        // message cannot run it again; a reply ignores repeated completion on its own.
        auto callback = std::move(onHandled);
        onHandled = nullptr;
        callback(result);
    }
}

std::shared_ptr<MessageQueue> MessageQueue::ForCurrentThread()
{
    if (!t_holder.queue) {
        t_holder.queue = std::make_shared<MessageQueue>();
        auto& list = AllQueues();
        std::lock_guard lock(list.mutex);
        // Expired entries are pruned only when a new queue registers, which keeps the list from
        // growing with every ended thread.
        std::erase_if(list.queues, [](const auto& weak) { return weak.expired(); });
        list.queues.push_back(t_holder.queue);
    }
    return t_holder.queue;
}

void MessageQueue::WakeAll()
{
    // Strong references are taken under the list lock, and the queues are notified after that lock
    // is released, so no wake callback runs while the list is locked.
    std::vector<std::shared_ptr<MessageQueue>> queues;
    {
        auto& list = AllQueues();
        std::lock_guard lock(list.mutex);
        for (const auto& weak : list.queues)
            if (auto queue = weak.lock())
                queues.push_back(std::move(queue));
    }
    for (const auto& queue : queues) {
        WakeCallback wake;
        {
            std::lock_guard lock(queue->mutex_);
            queue->wake_.notify_all();
            // The callback's shared pointer is copied under the queue lock, so a concurrent
            // SetEventSource cannot destroy the function while it is being called.
            wake = queue->externalWake_;
        }
        if (wake)
            (*wake)();
    }
}

void MessageQueue::SetEventSource(std::function<void(uint32_t)> wait, std::function<void()> wake)
{
    std::lock_guard lock(mutex_);
    externalWait_ = std::move(wait);
    externalWake_ = wake ? std::make_shared<const std::function<void()>>(std::move(wake)) : nullptr;
}

MessageQueue::MessageQueue() : owner_(std::this_thread::get_id()) {}

bool MessageQueue::EnqueueSent(std::shared_ptr<SentMessage> message)
{
    WakeCallback wake;
    {
        std::lock_guard lock(mutex_);
        // A sent message is refused while the queue is closed or dead, or when its window is not
        // adopted; the caller then answers 0.
        if (closed_ || dead_ || !windows_.contains(message->window))
            return false;
        sent_.push_back(std::move(message));
        wake = WakeLocked();
    }
    if (wake)
        (*wake)();
    return true;
}

bool MessageQueue::EnqueuePosted(WindowHandle window, uint32_t msg, WParam wParam, LParam lParam,
                                 std::shared_ptr<void> hold)
{
    WakeCallback wake;
    {
        std::lock_guard lock(mutex_);
        // Posts are refused only by a dead queue or an unadopted window. Window 0 is a thread
        // message, and a closed queue still accepts posts.
        if (dead_ || (window != 0 && !windows_.contains(window)))
            return false;
        posted_.push_back({window, msg, wParam, lParam, std::move(hold)});
        wake = WakeLocked();
    }
    if (wake)
        (*wake)();
    return true;
}

void MessageQueue::PostQuit(int exitCode)
{
    WakeCallback wake;
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
        quitCode_ = exitCode;
        wake = WakeLocked();
    }
    if (wake)
        (*wake)();
}

void MessageQueue::SetTimer(WindowHandle window, uintptr_t timerId, uint32_t periodMs)
{
    // The period is clamped to the minimum. The deadline counts from now on the message clock, so
    // setting an existing timer again restarts its countdown.
    periodMs = std::max(periodMs, kMinimumTimerPeriodMs);
    const uint64_t deadline = MessageClock::NowMs() + periodMs;
    WakeCallback wake;
    {
        std::lock_guard lock(mutex_);
        auto found = std::find_if(timers_.begin(), timers_.end(),
                                  [&](const Timer& t) { return t.window == window && t.id == timerId; });
        if (found != timers_.end()) {
            found->periodMs = periodMs;
            found->deadline = deadline;
        } else {
            timers_.push_back({window, timerId, periodMs, deadline});
        }
        wake = WakeLocked();
    }
    if (wake)
        (*wake)();
}

MessageQueue::WakeCallback MessageQueue::WakeLocked()
{
    wake_.notify_all();
    // The owner thread wakes itself by returning from its own wait.
    return IsOwnedByCurrentThread() ? nullptr : externalWake_;
}

bool MessageQueue::KillTimer(WindowHandle window, uintptr_t timerId)
{
    std::lock_guard lock(mutex_);
    // No wake is needed here: a wait that was computed for the removed timer simply ends early,
    // and Next then recomputes it.
    return std::erase_if(timers_, [&](const Timer& t) { return t.window == window && t.id == timerId; }) > 0;
}

void MessageQueue::AdoptWindow(WindowHandle window)
{
    std::lock_guard lock(mutex_);
    windows_.insert(window);
}

void MessageQueue::DropWindow(WindowHandle window)
{
    // Failed messages are collected under the lock and finished after it is released. Completing a
    // reply takes the sender queue's lock, so two queue locks are never held at once.
    std::deque<std::shared_ptr<SentMessage>> failed;
    {
        std::lock_guard lock(mutex_);
        windows_.erase(window);
        std::erase_if(timers_, [&](const Timer& t) { return t.window == window; });
        std::erase_if(posted_, [&](const Posted& p) { return p.window == window; });
        for (auto it = sent_.begin(); it != sent_.end();) {
            if ((*it)->window == window) {
                failed.push_back(std::move(*it));
                it = sent_.erase(it);
            } else {
                ++it;
            }
        }
    }
    FailSent(failed);
}

QueueItem MessageQueue::Next(bool wait)
{
    std::unique_lock lock(mutex_);
    for (;;) {
        QueueItem item;
        // Sent messages come first because their senders are blocked waiting for them.
        if (!sent_.empty()) {
            item.kind = QueueItem::Kind::Sent;
            item.sent = std::move(sent_.front());
            sent_.pop_front();
            return item;
        }
        if (!posted_.empty()) {
            Posted posted = std::move(posted_.front());
            posted_.pop_front();
            // A posted WM_QUIT becomes the flag and is returned by the check just below; messages
            // posted after it stay queued.
            if (posted.msg == WM_QUIT) {
                quit_ = true;
                quitCode_ = static_cast<int>(posted.wParam);
            } else {
                item.kind = QueueItem::Kind::Posted;
                item.window = posted.window;
                item.msg = posted.msg;
                item.wParam = posted.wParam;
                item.lParam = posted.lParam;
                item.hold = std::move(posted.hold);
                return item;
            }
        }
        // The flag is not cleared here, so every call returns Quit with its code in wParam until
        // ConsumeQuit.
        if (quit_) {
            item.kind = QueueItem::Kind::Quit;
            item.wParam = static_cast<WParam>(quitCode_);
            return item;
        }
        const uint64_t now = MessageClock::NowMs();
        Timer* due = nullptr;
        uint64_t nextDeadline = UINT64_MAX;
        for (auto& timer : timers_) {
            // The earliest overdue timer wins, and on a tie the first one in the vector wins.
            if (timer.deadline <= now && (!due || timer.deadline < due->deadline))
                due = &timer;
            nextDeadline = std::min(nextDeadline, timer.deadline);
        }
        if (due) {
            // The timer is rescheduled from now, so missed periods are not replayed. With a period
            // of 100, a deadline of 1000 and now at 1350, it fires once and next fires at 1450.
            due->deadline = now + due->periodMs;
            item.kind = QueueItem::Kind::Timer;
            item.window = due->window;
            item.msg = WM_TIMER;
            item.wParam = due->id;
            return item;
        }
        // Without `wait`, an empty queue yields an item of kind None.
        if (!wait)
            return item;
        if (externalWait_) {
            // The window system waits (and handles its own events) instead.
            auto external = externalWait_;
            // Under manual time only Advance can make a timer due, and it wakes every queue, so
            // the wait is infinite. Otherwise a deadline 5 s away gives 5000, capped below
            // kInfiniteWait so that a finite wait is never read as an infinite one.
            const uint32_t timeout = nextDeadline == UINT64_MAX || MessageClock::IsManual()
                                         ? kInfiniteWait
                                         : static_cast<uint32_t>(std::min<uint64_t>(nextDeadline - now, kInfiniteWait - 1));
            // The lock is released during the external wait so that other threads can enqueue
            // work; their wake callback ends the wait.
            lock.unlock();
            external(timeout);
            lock.lock();
            continue;
        }
        // Spurious or early wakes just loop back and check everything again.
        if (nextDeadline == UINT64_MAX || MessageClock::IsManual())
            wake_.wait(lock);
        else
            wake_.wait_for(lock, std::chrono::milliseconds(nextDeadline - now));
    }
}

std::shared_ptr<SentMessage> MessageQueue::TakeSent()
{
    std::lock_guard lock(mutex_);
    if (sent_.empty())
        return nullptr;
    auto message = std::move(sent_.front());
    sent_.pop_front();
    return message;
}

bool MessageQueue::QuitPending(int* exitCode)
{
    std::lock_guard lock(mutex_);
    if (!quit_) {
        // A WM_QUIT still in the posted list also counts, and it is reported without being
        // consumed.
        for (const auto& posted : posted_)
            if (posted.msg == WM_QUIT) {
                if (exitCode)
                    *exitCode = static_cast<int>(posted.wParam);
                return true;
            }
        return false;
    }
    if (exitCode)
        *exitCode = quitCode_;
    return true;
}

void MessageQueue::ConsumeQuit()
{
    std::lock_guard lock(mutex_);
    quit_ = false;
    quitCode_ = 0;
}

void MessageQueue::Close()
{
    std::deque<std::shared_ptr<SentMessage>> failed;
    {
        std::lock_guard lock(mutex_);
        // Closing blocks only sends; posts and timers go on until Open.
        closed_ = true;
        failed.swap(sent_);
    }
    FailSent(failed);
}

void MessageQueue::Open()
{
    std::lock_guard lock(mutex_);
    closed_ = false;
}

void MessageQueue::Shutdown()
{
    std::deque<std::shared_ptr<SentMessage>> failed;
    {
        std::lock_guard lock(mutex_);
        dead_ = true;
        closed_ = true;
        failed.swap(sent_);
        // Dropping the posted messages also releases their holds. The windows are forgotten only
        // after the lock is released.
        posted_.clear();
        timers_.clear();
    }
    FailSent(failed);
    ForgetWindowsOf(this);
}

void MessageQueue::FailSent(std::deque<std::shared_ptr<SentMessage>>& failed)
{
    for (auto& message : failed)
        message->Finish(0);
}

}  // namespace p905
