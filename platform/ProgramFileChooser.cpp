/*
 * Shows a zenity or kdialog file dialog as a child process and reads the chosen path from its
 * standard output. Start spawns the program found on PATH with stdout on a pipe and hands the read
 * end to a PollThread. Turn collects output until end of file, then reaps the program and maps its
 * exit code to an answer. Cancel clears done_, stops the thread, then kills and reaps whatever is
 * left.
 */
#include "platform/ProgramFileChooser.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/ProcessLauncher.h"

extern char** environ;

namespace p905 {

namespace {

// zenity's filter: "name | pattern pattern".
std::string ZenityFilter(const FileFilter& filter) {
    // {"Images", {"*.png", "*.jpg"}} becomes "Images | *.png *.jpg".
    std::string text = filter.name + " |";
    for (const std::string& pattern : filter.patterns) text += " " + pattern;
    return text;
}

// kdialog's filter list: "pattern pattern|name" lines.
std::string KdialogFilters(const std::vector<FileFilter>& filters) {
    std::string text;
    for (const FileFilter& filter : filters) {
        if (!text.empty()) text += "\n";
        // Patterns first, then the name, one filter per line: "*.png *.jpg|Images".
        for (size_t i = 0; i < filter.patterns.size(); ++i) text += (i > 0 ? " " : "") + filter.patterns[i];
        text += "|" + filter.name;
    }
    return text;
}

}  // namespace

ProgramFileChooser::ProgramFileChooser(Kind kind) : kind_(kind) {}

ProgramFileChooser::~ProgramFileChooser() { Cancel(); }

std::string ProgramFileChooser::Name() const { return ProgramName(kind_); }

std::string ProgramFileChooser::ProgramName(Kind kind) { return kind == Kind::Zenity ? "zenity" : "kdialog"; }

std::vector<std::string> ProgramFileChooser::Arguments(Kind kind, const FileDialogRequest& request) {
    const bool save = request.mode == FileDialogRequest::Mode::Save;
    const std::string name = request.InitialFileName();
    std::vector<std::string> args;
    if (kind == Kind::Zenity) {
        args = {"--file-selection"};
        if (save) args.emplace_back("--save");
        if (save && request.confirmOverwrite) args.emplace_back("--confirm-overwrite");
        if (!request.title.empty()) args.push_back("--title=" + request.title);
        if (!name.empty()) args.push_back("--filename=" + name);
        for (const FileFilter& filter : request.filters) args.push_back("--file-filter=" + ZenityFilter(filter));
        return args;
    }
    // kdialog takes the starting file or folder as a positional argument, "." when no name is
    // given.
    args = {save ? "--getsavefilename" : "--getopenfilename", name.empty() ? "." : name};
    if (!request.filters.empty()) args.push_back(KdialogFilters(request.filters));
    if (!request.title.empty()) {
        args.emplace_back("--title");
        args.push_back(request.title);
    }
    return args;
}

bool ProgramFileChooser::Start(const FileDialogRequest& request, Done done) {
    // A second Start is refused while the thread from the first one still runs.
    if (thread_.IsRunning()) return false;
    const std::string program = ProcessLauncher::FindOnPath(ProgramName(kind_));
    if (program.empty()) return false;

    std::vector<std::string> argv = Arguments(kind_, request);
    argv.insert(argv.begin(), program);
    std::vector<char*> args;
    for (std::string& arg : argv) args.push_back(arg.data());
    args.push_back(nullptr);

    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The program's stdin and stderr go to /dev/null and its stdout to the pipe's write end; dup2
    // clears close-on-exec on stdout, while the pipe's own descriptors close at exec.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end is closed at once, so read sees end of file when the program ends
    // instead of waiting on this copy.
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        return false;
    }
    pid_ = pid;
    out_ = fds[0];
    output_.clear();
    request_ = request;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        done_ = std::move(done);
    }
    if (!thread_.Start([this](short revents) { return Turn(revents); })) {
        // Without the thread nothing would read or reap, so the program is killed and waited for
        // here.
        Reap(true);
        return false;
    }
    return true;
}

std::optional<PollThread::Wait> ProgramFileChooser::Turn(short revents) {
    if (revents != 0) {
        char chunk[1024];
        const ssize_t got = read(out_, chunk, sizeof chunk);
        if (got > 0) {
            // A path is short; anything past a page is not a path.
            if (output_.size() < 65536) output_.append(chunk, static_cast<size_t>(got));
        } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
            // Reached at end of file or on any other read error: the program has closed its
            // output, so waitpid here waits for it to end.
            int status = 0;
            const pid_t reaped = waitpid(pid_, &status, 0);
            pid_ = -1;
            close(out_);
            out_ = -1;
            // -1 stands for a program killed by a signal or not reaped, and falls under
            // Unavailable.
            const int code = reaped > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            std::string path = output_.substr(0, output_.find('\n'));
            // Only the first line counts: exit 0 with a path is Chosen, exit 0 with nothing or
            // exit 1 is Cancelled, and anything else gives, for example, "zenity ended with -1".
            if (code == 0 && !path.empty()) Finish(FileDialogAnswer::Chosen(request_.Complete(path)));
            else if (code == 0 || code == 1) Finish(FileDialogAnswer::Cancelled());
            else Finish(FileDialogAnswer::Unavailable(Name() + " ended with " + std::to_string(code)));
            return std::nullopt;
        }
    }
    return PollThread::Wait{out_, POLLIN, -1};
}

void ProgramFileChooser::Finish(FileDialogAnswer answer) {
    // Held while the answer is handed over, so that Cancel returns only
    // once no answer is on its way.
    std::lock_guard<std::mutex> guard(mutex_);
    Done done = std::move(done_);
    done_ = nullptr;
    if (done) done(std::move(answer));
}

void ProgramFileChooser::Cancel() {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        done_ = nullptr;
    }
    // The thread is joined before Reap, so Turn no longer touches pid_ and out_; if Turn already
    // reaped, both are -1 and Reap does nothing.
    thread_.Stop();
    Reap(true);
}

void ProgramFileChooser::Reap(bool kill) {
    if (pid_ > 0) {
        if (kill) ::kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    if (out_ >= 0) {
        close(out_);
        out_ = -1;
    }
}

}  // namespace p905
