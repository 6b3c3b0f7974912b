// The drop-down of a combo box on the display: a borderless popup below the
// field (above it when the screen ends) listing the combo's items in the
// combo's row looks. Choosing a row selects that item of the combo (the
// combo raises "itemselect") and closes the popup; a press in any other
// window closes it too. The popup deletes itself when closed.
#pragma once

#include <string>

#include "ui/window/WindowImplBase.h"

namespace p905 {

class CComboUI;

class CComboDropWnd : public WindowImplBase {
public:
    // Opens the drop-down of a combo that lives in a window; null otherwise.
    static CComboDropWnd* Open(CComboUI* combo);

    std::string GetWindowClassName() const override { return "ComboDropWnd"; }
    std::string GetSkinFile() override;
    void InitWindow() override;
    void Notify(TNotifyUI& msg) override;

protected:
    void OnFinalMessage(WindowHandle hWnd) override;

private:
    explicit CComboDropWnd(CComboUI* combo, CPaintManagerUI* ownerManager);
    // The combo, or null once it has left its window.
    CComboUI* Combo() const;

    CComboUI* m_combo;
    CPaintManagerUI* m_ownerManager;
    int m_rowsHeight = 0;  // unscaled
};

}  // namespace p905
