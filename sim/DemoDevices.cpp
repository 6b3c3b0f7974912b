/*
 * Turns the simulate variable, or a list, into virtual devices kept in one registry with at most
 * one device per product family. Text is split on commas, spaces, semicolons and tabs into items,
 * and each item on '-' into lower-case words. ParseItem turns the words into an Item,
 * DescriptionOf turns that into a preset description, and Plug makes or reuses the device and
 * plugs its connections. Find and UnplugAll use the same registry mutex as Plug.
 */
#include "sim/DemoDevices.h"

#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>
#include <optional>

#include "platform/DebugOutput.h"
#include "platform/Text.h"
#include "sim/DevicePresets.h"

namespace p905::sim {

namespace {

// The demo devices. Made on first use, after the bus, so that at exit they
// are destroyed (and unplugged) before the bus is.
struct Registry {
    // Touching the bus first finishes its static construction before the registry's, so the
    // registry is destroyed before the bus.
    Registry() { (void)VirtualHidBus::Instance(); }
    std::mutex mutex;
    std::vector<std::unique_ptr<VirtualDevice>> devices;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

constexpr uint32_t kSlowReportMs = 50;

// Parsed options of one item. The defaults are a cable mouse with sensor 0x3104 and 104 keys, and
// later words override earlier ones.
struct Item {
    DeviceFamily family = DeviceFamily::Mouse;
    bool cable = true;
    bool receiver = false;
    uint16_t sensor = 0x3104;
    uint8_t keyCount = 104;
    bool fresh = false;
    bool unlinked = false;
    bool slow = false;
};

// Drops empty parts, so "mouse,,pad" gives two parts, and lowercases ASCII letters:
// "Keyboard-Receiver" gives "keyboard" and "receiver".
std::vector<std::string> Split(std::string_view text, std::string_view separators) {
    std::vector<std::string> parts;
    std::string current;
    for (char c : text) {
        if (separators.find(c) != std::string_view::npos) {
            if (!current.empty()) parts.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        }
    }
    if (!current.empty()) parts.push_back(current);
    return parts;
}

std::optional<Item> ParseItem(const std::string& text) {
    const std::vector<std::string> words = Split(text, "-");
    if (words.empty()) return std::nullopt;
    Item item;
    const std::string& product = words[0];
    if (product == "mouse") item.family = DeviceFamily::Mouse;
    else if (product == "keyboard") item.family = DeviceFamily::Keyboard;
    else if (product == "pad" || product == "mousepad") item.family = DeviceFamily::MousePad;
    else if (product == "headset") item.family = DeviceFamily::Headset;
    else return std::nullopt;

    // Only mice and keyboards accept receiver, both and unlinked; on a pad or headset these words
    // reject the whole item.
    const bool wireless = item.family == DeviceFamily::Mouse || item.family == DeviceFamily::Keyboard;
    for (size_t i = 1; i < words.size(); ++i) {
        const std::string& w = words[i];
        if (w == "cable") {
            item.cable = true;
            item.receiver = false;
        } else if (w == "receiver" && wireless) {
            item.cable = false;
            item.receiver = true;
        } else if (w == "both" && wireless) {
            item.cable = item.receiver = true;
        } else if (item.family == DeviceFamily::Mouse && (w == "3104" || w == "3325" || w == "8925")) {
            // The sensor word is read as hex, so "3325" becomes 0x3325; the key count below is
            // read as decimal.
            item.sensor = static_cast<uint16_t>(std::strtoul(w.c_str(), nullptr, 16));
        } else if (item.family == DeviceFamily::Keyboard && (w == "104" || w == "126")) {
            item.keyCount = static_cast<uint8_t>(std::atoi(w.c_str()));
        } else if (w == "fresh") {
            item.fresh = true;
        } else if (w == "unlinked" && wireless) {
            item.unlinked = true;
        } else if (w == "slow") {
            item.slow = true;
        } else {
            // Any other word, such as a sensor on a keyboard, rejects the item instead of being
            // ignored.
            return std::nullopt;
        }
    }
    return item;
}

DeviceDescription DescriptionOf(const Item& item) {
    DeviceDescription d;
    switch (item.family) {
        case DeviceFamily::Mouse: d = DevicePresets::Mouse(item.sensor); break;
        case DeviceFamily::Keyboard: d = DevicePresets::Keyboard(item.keyCount); break;
        case DeviceFamily::MousePad: d = DevicePresets::MousePad(); break;
        case DeviceFamily::Headset: d = DevicePresets::Headset(); break;
    }
    return item.fresh ? DevicePresets::Fresh(d) : d;
}

bool MeansOn(const std::string& value) {
    return value == "1" || value == "on" || value == "yes" || value == "demo" || value == "default" ||
           value == "true";
}

bool MeansOff(const std::string& value) {
    return value == "0" || value == "off" || value == "no" || value == "false";
}

}  // namespace

int DemoDevices::PlugFromEnvironment() {
    const char* raw = std::getenv(kSimulateVariable);
    if (raw == nullptr) return -1;
    // Example: "Demo" becomes the single word "demo", which means on, so the default list is
    // plugged; "mouse" is a single word that is neither on nor off, so the raw text is plugged.
    const std::vector<std::string> words = Split(raw, ", ;\t");
    const std::string single = words.size() == 1 ? words[0] : std::string{};
    // A value made only of separators splits to nothing and counts as off.
    if (words.empty() || MeansOff(single)) return -1;
    VirtualHidBus::Enable(true);
    return Plug(MeansOn(single) ? std::string_view(kDefaultDemoDevices) : std::string_view(raw));
}

int DemoDevices::Plug(std::string_view list) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    auto& devices = registry.devices;
    int plugged = 0;
    for (const std::string& text : Split(list, ", ;\t")) {
        const std::optional<Item> item = ParseItem(text);
        if (!item) {
            DebugOutput::Write(Text::Format("%s: unknown device \"%s\"\n", kSimulateVariable, text.c_str()));
            continue;
        }
        VirtualDevice* device = nullptr;
        // Matching is by family only, so a later item of that family reuses the first device and
        // its preset options have no effect.
        for (const auto& existing : devices) {
            if (existing->Description().family == item->family) device = existing.get();
        }
        if (device == nullptr) {
            devices.push_back(std::make_unique<VirtualDevice>(DescriptionOf(*item)));
            device = devices.back().get();
            // Counts devices made, not connections: "mouse,mouse-receiver" returns 1 for one mouse
            // plugged by cable and by receiver.
            ++plugged;
        }
        // These also run for a reused device, so a later item can add unlinked, slow or another
        // connection to it.
        if (item->unlinked) device->SetLinked(false);
        if (item->slow) device->Firmware().SetReportTime(kSlowReportMs);
        if (item->cable) device->Plug(Connection::Cable);
        if (item->receiver) device->Plug(Connection::Receiver);
    }
    return plugged;
}

VirtualDevice* DemoDevices::Find(DeviceFamily family) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    for (const auto& device : registry.devices) {
        if (device->Description().family == family) return device.get();
    }
    return nullptr;
}

void DemoDevices::UnplugAll() {
    std::vector<std::unique_ptr<VirtualDevice>> gone;
    {
        Registry& registry = TheRegistry();
        std::lock_guard lock(registry.mutex);
        // Devices are moved out under the lock and destroyed after it is released, so their
        // teardown does not run while the registry mutex is held.
        gone.swap(registry.devices);
    }
    gone.clear();
}

int PlugPresetFromEnvironment() { return DemoDevices::PlugFromEnvironment(); }

}  // namespace p905::sim
