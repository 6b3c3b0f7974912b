// Atomic file write: the content goes to a temporary file in the target's
// folder, is flushed and synced, and then renamed over the target. A crash or
// a failed write leaves the old file as it was.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/Result.h"

namespace p905 {

class AtomicFile {
public:
    // Writes chunks of the new content; returns false to abandon the write.
    using ChunkSink = std::function<bool(std::string_view chunk)>;
    using Producer = std::function<bool(const ChunkSink& sink)>;

    static Result Write(const std::string& path, std::string_view content);
    // Content made piece by piece; a producer that returns false (or a sink
    // that fails) abandons the write and removes the temporary file.
    static Result WriteWith(const std::string& path, const Producer& producer);

    // The whole of a regular file no larger than FileReader's limit; false
    // (content unchanged) for anything else.
    static bool ReadAll(const std::string& path, std::string& content);
};

}  // namespace p905
