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
    return EndThread(boundMs, [](StopOutcome) {});
}

StopOutcome WorkerThread::StopAndReport(uint32_t boundMs) {
    return EndThread(boundMs, [](StopOutcome outcome) {
        DebugOutput::Write(outcome == StopOutcome::Ended ? "线程退出：：对象处于激发状态\n"
                                                         : "线程退出：：对象处于非激发状态，超时\n");
    });
}

StopOutcome WorkerThread::EndThread(uint32_t boundMs, void (*report)(StopOutcome)) {
    if (!thread_.joinable()) return StopOutcome::NotRunning;
    exitEvent_.Set();
    const StopOutcome outcome = finished_->Wait(boundMs) ? StopOutcome::Ended : StopOutcome::TimedOut;
    // Reported before the join, so that a thread that never ends is still named.
    report(outcome);
    thread_.join();
    finished_.reset();
    return outcome;
}

}  // namespace p905
