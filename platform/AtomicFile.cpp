/*
 * Replaces files so that a reader sees either the whole old content or the whole new one.
 * WriteWith creates a unique temporary file beside the target, gives the producer a sink that
 * writes to it, and then syncs it, sets its permissions, renames it over the target and syncs the
 * folder. A failure before the rename removes the temporary file and returns one of five numbered
 * errors. ReadAll passes the read to FileReader.
 */
#include "platform/AtomicFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileReader.h"

namespace p905 {
namespace {

// Codes 1 to 5, returned in the Result.
enum AtomicFileError { kCreateFailed = 1, kWriteFailed, kProducerFailed, kSyncFailed, kRenameFailed };

// "/a/b" gives "/a", "/b" gives "/", and "b" gives ".".
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Loops because write may take only part of the chunk; a call interrupted by a signal (EINTR) is
// retried.
bool WriteFully(int fd, std::string_view chunk) {
    while (!chunk.empty()) {
        const ssize_t written = ::write(fd, chunk.data(), chunk.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        chunk.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// The process's file-creation mask, read without changing it (umask() would
// change it for every thread for a moment); 022 when it cannot be read.
mode_t CurrentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // A line such as "Umask:\t0022" is parsed as octal after its six-character prefix; strtoul
        // skips the tab.
        if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    }
    return 022;
}

// Syncing the folder makes the rename itself durable. If the folder cannot be opened, this step is
// skipped.
void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

Result AtomicFile::Write(const std::string& path, std::string_view content) {
    return WriteWith(path, [content](const ChunkSink& sink) { return sink(content); });
}

Result AtomicFile::WriteWith(const std::string& path, const Producer& producer) {
    // For "cfg.json" the template is "cfg.json.XXXXXX.tmp"; mkstemps keeps the four-character
    // ".tmp" suffix and fills in the six X's.
    std::string temporary = path + ".XXXXXX.tmp";
    const int fd = ::mkstemps(temporary.data(), 4);
    if (fd < 0) return Result::Fail(kCreateFailed, "cannot create " + temporary + ": " + std::strerror(errno));

    bool sinkFailed = false;
    // Once a chunk fails, every later chunk is refused, so the producer sees false and can stop.
    const ChunkSink sink = [&](std::string_view chunk) {
        if (!sinkFailed && !WriteFully(fd, chunk)) sinkFailed = true;
        return !sinkFailed;
    };
    const bool produced = producer(sink);

    auto abandon = [&](int code, const std::string& why) {
        ::close(fd);
        ::unlink(temporary.c_str());
        return Result::Fail(code, why);
    };
    // The sink failure is checked first, so a write error is reported even when the producer
    // returned true.
    if (sinkFailed) return abandon(kWriteFailed, "cannot write " + path + ": " + std::strerror(errno));
    if (!produced) return abandon(kProducerFailed, "writing " + path + " was abandoned");
    if (::fsync(fd) != 0) return abandon(kSyncFailed, "cannot sync " + path + ": " + std::strerror(errno));

    // Keep the permissions an existing file had; a new file gets those of any
    // newly created file (mkstemps creates 0600).
    struct stat existing {};
    ::fchmod(fd, ::stat(path.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : (0666 & ~CurrentUmask()));
    ::close(fd);
    // The temporary file lies in the target's folder, so the rename stays on one filesystem and
    // replaces the target in a single step.
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const std::string why = "cannot replace " + path + ": " + std::strerror(errno);
        ::unlink(temporary.c_str());
        return Result::Fail(kRenameFailed, why);
    }
    SyncFolder(FolderOf(path));
    return Result::Ok();
}

// On failure the content is left unchanged.
bool AtomicFile::ReadAll(const std::string& path, std::string& content) {
    FileReader::Outcome outcome = FileReader::Read(path);
    if (!outcome.ok()) return false;
    content = std::move(outcome.bytes);
    return true;
}

}  // namespace p905
