/*
 * Runs a file dialog through a list of chooser factories. Show disables the owner, makes each
 * chooser in turn and asks it through Ask until one gives anything other than Unavailable. It then
 * restores the owner and shows a message box when none could show a dialog. Ask gives the chooser
 * a callback that stores the answer in a stack AnswerBox under a lock and posts to the box's
 * handle. It then runs a nested loop until the box holds an answer or the loop ends without one.
 */
#include "ui/window/CFileDialog.h"

#include <mutex>
#include <optional>

#include "platform/DebugOutput.h"
#include "platform/PortalFileChooser.h"
#include "platform/ProgramFileChooser.h"
#include "ui/window/CMsgWnd.h"
#include "ui/window/CWindowWnd.h"

namespace p905 {

namespace {

// Where a chooser's answer lands; its message wakes the waiting loop.
class AnswerBox : public IMessageTarget {
public:
    // The message's only job is to wake the nested loop, which is why the handler below does
    // nothing.
    static constexpr uint32_t kAnswered = WM_USER + 0x1F0;

    AnswerBox() : m_handle(CreateWindowHandle(this)) {}
    ~AnswerBox() override { DestroyWindowHandle(m_handle); }
    AnswerBox(const AnswerBox&) = delete;
    AnswerBox& operator=(const AnswerBox&) = delete;

    // Any thread.
    void Put(FileDialogAnswer answer) {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_answer = std::move(answer);
        }
        // The answer is stored before the post, so the loop's Has check sees it once the loop is
        // woken.
        PostMessage(m_handle, kAnswered, 0, 0);
    }
    bool Has() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_answer.has_value();
    }
    FileDialogAnswer Take() {
        std::lock_guard<std::mutex> guard(m_lock);
        // Called only after Has returned true. It leaves a moved-from value in the optional.
        return std::move(*m_answer);
    }
    LResult HandleMessage(uint32_t, WParam, LParam) override { return 0; }

private:
    WindowHandle m_handle;
    std::mutex m_lock;
    std::optional<FileDialogAnswer> m_answer;
};

}  // namespace

std::vector<CFileDialog::ChooserFactory> CFileDialog::DesktopChoosers() {
    return {
        [] { return std::make_unique<PortalFileChooser>(); },
        [] { return std::make_unique<ProgramFileChooser>(ProgramFileChooser::Kind::Zenity); },
        [] { return std::make_unique<ProgramFileChooser>(ProgramFileChooser::Kind::Kdialog); },
    };
}

CFileDialog::CFileDialog(std::vector<ChooserFactory> choosers) : m_choosers(std::move(choosers)) {}

FileDialogAnswer CFileDialog::Show(WindowHandle owner, const FileDialogRequest& request, int dpi) {
    m_lastChooser.clear();
    CWindowWnd* ownerWindow = CWindowWnd::FromHandle(owner);
    // The previous state is remembered, so an owner that was already disabled stays disabled
    // afterwards.
    const bool wasEnabled = ownerWindow != nullptr && ownerWindow->IsWindowEnabled();
    if (ownerWindow != nullptr) ownerWindow->EnableWindow(false);
    // With an empty list this answer stands, and the message box follows.
    FileDialogAnswer answer = FileDialogAnswer::Unavailable("no file dialog");
    for (const ChooserFactory& make : m_choosers) {
        std::unique_ptr<IFileChooser> chooser = make();
        // A factory that returns null is skipped without a log line.
        if (!chooser) continue;
        answer = Ask(*chooser, request);
        // Only Unavailable moves on to the next chooser, so a Cancelled answer ends the search.
        if (answer.outcome != FileDialogAnswer::Outcome::Unavailable) {
            m_lastChooser = chooser->Name();
            break;
        }
        DebugOutput::Write("file dialog " + chooser->Name() + " unavailable: " + answer.why);
    }
    // The owner may have gone while the dialog was up (the program ended).
    if (ownerWindow != nullptr && CWindowWnd::FromHandle(owner) == ownerWindow) ownerWindow->EnableWindow(wasEnabled);
    // No message box is shown while the program is quitting.
    if (answer.outcome == FileDialogAnswer::Outcome::Unavailable && !IsQuitPending()) {
        CMsgWnd::MessageBox(owner, "", kUnavailableText, dpi, true, CMsgWnd::kModeOk);
    }
    return answer;
}

FileDialogAnswer CFileDialog::Ask(IFileChooser& chooser, const FileDialogRequest& request) {
    AnswerBox box;
    // The callback captures the stack box by reference. After a successful Start, every return
    // path calls Cancel before the box goes out of scope.
    if (!chooser.Start(request, [&box](FileDialogAnswer answer) { box.Put(std::move(answer)); })) {
        return FileDialogAnswer::Unavailable(chooser.Name() + " is not installed");
    }
    // Has is checked first, so a chooser that answered within Start needs no loop.
    if (!box.Has()) RunNestedLoop([&box] { return box.Has(); });
    if (!box.Has()) {
        // The program is ending: the dialog goes with it.
        chooser.Cancel();
        return FileDialogAnswer::Cancelled();
    }
    chooser.Cancel();  // nothing left to take away; frees what it holds
    return box.Take();
}

}  // namespace p905
