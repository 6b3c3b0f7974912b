// The keyboard's host lighting stream against the virtual keyboard by cable:
// 10 s of the audio-reactive mode with a new spectrum every 10 ms (as the
// audio-capture program sends them), printing the frames per second that
// reach the keyboard and the CPU time per second, next to the goals (at
// least 60 frames per second; under 2 % of one core) and the floor the
// protocol sets (the reports of one frame at 1 ms each).
//
// The program's CPU is that of the page's light thread and stream worker
// (each thread's own clock). The virtual keyboard and the spectrum feed run in
// the same process: the process's figure is printed beside it as an upper
// bound, and a second run with the stream off (static lighting, the same
// feed) for comparison.
#include <time.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

#include "device/hid/DeviceKinds.h"
#include "device/hid/VirtualHidBus.h"
#include "device/models/CTorvaneKeyboardDevice.h"
#include "sim/DevicePresets.h"
#include "sim/VirtualDevice.h"

namespace {

using namespace p905;

constexpr int kRunSeconds = 10;
constexpr double kFpsGoal = 60.0;
constexpr double kCpuGoal = 0.02;  // of one core
constexpr uint32_t kReportMs = 1;  // the virtual keyboard's time per report
constexpr int kKeys = 104;

double Seconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

struct Run {
    double fps = 0;
    double cpuPerSecond = 0;      // the whole process
    double pageCpuPerSecond = 0;  // the page's light thread and stream worker
    double streamCpuPerSecond = 0;  // the stream worker alone
    uint64_t failed = 0;
    uint64_t replaced = 0;
    uint64_t streamPackets = 0;
};

Run RunFor(uint8_t mode) {
    sim::VirtualDevice keyboard(sim::DevicePresets::Keyboard(kKeys));
    keyboard.Firmware().SetReportTime(kReportMs);
    keyboard.Plug(sim::Connection::Cable);
    Run run;
    {
        CTorvaneKeyboardDevice page;
        page.SetWindowShown(false);  // only the stream needs the steps
        {
            CriticalSection::Guard guard(page.Channel().IoLock());
            page.Channel().CableInterface().Open(keyboard.CommandPath(sim::Connection::Cable), true, true, true, false);
            page.Channel().SetConnected(true);
            page.Channel().SetConnectionMode(1);
        }
        if (!page.ReadConfiguration()) {
            std::printf("the virtual keyboard's configuration could not be read\n");
            return run;
        }
        LightInfoRecord light;
        light.selectItem = mode;
        light.brightness = 4;
        page.SetLightInfo(light);
        AudioLightRecord record;
        record.fgColorR = 255;
        record.bkColorB = 80;
        page.SetAudioLightRecord(record);
        page.StartLightThread();

        std::atomic<bool> stop{false};
        std::thread feeder([&] {
            std::vector<int32_t> spectrum(25);
            for (int n = 0; !stop; ++n) {
                for (size_t i = 0; i < spectrum.size(); ++i) {
                    spectrum[i] = static_cast<int32_t>(1000 + 1000 * std::sin(0.2 * n + 0.5 * static_cast<double>(i)));
                }
                page.SetAudioSpectrum(spectrum);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
        const uint64_t sentBefore = page.Stream().FramesSent();
        const uint64_t pageCpuBefore = page.Stream().WorkerCpuNs() + page.LightThreadCpuNs();
        const uint64_t streamCpuBefore = page.Stream().WorkerCpuNs();
        const double cpuStart = Seconds(CLOCK_PROCESS_CPUTIME_ID);
        const double start = Seconds(CLOCK_MONOTONIC);
        std::this_thread::sleep_for(std::chrono::seconds(kRunSeconds));
        const double elapsed = Seconds(CLOCK_MONOTONIC) - start;
        const double cpu = Seconds(CLOCK_PROCESS_CPUTIME_ID) - cpuStart;
        run.fps = static_cast<double>(page.Stream().FramesSent() - sentBefore) / elapsed;
        run.cpuPerSecond = cpu / elapsed;
        run.streamCpuPerSecond = static_cast<double>(page.Stream().WorkerCpuNs() - streamCpuBefore) / 1e9 / elapsed;
        run.pageCpuPerSecond =
            static_cast<double>(page.Stream().WorkerCpuNs() + page.LightThreadCpuNs() - pageCpuBefore) / 1e9 / elapsed;
        run.failed = page.Stream().FramesFailed();
        run.replaced = page.Stream().FramesReplaced();
        stop = true;
        feeder.join();
    }
    run.streamPackets = keyboard.Firmware().Counters().streamPackets;
    keyboard.UnplugAll();
    return run;
}

}  // namespace

int main() {
    VirtualHidBus::Enable(true);
    const Run stream = RunFor(KeyboardSettingsBlock::kAudioFrameMode);
    const Run still = RunFor(6);  // static lighting: no stream
    VirtualHidBus::Enable(false);

    const int reports = (3 * kKeys + 55) / 56;
    const double floorMs = reports * static_cast<double>(kReportMs);
    std::printf("keyboard host stream, %d keys by cable, %d s, audio-reactive mode, spectrum every 10 ms\n", kKeys,
                kRunSeconds);
    std::printf("  frames per second     %7.1f   goal >= %.0f (cap 60)\n", stream.fps, kFpsGoal);
    std::printf("  floor                 %d reports x %u ms = %.0f ms per frame (at most %.0f frames per second)\n",
                reports, kReportMs, floorMs, 1000.0 / floorMs);
    std::printf("  program CPU per second %6.2f %% of a core (light thread and stream worker)   goal < %.0f %%\n",
                100 * stream.pageCpuPerSecond, 100 * kCpuGoal);
    std::printf("    of which the stream worker %.2f %%, the light thread %.2f %%\n", 100 * stream.streamCpuPerSecond,
                100 * (stream.pageCpuPerSecond - stream.streamCpuPerSecond));
    std::printf("  process CPU per second %6.2f %% of a core (virtual keyboard and spectrum feed included)\n",
                100 * stream.cpuPerSecond);
    std::printf("  same run, stream off   %6.2f %% (program), %.2f %% (process)\n", 100 * still.pageCpuPerSecond,
                100 * still.cpuPerSecond);
    std::printf("  frames failed %llu, replaced before sending %llu, stream reports %llu\n",
                static_cast<unsigned long long>(stream.failed), static_cast<unsigned long long>(stream.replaced),
                static_cast<unsigned long long>(stream.streamPackets));
    const bool met = stream.fps >= kFpsGoal - 0.5 && stream.pageCpuPerSecond < kCpuGoal;
    std::printf("  %s\n", met ? "goals met" : "goals NOT met");
    return 0;
}
