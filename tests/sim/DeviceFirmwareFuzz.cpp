// Fuzz entry point: any sequence of host reports leaves the firmware answering
// with the request's code (or the receiver's 0xAA) and never touching memory
// outside its regions.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>
#include <algorithm>

#include "sim/DeviceFirmware.h"
#include "sim/DevicePresets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace p905::sim;
    static const DeviceDescription kinds[] = {DevicePresets::Mouse(0x8925), DevicePresets::Keyboard(126),
                                              DevicePresets::MousePad(), DevicePresets::Headset()};
    if (size == 0) return 0;
    DeviceFirmware firmware(kinds[data[0] % 4]);
    DevicePresets::LoadFactoryDefaults(firmware);
    firmware.SetLinked((data[0] & 0x10) == 0);
    std::span<const uint8_t> rest(data + 1, size - 1);
    while (!rest.empty()) {
        // Each report: one control byte (route, length), then the report itself.
        const uint8_t control = rest[0];
        rest = rest.subspan(1);
        const size_t length = std::min<size_t>(rest.size(), 1 + control % 72);
        std::vector<uint8_t> report(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(length));
        rest = rest.subspan(length);
        if (control & 0x40) {
            // Most inputs should get past the report ID and checksum tests
            // and reach the command handlers with arbitrary codes, lengths
            // and offsets.
            CommandReport fixed = CommandReport::FromBytes(report);
            fixed.Bytes()[kReportIdByte] = kCommandReportId;
            fixed.UpdateChecksum();
            report.assign(fixed.Bytes().begin(), fixed.Bytes().end());
        }
        const Route route = (control & 0x80) ? Route::Receiver : Route::Cable;
        const FirmwareOutcome outcome = firmware.HandleHostReport(report, route);
        if (outcome.reply && !report.empty()) {
            const uint8_t code = report.size() > kCodeByte ? report[kCodeByte] : 0;
            if (outcome.reply->Code() != code && outcome.reply->Code() != kReceiverNoDevice) std::abort();
        }
    }
    return 0;
}
