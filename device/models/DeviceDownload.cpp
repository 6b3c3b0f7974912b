/*
 * Runs the channel command sequences that write a key block, a macro image or a recoil image, each
 * returning a result code. Every sequence checks reachability with Reachable, reads the device
 * information block, and brackets the write with StartTransfer and EndTransfer.
 */
#include "device/models/DeviceDownload.h"

#include <algorithm>
#include <array>

#include "device/models/KeyDownload.h"
#include "device/models/MacroDownload.h"
#include "device/protocol/CDeviceChannel.h"
#include "device/protocol/DeviceInfoBlock.h"

namespace p905 {
namespace {

constexpr size_t kKeyBlockSize = CDeviceChannel::kMaxBlockSize;

bool Reachable(CDeviceChannel& channel, const DeviceDownload::Rules& rules) {
    if (!channel.IsConnected()) return false;
    // A direct connection needs only IsConnected; through the receiver, QueryLink must also answer
    // unless the rules turn the link test off.
    return !channel.IsDongleMode() || !rules.receiverLinkTest || channel.QueryLink();
}

}  // namespace

int32_t DeviceDownload::SendKeyBlock(CDeviceChannel& channel, std::span<const uint8_t> block, int bank,
                                     const Rules& rules) {
    if (!Reachable(channel, rules)) return 0;
    DeviceInfoBlock info;
    // The buffer holds kMaxBlockSize bytes, so a longer block is cut to that before the device's
    // key count can cut it further.
    size_t size = std::min(block.size(), kKeyBlockSize);
    if (channel.ReadDeviceInfo(info) == CDeviceChannel::kOk) {
        // The key count may have changed since the block was built: never more than it holds.
        size = std::min(size, KeyDownload::kBytesPerKey * info.KeyCount());
    } else if (rules.keysNeedDeviceInfo) {
        return 0;
    }
    // Bytes past size stay zero in the buffer WriteKeyBlock reads from.
    std::array<uint8_t, kKeyBlockSize> bytes{};
    std::copy_n(block.begin(), size, bytes.begin());
    if (size == 0 || !channel.SetBlockSize(static_cast<uint16_t>(size))) return 0;
    if (!Reachable(channel, rules)) return 0;
    channel.StartTransfer();
    const int32_t written = channel.WriteKeyBlock(bytes.data(), static_cast<uint32_t>(bank));
    // If the link is lost during the write, the call returns 0 before EndTransfer is sent.
    if (!Reachable(channel, rules)) return 0;
    channel.EndTransfer();
    return written == CDeviceChannel::kOk ? 1 : 0;
}

int32_t DeviceDownload::SendMacroImage(CDeviceChannel& channel, std::span<const uint8_t> image, const Rules& rules) {
    if (!Reachable(channel, rules)) return kMacrosUnreachable;
    DeviceInfoBlock info;
    if (channel.ReadDeviceInfo(info) != CDeviceChannel::kOk) return kMacrosUnreachable;
    // A positive count from EventsOverCapacity is returned as is, before any transfer starts.
    const int32_t over = MacroDownload::EventsOverCapacity(image.size(), info.MacroCapacityBytes());
    if (over > 0) return over;
    if (!Reachable(channel, rules)) return kMacrosUnreachable;
    channel.StartTransfer();
    const int32_t written = channel.WriteMacroData(image.data(), static_cast<uint32_t>(image.size()));
    if (!Reachable(channel, rules)) return kMacrosUnreachable;
    channel.EndTransfer();
    return written == CDeviceChannel::kOk ? kMacrosWritten : kMacrosUnreachable;
}

int32_t DeviceDownload::SendRecoilImage(CDeviceChannel& channel, std::span<const uint8_t> image, const Rules& rules) {
    if (!Reachable(channel, rules)) return 0;
    DeviceInfoBlock info;
    // The information block only gates the write here; its contents set no limit on the image.
    if (channel.ReadDeviceInfo(info) != CDeviceChannel::kOk) return 0;
    channel.StartTransfer();
    const int32_t written = channel.WriteRecoilData(image.data(), static_cast<uint32_t>(image.size()));
    channel.EndTransfer();
    return written == CDeviceChannel::kOk ? 1 : 0;
}

}  // namespace p905
