// The program's display choices, run as a user runs it: without a display
// (a clear message, or a headless screenshot) and on a real X server under
// xvfb-run, clicked with xdotool.
#include <gtest/gtest.h>

#include <cairo.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/TempFolder.h"

namespace p905 {
namespace {

struct RunResult {
    int exitCode = -1;
    std::string output;
};

// Runs a shell command, output and errors together.
RunResult RunShell(const std::string& command) {
    RunResult result;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return result;
    std::array<char, 512> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) result.output += buffer.data();
    int status = ::pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

bool OnPath(const std::string& program) {
    return RunShell("command -v " + program + " >/dev/null").exitCode == 0;
}

struct Png {
    int width = 0;
    int height = 0;
    cairo_surface_t* surface = nullptr;
    explicit Png(const std::string& path) {
        surface = cairo_image_surface_create_from_png(path.c_str());
        if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
            width = cairo_image_surface_get_width(surface);
            height = cairo_image_surface_get_height(surface);
        }
    }
    ~Png() { cairo_surface_destroy(surface); }
    uint32_t At(int x, int y) const {
        const unsigned char* data = cairo_image_surface_get_data(surface);
        int stride = cairo_image_surface_get_stride(surface);
        return *reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride + 4u * x) | 0xFF000000u;
    }
    int CountNot(uint32_t colour, int left, int top, int right, int bottom) const {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) n += At(x, y) != colour ? 1 : 0;
        return n;
    }
};

const std::string kDemo = P905_DEMO_PROGRAM;
const std::string kNoDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY ";

TEST(DisplayTest, WithoutADisplayTheProgramSaysItNeedsOne) {
    RunResult run = RunShell(kNoDisplay + kDemo);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("needs a graphical display"), std::string::npos) << run.output;
}

TEST(DisplayTest, ScreenshotRendersTheWindowHeadlessAtItsSize) {
    test::TempFolder folder;
    const std::string file = folder.File("window.png");
    RunResult run = RunShell(kNoDisplay + kDemo + " --screenshot " + file);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    Png png(file);
    ASSERT_EQ(png.width, 320);
    ASSERT_EQ(png.height, 200);
    EXPECT_EQ(png.At(5, 190), 0xFF16191Fu);                        // window background
    EXPECT_EQ(png.At(25, 105), 0xFF3D8BFFu);                       // the button
    EXPECT_GT(png.CountNot(0xFF3D8BFF, 20, 100, 140, 140), 10);   // its text
    EXPECT_GT(png.CountNot(0xFF16191F, 0, 0, 320, 60), 20);       // the status text
}

TEST(DisplayTest, ClicksOnARealWindowRaiseTheirNotifications) {
    if (!OnPath("xvfb-run") || !OnPath("xdotool")) GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    test::TempFolder folder;
    const std::string shot = folder.File("after-click.png");
    const std::string log = folder.File("demo.log");
    const std::string script = folder.File("click.sh");
    {
        std::ofstream out(script);
        out << "set -u\n"
            << ": > \"" << log << "\"\n"
            // The display libraries SDL loads and unloads at run time keep a few
            // one-time allocations that the leak checker can no longer name once
            // unloaded; every other test keeps leak checking. Without leak checks
            // whole allocation stacks serve nothing, and with them the program
            // was seen to hang here.
            << "ASAN_OPTIONS=\"${ASAN_OPTIONS:-}:detect_leaks=0:fast_unwind_on_malloc=1\" timeout 150 \"" << kDemo << "\" --shot-after-click \""
            << shot << "\" > \"" << log << "\" 2>&1 &\n"
            << "pid=$!\n"
            << "fail() { echo \"$1\"; cat \"" << log << "\"; kill $pid; exit 10; }\n"
            // Each step waits for the program to report the previous one; only the
            // windows' appearance is taken from the X server.
            << "await() {\n"
            << "  timeout \"${2:-60}\" tail --pid=$pid -n +1 -f \"" << log << "\" | grep -q -m1 -F -- \"$1\" || fail \"no '$1'\"\n"
            << "}\n"
            << "await ready 120\n"
            << "wid=$(timeout 60 xdotool search --sync --onlyvisible --name 'P905 Paint Test' | head -n 1)\n"
            << "[ -n \"$wid\" ] || fail 'no window'\n"
            // The combo's drop-down: open it, choose its second row.
            << "xdotool mousemove --window \"$wid\" 230 115 click 1\n"
            << "drop=$(timeout 60 xdotool search --sync --onlyvisible --name 'ComboDropWnd' | head -n 1)\n"
            << "[ -n \"$drop\" ] || fail 'no drop-down'\n"
            << "xdotool mousemove --window \"$drop\" 40 43 click 1\n"
            << "await 'notify itemselect rate_combo 1'\n"
            // Typing into the edit: keys and text input reach the focused control.
            << "xdotool mousemove --window \"$wid\" 80 165 click 1\n"
            << "xdotool type --delay 20 '1x2'\n"
            << "await \"notify textchanged dpi_edit '1x2'\"\n"
            << "xdotool key BackSpace\n"
            << "await \"notify textchanged dpi_edit '1x'\"\n"
            << "xdotool mousemove --window \"$wid\" 80 120\n"
            << "xdotool click 1\n"
            << "wait $pid\n"
            << "code=$?\n"
            << "cat \"" << log << "\"\n"
            << "exit $code\n";
    }
    RunResult run = RunShell("timeout 240 xvfb-run -a -s '-screen 0 1280x800x24' sh " + script);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("notify click ok_button"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("screenshot written"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("notify itemselect rate_combo 1"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("notify textchanged dpi_edit '1x2'"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("notify textchanged dpi_edit '1x'"), std::string::npos) << run.output;
    Png png(shot);
    ASSERT_EQ(png.width, 320);
    ASSERT_EQ(png.height, 200);
    // The pointer rests on the button: it shows its hot colour.
    EXPECT_EQ(png.At(25, 105), 0xFF5A9DFFu);
    EXPECT_GT(png.CountNot(0xFF16191F, 0, 0, 320, 60), 20);
}

}  // namespace
}  // namespace p905
