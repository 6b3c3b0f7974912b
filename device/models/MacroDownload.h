// The images a page downloads, made from the files of its user folder: its
// macros ("macro.config" and the "<Guid>.mac" action files) and its four
// recoil patterns ("ShootData_0.Shoot" ... "ShootData_3.Shoot").
//
// Every file is outside input. A missing or unreadable action or pattern file
// is an entry without events, so the slots of the entries after it stay
// where the key block expects them; an event whose Type or Button does not
// fit its byte is left out. Limits are checked here, before anything goes to
// the device.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "device/models/DownloadImage.h"

namespace p905 {

class MacroDownload {
public:
    static constexpr size_t kRecoilPatterns = 4;
    static constexpr const char* kRecoilPrefix = "ShootData_";
    static constexpr const char* kRecoilSuffix = ".Shoot";

    struct Prepared {
        // 0: the image is ready, or empty when there is nothing to send; a
        // positive value: a limit is passed (the events of an over-long macro,
        // or the number of events to remove to fit the capacity).
        int32_t result = 0;
        std::vector<uint8_t> image;
    };

    // The macros of usedMacros (macro indices in slot order). eventLimit 0
    // means no limit per macro. Nothing to send when the list is empty or
    // "macro.config" cannot be read.
    static Prepared PrepareMacros(const std::string& folder, std::span<const int> usedMacros,
                                  size_t capacityBytes, size_t eventLimit);
    // (total - capacity) / 4 + 1 when total passes capacity, else 0.
    static int32_t EventsOverCapacity(size_t totalBytes, size_t capacityBytes);
    // Always four entries.
    static std::vector<uint8_t> BuildRecoilImage(const std::string& folder);
    static std::string RecoilPatternPath(const std::string& folder, size_t pattern);
    // The events of an action or pattern file that fit the image.
    static std::vector<MacroEvent> LoadEvents(const std::string& path);
};

}  // namespace p905
