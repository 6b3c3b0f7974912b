// The command sequences that take a key block, a macro image or a recoil
// image to a device. They talk to the device and so run on a page's worker,
// never on the UI thread. What differs between products is in Rules.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "macros/MacroDocument.h"

namespace p905 {

class CDeviceChannel;

class DeviceDownload {
public:
    struct Rules {
        // Through the receiver, each step waits for QueryLink to answer.
        bool receiverLinkTest = true;
        // A failed ReadDeviceInfo stops a key block write (else the block's
        // own size is used).
        bool keysNeedDeviceInfo = true;
        // Events a macro may hold; 0: no limit.
        size_t macroEventLimit = MacroDocument::kMaxEvents;
    };

    // WriteMacros' results.
    static constexpr int32_t kMacrosWritten = 0;
    static constexpr int32_t kMacrosUnreachable = -1;

    // [QueryLink], ReadDeviceInfo, [QueryLink], StartTransfer, WriteKeyBlock
    // of at most 3 x the key count the device reports, [QueryLink],
    // EndTransfer. 1 when the block was written, 0 otherwise.
    static int32_t SendKeyBlock(CDeviceChannel& channel, std::span<const uint8_t> block, int bank, const Rules& rules);
    // [QueryLink], ReadDeviceInfo, then the image against the capacity the
    // device reports now, [QueryLink], StartTransfer, WriteMacroData,
    // [QueryLink], EndTransfer. 0 written; -1 the device is not connected,
    // out of reach or did not take it; a positive count when the image no
    // longer fits (nothing sent).
    static int32_t SendMacroImage(CDeviceChannel& channel, std::span<const uint8_t> image, const Rules& rules);
    // [QueryLink], ReadDeviceInfo, StartTransfer, WriteRecoilData, EndTransfer.
    // 1 when the image was written, 0 otherwise.
    static int32_t SendRecoilImage(CDeviceChannel& channel, std::span<const uint8_t> image, const Rules& rules);
};

}  // namespace p905
