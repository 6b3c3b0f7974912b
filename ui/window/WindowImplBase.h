// The base of the program's skinned windows: builds the skin when the window
// is created (the window's CreateControl asked first), then InitWindow;
// routes the paint manager's notifications to Notify (a CNotifyPump table by
// default); lets HandleCustomMessage see the messages it does not handle
// itself before the paint manager and the default handling get them.
#pragma once

#include <string>
#include <string_view>

#include "ui/core/CNotifyPump.h"
#include "ui/core/CPaintManagerUI.h"
#include "ui/window/CWindowWnd.h"

namespace p905 {

class WindowImplBase : public CWindowWnd,
                       public CNotifyPump,
                       public INotifyUI,
                       public IMessageFilterUI,
                       public IDialogBuilderCallback,
                       public IQueryControlText {
public:
    WindowImplBase() = default;
    ~WindowImplBase() override;

    CPaintManagerUI& GetPaintManager() { return m_pm; }

    // The skin: a resource id of res.xml ("XML_MAIN") or a file name below the
    // resource path, optionally in GetSkinFolder().
    virtual std::string GetSkinFile() = 0;
    virtual std::string GetSkinFolder() { return {}; }
    // After the skin has been built and attached.
    virtual void InitWindow() {}

    void Notify(TNotifyUI& msg) override;
    CControlUI* CreateControl(std::string_view pstrClass) override;
    std::string QueryControlText(std::string_view lpstrId, std::string_view lpstrType) override;
    intptr_t MessageHandler(uint32_t uMsg, uintptr_t wParam, intptr_t lParam, bool& bHandled) override;

protected:
    LResult HandleMessage(uint32_t uMsg, WParam wParam, LParam lParam) override;
    // Messages the base does not handle itself, before the paint manager.
    virtual LResult HandleCustomMessage(uint32_t uMsg, WParam wParam, LParam lParam, bool& bHandled);
    void OnFinalMessage(WindowHandle hWnd) override;

    // Each leaves bHandled false to let the paint manager and the default handling go on.
    virtual LResult OnCreate(uint32_t uMsg, WParam wParam, LParam lParam, bool& bHandled);
    virtual LResult OnClose(uint32_t uMsg, WParam wParam, LParam lParam, bool& bHandled);
    virtual LResult OnDestroy(uint32_t uMsg, WParam wParam, LParam lParam, bool& bHandled);
    virtual LResult OnSize(uint32_t uMsg, WParam wParam, LParam lParam, bool& bHandled);
    virtual LResult OnSysCommand(uint32_t uMsg, WParam wParam, LParam lParam, bool& bHandled);
    virtual LResult OnKeyDown(uint32_t uMsg, WParam wParam, LParam lParam, bool& bHandled);
    virtual LResult OnGetMinMaxInfo(uint32_t uMsg, WParam wParam, LParam lParam, bool& bHandled);
    virtual LResult OnLButtonDown(uint32_t uMsg, WParam wParam, LParam lParam, bool& bHandled);
    virtual LResult OnLButtonUp(uint32_t uMsg, WParam wParam, LParam lParam, bool& bHandled);
    virtual LResult OnMouseMove(uint32_t uMsg, WParam wParam, LParam lParam, bool& bHandled);
    // Enter and Escape that no control took: Enter goes on, Escape stops here.
    virtual LResult ResponseDefaultKeyEvent(WParam wParam);

    CPaintManagerUI m_pm;

private:
    bool m_paintPosted = false;
};

}  // namespace p905
