// The device strip on a real X server (xvfb-run): a virtual keyboard plugged
// into the running window gets its entry, and a click on the entry shows
// its page.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>

#include "support/TempFolder.h"

namespace p905 {
namespace {

// Runs the command through the shell with stderr merged into stdout and returns everything it
// printed. exitCode gets the exit status, or -1 when the shell did not exit normally. If popen
// fails, the output is empty and exitCode is left as the caller set it, so callers preset it to
// -1.
std::string RunShell(const std::string& command, int* exitCode) {
    std::string output;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return output;
    std::array<char, 512> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) output += buffer.data();
    // pclose waits for the shell to finish and returns its wait status, which WIFEXITED and
    // WEXITSTATUS then decode.
    const int status = ::pclose(pipe);
    *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return output;
}

// The shell builtin command -v exits 0 only when it finds the program. Because code starts at -1,
// a failed popen also counts as not found.
bool OnPath(const std::string& program) {
    int code = -1;
    RunShell("command -v " + program + " >/dev/null", &code);
    return code == 0;
}

TEST(StripDisplayTest, AKeyboardPluggedIntoTheRunningWindowShowsItsPageWhenItsEntryIsClicked) {
    // Without both tools there is no display to run on and no way to click, so the test is skipped
    // rather than failed.
    if (!OnPath("xvfb-run") || !OnPath("xdotool")) GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    test::TempFolder folder;
    const std::string log = folder.File("strip.log");
    const std::string script = folder.File("strip.sh");
    {
        std::ofstream out(script);
        // The script starts the demo in the background with private XDG folders and waits for its
        // "keyboard entry X Y" line. After set --, the words are keyboard, entry, X, Y, so $3 and
        // $4 are the click point inside the window. The script exits with the demo's own code, or
        // with 10 from fail after printing the log.
        out << "set -u\n"
            << "export XDG_DATA_HOME=\"" << folder.Path() << "/data\" XDG_CONFIG_HOME=\"" << folder.Path() << "/config\"\n"
            << "ASAN_OPTIONS=\"${ASAN_OPTIONS:-}:detect_leaks=0:fast_unwind_on_malloc=1\" timeout 150 \""
            << P905_STRIP_DEMO << "\" > \"" << log << "\" 2>&1 &\n"
            << "pid=$!\n"
            << "fail() { echo \"$1\"; cat \"" << log << "\"; kill $pid; exit 10; }\n"
            << "await() {\n"
            << "  timeout \"${2:-60}\" tail --pid=$pid -n +1 -f \"" << log << "\" | grep -q -m1 -F -- \"$1\" || fail \"no '$1'\"\n"
            << "}\n"
            << "await 'keyboard entry' 120\n"
            << "set -- $(grep -m1 'keyboard entry' \"" << log << "\")\n"
            << "wid=$(timeout 60 xdotool search --sync --onlyvisible --name 'P905-DAL' | head -n 1)\n"
            << "[ -n \"$wid\" ] || fail 'no window'\n"
            << "xdotool mousemove --window \"$wid\" \"$3\" \"$4\" click 1\n"
            << "wait $pid\n"
            << "code=$?\n"
            << "cat \"" << log << "\"\n"
            << "exit $code\n";
    }
    int code = -1;
    // xvfb-run -a picks a free display number. The outer timeout of 240 seconds covers the demo's
    // own limit of 150 plus the script's waits.
    const std::string output = RunShell("timeout 240 xvfb-run -a -s '-screen 0 1920x1080x24' sh " + script, &code);
    // An exit code of 0 means the demo closed itself, which it does only after reporting the
    // keyboard page.
    ASSERT_EQ(code, 0) << output;
    EXPECT_NE(output.find("keyboard plugged"), std::string::npos) << output;
    EXPECT_NE(output.find("keyboard page shown"), std::string::npos) << output;
}

}  // namespace
}  // namespace p905
