// Keeps a window of the program on the control's place (skin class
// "CWndUI"): whenever the control moves, shows or hides, the hosted window
// follows without being activated or raised. A handle that is not a window
// is left alone.
#pragma once

#include "platform/WindowMessages.h"
#include "ui/core/CControlUI.h"

namespace p905 {

class CWndUI : public CControlUI {
public:
    static constexpr ControlClass kControlClass{"CWndUI", "Wnd", &NewControl<CWndUI>};

    std::string GetClass() const override { return "Wnd"; }
    void* GetInterface(std::string_view name) override;

    void SetPos(CDuiRect rc, bool needInvalidate = true) override;
    void SetVisible(bool visible = true) override;
    void SetInternVisible(bool visible = true) override;

    // The window to keep in place (0: none); placed at once.
    void Attach(WindowHandle window);
    WindowHandle GetHostedWindow() const { return m_hosted; }

private:
    void PlaceHostedWindow();

    WindowHandle m_hosted = 0;
};

}  // namespace p905
