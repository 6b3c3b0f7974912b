// How the program shows its windows: on the real display (SDL), or, with
// "--screenshot FILE", headless: the window is laid out at its size,
// painted into FILE as a PNG and the run ends. Without a display and
// without --screenshot the program cannot run and says so.
#pragma once

#include <memory>
#include <string>

#include "platform/Result.h"

namespace p905 {

class CSdlDisplay;
class CWindowWnd;

class CDisplaySession {
public:
    // What the user sees when there is no display.
    static constexpr const char* kNoDisplayMessage =
        "P905-DAL needs a graphical display (X11 or Wayland), but none was found: DISPLAY and "
        "WAYLAND_DISPLAY are not set. Start it from a desktop session, or use --screenshot FILE to "
        "render the main window into a PNG file without a display.";

    CDisplaySession();
    ~CDisplaySession();
    CDisplaySession(const CDisplaySession&) = delete;
    CDisplaySession& operator=(const CDisplaySession&) = delete;

    // Reads "--screenshot FILE" (or "--screenshot=FILE"); other arguments are left alone.
    void ParseCommandLine(int argc, const char* const* argv);
    bool IsScreenshot() const { return !m_screenshotFile.empty(); }
    const std::string& ScreenshotFile() const { return m_screenshotFile; }

    // Opens the display unless a screenshot was asked for. Fails with the
    // message above when there is no display, or SDL's reason.
    Result Open();
    CSdlDisplay* Display() const { return m_display.get(); }

    // Handles what the window's creation queued (layout, "windowinit") and
    // writes the window at its laid-out size to the screenshot file.
    Result CaptureScreenshot(CWindowWnd& window);
    // Writes any skinned window to a PNG file without a display.
    static Result RenderWindowToPng(CWindowWnd& window, const std::string& path);

private:
    std::string m_screenshotFile;
    std::unique_ptr<CSdlDisplay> m_display;
};

}  // namespace p905
