/*
 * Plays a scripted chooser. Start logs the script name and the request under the shared log's
 * lock, then delivers the fixed answer through done on its own worker thread. Cancel and the
 * destructor stop that thread and wait for it without a limit.
 */
#include "ui/testing/CScriptedFileChooser.h"

namespace p905 {

CScriptedFileChooser::CScriptedFileChooser(Script script, std::shared_ptr<Log> log)
    : m_script(std::move(script)), m_log(std::move(log)) {}

CScriptedFileChooser::~CScriptedFileChooser() { Cancel(); }

CFileDialog::ChooserFactory CScriptedFileChooser::Factory(Script script, std::shared_ptr<Log> log) {
    return [script = std::move(script), log = std::move(log)] {
        return std::make_unique<CScriptedFileChooser>(script, log);
    };
}

bool CScriptedFileChooser::Start(const FileDialogRequest& request, Done done) {
    // An uninstalled script refuses before logging, so it never appears in the log's asked list.
    if (!m_script.installed) return false;
    {
        std::lock_guard<std::mutex> guard(m_log->lock);
        m_log->asked.push_back(m_script.name);
        m_log->requests.push_back(request);
    }
    FileDialogAnswer answer = m_script.answer;
    // The answer is copied out of the script, so the same chooser can start again with the same
    // answer.
    return m_thread.Start([answer = std::move(answer), done = std::move(done)](Event&) { done(answer); });
}

void CScriptedFileChooser::Cancel() { m_thread.Stop(kInfinite); }

}  // namespace p905
