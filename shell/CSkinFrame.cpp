/*
 * A frameless, topmost popup that lets the user pick the window's skin: an image from a list, a
 * colour, the default image or a custom file. Open creates it on the heap; InitWindow copies the
 * owner's DPI, sizes it and places it under an anchor control. Notify turns clicks into a
 * SkinChangedParam sent through the shared broadcaster, followed by a SkinChoice save. Losing the
 * focus closes it, and OnFinalMessage unregisters the popup and deletes the object, so the caller
 * never deletes a frame.
 */
#include "shell/CSkinFrame.h"

#include "platform/DebugOutput.h"
#include "platform/Text.h"
#include "shell/SkinChoice.h"
#include "ui/core/CControlUI.h"
#include "ui/core/CResourceManager.h"
#include "ui/core/UIMessages.h"
#include "ui/layout/CTabLayoutUI.h"
#include "ui/window/CFileDialog.h"

namespace p905 {

// Returns null when Create fails; otherwise the frame owns itself and is freed by OnFinalMessage.
CSkinFrame* CSkinFrame::Open(CWindowWnd& owner, CControlUI* anchor, CFileDialog& files) {
    auto* frame = new CSkinFrame(owner, anchor, files);
    // No parent: it floats above everything and never takes the activation.
    if (frame->Create(0, kTitle, WS_POPUP | WS_VISIBLE, WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW | WS_EX_TOPMOST) == 0) {
        return nullptr;  // deleted with its refused window
    }
    return frame;
}

CSkinFrame::CSkinFrame(CWindowWnd& owner, CControlUI* anchor, CFileDialog& files)
    : m_owner(owner), m_anchor(anchor), m_files(files) {}

CSkinFrame::~CSkinFrame() = default;

// Aligns the popup's right edge with the anchor's right edge, just below it: owner at (100, 50),
// anchor right 600 and bottom 40, width 200 gives (500, 90).
CDuiPoint CSkinFrame::PlaceUnder(const CDuiRect& ownerWindow, const CDuiRect& anchor, int width) {
    return {ownerWindow.left + anchor.right - width, ownerWindow.top + anchor.bottom};
}

void CSkinFrame::InitWindow() {
    SetIcon(kIconId);
    // A press anywhere else closes it, as losing the focus does.
    RegisterPopup(this);
    // Only an owner that is a WindowImplBase passes its DPI on; any other owner leaves the paint
    // manager's own DPI.
    if (auto* owner = dynamic_cast<WindowImplBase*>(&m_owner); owner != nullptr) {
        m_pm.SetDPI(owner->GetPaintManager().GetDPI());
    }
    const CDuiSize size = m_pm.GetInitSize();
    // The resize must come before Place, which reads the current window width to compute x.
    if (size.cx > 0 && size.cy > 0) ResizeClient(size.cx, size.cy);
    Place();
}

void CSkinFrame::Place() {
    if (m_anchor == nullptr) return;
    const CDuiPoint at = PlaceUnder(m_owner.GetWindowRect(), m_anchor->GetPos(), GetWindowRect().GetWidth());
    // The -1 sizes are ignored because of SWP_NOSIZE, and SWP_NOACTIVATE keeps the no-activation
    // style.
    SetWindowPos(HWND_TOP, at.x, at.y, -1, -1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CSkinFrame::Notify(TNotifyUI& msg) {
    // Anything but a click with a sender goes to the base class unchanged.
    if (msg.sType != DUI_MSGTYPE_CLICK || msg.pSender == nullptr) {
        WindowImplBase::Notify(msg);
        return;
    }
    CControlUI* sender = msg.pSender;
    const std::string name = sender->GetName();
    // When no skin_tab control is found, the two tab buttons do nothing.
    auto* tab = dynamic_cast<CTabLayoutUI*>(m_pm.FindControl("skin_tab"));
    if (Text::EqualsIgnoreCase(name, "skin_image")) {
        if (tab != nullptr) tab->SelectItem(0);
    } else if (Text::EqualsIgnoreCase(name, "skin_color")) {
        if (tab != nullptr) tab->SelectItem(1);
    } else if (Text::EqualsIgnoreCase(name, "skin_image_btn")) {
        // The image path of a list entry is stored in the button's user data.
        const std::string image = sender->GetUserData();
        Broadcast(SkinChangedParam::Image(image));
        // The broadcast comes first, so the skin changes even when the choice cannot be saved.
        if (!SkinChoice::SaveImage(image, true)) DebugOutput::Write("main.ini cannot be written");
    } else if (Text::EqualsIgnoreCase(name, "skin_color_btn")) {
        const uint32_t colour = sender->GetBkColor();
        Broadcast(SkinChangedParam::Colour(colour));
        if (!SkinChoice::SaveColour(colour)) DebugOutput::Write("main.ini cannot be written");
    } else if (Text::EqualsIgnoreCase(name, "skin_reset")) {
        Broadcast(SkinChangedParam::Image(SkinChoice::kDefaultImage));
        if (!SkinChoice::SaveImage(SkinChoice::kDefaultImage, false)) DebugOutput::Write("main.ini cannot be written");
    } else if (Text::EqualsIgnoreCase(name, "skin_Custom")) {
        // Asked from a message of its own, not from inside the click.
        PostMessage(kChooseCustomMessage, 0, 0);
    }
    // Every click, handled or not, also reaches the base class.
    WindowImplBase::Notify(msg);
}

void CSkinFrame::ChooseCustomImage() {
    // The dialog takes the focus, which closes the picker; what it needs
    // afterwards is copied now.
    CWindowWnd& owner = m_owner;
    CFileDialog& files = m_files;
    const int dpi = m_pm.GetDPI();
    ShowWindow(false, false);
    Close(IDCANCEL);

    FileDialogRequest request;
    request.mode = FileDialogRequest::Mode::Open;
    request.title = CResourceManager::GetInstance().GetText("skin_Custom_title_text");
    request.defaultExtension = "png";
    request.initialName = "*.png";
    request.filters = FileDialogRequest::ParseFilterText(kCustomFilter);
    const FileDialogAnswer answer = files.Show(owner.GetHWND(), request, dpi);
    if (answer.outcome != FileDialogAnswer::Outcome::Chosen) return;  // the background stays
    // A path with a single or double quote is only logged: nothing is broadcast or saved.
    if (answer.path.find_first_of("'\"") != std::string::npos) {
        DebugOutput::Write("skin image path with a quote refused: " + answer.path);
        return;
    }
    // Broadcast uses no member state, only the shared broadcaster.
    Broadcast(SkinChangedParam::Image(answer.path));
    if (!SkinChoice::SaveImage(answer.path, true)) DebugOutput::Write("main.ini cannot be written");
}

void CSkinFrame::Broadcast(const SkinChangedParam& param) {
    SkinChangedParam::Broadcaster().Broadcast(param);
}

LResult CSkinFrame::HandleCustomMessage(uint32_t uMsg, WParam wParam, LParam, bool& bHandled) {
    // Cases that break fall through to bHandled = false so the default handling runs.
    bHandled = true;
    switch (uMsg) {
        case kChooseCustomMessage:
            ChooseCustomImage();
            return 0;
        case WM_KILLFOCUS:
            Close(IDCANCEL);
            return 0;
        case WM_NCCALCSIZE:
        case WM_NCPAINT:
            return 0;  // no frame
        case WM_NCACTIVATE:
            if (IsIconic()) break;
            // Answers 1 when deactivating (wParam 0) and 0 otherwise; while iconic the default
            // handling decides.
            return wParam == 0 ? 1 : 0;
        default:
            break;
    }
    bHandled = false;
    return 0;
}

// The popup is unregistered before the base cleanup, and delete this comes last, so nothing may
// use the frame afterwards.
void CSkinFrame::OnFinalMessage(WindowHandle hWnd) {
    UnregisterPopup(this);
    WindowImplBase::OnFinalMessage(hWnd);
    delete this;
}

}  // namespace p905
