// A file dialog shown by a separate program: zenity (GTK) or kdialog (KDE).
// The program is looked up on PATH and started with a fixed argument list
// (no shell); it prints the chosen path on its standard output and ends with
// 0, or with 1 when the user cancels. Any other end means it could not show
// the dialog. A thread of this object waits for the output without holding
// up the caller.
#pragma once

#include <sys/types.h>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/IFileChooser.h"
#include "platform/PollThread.h"

namespace p905 {

class ProgramFileChooser : public IFileChooser {
public:
    enum class Kind { Zenity, Kdialog };

    explicit ProgramFileChooser(Kind kind);
    ~ProgramFileChooser() override;  // cancels

    std::string Name() const override;
    bool Start(const FileDialogRequest& request, Done done) override;
    void Cancel() override;

    // The program's name and its arguments for a request (without the program).
    static std::string ProgramName(Kind kind);
    static std::vector<std::string> Arguments(Kind kind, const FileDialogRequest& request);

private:
    std::optional<PollThread::Wait> Turn(short revents);
    void Finish(FileDialogAnswer answer);
    void Reap(bool kill);

    const Kind kind_;
    FileDialogRequest request_;
    PollThread thread_;
    pid_t pid_ = -1;
    int out_ = -1;
    std::string output_;

    std::mutex mutex_;
    Done done_;
};

}  // namespace p905
