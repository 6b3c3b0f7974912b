/*
 * Holds a waiting sender's reply slot, guarded by the sender thread's own queue mutex and
 * signalled on that queue's condition. One wait therefore wakes for either the reply or a message
 * sent to the waiting thread. Complete keeps only the first result. Wait handles incoming sent
 * messages while it waits, so two threads that send to each other do not deadlock.
 */
#include "platform/PendingReply.h"

#include <chrono>

#include "platform/Event.h"
#include "platform/MessageQueue.h"

namespace p905 {

std::shared_ptr<PendingReply> PendingReply::Create()
{
    return std::make_shared<PendingReply>(MessageQueue::ForCurrentThread());
}

PendingReply::PendingReply(std::shared_ptr<MessageQueue> queue) : queue_(std::move(queue)) {}

void PendingReply::Complete(LResult result)
{
    std::lock_guard lock(queue_->Lock());
    // Later completions are ignored, so a message that was handled and is then failed by a
    // shutdown keeps its first result.
    if (done_)
        return;
    done_ = true;
    result_ = result;
    queue_->Condition().notify_all();
}

bool PendingReply::IsComplete() const
{
    std::lock_guard lock(queue_->Lock());
    return done_;
}

bool PendingReply::Wait(uint32_t timeoutMs, LResult* result)
{
    // The deadline is fixed at the start, so time spent handling incoming messages counts against
    // the timeout. It uses steady_clock, so manual message time has no effect on it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::unique_lock lock(queue_->Lock());
    for (;;) {
        if (done_) {
            if (result)
                *result = result_;
            return true;
        }
        if (queue_->HasSentLocked()) {
            // Someone sent a message to one of this thread's windows while it
            // waits: handle it now, as the other side may be waiting for us.
            lock.unlock();
            if (auto message = queue_->TakeSent())
                DeliverSentMessage(message);
            lock.lock();
            continue;
        }
        if (timeoutMs == kInfinite) {
            queue_->Condition().wait(lock);
        } else if (queue_->Condition().wait_until(lock, deadline) == std::cv_status::timeout && !done_ &&
                   !queue_->HasSentLocked()) {
            return false;
        }
    }
}

}  // namespace p905
