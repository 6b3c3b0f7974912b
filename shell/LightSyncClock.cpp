/*
 * Drives the shared lighting effect on its own thread. Run pushes one frame per period through
 * PushFrame and waits on the exit and wake events in between. SetPages and SetState run on the UI
 * thread, and their data is read under the mutex. The frame counters, the last-told page list and
 * the deadline belong to the loop. Whenever the synchronised set differs from the last one told,
 * the main window is sent a message.
 */
#include "shell/LightSyncClock.h"

#include <algorithm>
#include <chrono>

#include "device/models/CTorvaneUSBDevice.h"
#include "device/models/HostLightStream.h"
#include "platform/Clock.h"
#include "platform/DebugOutput.h"
#include "shell/MainWndMessages.h"

namespace p905 {

void LightSyncClock::SetPages(std::vector<CTorvaneUSBDevice*> pages) {
    std::lock_guard<std::mutex> guard(mutex_);
    pages_ = std::move(pages);
}

void LightSyncClock::SetState(const LightSyncState& state) {
    std::lock_guard<std::mutex> guard(mutex_);
    state_ = state;
}

LightSyncState LightSyncClock::State() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return state_;
}

std::vector<CTorvaneUSBDevice*> LightSyncClock::SynchronisedPages() const {
    std::vector<CTorvaneUSBDevice*> pages;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        pages = pages_;
    }
    // The channels are queried after the copy, outside the lock, so SetPages never waits on them.
    std::erase_if(pages, [](CTorvaneUSBDevice* page) { return !page->Channel().IsLightPaused(); });
    return pages;
}

bool LightSyncClock::AnyConnected(const std::vector<CTorvaneUSBDevice*>& pages) {
    return std::any_of(pages.begin(), pages.end(), [](CTorvaneUSBDevice* page) { return page->Channel().IsConnected(); });
}

// A page that disconnected keeps its flag and still gets the frames; it
// decides itself whether anything reaches a device.
bool LightSyncClock::PushFrame(uint64_t nowMs) {
    const std::vector<CTorvaneUSBDevice*> pages = SynchronisedPages();
    if (!AnyConnected(pages)) return false;
    const std::optional<LedColour> frame = frames_.Step(State(), nowMs);
    // An effect outside the table still counts as running, so the thread keeps its schedule, but
    // nothing is pushed or counted.
    if (!frame) return true;
    for (CTorvaneUSBDevice* page : pages) page->ShowCommonFrame(*frame);
    ++framesPushed_;
    return true;
}

void LightSyncClock::TellIfChanged(WindowHandle mainWindow, const std::vector<CTorvaneUSBDevice*>& synchronised) {
    // The vectors are compared pointer by pointer, in order. Because told_ starts empty, nothing
    // is posted until some page becomes synchronised.
    if (synchronised == told_) return;
    told_ = synchronised;
    if (mainWindow != 0) PostMessage(mainWindow, UWM_LIGHT_SYNC_CHANGED, 0, 0);
}

// Frames follow an absolute schedule: each deadline is the last one plus
// the period, unless the thread fell a whole period behind. A start wakes
// the thread for a frame at once.
void LightSyncClock::Run(WindowHandle mainWindow, Event& exitEvent) {
    using Steady = std::chrono::steady_clock;
    Steady::time_point due{};
    bool scheduled = false;  // false: the next frame is due at once
    for (;;) {
        const std::vector<CTorvaneUSBDevice*> synchronised = SynchronisedPages();
        TellIfChanged(mainWindow, synchronised);
        if (!AnyConnected(synchronised)) {
            sleeping_ = true;
            const int woke = Event::WaitAny({&exitEvent, &wake_}, kInfinite);
            sleeping_ = false;
            if (woke == 0) break;
            scheduled = false;
            continue;
        }
        const Steady::time_point now = Steady::now();
        if (scheduled && now < due) {
            // The wait is rounded up so it does not end just short of the deadline and loop
            // without pushing.
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(due - now);
            const int woke = Event::WaitAny({&exitEvent, &wake_}, static_cast<uint32_t>(wait.count()));
            if (woke == 0) break;
            // A wake drops the schedule so a frame goes out at once; a timeout loops back and
            // finds the deadline reached.
            if (woke == 1) scheduled = false;
            continue;
        }
        PushFrame(Clock::TickCount64());
        cpuNs_ = ::p905::ThreadCpuNs();
        const auto period = std::chrono::microseconds(LightSyncFrames::FramePeriodUs(State()));
        // Take a 109375 µs period with the frame due at 1000 ms. If now is 1003 ms, the next
        // deadline is 1109.375 ms. If now is 1200 ms, a whole period late, it is 1309.375 ms.
        due = scheduled && now - due < period ? due + period : now + period;
        scheduled = true;
    }
    DebugOutput::Write("同步灯光线程设定退出");
}

}  // namespace p905
