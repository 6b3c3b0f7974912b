// Opens the desktop's own mouse or keyboard settings ("windowdeviceset_0" and
// "windowdeviceset_1"): the settings program of the desktop named in
// XDG_CURRENT_DESKTOP (GNOME, KDE Plasma, Xfce, and a few that share their
// settings programs), found on PATH and started with a fixed argument list on
// a short-lived thread of this object, so the window never waits for it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Result.h"
#include "platform/WorkerThread.h"

namespace p905 {

class ControlPanelLauncher {
public:
    static constexpr int kMouse = 0;
    static constexpr int kKeyboard = 1;

    // Starts a program (the first argument is its path) and lets it go.
    using Spawn = std::function<Result(const std::vector<std::string>& argv)>;

    ControlPanelLauncher();
    ~ControlPanelLauncher();  // waits for a start still under way
    ControlPanelLauncher(const ControlPanelLauncher&) = delete;
    ControlPanelLauncher& operator=(const ControlPanelLauncher&) = delete;

    // Tests record the starts instead.
    void SetSpawn(Spawn spawn) { m_spawn = std::move(spawn); }

    // The settings commands for the page on the desktops of `desktops` (the
    // colon-separated XDG_CURRENT_DESKTOP), best first; program names, not paths.
    static std::vector<std::vector<std::string>> Candidates(std::string_view desktops, int index);
    // The first candidate whose program is on PATH, with the program's path; empty when none is.
    static std::vector<std::string> Resolve(std::string_view desktops, int index);

    // Starts the page's settings for the current desktop. False when this
    // desktop has none installed (or the index names no page): nothing runs.
    bool Launch(int index);

private:
    Spawn m_spawn;
    WorkerThread m_thread;
};

}  // namespace p905
