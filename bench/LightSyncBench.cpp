// The common lighting against a virtual mouse, keyboard (104 keys) and pad,
// all by cable: the lighting clock runs the colour cycle at speed 4 for 10 s
// on its own thread and every frame goes to the three devices through the
// pages' streams. Printed next to the goals: the frame skew between devices
// (for each frame, the largest difference between the times its last report
// reached two devices; goal under one frame period) and the clock thread's
// CPU (goal under 0.5 % of one core).
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "device/hid/DeviceKinds.h"
#include "device/hid/VirtualHidBus.h"
#include "device/models/CTorvaneKeyboardDevice.h"
#include "device/models/CTorvaneMouseDevice.h"
#include "device/models/CTorvaneMousePadDevice.h"
#include "platform/WorkerThread.h"
#include "shell/LightSyncClock.h"
#include "sim/DevicePresets.h"
#include "sim/VirtualDevice.h"

namespace {

using namespace p905;
using Steady = std::chrono::steady_clock;

constexpr int kRunSeconds = 10;
constexpr double kCpuGoal = 0.005;  // of one core
constexpr int kKeys = 104;

struct Arrival {
    std::vector<uint8_t> colour;  // the frame's lit colour as the device got it
    Steady::time_point time;      // when its last report reached the device
};

// The frames one device got, in order: a frame starts with the report at
// offset 0 and is complete with its last report.
std::vector<Arrival> Arrivals(const sim::VirtualDevice& device, size_t frameBytes) {
    std::vector<Arrival> frames;
    std::vector<uint8_t> colour;
    for (const sim::TrafficEntry& entry : device.Firmware().Traffic()) {
        if (entry.request.Code() != sim::kCmdStreamLightFrame) continue;
        const size_t offset = entry.request.Offset();
        const size_t length = entry.request.Length();
        const auto payload = entry.request.Payload();
        if (offset == 0) {
            colour.assign(3, 0);
            for (size_t i = 0; i + 2 < length; i += 3) {
                if (payload[i] == 0 && payload[i + 1] == 0 && payload[i + 2] == 0) continue;
                colour.assign(payload.begin() + static_cast<std::ptrdiff_t>(i),
                              payload.begin() + static_cast<std::ptrdiff_t>(i + 3));
                break;
            }
        }
        if (offset + length >= frameBytes) frames.push_back({colour, entry.received});
    }
    return frames;
}

template <typename Page>
void Connect(Page& page, sim::VirtualDevice& device) {
    {
        CriticalSection::Guard guard(page.Channel().IoLock());
        page.Channel().CableInterface().Open(device.CommandPath(sim::Connection::Cable), true, true, true, false);
        page.Channel().SetConnected(true);
        page.Channel().SetConnectionMode(1);
    }
    page.SetHostLightControl(true);
    page.SetWindowShown(false);
    page.Channel().SetLightPaused(true);  // synchronised
}

}  // namespace

int main() {
    VirtualHidBus::Enable(true);
    sim::VirtualDevice mouse(sim::DevicePresets::Mouse());
    sim::VirtualDevice keyboard(sim::DevicePresets::Keyboard(kKeys));
    sim::VirtualDevice pad(sim::DevicePresets::MousePad());
    for (sim::VirtualDevice* device : {&mouse, &keyboard, &pad}) device->Plug(sim::Connection::Cable);

    double skewMs = -1;
    double meanSkewMs = 0;
    size_t compared = 0;
    size_t mismatched = 0;
    double cpuShare = 0;
    uint64_t framesPushed = 0;
    LightSyncState state;
    state.effect = LightSyncTable::kColourCycle;
    state.brightness = 4;
    state.speed = 4;
    state.direction = 1;
    const double periodMs = static_cast<double>(LightSyncFrames::FramePeriodUs(state)) / 1000.0;
    {
        CTorvaneMouseDevice mousePage;
        CTorvaneKeyboardDevice keyboardPage;
        CTorvaneMousePadDevice padPage;
        Connect(mousePage, mouse);
        Connect(keyboardPage, keyboard);
        Connect(padPage, pad);
        if (!keyboardPage.ReadConfiguration()) {
            std::printf("the virtual keyboard's configuration could not be read\n");
            return 1;
        }
        for (sim::VirtualDevice* device : {&mouse, &keyboard, &pad}) device->Firmware().ClearTraffic();

        LightSyncClock clock;
        clock.SetPages({&mousePage, &padPage, &keyboardPage});
        clock.SetState(state);
        WorkerThread thread;
        const auto start = Steady::now();
        thread.Start([&clock](Event& exitEvent) { clock.Run(0, exitEvent); });
        std::this_thread::sleep_for(std::chrono::seconds(kRunSeconds));
        const double elapsed = std::chrono::duration<double>(Steady::now() - start).count();
        thread.Stop(1000);
        cpuShare = static_cast<double>(clock.ThreadCpuNs()) / 1e9 / elapsed;
        framesPushed = clock.FramesPushed();
        // Let the streams deliver the last frame before the pages go.
        keyboardPage.Stream().WaitFrames(1, 0, 1000);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));

        const std::vector<Arrival> byMouse = Arrivals(mouse, 45);
        const std::vector<Arrival> byPad = Arrivals(pad, 45);
        const std::vector<Arrival> byKeyboard = Arrivals(keyboard, 3 * kKeys);
        const size_t frames = std::min({byMouse.size(), byPad.size(), byKeyboard.size()});
        double total = 0;
        for (size_t i = 0; i < frames; ++i) {
            if (byMouse[i].colour != byPad[i].colour || byMouse[i].colour != byKeyboard[i].colour) {
                ++mismatched;
                continue;
            }
            const auto [first, last] = std::minmax({byMouse[i].time, byPad[i].time, byKeyboard[i].time});
            const double skew = std::chrono::duration<double, std::milli>(last - first).count();
            skewMs = std::max(skewMs, skew);
            total += skew;
            ++compared;
        }
        meanSkewMs = compared > 0 ? total / static_cast<double>(compared) : 0;
    }
    for (sim::VirtualDevice* device : {&mouse, &keyboard, &pad}) device->UnplugAll();
    VirtualHidBus::Enable(false);

    std::printf("common lighting, colour cycle at speed 4 (a frame every %.1f ms), %d s, virtual mouse, keyboard "
                "(%d keys) and pad by cable\n",
                periodMs, kRunSeconds, kKeys);
    std::printf("  frames pushed %llu; compared on all three devices %zu, not in the same order %zu\n",
                static_cast<unsigned long long>(framesPushed), compared, mismatched);
    std::printf("  frame skew between devices   largest %6.2f ms, mean %.2f ms   goal < %.1f ms (one frame)\n", skewMs,
                meanSkewMs, periodMs);
    std::printf("  clock thread CPU             %6.3f %% of a core   goal < %.1f %%\n", 100 * cpuShare, 100 * kCpuGoal);
    const bool met = compared > 0 && mismatched == 0 && skewMs < periodMs && cpuShare < kCpuGoal;
    std::printf("  %s\n", met ? "goals met" : "goals NOT met");
    return 0;
}
