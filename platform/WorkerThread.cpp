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
    if (!thread_.joinable()) return StopOutcome::NotRunning;
    exitEvent_.Set();
    const bool endedInTime = finished_->Wait(boundMs);
    thread_.join();
    finished_.reset();
    return endedInTime ? StopOutcome::Ended : StopOutcome::TimedOut;
}

StopOutcome WorkerThread::StopAndReport(uint32_t boundMs) {
    const StopOutcome outcome = Stop(boundMs);
    switch (outcome) {
        case StopOutcome::Ended:
            DebugOutput::Write("线程退出：：对象处于激发状态\n");
            break;
        case StopOutcome::TimedOut:
            DebugOutput::Write("线程退出：：对象处于非激发状态，超时\n");
            break;
        case StopOutcome::NotRunning:
            break;
    }
    return outcome;
}

}  // namespace p905
