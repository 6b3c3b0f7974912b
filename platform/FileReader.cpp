/*
 * Reads a whole file in one checked sequence. It opens the file without blocking, runs fstat on
 * the open descriptor, refuses anything but a regular file within the limit, and then reads
 * exactly the size fstat reported. Each failure becomes an Outcome holding a Status and the errno
 * of the failed step. Describe turns that Outcome into a one-line message.
 */
#include "platform/FileReader.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace p905 {
namespace {

// The Outcome it builds has empty bytes.
FileReader::Outcome Failed(FileReader::Status status, int error) {
    FileReader::Outcome outcome;
    outcome.status = status;
    outcome.error = error;
    return outcome;
}

// Reads exactly size bytes; false when the file ends early or a read fails.
bool ReadExactly(int fd, std::string& bytes, size_t size, int& error) {
    bytes.resize(size);
    size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, bytes.data() + done, size - done);
        if (got < 0 && errno == EINTR) continue;
        // A read of 0 before size bytes means the file ended earlier than fstat said; errno is not
        // set then, so EIO stands for it.
        if (got <= 0) {
            error = got < 0 ? errno : EIO;
            return false;
        }
        done += static_cast<size_t>(got);
    }
    return true;
}

}  // namespace

FileReader::Outcome FileReader::Read(const std::string& path, size_t limit) {
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        return Failed(error == ENOENT || error == ENOTDIR ? Status::kMissing : Status::kUnreadable, error);
    }
    Outcome outcome;
    struct stat info {};
    // Checking the open descriptor rather than the path means the checks and the read concern the
    // same file.
    if (::fstat(fd, &info) != 0) {
        outcome = Failed(Status::kUnreadable, errno);
    } else if (!S_ISREG(info.st_mode)) {
        outcome = Failed(Status::kNotRegular, S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
    } else if (info.st_size < 0 || static_cast<unsigned long long>(info.st_size) > limit) {
        outcome = Failed(Status::kTooLarge, EFBIG);
    } else {
        // A regular file never blocks; reads return what is there.
        int error = 0;
        if (ReadExactly(fd, outcome.bytes, static_cast<size_t>(info.st_size), error)) {
            outcome.status = Status::kRead;
        } else {
            outcome = Failed(Status::kUnreadable, error);
        }
    }
    ::close(fd);
    return outcome;
}

std::string FileReader::Describe(const Outcome& outcome, const std::string& path, size_t limit) {
    switch (outcome.status) {
        case Status::kRead: return path + ": read";
        case Status::kMissing: return path + ": no such file";
        case Status::kNotRegular: return path + ": not a regular file, not read";
        case Status::kTooLarge:
            return path + ": larger than " + std::to_string(limit) + " bytes, not read";
        case Status::kUnreadable: break;
    }
    // kUnreadable falls through to here and reports the saved errno's text.
    return path + ": cannot be read: " + std::strerror(outcome.error);
}

}  // namespace p905
