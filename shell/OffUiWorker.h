// Runs device work away from the UI thread and hands its result back there:
// link checks that may wait seconds for a device that does not answer must
// never hold up the window. One thread, jobs in order; each job's `done`
// runs on the thread that made the worker, after the job. Stopping drops the
// answers still to come.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>

#include "platform/Event.h"
#include "platform/WindowMessages.h"
#include "platform/WorkerThread.h"

namespace p905 {

class OffUiWorker : private IMessageTarget {
public:
    // The job's exit event is set when the worker stops: waits inside a job wait on it too.
    using Work = std::function<bool(Event& exitEvent)>;
    using Done = std::function<void(bool result)>;

    OffUiWorker();  // on the UI thread
    ~OffUiWorker() override;
    OffUiWorker(const OffUiWorker&) = delete;
    OffUiWorker& operator=(const OffUiWorker&) = delete;

    void Run(Work work, Done done);
    // Ends the thread (a running job sees its exit event); later answers are dropped.
    void Stop();
    // Jobs queued or running.
    size_t Pending() const;

private:
    struct Job {
        uint64_t id = 0;
        Work work;
    };

    LResult HandleMessage(uint32_t msg, WParam wParam, LParam lParam) override;
    void Body(Event& exitEvent);

    WindowHandle handle_ = 0;
    WorkerThread thread_;
    mutable std::mutex mutex_;
    std::deque<Job> queue_;
    Event jobReady_{false};
    std::map<uint64_t, Done> waiting_;  // UI thread only
    uint64_t nextId_ = 1;
    bool stopped_ = false;
};

}  // namespace p905
