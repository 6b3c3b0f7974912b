/*
 * Queues work for one background thread and posts each result to a hidden message window. That
 * window runs the matching done callback on the thread that created the worker. Increasing job IDs
 * tie each result to its callback.
 */
#include "shell/OffUiWorker.h"

namespace p905 {

namespace {
constexpr uint32_t kJobDone = WM_USER + 1;
}

OffUiWorker::OffUiWorker() : handle_(CreateWindowHandle(this)) {}

OffUiWorker::~OffUiWorker() {
    Stop();
    DestroyWindowHandle(handle_);
}

void OffUiWorker::Run(Work work, Done done) {
    // After Stop the job is dropped and its done callback never runs.
    if (stopped_) return;
    const uint64_t id = nextId_++;
    // The callback is registered before the job is queued, so the result message always finds it.
    waiting_.emplace(id, std::move(done));
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(Job{id, std::move(work)});
    }
    // The thread starts lazily, on the first job.
    if (!thread_.IsRunning()) thread_.Start([this](Event& exitEvent) { Body(exitEvent); });
    jobReady_.Set();
}

void OffUiWorker::Stop() {
    stopped_ = true;
    thread_.Stop(kInfinite);
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.clear();
    waiting_.clear();
}

size_t OffUiWorker::Pending() const { return waiting_.size(); }

void OffUiWorker::Body(Event& exitEvent) {
    for (;;) {
        Job job;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!queue_.empty()) {
                job = std::move(queue_.front());
                queue_.pop_front();
            }
        }
        if (!job.work) {
            if (Event::WaitAny({&exitEvent, &jobReady_}, kInfinite) == 0) return;
            continue;
        }
        // A job taken after the exit event was set is not run.
        if (exitEvent.IsSet()) return;
        const bool result = job.work(exitEvent);
        // The job ID travels in wParam and the result in lParam, as 1 or 0.
        PostMessage(handle_, kJobDone, static_cast<WParam>(job.id), result ? 1 : 0);
    }
}

LResult OffUiWorker::HandleMessage(uint32_t msg, WParam wParam, LParam lParam) {
    if (msg != kJobDone) return 0;
    const auto found = waiting_.find(static_cast<uint64_t>(wParam));
    // IDs dropped by Stop are ignored.
    if (found == waiting_.end()) return 0;
    Done done = std::move(found->second);
    waiting_.erase(found);
    if (done) done(lParam != 0);
    return 0;
}

}  // namespace p905
