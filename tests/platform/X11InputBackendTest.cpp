// The X11 input hook on a real X server (Xvfb, started by the test), driven
// by xdotool as a user would type and click: while the hook runs another X
// client with the keyboard focus receives no key, the hook sees the keys as
// scan codes and the clicks with their position, and Caps Lock still
// changes its lock; after the stop the other client gets keys again. The
// test skips only when no X server can be started here.
#include "platform/X11InputBackend.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

// After gtest: Xlib defines None, which gtest uses as a name.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <condition_variable>
#include <deque>
#include <mutex>

#include "support/ChildProcess.h"

namespace p905 {
namespace {

constexpr const char* kXvfb = "/usr/bin/Xvfb";
constexpr const char* kXdotool = "/usr/bin/xdotool";

class QueueSink : public IInputSink {
public:
    void OnInput(const InputEvent& event) override {
        std::lock_guard lock(mutex_);
        events_.push_back(event);
        changed_.notify_all();
    }
    // The next event, waiting up to two seconds.
    std::optional<InputEvent> Next() {
        std::unique_lock lock(mutex_);
        if (!changed_.wait_for(lock, std::chrono::seconds(2), [this] { return !events_.empty(); })) return std::nullopt;
        InputEvent event = events_.front();
        events_.pop_front();
        return event;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<InputEvent> events_;
};

// Another program's window with the keyboard focus; it counts the keys it gets.
class OtherClient {
public:
    explicit OtherClient(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
        if (display_ == nullptr) return;
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 200, 200, 0, 0, 0);
        XSelectInput(display_, window_, KeyPressMask | StructureNotifyMask);
        XMapWindow(display_, window_);
        XEvent event;
        do XNextEvent(display_, &event);
        while (event.type != MapNotify);
        XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
        XSync(display_, False);
    }
    ~OtherClient() {
        if (display_ != nullptr) XCloseDisplay(display_);
    }
    bool Ok() const { return display_ != nullptr; }

    // Key codes pressed in the window up to now (after a round trip).
    std::vector<unsigned> TakeKeys(int waitMs) {
        std::vector<unsigned> keys;
        pollfd fd{ConnectionNumber(display_), POLLIN, 0};
        poll(&fd, 1, waitMs);
        XSync(display_, False);
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == KeyPress) keys.push_back(event.xkey.keycode);
        }
        return keys;
    }
    bool CapsLocked() {
        XkbStateRec state{};
        XkbGetState(display_, XkbUseCoreKbd, &state);
        return (state.locked_mods & LockMask) != 0;
    }

private:
    Display* display_ = nullptr;
    Window window_ = 0;
};

bool Xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), kXdotool);
    test::ChildProcess run(args, true);
    return run.WaitExit(10000) == 0;
}

class X11InputBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (access(kXvfb, X_OK) != 0 || access(kXdotool, X_OK) != 0) GTEST_SKIP() << "Xvfb or xdotool is not installed";
        server_ = std::make_unique<test::ChildProcess>(
                std::vector<std::string>{kXvfb, "-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "800x600x24"},
                true);
        const auto number = server_->ReadLine(15000);
        if (!number || number->empty()) GTEST_SKIP() << "no X server could be started";
        display_ = ":" + *number;
        setenv("DISPLAY", display_.c_str(), 1);
    }
    void TearDown() override { unsetenv("DISPLAY"); }

    std::unique_ptr<test::ChildProcess> server_;
    std::string display_;
};

TEST_F(X11InputBackendTest, KeysAreHeldBackFromOtherProgramsWhileTheHookRuns) {
    OtherClient other(display_);
    ASSERT_TRUE(other.Ok());
    ASSERT_TRUE(Xdotool({"key", "a"}));
    EXPECT_EQ(other.TakeKeys(2000), std::vector<unsigned>{38});  // A: evdev 30 + 8

    X11InputBackend backend(display_);
    QueueSink sink;
    ASSERT_TRUE(backend.Start(sink, true, true));
    ASSERT_TRUE(Xdotool({"key", "b", "Up", "Caps_Lock"}));
    ASSERT_TRUE(Xdotool({"mousemove", "30", "40", "click", "3"}));
    struct Expected {
        InputEvent::Kind kind;
        uint16_t scan;
        bool extended;
        bool press;
    };
    const Expected keys[] = {{InputEvent::Kind::Key, 0x30, false, true}, {InputEvent::Kind::Key, 0x30, false, false},
                             {InputEvent::Kind::Key, 0x48, true, true},  {InputEvent::Kind::Key, 0x48, true, false},
                             {InputEvent::Kind::Key, 0x3A, false, true}, {InputEvent::Kind::Key, 0x3A, false, false}};
    for (const Expected& key : keys) {
        const auto event = sink.Next();
        ASSERT_TRUE(event);
        EXPECT_EQ(event->kind, key.kind);
        EXPECT_EQ(event->scanCode, key.scan);
        EXPECT_EQ(event->extended, key.extended);
        EXPECT_EQ(event->press, key.press);
    }
    for (const bool press : {true, false}) {
        const auto click = sink.Next();
        ASSERT_TRUE(click);
        EXPECT_EQ(click->kind, InputEvent::Kind::Button);
        EXPECT_EQ(click->button, InputButton::Right);
        EXPECT_EQ(click->press, press);
        EXPECT_EQ(click->x, 30);
        EXPECT_EQ(click->y, 40);
    }
    EXPECT_TRUE(other.TakeKeys(200).empty());
    EXPECT_TRUE(other.CapsLocked());  // the lock still changed

    backend.Stop();
    ASSERT_TRUE(Xdotool({"key", "c"}));
    EXPECT_EQ(other.TakeKeys(2000), std::vector<unsigned>{54});  // C: evdev 46 + 8
    EXPECT_FALSE(sink.Next());
}

TEST_F(X11InputBackendTest, AKeyboardHeldByAnotherProgramIsRefused) {
    Display* holder = XOpenDisplay(display_.c_str());
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(XGrabKeyboard(holder, DefaultRootWindow(holder), False, GrabModeAsync, GrabModeAsync, CurrentTime),
              GrabSuccess);
    XSync(holder, False);
    X11InputBackend backend(display_);
    QueueSink sink;
    EXPECT_FALSE(backend.Start(sink, true, true));
    EXPECT_FALSE(backend.IsRunning());
    // Once the holder lets go (the server has seen it), the keyboard can be had.
    XUngrabKeyboard(holder, CurrentTime);
    XSync(holder, False);
    EXPECT_TRUE(backend.Start(sink, true, true));
    XCloseDisplay(holder);
}

TEST_F(X11InputBackendTest, TheHookEndsWhenTheServerGoesAway) {
    X11InputBackend backend(display_);
    QueueSink sink;
    ASSERT_TRUE(backend.Start(sink, true, true));
    ASSERT_TRUE(server_->Terminate(10000));
    // The thread notices the closed connection; stopping must not touch it.
    backend.Stop();
    EXPECT_FALSE(backend.IsRunning());
}

}  // namespace
}  // namespace p905
