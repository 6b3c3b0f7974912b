// A child process for tests: started with posix_spawn, its standard output
// read line by line with a bound on the wait, ended (SIGTERM) and reaped when
// the object dies unless it exited before.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace p905::test {

class ChildProcess {
public:
    // With quietErrors the child's standard error goes to /dev/null.
    explicit ChildProcess(const std::vector<std::string>& argv, bool quietErrors = false) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        if (quietErrors) posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        std::vector<char*> args;
        for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        out_ = fds[0];
    }
    ~ChildProcess() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
        if (out_ >= 0) close(out_);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return pid_ > 0; }

    // The next line of output (without '\n'); nullopt on time-out or end of output.
    std::optional<std::string> ReadLine(int timeoutMs) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            if (auto newline = buffer_.find('\n'); newline != std::string::npos) {
                std::string line = buffer_.substr(0, newline);
                buffer_.erase(0, newline + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now()).count();
            if (left <= 0) return std::nullopt;
            pollfd fd{out_, POLLIN, 0};
            if (poll(&fd, 1, static_cast<int>(left)) <= 0) continue;
            char chunk[512];
            const ssize_t got = read(out_, chunk, sizeof chunk);
            if (got <= 0) return std::nullopt;
            buffer_.append(chunk, static_cast<size_t>(got));
        }
    }

    // Sends SIGTERM and waits for the end; true once it is gone.
    bool Terminate(int timeoutMs) {
        if (pid_ <= 0) return false;
        if (!exited_) kill(pid_, SIGTERM);
        WaitExit(timeoutMs);
        return exited_;
    }

    // The exit code, or nullopt when it did not exit within the time-out or died by a signal.
    std::optional<int> WaitExit(int timeoutMs) {
        if (pid_ <= 0) return std::nullopt;
        if (!exited_) {
            const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
            if (pidfd >= 0) {
                pollfd fd{pidfd, POLLIN, 0};
                poll(&fd, 1, timeoutMs);
                close(pidfd);
            }
            int status = 0;
            if (waitpid(pid_, &status, pidfd >= 0 ? WNOHANG : 0) != pid_) return std::nullopt;
            exited_ = true;
            status_ = status;
        }
        if (!WIFEXITED(status_)) return std::nullopt;
        return WEXITSTATUS(status_);
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string buffer_;
    bool exited_ = false;
    int status_ = 0;
};

}  // namespace p905::test
