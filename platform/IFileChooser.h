// One way of asking the user for a file: the desktop portal, zenity,
// kdialog, or a scripted double in tests. A chooser asks once; the file
// dialog layer (CFileDialog) tries them in order and waits for the answer
// while the program's windows go on.
#pragma once

#include <functional>
#include <string>

#include "platform/FileDialogRequest.h"

namespace p905 {

class IFileChooser {
public:
    // The answer; runs once, on any thread (also inside Start), unless
    // Cancel came first.
    using Done = std::function<void(FileDialogAnswer answer)>;

    virtual ~IFileChooser() = default;
    // "portal", "zenity", "kdialog", ...
    virtual std::string Name() const = 0;
    // Shows the dialog. False when this way cannot even start (the program is
    // not installed); `done` then never runs.
    virtual bool Start(const FileDialogRequest& request, Done done) = 0;
    // Takes the dialog away; once it returns `done` does not run any more.
    virtual void Cancel() = 0;
};

}  // namespace p905
