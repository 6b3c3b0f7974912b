// The background picker (class "UISkinFrame", skin "skin.xml"): a small
// window without a frame that opens under the main window's "skinbtn" and
// closes as soon as it loses the focus or a button goes down anywhere else.
// A choice goes out to every skin-change receiver and, for images, colours
// and the reset, into "main.ini". The window deletes itself when closed.
#pragma once

#include <string>
#include <string_view>

#include "shell/SkinChangedParam.h"

#include "ui/window/WindowImplBase.h"

namespace p905 {

class CControlUI;
class CFileDialog;

class CSkinFrame : public WindowImplBase {
public:
    static constexpr const char* kClassName = "UISkinFrame";
    static constexpr const char* kTitle = "skinframe";
    static constexpr const char* kSkin = "skin.xml";
    static constexpr unsigned kIconId = 128;
    static constexpr const char* kCustomFilter = "(*.png) | *.png |(*.*)|*.*||";
    // Its own message: ask for a custom image.
    static constexpr uint32_t kChooseCustomMessage = 0x8010;  // WM_APP + 0x10

    // Opens the picker under `anchor` (a control of the owner's window);
    // null when its skin cannot be built. `files` asks for custom images;
    // it and the owner must outlive the picker.
    static CSkinFrame* Open(CWindowWnd& owner, CControlUI* anchor, CFileDialog& files);

    std::string GetWindowClassName() const override { return kClassName; }
    std::string GetSkinFile() override { return kSkin; }
    void InitWindow() override;
    void Notify(TNotifyUI& msg) override;

    // The picker's place: its right edge under the anchor's right edge,
    // its top at the anchor's bottom (screen coordinates).
    static CDuiPoint PlaceUnder(const CDuiRect& ownerWindow, const CDuiRect& anchor, int width);

protected:
    LResult HandleCustomMessage(uint32_t uMsg, WParam wParam, LParam lParam, bool& bHandled) override;
    void OnFinalMessage(WindowHandle hWnd) override;

private:
    CSkinFrame(CWindowWnd& owner, CControlUI* anchor, CFileDialog& files);
    ~CSkinFrame() override;
    void Place();
    void ChooseCustomImage();
    static void Broadcast(const SkinChangedParam& param);

    CWindowWnd& m_owner;
    CControlUI* m_anchor;
    CFileDialog& m_files;
};

}  // namespace p905
