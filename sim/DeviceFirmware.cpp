/*
 * Simulates one device's firmware: memory regions sized from the description, a handler for each
 * report the host sends, and accessors for tests. HandleHostReport takes mutex_ and, while holding
 * it, calls TakeFault, Execute, ReadRegion, WriteRegion, HandleOutputReport and Record, so those
 * never lock; the public accessors lock mutex_ themselves. The handler returns a FirmwareOutcome
 * holding the reply to send after replyDelayMs, or marks the report refused, or asks for an
 * unplug. Commands go into a bounded traffic log with counters, and injected faults let tests make
 * chosen requests fail in a set way.
 */
#include "sim/DeviceFirmware.h"

#include <algorithm>
#include <utility>

namespace p905::sim {

namespace {

// Little-endian: the low byte goes at at and the high byte after it.
void PutLe16(std::vector<uint8_t>& bytes, size_t at, uint16_t value) {
    bytes[at] = static_cast<uint8_t>(value & 0xFF);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

// The reply skeleton: the request's code, length and offset echoed, status OK.
CommandReport ReplyFor(const CommandReport& request) {
    CommandReport reply;
    reply.SetCode(request.Code());
    reply.SetLength(request.Length());
    reply.SetOffset(request.Offset());
    reply.SetStatus(kStatusOk);
    return reply;
}

}  // namespace

DeviceFirmware::DeviceFirmware(DeviceDescription description) : description_(std::move(description)) {
    const auto& d = description_;
    Region(MemoryRegion::Info).assign(kInfoBlockSize, 0);
    Region(MemoryRegion::Settings).assign(d.settingsSize, 0);
    // Three bytes and one key code per key: 104 keys give 312 and 104 bytes. Macro memory comes in
    // 128-byte units.
    Region(MemoryRegion::KeyBlock).assign(size_t{3} * d.keyCount, 0);
    Region(MemoryRegion::KeyCodes).assign(d.keyCount, 0);
    Region(MemoryRegion::KeyColours).assign(size_t{d.keyColourPages} * kKeyColourPageSize, 0);
    Region(MemoryRegion::LightFrame).assign(d.lightFrameSize, 0);
    Region(MemoryRegion::Macro).assign(size_t{d.macroCapacity} * 128, 0);
    Region(MemoryRegion::Recoil).assign(d.recoilSize, 0);
    Region(MemoryRegion::Status).assign(d.statusSize, 0);

    auto& info = Region(MemoryRegion::Info);
    PutLe16(info, 0, kInfoSignature);
    // The release is stored high byte first, unlike the little-endian fields around it. Bytes 4, 8
    // and 16 onward stay zero.
    info[2] = static_cast<uint8_t>(d.versionNumber >> 8);   // firmware release, for the updater
    info[3] = static_cast<uint8_t>(d.versionNumber & 0xFF);
    info[5] = d.keyCount;
    info[6] = d.macroCapacity;
    info[7] = d.layoutVersion;
    // Example: sensor 0x3104 puts 0x04 in byte 9 and 0x31 in byte 10.
    PutLe16(info, 9, d.sensorId);
    info[11] = d.dpiStep;
    PutLe16(info, 12, d.dpiStepCount);
    PutLe16(info, 14, d.dpiBase);
}

FirmwareOutcome DeviceFirmware::HandleHostReport(std::span<const uint8_t> report, Route route) {
    std::lock_guard lock(mutex_);
    ++counters_.reports;
    FirmwareOutcome outcome;
    if (report.empty()) {
        outcome.accepted = false;
        return outcome;
    }
    if (report[0] != kCommandReportId) {
        // Any ID other than 4 is an output report: it is kept and, for the headset, decoded, with
        // no reply.
        HandleOutputReport(report);
        return outcome;
    }

    const CommandReport request = CommandReport::FromBytes(report);
    ++counters_.requests;
    TrafficEntry entry;
    entry.route = route;
    entry.request = request;
    // Every reply from this call waits the current report time, which is 50 ms for a slow demo
    // device.
    outcome.replyDelayMs = reportTimeMs_;

    // Checked before faults, so an unlinked receiver neither advances nor consumes armed faults,
    // and the request never reaches memory or commandCounts_.
    if (route == Route::Receiver && !linked_) {
        // The receiver itself answers: nobody is there to take the request.
        CommandReport reply = ReplyFor(request);
        reply.SetCode(kReceiverNoDevice);
        reply.UpdateChecksum();
        ++counters_.receiverAnswers;
        ++counters_.replies;
        entry.answeredByReceiver = true;
        entry.reply = reply;
        outcome.reply = reply;
        Record(std::move(entry));
        return outcome;
    }

    const FaultKind fault = TakeFault(request.Code());
    entry.fault = fault;
    switch (fault) {
        case FaultKind::WriteFailure:
            outcome.accepted = false;
            entry.accepted = false;
            Record(std::move(entry));
            return outcome;
        case FaultKind::Unplug:
            outcome.unplug = true;
            Record(std::move(entry));
            return outcome;
        case FaultKind::StatusFF:
        // The forced status replaces execution: memory is untouched and commandCounts_ is not
        // raised.
        case FaultKind::StatusFE: {
            CommandReport reply = ReplyFor(request);
            reply.SetStatus(fault == FaultKind::StatusFF ? kStatusRefused : kStatusOutOfRange);
            reply.UpdateChecksum();
            ++counters_.replies;
            entry.reply = reply;
            outcome.reply = reply;
            Record(std::move(entry));
            return outcome;
        }
        default:
            break;
    }

    // Counted before the checksum check, so refused requests are counted as well.
    ++commandCounts_[request.Code()];
    CommandReport reply;
    // A bad checksum is answered with status 0xFF and the command does not run.
    if (!request.ChecksumValid()) {
        ++counters_.checksumErrors;
        reply = ReplyFor(request);
        reply.SetStatus(kStatusRefused);
        reply.UpdateChecksum();
    } else {
        reply = Execute(request);
    }
    if (fault == FaultKind::WrongCode) {
        // Example: code 5 comes back as 0x45. The checksum is recomputed, so only the code is
        // wrong.
        reply.SetCode(static_cast<uint8_t>(request.Code() ^ 0x40));
        reply.UpdateChecksum();
    }
    // With NoReply the command has still run and may have changed memory; only the reply is
    // withheld.
    if (fault != FaultKind::NoReply) {
        ++counters_.replies;
        entry.reply = reply;
        outcome.reply = reply;
    }
    Record(std::move(entry));
    return outcome;
}

CommandReport DeviceFirmware::Execute(const CommandReport& request) {
    CommandReport reply = ReplyFor(request);
    uint8_t status = kStatusOk;
    switch (request.Code()) {
        case kCmdStartTransfer:
            // Transfers nest as a count. An unmatched EndTransfer leaves the count at zero, and
            // InTransfer is true while it is above zero.
            ++openTransfers_;
            ++counters_.startTransfers;
            break;
        case kCmdEndTransfer:
            if (openTransfers_ > 0) --openTransfers_;
            ++counters_.endTransfers;
            break;
        case kCmdReadDeviceInfo: status = ReadRegion(MemoryRegion::Info, request, reply); break;
        case kCmdWriteDeviceInfo: status = WriteRegion(MemoryRegion::Info, request); break;
        case kCmdReadSettings: status = ReadRegion(MemoryRegion::Settings, request, reply); break;
        case kCmdWriteSettings: status = WriteRegion(MemoryRegion::Settings, request); break;
        case kCmdReadKeyBlock: status = ReadRegion(MemoryRegion::KeyBlock, request, reply); break;
        case kCmdWriteKeyBlock: status = WriteRegion(MemoryRegion::KeyBlock, request); break;
        case kCmdReadKeyColours: status = ReadRegion(MemoryRegion::KeyColours, request, reply); break;
        case kCmdWriteKeyColours: status = WriteRegion(MemoryRegion::KeyColours, request); break;
        case kCmdStreamLightFrame:
            ++counters_.streamPackets;
            status = WriteRegion(MemoryRegion::LightFrame, request);
            break;
        case kCmdWriteMacroData: status = WriteRegion(MemoryRegion::Macro, request); break;
        case kCmdWriteRecoilData: status = WriteRegion(MemoryRegion::Recoil, request); break;
        case kCmdReadStatus: status = ReadRegion(MemoryRegion::Status, request, reply); break;
        case kCmdReadKeyCodes: status = ReadRegion(MemoryRegion::KeyCodes, request, reply); break;
        case kCmdHostLightControl:
            // Stays set once any such request arrives; HostLightControlOn reports it.
            hostLightControl_ = true;
            ++counters_.hostLightControl;
            break;
        case kCmdQueryLink:
            // Reached the device itself: by cable, or through a linked receiver.
            reply.Payload()[0] = kLinkUp;
            break;
        default:
            // Also reached by codes this switch lacks, such as 8.
            ++counters_.unknownCommands;
            status = kStatusRefused;
            break;
    }
    reply.SetStatus(status);
    reply.UpdateChecksum();
    return reply;
}

uint8_t DeviceFirmware::ReadRegion(MemoryRegion region, const CommandReport& request, CommandReport& reply) {
    const auto& bytes = Region(region);
    const size_t offset = request.Offset();
    const size_t length = request.Length();
    // Length is capped at the 56 payload bytes. Example: a 100-byte region with offset 90 and
    // length 16 gives 106 > 100, so status 0xFE and nothing is copied. Offset and length come from
    // 16 and 8 bits, so their sum cannot overflow.
    if (length > kMaxPayload || offset + length > bytes.size()) {
        ++counters_.outOfRange;
        return kStatusOutOfRange;
    }
    // Payload bytes past length stay zero from the reply skeleton.
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), length, reply.Payload().begin());
    return kStatusOk;
}

uint8_t DeviceFirmware::WriteRegion(MemoryRegion region, const CommandReport& request) {
    auto& bytes = Region(region);
    const size_t offset = request.Offset();
    const size_t length = request.Length();
    if (length > kMaxPayload || offset + length > bytes.size()) {
        ++counters_.outOfRange;
        return kStatusOutOfRange;
    }
    // Only the first length payload bytes are written; the rest of the payload is ignored.
    std::copy_n(request.Payload().begin(), length, bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    return kStatusOk;
}

void DeviceFirmware::HandleOutputReport(std::span<const uint8_t> report) {
    ++counters_.outputReports;
    outputReports_.emplace_back(report.begin(), report.end());
    if (outputReports_.size() > kTrafficLimit) outputReports_.pop_front();

    // Headset LED report: ID 0xFF, zone marker, colour channel and LED half, 0, data from byte 4.
    if (report[0] != kHeadsetLedReportId || report.size() < 4) return;
    int zone = -1;
    if (report[1] == 0x22) zone = 0;
    if (report[1] == 0x44) zone = 1;
    const uint8_t selector = report[2];
    if (zone < 0 || selector < 0xAA || selector > 0xAF) return;
    // Selectors 0xAA, 0xAB and 0xAC set red, green and blue of LEDs 0 to 6, and 0xAD to 0xAF do
    // the same from LED 7: 0xAE gives (0xAE-0xAA) % 3 = 1, green, starting at LED 7.
    const int channel = (selector - 0xAA) % 3;      // red, green, blue
    const size_t first = selector >= 0xAD ? 7 : 0;  // LEDs 0-6, then 7-12
    const size_t count = first == 0 ? 7 : kHeadsetLeds - 7;
    // A report too short for all of the LEDs updates only the ones its bytes reach.
    for (size_t i = 0; i < count && 4 + i < report.size(); ++i) {
        LedColour& led = headsetLeds_[static_cast<size_t>(zone)][first + i];
        const uint8_t value = report[4 + i];
        if (channel == 0) led.red = value;
        if (channel == 1) led.green = value;
        if (channel == 2) led.blue = value;
    }
}

FaultKind DeviceFirmware::TakeFault(uint8_t code) {
    FaultKind hit = FaultKind::None;
    for (auto& armed : faults_) {
        // A negative code matches every command.
        if (armed.fault.code >= 0 && armed.fault.code != code) continue;
        // Every matching fault counts the request, even after an earlier fault has hit, so each
        // onPacket counts that fault's own matches.
        ++armed.seen;
        // The first fault in injection order to reach its onPacket wins. A later fault that is
        // also ready hits on a following request, since seen only grows.
        if (hit != FaultKind::None || armed.seen < armed.fault.onPacket) continue;
        hit = armed.fault.kind;
        ++armed.hits;
    }
    std::erase_if(faults_, [](const ArmedFault& armed) {
        // Times 0 keeps a fault armed for good; otherwise it is removed after that many hits.
        // Example: code 6, onPacket 3 and times 1 fail the third WriteSettings request, then the
        // fault is gone.
        return armed.fault.times != 0 && armed.hits >= armed.fault.times;
    });
    if (hit != FaultKind::None) ++counters_.faultsApplied;
    return hit;
}

void DeviceFirmware::Record(TrafficEntry entry) {
    // Numbers entries in arrival order and keeps only the newest kTrafficLimit.
    entry.sequence = ++sequence_;
    entry.received = std::chrono::steady_clock::now();
    traffic_.push_back(std::move(entry));
    if (traffic_.size() > kTrafficLimit) traffic_.pop_front();
}

size_t DeviceFirmware::RegionSize(MemoryRegion region) const {
    std::lock_guard lock(mutex_);
    return Region(region).size();
}

std::vector<uint8_t> DeviceFirmware::Read(MemoryRegion region, size_t offset, size_t length) const {
    std::lock_guard lock(mutex_);
    const auto& bytes = Region(region);
    // Reads running past the end are cut short, and an offset at or past the end gives an empty
    // vector.
    if (offset >= bytes.size()) return {};
    const size_t count = std::min(length, bytes.size() - offset);
    return {bytes.begin() + static_cast<std::ptrdiff_t>(offset),
            bytes.begin() + static_cast<std::ptrdiff_t>(offset + count)};
}

bool DeviceFirmware::Write(MemoryRegion region, size_t offset, std::span<const uint8_t> bytes) {
    std::lock_guard lock(mutex_);
    auto& target = Region(region);
    // All or nothing. The bound is checked by subtraction so offset plus size cannot wrap.
    if (offset > target.size() || bytes.size() > target.size() - offset) return false;
    std::copy(bytes.begin(), bytes.end(), target.begin() + static_cast<std::ptrdiff_t>(offset));
    return true;
}

bool DeviceFirmware::WriteByte(MemoryRegion region, size_t offset, uint8_t value) {
    return Write(region, offset, std::span(&value, 1));
}

void DeviceFirmware::SetLinked(bool linked) {
    std::lock_guard lock(mutex_);
    linked_ = linked;
}

bool DeviceFirmware::IsLinked() const {
    std::lock_guard lock(mutex_);
    return linked_;
}

void DeviceFirmware::SetReportTime(uint32_t ms) {
    std::lock_guard lock(mutex_);
    reportTimeMs_ = ms;
}

uint32_t DeviceFirmware::ReportTime() const {
    std::lock_guard lock(mutex_);
    return reportTimeMs_;
}

void DeviceFirmware::InjectFault(const Fault& fault) {
    std::lock_guard lock(mutex_);
    if (fault.kind == FaultKind::None) return;
    faults_.push_back(ArmedFault{fault});
}

void DeviceFirmware::ClearFaults() {
    std::lock_guard lock(mutex_);
    faults_.clear();
}

size_t DeviceFirmware::ArmedFaults() const {
    std::lock_guard lock(mutex_);
    return faults_.size();
}

std::vector<TrafficEntry> DeviceFirmware::Traffic() const {
    std::lock_guard lock(mutex_);
    return {traffic_.begin(), traffic_.end()};
}

std::vector<Packet> DeviceFirmware::Requests() const {
    std::lock_guard lock(mutex_);
    std::vector<Packet> packets;
    packets.reserve(traffic_.size());
    for (const auto& entry : traffic_) {
        packets.push_back({entry.request.Code(), entry.request.Length(), entry.request.Offset()});
    }
    return packets;
}

void DeviceFirmware::ClearTraffic() {
    std::lock_guard lock(mutex_);
    traffic_.clear();
    outputReports_.clear();
}

FirmwareCounters DeviceFirmware::Counters() const {
    std::lock_guard lock(mutex_);
    return counters_;
}

uint64_t DeviceFirmware::CommandCount(uint8_t code) const {
    std::lock_guard lock(mutex_);
    return commandCounts_[code];
}

bool DeviceFirmware::HostLightControlOn() const {
    std::lock_guard lock(mutex_);
    return hostLightControl_;
}

bool DeviceFirmware::InTransfer() const {
    std::lock_guard lock(mutex_);
    return openTransfers_ > 0;
}

std::vector<std::vector<uint8_t>> DeviceFirmware::OutputReports() const {
    std::lock_guard lock(mutex_);
    return {outputReports_.begin(), outputReports_.end()};
}

std::array<DeviceFirmware::LedColour, DeviceFirmware::kHeadsetLeds> DeviceFirmware::HeadsetLeds(int zone) const {
    std::lock_guard lock(mutex_);
    // Zones other than 0 and 1 give a value-initialised array.
    if (zone < 0 || zone > 1) return {};
    return headsetLeds_[static_cast<size_t>(zone)];
}

uint8_t DeviceFirmware::ActiveProfile() const {
    std::lock_guard lock(mutex_);
    const auto& settings = Region(MemoryRegion::Settings);
    // Settings byte 0 holds the active profile; a device with no settings memory reports 0.
    return settings.empty() ? 0 : settings[0];
}

void DeviceFirmware::SetActiveProfile(uint8_t profile) {
    // Has no effect when settings memory is empty, because Write then refuses.
    WriteByte(MemoryRegion::Settings, 0, profile);
}

void DeviceFirmware::SetBattery(uint8_t level, uint8_t powerState) {
    WriteByte(MemoryRegion::Status, 0, level);
    WriteByte(MemoryRegion::Status, 1, powerState);
}

void DeviceFirmware::SetPhoneType(uint8_t type) {
    // Needs a status region of at least 6 bytes, the description's default; with a smaller region
    // the write fails and the result is dropped.
    WriteByte(MemoryRegion::Status, 5, type);
}

}  // namespace p905::sim
