// Wall time of a full settings write by cable (start, 86-byte block, end)
// against the virtual mouse answering after 1 ms per report, next to the
// floor the protocol itself sets: every exchange waits 10 ms before its read,
// the end of a transfer waits 10 ms more; the device's 1 ms per report runs
// inside those waits. The "ratio" counter is measured wall time / floor.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "device/hid/VirtualHidBus.h"
#include "device/protocol/CDeviceChannel.h"
#include "sim/DevicePresets.h"
#include "sim/VirtualDevice.h"

namespace {

using p905::CDeviceChannel;

void BM_SettingsWriteByCable(benchmark::State& state)
{
    p905::VirtualHidBus::Enable(true);
    p905::sim::VirtualDevice mouse(p905::sim::DevicePresets::Mouse());
    mouse.Plug(p905::sim::Connection::Cable);
    mouse.Firmware().SetReportTime(1);
    CDeviceChannel channel;
    if (!channel.CableInterface().Open(mouse.CommandPath(p905::sim::Connection::Cable), true, true, true, false)) {
        state.SkipWithError("the virtual mouse could not be opened");
        return;
    }
    channel.SetConnected(true);
    channel.SetConnectionMode(1);

    const std::vector<uint8_t> block(86, 0x11);
    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const bool ok = channel.StartTransfer() == 1 && channel.WriteSettings(block.data(), 86, 0) == 1 &&
                        channel.EndTransfer() == 1;
        if (!ok) state.SkipWithError("the settings write failed");
    }

    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - started;

    // Start, two settings packets, end: four exchanges of 10 ms settle each,
    // plus the 10 ms the end of a transfer waits before it is sent.
    constexpr double kExchanges = 4;
    constexpr double kFloorMs = kExchanges * CDeviceChannel::kSettleMs + CDeviceChannel::kSettleMs;
    const double perWriteMs = elapsed.count() / static_cast<double>(state.iterations());
    state.counters["floor_ms"] = kFloorMs;
    state.counters["write_ms"] = perWriteMs;
    state.counters["ratio"] = perWriteMs / kFloorMs;
    channel.CableInterface().Close();
    mouse.UnplugAll();
    p905::VirtualHidBus::Enable(false);
}
BENCHMARK(BM_SettingsWriteByCable)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
