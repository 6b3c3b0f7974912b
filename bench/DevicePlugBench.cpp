// From a virtual plug to the device's entry shown and its page connected,
// with the main window running headless. Prints each next to the floor the
// protocol's own waits set: the entry's 500 ms link check, and the
// configuration read's exchanges (each waits the channel's 10 ms settle
// time and the device's report time).
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "device/hid/DeviceKinds.h"
#include "device/hid/VirtualHidBus.h"
#include "device/protocol/CDeviceChannel.h"
#include "panels/CDeviceOptionUI.h"
#include "panels/CMpDevicePowerUI.h"
#include "platform/AppMessages.h"
#include "shell/CMainWnd.h"
#include "shell/DeviceDetection.h"
#include "sim/DevicePresets.h"
#include "sim/VirtualDevice.h"
#include "support/RunUntil.h"
#include "support/TempFolder.h"
#include "ui/core/CControlFactory.h"
#include "ui/core/CPaintManagerUI.h"
#include "ui/core/CResourceManager.h"

namespace p905 {
namespace {

using Clock = std::chrono::steady_clock;

// Converts a steady-clock duration to fractional milliseconds, so 1500 µs gives 1.5.
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Scans the window's current device entries and returns the first whose Kind matches, or nullptr
// when none is listed yet. The callers look it up again after a plug, because the entry may only
// appear then.
CDeviceOptionUI* EntryOf(CMainWnd& window, uint8_t kind) {
    for (CDeviceOptionUI* entry : window.DeviceEntries()) {
        if (entry->Kind() == kind) return entry;
    }
    return nullptr;
}

// One plug's measurements: both times are in milliseconds from the moment of the plug, and
// exchanges is the number of requests the virtual firmware logged.
struct Timing {
    double shown = 0;
    double connected = 0;
    size_t exchanges = 0;
};

// Plugs a fresh virtual device by cable, waits for its entry to be shown and then for the entry's
// connect count to grow, records both times, then unplugs and waits for the entry to hide. The
// next round therefore starts from a hidden entry. Any wait that runs out returns false.
bool PlugOnce(CMainWnd& window, sim::DeviceDescription description, uint8_t kind, Timing* timing) {
    sim::VirtualDevice device(std::move(description));
    CDeviceOptionUI* entry = EntryOf(window, kind);
    // The entry can survive from an earlier round, so its connect count is taken as a baseline.
    // The second wait then looks for a count above it, not merely a non-zero count.
    const int connectsBefore = entry != nullptr ? entry->ConnectCount() : 0;
    const Clock::time_point plugged = Clock::now();
    if (!device.Plug(sim::Connection::Cable)) return false;
    // The lookup runs inside the predicate because the entry may only be created after the plug.
    // The pointer it sets is the one the later waits use.
    if (!test::RunUntil([&] { entry = EntryOf(window, kind); return entry != nullptr && entry->IsShown(); })) return false;
    timing->shown = Ms(Clock::now() - plugged);
    if (!test::RunUntil([&] { return entry->ConnectCount() > connectsBefore; })) return false;
    timing->connected = Ms(Clock::now() - plugged);
    // Read before the unplug. It counts every request this VirtualDevice received since it was
    // made, which includes the configuration read.
    timing->exchanges = device.Firmware().Requests().size();
    device.UnplugAll();
    // A round in which the entry does not hide again counts as failed.
    return test::RunUntil([&] { return !entry->IsShown(); });
}

}  // namespace
}  // namespace p905

int main() {
    using namespace p905;
    test::TempFolder home;
    // Both variables point at the temporary folder for the whole run, and ScopedEnv restores them
    // when main returns.
    test::ScopedEnv config{"XDG_CONFIG_HOME", home.Path() + "/config"};
    test::ScopedEnv data{"XDG_DATA_HOME", home.Path() + "/data"};
    CPaintManagerUI::SetInstancePath(std::string(P905_SOURCE_FOLDER) + "/");
    CPaintManagerUI::SetResourceType(CPaintManagerUI::UILIB_FILE);
    CPaintManagerUI::SetResourcePath(std::string(P905_SOURCE_FOLDER) + "/skin/");
    CResourceManager::GetInstance().LoadResource("res.xml");
    RegisterInstanceMessage();
    RegisterApplicationMessages();
    // Both custom control classes are registered with the factory before the window is created, so
    // they can be built while the window is created.
    for (const ControlClass* entry : {&CDeviceOptionUI::kControlClass, &CMpDevicePowerUI::kControlClass}) {
        CControlFactory::GetInstance().RegistControl(entry->className, entry->create);
    }
    // The virtual bus is enabled before the window exists and disabled only after it is destroyed.
    VirtualHidBus::Enable(true);

    int code = 0;
    {
        CMainWnd window;
        window.Create(0, CMainWnd::kTitle, 0x96CA0000, 0, 0, 0, 800, 572);
        // Timing starts only once the window reports its devices settled; if that never happens
        // the program exits with 1.
        if (!test::RunUntil([&] { return window.DevicesSettled(); })) return 1;

        struct Case {
            const char* name;
            sim::DeviceDescription description;
            uint8_t kind;
        };
        const Case cases[] = {
            {"mouse by cable", sim::DevicePresets::Mouse(), kKindMouseCable},
            {"keyboard by cable", sim::DevicePresets::Keyboard(), kKindKeyboardCable},
        };
        constexpr int kRounds = 5;
        std::printf("%-20s %14s %16s %10s %8s\n", "plug", "entry shown ms", "page connected ms", "floor ms", "ratio");
        for (const Case& c : cases) {
            // sum adds up the times of every round. Its exchanges field is overwritten each round
            // and ends as the last round's count.
            Timing sum;
            Timing one;
            for (int round = 0; round < kRounds; ++round) {
                if (!PlugOnce(window, c.description, c.kind, &one)) {
                    std::printf("%s: the entry did not come or go\n", c.name);
                    code = 1;
                    break;
                }
                sum.shown += one.shown;
                sum.connected += one.connected;
                sum.exchanges = one.exchanges;
            }
            // Floor is the link check plus one settle time and 1 ms of device report time per
            // exchange. For example, 20 exchanges with a 500 ms check and 10 ms settle give 500 +
            // 20 × 11 = 720 ms.
            const double floor = CDeviceOptionUI::kLinkCheckDelayMs +
                                 static_cast<double>(sum.exchanges) * (CDeviceChannel::kSettleMs + 1.0);
            // The ratio printed is this average over the floor, so 1.10 means 10 % above what the
            // protocol's waits alone need.
            const double connected = sum.connected / kRounds;
            std::printf("%-20s %14.1f %16.1f %10.1f %8.2f   (%zu exchanges)\n", c.name, sum.shown / kRounds, connected,
                        floor, connected / floor, sum.exchanges);
        }
        window.DestroyWindow();
        // A quit posted during destruction is processed by running the loop before the window
        // leaves scope.
        if (IsQuitPending()) RunMessageLoop();
    }
    // Runs after the window's scope has ended, so the window is gone before the bus and resources
    // are released.
    VirtualHidBus::Enable(false);
    CResourceManager::GetInstance().Release();
    return code;
}
