// A macro recording in the running main window on a real X server (Xvfb,
// started by the test), driven with xdotool as a user would: the record
// button clicked, a key typed while another program's window has the focus,
// a right click; the rows appear in the editor's action list while that
// program receives no key; the stop button clicked, which adds no row; then
// the other program receives keys again while the main window still runs,
// and again when the program dies in the middle of a recording.
// The test skips only when no X server can be started here.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "macros/MacroStore.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"

namespace p905 {
namespace {

constexpr const char* kXvfb = "/usr/bin/Xvfb";
constexpr const char* kXdotool = "/usr/bin/xdotool";
constexpr int kStartBoundMs = 60000;
constexpr int kStepBoundMs = 10000;

bool Xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), kXdotool);
    test::ChildProcess run(args, true);
    return run.WaitExit(kStepBoundMs) == 0;
}

// The words after `prefix` of the first line that starts with it; nullopt
// when none comes within the bound. Lines before it are passed over.
std::optional<std::vector<std::string>> AwaitLine(test::ChildProcess& process, const std::string& prefix,
                                                  int boundMs) {
    for (;;) {
        const std::optional<std::string> line = process.ReadLine(boundMs);
        if (!line) return std::nullopt;
        if (line->rfind(prefix, 0) != 0) continue;
        std::istringstream rest(line->substr(prefix.size()));
        std::vector<std::string> words;
        for (std::string word; rest >> word;) words.push_back(word);
        return words;
    }
}

class RecordDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (access(kXvfb, X_OK) != 0 || access(kXdotool, X_OK) != 0) GTEST_SKIP() << "Xvfb or xdotool is not installed";
        server_ = std::make_unique<test::ChildProcess>(
                std::vector<std::string>{kXvfb, "-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1920x1080x24"},
                true);
        const auto number = server_->ReadLine(15000);
        if (!number || number->empty()) GTEST_SKIP() << "no X server could be started";
        display_ = std::make_unique<test::ScopedEnv>("DISPLAY", ":" + *number);
        // An X session, not a Wayland one.
        if (const char* wayland = std::getenv("WAYLAND_DISPLAY"); wayland != nullptr) {
            wayland_ = wayland;
            unsetenv("WAYLAND_DISPLAY");
        }
    }
    void TearDown() override {
        if (wayland_) setenv("WAYLAND_DISPLAY", wayland_->c_str(), 1);
    }

    test::TempFolder home_;
    std::unique_ptr<test::ChildProcess> server_;
    std::unique_ptr<test::ScopedEnv> display_;
    std::optional<std::string> wayland_;
    test::ScopedEnv data_{"XDG_DATA_HOME", home_.Path() + "/data"};
    test::ScopedEnv config_{"XDG_CONFIG_HOME", home_.Path() + "/config"};
    test::ScopedEnv locale_{"LC_ALL", "C"};
};

TEST_F(RecordDisplayTest, KeysTypedIntoAnotherProgramAndClicksBecomeRowsAndReachItAgainAfterTheStop) {
    test::ChildProcess witness({P905_KEY_WITNESS});
    const auto ready = AwaitLine(witness, "witness ready ", kStepBoundMs);
    ASSERT_TRUE(ready && ready->size() == 1) << "the other program did not start";
    const std::string witnessWindow = ready->front();
    ASSERT_TRUE(Xdotool({"key", "a"}));
    const auto before = AwaitLine(witness, "key ", kStepBoundMs);
    ASSERT_TRUE(before) << "the other program takes keys before the recording";
    EXPECT_EQ(*before, std::vector<std::string>{"38"});  // A: evdev 30 + 8

    std::optional<test::ChildProcess> program;
    {
        // ASan builds: the program is ended by a signal, which leaves no leak report to make.
        const char* asan = std::getenv("ASAN_OPTIONS");
        test::ScopedEnv noLeaks("ASAN_OPTIONS", std::string(asan != nullptr ? asan : "") + ":detect_leaks=0");
        program.emplace(std::vector<std::string>{P905_RECORD_DEMO});
    }
    const auto start = AwaitLine(*program, "ready start ", kStartBoundMs);
    ASSERT_TRUE(start && start->size() == 2) << "the main window did not show its macro editor";
    ASSERT_TRUE(Xdotool({"mousemove", (*start)[0], (*start)[1], "click", "1"}));
    const auto stop = AwaitLine(*program, "recording stop ", kStepBoundMs);
    ASSERT_TRUE(stop && stop->size() == 2) << "the record button started no recording";

    // Typed while the other program has the focus, then a right click on its window.
    ASSERT_TRUE(Xdotool({"windowfocus", "--sync", witnessWindow}));
    ASSERT_TRUE(Xdotool({"key", "a"}));
    ASSERT_TRUE(Xdotool({"mousemove", "1820", "940", "click", "3"}));
    // Each row "Type:Button:direction": A (Type 10, usage 4), the right button (Type 1, bit 2).
    const std::vector<std::string> recorded = {"10:4:down", "10:4:up", "1:2:down", "1:2:up"};
    const auto rows = AwaitLine(*program, "rows 4 ", kStepBoundMs);
    ASSERT_TRUE(rows) << "no four rows in the action list";
    EXPECT_EQ(*rows, recorded);
    // Buttons are watched, not held back: the click reached the other program, the key did not.
    const auto clicked = AwaitLine(witness, "", kStepBoundMs);
    ASSERT_TRUE(clicked);
    EXPECT_EQ(*clicked, (std::vector<std::string>{"button", "3"})) << "a key reached the other program while recording";
    EXPECT_FALSE(AwaitLine(witness, "", 1000));

    ASSERT_TRUE(Xdotool({"mousemove", (*stop)[0], (*stop)[1], "click", "1"}));
    const auto stopped = AwaitLine(*program, "stopped rows 4 ", kStepBoundMs);
    ASSERT_TRUE(stopped) << "the stop button ended no recording, or its click became a row";
    EXPECT_EQ(*stopped, recorded);

    ASSERT_TRUE(Xdotool({"windowfocus", "--sync", witnessWindow}));
    ASSERT_TRUE(Xdotool({"key", "c"}));
    const auto after = AwaitLine(witness, "key ", kStepBoundMs);
    ASSERT_TRUE(after) << "the other program gets no keys after the stop";
    EXPECT_EQ(*after, std::vector<std::string>{"54"});  // C: evdev 46 + 8

    // The stop stored the rows in the macro's action file.
    MacroStore store;
    store.SetFolder(home_.Path() + "/data/P905-DAL/mouse/");
    store.Load();
    ASSERT_EQ(store.Count(), 1);
    const std::vector<MacroEvent> events = store.LoadEvents(0);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].button, 0x04);
    EXPECT_EQ(events[2].button, 0x02);

    // A program that dies while recording gives the keyboard back with its connection.
    ASSERT_TRUE(Xdotool({"mousemove", (*start)[0], (*start)[1], "click", "1"}));
    ASSERT_TRUE(AwaitLine(*program, "recording stop ", kStepBoundMs)) << "no second recording";
    ASSERT_TRUE(program->Terminate(kStepBoundMs));
    ASSERT_TRUE(Xdotool({"windowfocus", "--sync", witnessWindow}));
    ASSERT_TRUE(Xdotool({"key", "d"}));
    const auto afterDeath = AwaitLine(witness, "key ", kStepBoundMs);
    ASSERT_TRUE(afterDeath) << "the keyboard stayed held after the program died";
    EXPECT_EQ(*afterDeath, std::vector<std::string>{"40"});  // D: evdev 32 + 8
}

}  // namespace
}  // namespace p905
