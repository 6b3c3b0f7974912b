#include "platform/ProcessLauncher.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/Folders.h"

extern char** environ;

namespace p905 {

std::string ProcessLauncher::FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (path == nullptr || name.empty() || name.find('/') != std::string::npos) return {};
    std::string_view folders(path);
    while (!folders.empty()) {
        const size_t colon = folders.find(':');
        const std::string_view folder = folders.substr(0, colon);
        folders = colon == std::string_view::npos ? std::string_view() : folders.substr(colon + 1);
        if (folder.empty() || folder.front() != '/') continue;  // nothing relative to the current folder
        const std::string candidate = Folders::Join(folder, name);
        if (access(candidate.c_str(), X_OK) == 0 && !Folders::FolderExists(candidate)) return candidate;
    }
    return {};
}

Result ProcessLauncher::Launch(const std::vector<std::string>& argv) {
    if (argv.empty() || argv.front().empty()) return Result::Fail(1, "no program");
    // Everything the children use is made before the fork: after it only
    // calls that are safe in a forked copy of a threaded program are made.
    std::vector<std::string> copy = argv;
    std::vector<char*> args;
    for (std::string& arg : copy) args.push_back(arg.data());
    args.push_back(nullptr);

    // The grandchild reports a failed exec through this pipe; a successful
    // exec closes it unwritten.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return Result::Fail(2, std::strerror(errno));
    const pid_t child = fork();
    if (child < 0) {
        const int error = errno;
        close(report[0]);
        close(report[1]);
        return Result::Fail(2, std::strerror(error));
    }
    if (child == 0) {
        // The middle process: starts the program in a session of its own and
        // ends at once, so the program is handed to init, not to us.
        setsid();
        const pid_t program = fork();
        if (program == 0) {
            execve(args[0], args.data(), environ);
            const int error = errno;
            (void)!write(report[1], &error, sizeof error);
            _exit(127);
        }
        _exit(program < 0 ? 1 : 0);
    }
    close(report[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int execError = 0;
    ssize_t got;
    do {
        got = read(report[0], &execError, sizeof execError);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return Result::Fail(2, "no process could be made");
    if (got == static_cast<ssize_t>(sizeof execError)) return Result::Fail(3, argv.front() + ": " + std::strerror(execError));
    return Result::Ok();
}

}  // namespace p905
