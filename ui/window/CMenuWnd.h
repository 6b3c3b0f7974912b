// A popup menu built from a menu skin ("menu.xml"): a `Menu` element holding
// `MenuElement` items. Opened at a point with an alignment (which corner of
// the menu lies at the point), kept on the screen, closed by a press in any
// other window. Choosing an item closes the menu and sends UWM_MENU_COMMAND
// (wParam: a MenuCmd record with the item's name) to the owner window; the
// owner frees the record with CPaintManagerUI::DeletePtr (one it leaves is
// freed after its handler returns).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/core/ControlClass.h"
#include "ui/window/WindowImplBase.h"

namespace p905 {

class CMenuElementUI;

inline constexpr uint32_t UWM_MENU_COMMAND = 0x479;

// Alignment flags: the menu extends from the point to the right (Left) or to
// the left (Right), downwards (Top) or upwards (Bottom).
enum : uint32_t {
    eMenuAlignment_Left = 1 << 1,
    eMenuAlignment_Top = 1 << 2,
    eMenuAlignment_Right = 1 << 3,
    eMenuAlignment_Bottom = 1 << 4,
};

class CMenuWnd : public WindowImplBase {
public:
    // Opens a menu; null when its skin cannot be built. The menu deletes itself when closed.
    static CMenuWnd* CreateMenu(CMenuElementUI* owner, std::string_view xml, CDuiPoint point,
                                CPaintManagerUI* ownerManager, void* checkInfo = nullptr,
                                uint32_t alignment = eMenuAlignment_Left | eMenuAlignment_Top);
    // The menus open now, oldest first.
    static std::vector<CMenuWnd*> OpenMenus();
    static void CloseAll();

    std::string GetWindowClassName() const override { return "MenuWnd"; }
    std::string GetSkinFile() override { return m_sXml; }
    CControlUI* CreateControl(std::string_view pstrClass) override;
    // The classes a menu skin may name besides the stock ones ("Menu", "MenuElement").
    static std::span<const ControlClass* const> MenuClasses();
    void Notify(TNotifyUI& msg) override;
    uint32_t GetAlignment() const { return m_dwAlignment; }
    CDuiPoint GetAnchor() const { return m_ptAnchor; }

protected:
    LResult HandleCustomMessage(uint32_t uMsg, WParam wParam, LParam lParam, bool& bHandled) override;
    void OnFinalMessage(WindowHandle hWnd) override;

private:
    CMenuWnd() = default;
    void Place();
    void Choose(CControlUI* item);

    std::string m_sXml;
    CDuiPoint m_ptAnchor;
    uint32_t m_dwAlignment = eMenuAlignment_Left | eMenuAlignment_Top;
    WindowHandle m_hOwner = 0;
    bool m_bChosen = false;
    bool m_bOpened = false;  // from then on the menu deletes itself
};

}  // namespace p905
