// Whole-file reads of files that come from outside the program (profiles,
// lists, imports, skins, settings). Only regular files are read, a FIFO or a
// device node is refused without blocking, and a file larger than the limit is
// refused before anything is allocated for it.
#pragma once

#include <cstddef>
#include <string>

namespace p905 {

class FileReader {
public:
    // Far above any file the program writes (the largest default profile is
    // under 200 KiB) and far below what would strain memory.
    static constexpr size_t kDefaultLimit = 16u * 1024u * 1024u;

    enum class Status {
        kRead,        // bytes holds the whole file
        kMissing,     // no file at the path (ENOENT, ENOTDIR)
        kUnreadable,  // exists but cannot be opened or read in full (EACCES, EMFILE, EIO, ...)
        kNotRegular,  // a folder, FIFO, socket or device node
        kTooLarge,    // larger than the limit
    };

    struct Outcome {
        Status status = Status::kMissing;
        int error = 0;  // errno of the failed step; 0 when read
        std::string bytes;
        bool ok() const { return status == Status::kRead; }
    };

    static Outcome Read(const std::string& path, size_t limit = kDefaultLimit);
    // A short English description of an outcome for diagnostics.
    static std::string Describe(const Outcome& outcome, const std::string& path, size_t limit = kDefaultLimit);
};

}  // namespace p905
