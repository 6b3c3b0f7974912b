/*
 * Finds and starts the desktop's own mouse or keyboard settings program. Candidates maps each name
 * in the colon-separated desktop list to the table's argument lists. Resolve keeps the first whose
 * program is on PATH. Launch hands that list to the spawn function on the object's worker thread,
 * so a slow start does not hold up the caller.
 */
#include "shell/ControlPanelLauncher.h"

#include <cstdlib>

#include "platform/DebugOutput.h"
#include "platform/ProcessLauncher.h"
#include "platform/Text.h"

namespace p905 {

namespace {

using Command = std::vector<std::string>;

// Each command is a full argument list whose first element is a program name, looked up on PATH
// later.
struct DesktopSettings {
    const char* desktop;  // as XDG_CURRENT_DESKTOP names it
    std::vector<Command> mouse;
    std::vector<Command> keyboard;
};

// A function-local static, built once on first use and shared by every call.
const std::vector<DesktopSettings>& Table() {
    static const std::vector<DesktopSettings> table = {
        {"GNOME", {{"gnome-control-center", "mouse"}}, {{"gnome-control-center", "keyboard"}}},
        {"KDE",
         {{"systemsettings", "kcm_mouse"}, {"kcmshell6", "kcm_mouse"}, {"kcmshell5", "kcm_mouse"},
          {"systemsettings5", "mouse"}},
         {{"systemsettings", "kcm_keyboard"}, {"kcmshell6", "kcm_keyboard"}, {"kcmshell5", "kcm_keyboard"},
          {"systemsettings5", "keyboard"}}},
        {"XFCE", {{"xfce4-mouse-settings"}}, {{"xfce4-keyboard-settings"}}},
        {"Unity", {{"gnome-control-center", "mouse"}}, {{"gnome-control-center", "keyboard"}}},
        {"Budgie", {{"gnome-control-center", "mouse"}}, {{"gnome-control-center", "keyboard"}}},
        {"X-Cinnamon", {{"cinnamon-settings", "mouse"}}, {{"cinnamon-settings", "keyboard"}}},
        {"MATE", {{"mate-mouse-properties"}}, {{"mate-keyboard-properties"}}},
    };
    return table;
}

}  // namespace

// ProcessLauncher::Launch is the default spawn, which SetSpawn can replace.
ControlPanelLauncher::ControlPanelLauncher() : m_spawn(&ProcessLauncher::Launch) {}

ControlPanelLauncher::~ControlPanelLauncher() { m_thread.Stop(kInfinite); }

// Desktops are matched in the order the variable lists them, and commands within a page keep the
// table's order. With "ubuntu:GNOME", "ubuntu" matches nothing and GNOME contributes its single
// mouse command. Empty segments, as in "a::b", match no entry.
std::vector<std::vector<std::string>> ControlPanelLauncher::Candidates(std::string_view desktops, int index) {
    std::vector<Command> commands;
    if (index != kMouse && index != kKeyboard) return commands;
    while (!desktops.empty()) {
        const size_t colon = desktops.find(':');
        const std::string_view desktop = desktops.substr(0, colon);
        // When no colon remains, the last segment is taken and the view is emptied, which ends the
        // loop.
        desktops = colon == std::string_view::npos ? std::string_view() : desktops.substr(colon + 1);
        for (const DesktopSettings& entry : Table()) {
            if (!Text::EqualsIgnoreCase(desktop, entry.desktop)) continue;
            const std::vector<Command>& page = index == kMouse ? entry.mouse : entry.keyboard;
            commands.insert(commands.end(), page.begin(), page.end());
        }
    }
    return commands;
}

std::vector<std::string> ControlPanelLauncher::Resolve(std::string_view desktops, int index) {
    // The command is taken by value, so replacing its first element with the found path leaves the
    // table untouched.
    for (Command command : Candidates(desktops, index)) {
        const std::string program = ProcessLauncher::FindOnPath(command.front());
        if (program.empty()) continue;
        command.front() = program;
        return command;
    }
    return {};
}

bool ControlPanelLauncher::Launch(int index) {
    // An unset variable becomes an empty list, which yields no candidates, and Launch returns
    // false.
    const char* desktops = std::getenv("XDG_CURRENT_DESKTOP");
    std::vector<std::string> command = Resolve(desktops != nullptr ? desktops : "", index);
    if (command.empty()) return false;
    // The last start has ended long since (it only starts a program); joining it is immediate.
    m_thread.Stop(kInfinite);
    // The command is moved into the task and spawn is copied, so a later SetSpawn does not affect
    // a start already queued. A failed start is only logged, since Launch has already reported
    // true.
    m_thread.Start([command = std::move(command), spawn = m_spawn](Event&) {
        if (const Result started = spawn(command); !started) {
            DebugOutput::Write("设置程序启动失败: " + started.message);
        }
    });
    return true;
}

}  // namespace p905
