// A window without a screen: a platform window handle on the calling
// thread's queue whose messages go to its paint manager. It carries the
// manager's timers and queued notifications, so control trees run headless
// exactly as they do in a shown window.
#pragma once

#include <string_view>

#include "platform/WindowMessages.h"
#include "ui/core/CPaintManagerUI.h"

namespace p905 {

class CHeadlessWindowUI : public IMessageTarget {
public:
    CHeadlessWindowUI(int width = 800, int height = 600);
    ~CHeadlessWindowUI() override;
    CHeadlessWindowUI(const CHeadlessWindowUI&) = delete;
    CHeadlessWindowUI& operator=(const CHeadlessWindowUI&) = delete;

    CPaintManagerUI& Manager() { return m_manager; }
    WindowHandle Handle() const { return m_handle; }

    // Builds the skin into the window (callback first, as windows do), attaches
    // the root and lays it out ("windowinit" follows). Null when nothing was built.
    CControlUI* Build(std::string_view xml, IDialogBuilderCallback* callback = nullptr);
    // Changes the client size (as a resize of a real window does).
    void Resize(int width, int height);

    LResult HandleMessage(uint32_t msg, WParam wParam, LParam lParam) override;

private:
    CPaintManagerUI m_manager;
    WindowHandle m_handle = 0;
};

}  // namespace p905
