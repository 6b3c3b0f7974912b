// The answer to a message another thread or program is handling. The thread
// that creates it waits for it; while waiting it keeps handling the messages
// other threads send to its own windows, as a thread blocked in SendMessage
// does. Complete() may be called from any thread; the first call wins.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/WindowMessages.h"

namespace p905 {

class MessageQueue;

class PendingReply {
public:
    // Bound to the calling thread's queue.
    static std::shared_ptr<PendingReply> Create();

    void Complete(LResult result);
    bool IsComplete() const;
    // On the creating thread only. True with *result set when completed within
    // timeoutMs (kInfinite waits without limit).
    bool Wait(uint32_t timeoutMs, LResult* result);

    explicit PendingReply(std::shared_ptr<MessageQueue> queue);

private:
    std::shared_ptr<MessageQueue> queue_;
    bool done_ = false;     // guarded by the queue's lock
    LResult result_ = 0;
};

}  // namespace p905
