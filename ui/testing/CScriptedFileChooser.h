// A file chooser for tests: it answers what its script says, from a thread
// of its own as a real dialog would, and writes every request it was given
// into a shared log, so a test sees which ways were tried, in which order,
// with what.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/IFileChooser.h"
#include "platform/WorkerThread.h"
#include "ui/window/CFileDialog.h"

namespace p905 {

class CScriptedFileChooser : public IFileChooser {
public:
    struct Script {
        std::string name;
        bool installed = true;  // false: Start refuses, nothing is shown
        FileDialogAnswer answer;
    };
    struct Log {
        std::mutex lock;
        std::vector<std::string> asked;  // names, in the order they were shown
        std::vector<FileDialogRequest> requests;
    };

    CScriptedFileChooser(Script script, std::shared_ptr<Log> log);
    ~CScriptedFileChooser() override;

    // A factory for CFileDialog that makes choosers of this script.
    static CFileDialog::ChooserFactory Factory(Script script, std::shared_ptr<Log> log);

    std::string Name() const override { return m_script.name; }
    bool Start(const FileDialogRequest& request, Done done) override;
    void Cancel() override;

private:
    Script m_script;
    std::shared_ptr<Log> m_log;
    WorkerThread m_thread;
};

}  // namespace p905
