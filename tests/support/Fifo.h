// A FIFO in place of a file, for showing that a reader never waits on one. A
// call that does block is released (a writer opens and closes the FIFO) so
// that a failing test ends instead of hanging.
#pragma once

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace p905::test {

class Fifo {
public:
    explicit Fifo(std::string path) : path_(std::move(path)) { made_ = ::mkfifo(path_.c_str(), 0600) == 0; }

    bool made() const { return made_; }

    // True when the call returns within the time; otherwise the FIFO is opened
    // and closed by a writer until the call gives up, and the result is false.
    bool Finishes(const std::function<void()>& call, std::chrono::milliseconds within = std::chrono::seconds(10)) {
        std::future<void> done = std::async(std::launch::async, call);
        if (done.wait_for(within) == std::future_status::ready) return true;
        while (done.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
            const int fd = ::open(path_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) ::close(fd);
        }
        return false;
    }

private:
    std::string path_;
    bool made_ = false;
};

}  // namespace p905::test
