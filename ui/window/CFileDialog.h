// The program's file dialog: every import and export asks through it. It
// tries the ways of showing a dialog in order (the desktop portal, zenity,
// kdialog) until one answers, waiting for the answer in a nested message
// loop so that the program's windows go on painting while the owner is
// disabled. When none can show a dialog it says so in a message box.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileDialogRequest.h"
#include "platform/IFileChooser.h"
#include "platform/WindowMessages.h"

namespace p905 {

class CFileDialog {
public:
    using ChooserFactory = std::function<std::unique_ptr<IFileChooser>()>;

    static constexpr const char* kUnavailableText = "file_dialog_unavailable_text";

    // The desktop's ways, in the order they are tried: portal, zenity, kdialog.
    static std::vector<ChooserFactory> DesktopChoosers();

    explicit CFileDialog(std::vector<ChooserFactory> choosers = DesktopChoosers());

    // Asks for a file over `owner` (0: none); `dpi` is the message box's.
    // Chosen or Cancelled; Unavailable after the message box when no way
    // could show a dialog. A quit of the program while it waits cancels.
    FileDialogAnswer Show(WindowHandle owner, const FileDialogRequest& request, int dpi = 96);
    // The name of the way that gave the last answer ("" when none did).
    const std::string& LastChooser() const { return m_lastChooser; }

private:
    // Waits for one chooser's answer; Unavailable when it cannot start.
    static FileDialogAnswer Ask(IFileChooser& chooser, const FileDialogRequest& request);

    std::vector<ChooserFactory> m_choosers;
    std::string m_lastChooser;
};

}  // namespace p905
