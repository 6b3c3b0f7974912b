#include "platform/WorkerThread.h"

#include "platform/DebugOutput.h"

namespace p905 {

WorkerThread::~WorkerThread() {
    Stop(kInfinite);
}

bool WorkerThread::Start(Body body) {
    if (thread_.joinable()) return false;
    exitEvent_.Reset();
    finished_ = std::make_shared<Event>(true);
    thread_ = std::thread([this, body = std::move(body), finished = finished_]() {
        body(exitEvent_);
        finished->Set();
    });
    return true;
}

StopOutcome WorkerThread::Stop(uint32_t boundMs) {
    return Stop(boundMs, {});
}

StopOutcome WorkerThread::Stop(uint32_t boundMs, const std::function<void()>& onTimeout) {
    if (!thread_.joinable()) return StopOutcome::NotRunning;
    exitEvent_.Set();
    const bool endedInTime = finished_->Wait(boundMs);
    if (!endedInTime && onTimeout) onTimeout();
    thread_.join();
    finished_.reset();
    return endedInTime ? StopOutcome::Ended : StopOutcome::TimedOut;
}

StopOutcome WorkerThread::StopAndReport(uint32_t boundMs) {
    const StopOutcome outcome =
        Stop(boundMs, [] { DebugOutput::Write("线程退出：：对象处于非激发状态，超时\n"); });
    if (outcome == StopOutcome::Ended) DebugOutput::Write("线程退出：：对象处于激发状态\n");
    return outcome;
}

}  // namespace p905
