/*
 * Keeps twenty worker threads. Create must run before Start. StopAll, which the destructor also
 * runs, returns an empty list until then.
 */
#include "shell/ThreadSlots.h"

#include "platform/DebugOutput.h"
#include "platform/Text.h"

namespace p905 {

ThreadSlots::~ThreadSlots() {
    StopAll();
}

void ThreadSlots::Create(WindowHandle mainWindow) {
    m_mainWindow = mainWindow;
    for (auto& slot : m_slots) {
        // Only empty slots get a thread, so a second Create keeps existing threads and only
        // replaces the window handle.
        if (!slot) slot = std::make_unique<WorkerThread>();
    }
    m_created = true;
}

bool ThreadSlots::Start(size_t slot, Worker worker) {
    if (slot >= kCount || !m_created || !worker) return false;
    // The handle is copied when the worker starts, so a worker keeps that window even if Create
    // runs again later.
    const WindowHandle mainWindow = m_mainWindow;
    return m_slots[slot]->Start(
        [mainWindow, worker = std::move(worker)](Event& exitEvent) { worker(mainWindow, exitEvent); });
}

bool ThreadSlots::IsRunning(size_t slot) const {
    return slot < kCount && m_slots[slot] && m_slots[slot]->IsRunning();
}

Event* ThreadSlots::ExitEvent(size_t slot) {
    if (slot >= kCount || !m_slots[slot]) return nullptr;
    return &m_slots[slot]->ExitEvent();
}

std::vector<size_t> ThreadSlots::StopAll(uint32_t boundMs) {
    std::vector<size_t> late;
    if (!m_created) return late;
    // Every event is set before any wait, so slot 19's worker is already winding down while slot 0
    // is waited for.
    for (auto& slot : m_slots) slot->ExitEvent().Set();
    for (size_t i = 0; i < kCount; ++i) {
        const StopOutcome outcome = m_slots[i]->Stop(boundMs, [i] {
            DebugOutput::Write(Text::Format("所有对象处于非激发状态，超时 %d", static_cast<int>(i)));
        });
        if (outcome == StopOutcome::TimedOut) late.push_back(i);
    }
    return late;
}

}  // namespace p905
