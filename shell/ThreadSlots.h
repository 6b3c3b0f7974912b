// The main window's worker slots: 20 places for long-lived threads, each with
// its own manual-reset exit event and a worker that is given the main window
// and that event. Stopping signals every exit event first, so that all
// workers wind down together, then waits for each slot in order for a
// bounded time; a worker still running when its bound runs out is reported
// and then waited for until it ends (no thread is ever killed).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Event.h"
#include "platform/WindowMessages.h"
#include "platform/WorkerThread.h"

namespace p905 {

class ThreadSlots {
public:
    static constexpr size_t kCount = 20;
    static constexpr uint32_t kStopBoundMs = 1000;
    using Worker = std::function<void(WindowHandle mainWindow, Event& exitEvent)>;

    ThreadSlots() = default;
    ~ThreadSlots();  // stops what still runs
    ThreadSlots(const ThreadSlots&) = delete;
    ThreadSlots& operator=(const ThreadSlots&) = delete;

    // Makes the exit events (not signalled) and remembers the main window.
    void Create(WindowHandle mainWindow);
    bool IsCreated() const { return m_created; }

    // Starts the worker in the slot. False for a slot out of range, before
    // Create, for an empty worker or while the slot's thread runs.
    bool Start(size_t slot, Worker worker);
    bool IsRunning(size_t slot) const;
    // The slot's exit event; null out of range or before Create.
    Event* ExitEvent(size_t slot);

    // Signals all exit events, then waits for slot 0, 1, ... 19 up to boundMs
    // each. Returns the slots that did not end within their bound.
    std::vector<size_t> StopAll(uint32_t boundMs = kStopBoundMs);

private:
    WindowHandle m_mainWindow = 0;
    bool m_created = false;
    std::array<std::unique_ptr<WorkerThread>, kCount> m_slots;
};

}  // namespace p905
