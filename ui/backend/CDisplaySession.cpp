/*
 * Chooses between the two ways of showing windows. ParseCommandLine records an optional screenshot
 * file. Open then either skips the display (screenshot mode) or creates and opens the SDL display,
 * which is kept only if opening succeeds. In screenshot mode, CaptureScreenshot drains the queued
 * messages and renders the window's paint manager to a PNG at the window's own size.
 */
#include "ui/backend/CDisplaySession.h"

#include <string_view>

#include "platform/WindowMessages.h"
#include "ui/backend/CSdlDisplay.h"
#include "ui/render/CWindowPainter.h"
#include "ui/window/WindowImplBase.h"

namespace p905 {

CDisplaySession::CDisplaySession() = default;

CDisplaySession::~CDisplaySession() = default;

void CDisplaySession::ParseCommandLine(int argc, const char* const* argv) {
    constexpr std::string_view kOption = "--screenshot";
    // Argument 0 is the program name. Options other than the screenshot one pass through
    // untouched, and when the option is given twice the last value wins.
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // A bare "--screenshot" as the final argument has no file and is ignored; so is any
        // "--screenshotX" form without '='.
        if (arg == kOption && i + 1 < argc) {
            m_screenshotFile = argv[++i];
        } else if (arg.starts_with(kOption) && arg.size() > kOption.size() && arg[kOption.size()] == '=') {
            m_screenshotFile = arg.substr(kOption.size() + 1);
        }
    }
}

Result CDisplaySession::Open() {
    // In screenshot mode no display is ever opened, so Display() stays null.
    if (IsScreenshot()) return Result::Ok();
    if (!CSdlDisplay::HasDisplayEnvironment()) return Result::Fail(1, kNoDisplayMessage);
    m_display = std::make_unique<CSdlDisplay>();
    Result opened = m_display->Open();
    // After a failed open Display() is null again, and SDL's reason is returned.
    if (!opened) m_display.reset();
    return opened;
}

Result CDisplaySession::CaptureScreenshot(CWindowWnd& window) {
    if (!IsScreenshot()) return Result::Fail(1, "no screenshot was asked for");
    return RenderWindowToPng(window, m_screenshotFile);
}

Result CDisplaySession::RenderWindowToPng(CWindowWnd& window, const std::string& path) {
    auto* skinned = dynamic_cast<WindowImplBase*>(&window);
    // Only windows with a paint manager and a live handle can be rendered.
    if (skinned == nullptr || window.GetHWND() == 0) return Result::Fail(1, "not a skinned window");
    // Creation queued the first paint (layout and "windowinit"); let it run.
    PumpPendingMessages();
    CPaintManagerUI& manager = skinned->GetPaintManager();
    const CDuiRect rc = window.GetWindowRect();
    const CDuiSize client = manager.GetClientSize();
    // The manager is brought to the window's size before painting; for example, a 640x480 window
    // whose manager reports 0x0 is given a 640x480 client size. An empty window rectangle leaves
    // the size alone.
    if (!rc.IsEmpty() && (client.cx != rc.GetWidth() || client.cy != rc.GetHeight())) {
        manager.SetClientSize(rc.GetWidth(), rc.GetHeight());
    }
    return CWindowPainter::RenderToPng(manager, path);
}

}  // namespace p905
