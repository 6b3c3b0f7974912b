/*
 * Turns the macro and recoil files of a user folder into download images. Each action or pattern
 * file is read event by event, and events that do not fit are dropped. Each file then becomes one
 * entry of the list that DownloadImage builds from, in slot order.
 */
#include "device/models/MacroDownload.h"

#include <algorithm>

#include "macros/MacroDocument.h"
#include "macros/MacroGuid.h"
#include "macros/MacroIndex.h"

namespace p905 {

std::vector<MacroEvent> MacroDownload::LoadEvents(const std::string& path) {
    std::vector<MacroEvent> events = MacroDocument::LoadMacroDocument(path);
    std::erase_if(events, [](const MacroEvent& event) { return !DownloadImage::Fits(event); });
    return events;
}

int32_t MacroDownload::EventsOverCapacity(size_t totalBytes, size_t capacityBytes) {
    if (totalBytes <= capacityBytes) return 0;
    // For a total of 110 and a capacity of 100 with 4-byte events, the result is 10 / 4 + 1 = 3.
    return static_cast<int32_t>((totalBytes - capacityBytes) / DownloadImage::kEventSize + 1);
}

MacroDownload::Prepared MacroDownload::PrepareMacros(const std::string& folder, std::span<const int> usedMacros,
                                                     size_t capacityBytes, size_t eventLimit) {
    if (usedMacros.empty() || MacroIndex::Probe(folder) != MacroIndex::State::kRead) return {};
    const std::vector<MacroIndexEntry> index = MacroIndex::LoadMacroIndex(folder);
    std::vector<DownloadImage::Entry> entries;
    entries.reserve(usedMacros.size());
    for (const int macro : usedMacros) {
        DownloadImage::Entry events;
        // An index out of range, or a guid that MacroGuid::IsPlain rejects, leaves this entry
        // empty rather than skipping it, so later macros keep their slots.
        if (macro >= 0 && static_cast<size_t>(macro) < index.size()) {
            const std::string& guid = index[static_cast<size_t>(macro)].guid;
            if (MacroGuid::IsPlain(guid)) events = LoadEvents(folder + guid + ".mac");
        }
        // The first macro over eventLimit stops the whole preparation and reports its own event
        // count, with no image.
        if (eventLimit != 0 && events.size() > eventLimit) return {static_cast<int32_t>(events.size()), {}};
        entries.push_back(std::move(events));
    }
    const int32_t over = EventsOverCapacity(DownloadImage::SizeOf(entries), capacityBytes);
    if (over > 0) return {over, {}};
    return {0, DownloadImage::Build(entries)};
}

std::string MacroDownload::RecoilPatternPath(const std::string& folder, size_t pattern) {
    return folder + kRecoilPrefix + std::to_string(pattern) + kRecoilSuffix;
}

std::vector<uint8_t> MacroDownload::BuildRecoilImage(const std::string& folder) {
    std::vector<DownloadImage::Entry> entries;
    for (size_t pattern = 0; pattern < kRecoilPatterns; ++pattern) {
        entries.push_back(LoadEvents(RecoilPatternPath(folder, pattern)));
    }
    return DownloadImage::Build(entries);
}

}  // namespace p905
