// What one connected device page costs while nobody touches it: CPU time per
// second of its threads (light thread and the idle device-sync thread) and
// their wake-ups per second, against the goal of at most 0.1 % of one core and
// at most one wake-up per effect step. Each case runs a few seconds against the
// virtual mouse by cable with the light thread breathing at speed 0 or 4, once
// with the window shown (frames pushed at 60 per second on the UI thread) and
// once with it hidden. The UI thread's own cost is printed apart, since the
// frame push is the device list entry's business. For scale, each speed also
// prints what a bare thread costs that does nothing but a timed wait at the
// step rate: the floor any thread waking that often pays on this machine.
#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

#include "device/hid/VirtualHidBus.h"
#include "device/models/CTorvaneUSBDevice.h"
#include "device/models/LightEffectTables.h"
#include "platform/WindowMessages.h"
#include "sim/DevicePresets.h"
#include "sim/VirtualDevice.h"
#include "ui/testing/CHeadlessWindowUI.h"

namespace {

using namespace p905;

constexpr uint32_t kRunMs = 3000;
constexpr uint32_t kFramePeriodMs = 16;  // 60 frames per second
constexpr double kCpuGoal = 0.001;       // of one core

double CpuSeconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double MonotonicSeconds() {
    return CpuSeconds(CLOCK_MONOTONIC);
}

long ContextSwitches(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_nvcsw + usage.ru_nivcsw;
}

class BenchPage : public CTorvaneUSBDevice {
public:
    BenchPage() {
        SetDeviceKind(kKindMouseCable);
        SetModelFolder("mouse");
        SetLedCount(15);
    }
    ~BenchPage() override { StopThreads(); }
};

class Callback : public IDialogBuilderCallback {
public:
    CControlUI* CreateControl(std::string_view name) override {
        return name == "BenchPage" ? new BenchPage() : nullptr;
    }
};

// Runs the UI thread's messages for the time, pushing frames when asked.
class FrameClock : public IMessageTarget {
public:
    FrameClock(CTorvaneUSBDevice& page, bool pushFrames) : page_(page), handle_(CreateWindowHandle(this)) {
        SetTimer(handle_, kEndTimer, kRunMs);
        if (pushFrames) SetTimer(handle_, kFrameTimer, kFramePeriodMs);
    }
    ~FrameClock() override { DestroyWindowHandle(handle_); }
    void Run() {
        RunNestedLoop([this] { return done_; });
    }
    int Frames() const { return frames_; }
    LResult HandleMessage(uint32_t msg, WParam id, LParam) override {
        if (msg != WM_TIMER) return 0;
        if (id == kEndTimer) done_ = true;
        if (id == kFrameTimer && page_.PushLedFrame()) ++frames_;
        return 0;
    }

private:
    static constexpr uintptr_t kEndTimer = 1;
    static constexpr uintptr_t kFrameTimer = 2;
    CTorvaneUSBDevice& page_;
    WindowHandle handle_;
    bool done_ = false;
    int frames_ = 0;
};

// CPU share of a thread that only waits, period after period, for the run's length.
double BareWaitShare(uint32_t periodMs) {
    double cpu = 0;
    std::thread waiter([&] {
        std::mutex mutex;
        std::condition_variable never;
        std::unique_lock lock(mutex);
        const auto start = std::chrono::steady_clock::now();
        auto next = start;
        while (next - start < std::chrono::milliseconds(kRunMs)) {
            next += std::chrono::milliseconds(periodMs);
            never.wait_until(lock, next);
        }
        cpu = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    });
    waiter.join();
    return cpu / (kRunMs / 1000.0);
}

void RunCase(uint8_t speed, bool shown) {
    sim::VirtualDevice mouse(sim::DevicePresets::Mouse());
    mouse.Plug(sim::Connection::Cable);
    CHeadlessWindowUI window(400, 300);
    Callback callback;
    window.Build("<Window><BenchPage name=\"page\"/></Window>", &callback);
    auto* page = dynamic_cast<BenchPage*>(window.Manager().FindControl("page"));
    if (page == nullptr) {
        std::printf("the page could not be built\n");
        return;
    }
    page->SetWindowShown(shown);
    CDeviceChannel& channel = page->Channel();
    channel.CableInterface().Open(mouse.CommandPath(sim::Connection::Cable), true, true, true, false);
    channel.SetConnected(true);
    channel.SetConnectionMode(1);
    page->AttachEventInterface(mouse.EventPath(sim::Connection::Cable), kKindMouseCable);
    LightInfoRecord light;
    light.selectItem = 1;  // breathing
    light.brightness = 4;
    light.speed = speed;
    light.effectOption = 1;
    light.multiColor = 1;
    page->SetLightInfo(light);

    FrameClock clock(*page, shown);
    page->StartLightThread();
    const uint64_t wakeupsBefore = page->LightThreadWakeups() + page->SyncThreadWakeups();
    const double processBefore = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    const double uiBefore = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    const long switchesBefore = ContextSwitches(RUSAGE_SELF) - ContextSwitches(RUSAGE_THREAD);
    const double started = MonotonicSeconds();
    clock.Run();
    const double elapsed = MonotonicSeconds() - started;
    const double ui = CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - uiBefore;
    const double threads = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processBefore - ui;
    const long switches = ContextSwitches(RUSAGE_SELF) - ContextSwitches(RUSAGE_THREAD) - switchesBefore;
    const uint64_t wakeups = page->LightThreadWakeups() + page->SyncThreadWakeups() - wakeupsBefore;
    page->StopThreads();

    const double stepRate = 1000.0 / light::StepPeriodMs(speed);
    const double cpuShare = threads / elapsed;
    const double wakeRate = static_cast<double>(wakeups) / elapsed;
    std::printf("speed %u, window %-6s | threads: CPU %7.4f %% of a core (goal <= %.1f %%) %s, "
                "wake-ups %6.1f/s (step rate %5.1f/s) %s, context switches %6.1f/s | UI thread: CPU %7.4f %%, "
                "frames %5.1f/s\n",
                speed, shown ? "shown" : "hidden", cpuShare * 100, kCpuGoal * 100, cpuShare <= kCpuGoal ? "ok" : "OVER",
                wakeRate, stepRate, wakeRate <= stepRate * 1.02 ? "ok" : "OVER", static_cast<double>(switches) / elapsed,
                ui / elapsed * 100, clock.Frames() / elapsed);
}

}  // namespace

int main() {
    VirtualHidBus::Enable(true);
    std::printf("One connected device page (virtual mouse by cable, breathing, sync thread idle), %u ms per case\n",
                kRunMs);
    for (const uint8_t speed : {uint8_t{0}, uint8_t{4}}) {
        for (const bool shown : {true, false}) RunCase(speed, shown);
        std::printf("speed %u: a bare timed wait every %u ms costs %7.4f %% of a core here\n", speed,
                    light::StepPeriodMs(speed), BareWaitShare(light::StepPeriodMs(speed)) * 100);
    }
    VirtualHidBus::Instance().UnplugAll();
    VirtualHidBus::Enable(false);
    return 0;
}
