// The main window's lighting clock (thread slot 8) for the common lighting.
// While some connected page is synchronised (its channel's light-pause flag
// is set) it computes the shared effect frame by frame, sleeping until each
// frame's deadline, and gives every synchronised page the same frame; the
// pages hand it to their devices through their own streams. With no page
// synchronised it sleeps on its exit event until a start wakes it. When the
// synchronised pages change it tells the main window, which marks the
// device list entries.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/Event.h"
#include "platform/WindowMessages.h"
#include "shell/LightSyncFrames.h"
#include "shell/LightSyncTable.h"

namespace p905 {

class CTorvaneUSBDevice;

class LightSyncClock {
public:
    // The pages the frames go to, in the order they get them (mouse, mouse
    // pad, headset, keyboard pages). UI thread; the pages outlive the thread.
    void SetPages(std::vector<CTorvaneUSBDevice*> pages);
    void SetState(const LightSyncState& state);
    LightSyncState State() const;
    // A start: the thread looks at the pages and the state again at once.
    void Wake() { wake_.Set(); }

    // The worker of slot 8: runs until its exit event is signalled.
    void Run(WindowHandle mainWindow, Event& exitEvent);

    // One frame at the time given (ms): computed once and given to every
    // synchronised page. False when no connected page is synchronised, and
    // then nothing is computed. The thread calls it; a test with a clock of
    // its own may call it instead of running the thread.
    bool PushFrame(uint64_t nowMs);
    // The synchronised pages, in push order.
    std::vector<CTorvaneUSBDevice*> SynchronisedPages() const;

    // While true the thread waits without a deadline.
    bool IsSleeping() const { return sleeping_; }
    uint64_t FramesPushed() const { return framesPushed_; }
    // CPU time the thread has used, as of its last frame (measurements).
    uint64_t ThreadCpuNs() const { return cpuNs_; }

private:
    static bool AnyConnected(const std::vector<CTorvaneUSBDevice*>& pages);
    void TellIfChanged(WindowHandle mainWindow, const std::vector<CTorvaneUSBDevice*>& synchronised);

    mutable std::mutex mutex_;
    std::vector<CTorvaneUSBDevice*> pages_;  // under mutex_
    LightSyncState state_;                   // under mutex_
    LightSyncFrames frames_;                 // the thread's (or the test's driving PushFrame)
    std::vector<CTorvaneUSBDevice*> told_;   // the thread's: the pages last told
    Event wake_{false};
    std::atomic<bool> sleeping_{false};
    std::atomic<uint64_t> framesPushed_{0};
    std::atomic<uint64_t> cpuNs_{0};
};

}  // namespace p905
