// The tray icon: clicks reach the owner window as the tray message, and the
// StatusNotifierItem appears on a (private) session bus with a watcher.
#include <gtest/gtest.h>
#include <systemd/sd-bus.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/BusConnection.h"
#include "platform/DebugOutput.h"
#include "platform/DesktopBus.h"
#include "platform/Event.h"
#include "support/PrivateBusDaemon.h"
#include "support/RunUntil.h"
#include "ui/core/UIMessages.h"
#include "ui/window/CStatusNotifierItem.h"
#include "ui/window/CTrayIcon.h"

namespace p905 {
namespace {

// The owner window: records tray messages.
struct Owner : IMessageTarget {
    // Each entry is one tray message: wParam is the id given to CreateTrayIcon (107 here) and
    // lParam is the mouse message that stands for the click.
    std::vector<std::pair<WParam, LParam>> clicks;
    LResult HandleMessage(uint32_t msg, WParam wParam, LParam lParam) override {
        if (msg == UWM_TRAY_NOTIFY) clicks.emplace_back(wParam, lParam);
        return 0;
    }
};

// This backend records every TrayState it is asked to show. It also keeps the tray's event sink so
// the test can fire clicks the way the desktop would.
class FakeBackend : public ITrayBackend {
public:
    explicit FakeBackend(ITrayEvents& events, std::vector<TrayState>* log) : events(events), log(log) {}
    void Update(const TrayState& state) override { log->push_back(state); }
    ITrayEvents& events;
    std::vector<TrayState>* log;
};

TEST(TrayIconTest, ClicksReachTheOwnerAsTheTrayMessage) {
    std::vector<TrayState> shown;
    FakeBackend* backend = nullptr;
    // The factory must be in place before CreateTrayIcon, which builds its backend through it. The
    // tray owns the backend it returns, and the captured raw pointer is only a way for the test to
    // reach its events.
    CTrayIcon::SetBackendFactory([&](ITrayEvents& events) {
        auto made = std::make_unique<FakeBackend>(events, &shown);
        backend = made.get();
        return made;
    });
    Owner owner;
    WindowHandle window = CreateWindowHandle(&owner);
    CTrayIcon tray;
    tray.CreateTrayIcon(window, 107, "P905-DAL");
    ASSERT_NE(backend, nullptr);
    // Creating the icon pushes exactly one state: visible, with the given tooltip.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.back().toolTip, "P905-DAL");
    EXPECT_TRUE(shown.back().visible);

    backend->events.OnTrayLeftClick();
    backend->events.OnTrayRightClick();
    // Clicks reach the owner as posted messages, so they arrive only once the queue is pumped.
    PumpPendingMessages();
    ASSERT_EQ(owner.clicks.size(), 2u);
    EXPECT_EQ(owner.clicks[0], (std::pair<WParam, LParam>{107, WM_LBUTTONUP}));
    EXPECT_EQ(owner.clicks[1], (std::pair<WParam, LParam>{107, WM_RBUTTONUP}));

    // A hidden icon cannot be clicked; changes reach the desktop.
    tray.SetHideIcon();
    EXPECT_FALSE(shown.back().visible);
    backend->events.OnTrayLeftClick();
    PumpPendingMessages();
    // The count stays at 2 because a click on the hidden icon produces no tray message.
    EXPECT_EQ(owner.clicks.size(), 2u);
    tray.SetShowIcon();
    tray.SetTooltipText("other");
    EXPECT_EQ(shown.back().toolTip, "other");
    tray.DeleteTrayIcon();
    EXPECT_FALSE(tray.IsCreated());
    // Once the icon is deleted, SetTooltipText reports failure instead of updating anything.
    EXPECT_FALSE(tray.SetTooltipText("gone"));
    // Clearing the factory lets the later tests build the real StatusNotifierItem backend.
    CTrayIcon::SetBackendFactory(nullptr);
    DestroyWindowHandle(window);
}

// A StatusNotifierWatcher of our own on the private bus.
class FakeWatcher {
public:
    FakeWatcher() {
        // If the bus cannot be opened, bus_ stays null and ok_ stays false, so Ok() reports the
        // failure and the destructor has nothing to close.
        if (sd_bus_open_user(&bus_) < 0) return;
        // sd-bus keeps a pointer to the vtable for as long as the object is registered, so it is
        // static rather than a local.
        static const sd_bus_vtable kVtable[] = {
            SD_BUS_VTABLE_START(0),
            SD_BUS_METHOD("RegisterStatusNotifierItem", "s", "", &FakeWatcher::OnRegister, SD_BUS_VTABLE_UNPRIVILEGED),
            SD_BUS_VTABLE_END};
        // Ok() is true only if the object path is registered and the well-known watcher name is
        // owned as well.
        ok_ = sd_bus_add_object_vtable(bus_, nullptr, "/StatusNotifierWatcher", "org.kde.StatusNotifierWatcher",
                                       kVtable, this) >= 0 &&
              sd_bus_request_name(bus_, "org.kde.StatusNotifierWatcher", 0) >= 0;
    }
    ~FakeWatcher() {
        // Flushing before closing sends any replies still queued on the connection.
        if (bus_ != nullptr) sd_bus_flush_close_unref(bus_);
    }
    bool Ok() const { return ok_; }
    // Serves the bus until the condition holds (bounded).
    bool ServeUntil(const std::function<bool()>& condition) {
        // ServeUntil waits up to 10 seconds. While sd_bus_process reports work done (> 0) it keeps
        // processing, and otherwise it waits up to 100000 µs (0.1 s) for traffic. The condition is
        // checked once more at the end, so the result matches the state at return.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!condition() && std::chrono::steady_clock::now() < deadline) {
            if (sd_bus_process(bus_, nullptr) > 0) continue;
            sd_bus_wait(bus_, 100000);
        }
        return condition();
    }
    sd_bus* Bus() { return bus_; }
    std::vector<std::string> registered;

private:
    // OnRegister stores the name the item registered. It replies even if the argument cannot be
    // read, so the caller gets an answer either way.
    static int OnRegister(sd_bus_message* message, void* userdata, sd_bus_error*) {
        const char* name = nullptr;
        if (sd_bus_message_read(message, "s", &name) >= 0 && name != nullptr) {
            static_cast<FakeWatcher*>(userdata)->registered.emplace_back(name);
        }
        return sd_bus_reply_method_return(message, "");
    }
    sd_bus* bus_ = nullptr;
    bool ok_ = false;
};

// The backend factory was cleared by the earlier test, so this tray uses the real
// StatusNotifierItem on the bus.
TEST(StatusNotifierItemTest, AppearsOnTheSessionBusAndTurnsCallsIntoClicks) {
    test::PrivateBusDaemon daemon;
    ASSERT_TRUE(daemon.Running());
    FakeWatcher watcher;
    ASSERT_TRUE(watcher.Ok());
    Owner owner;
    WindowHandle window = CreateWindowHandle(&owner);
    CTrayIcon tray;
    tray.CreateTrayIcon(window, 107, "P905-DAL");
    ASSERT_TRUE(watcher.ServeUntil([&] { return !watcher.registered.empty(); }));
    std::string item = watcher.registered.front();
    // rfind with start position 0 only matches at the beginning, so this checks a prefix.
    EXPECT_EQ(item.rfind("org.kde.StatusNotifierItem-", 0), 0u);

    char* title = nullptr;
    // The property is read from the item's own bus name, which came from the registration. sd-bus
    // allocates the returned string, so it is released with free.
    ASSERT_GE(sd_bus_get_property_string(watcher.Bus(), item.c_str(), CStatusNotifierItem::kObjectPath,
                                         CStatusNotifierItem::kInterface, "Title", nullptr, &title),
              0);
    EXPECT_STREQ(title, "P905-DAL");
    free(title);

    // The icon itself travels as pixels: no icon theme knows the program.
    sd_bus_message* pixmap = nullptr;
    // IconPixmap has signature a(iiay): an array of width, height and pixel bytes.
    ASSERT_GE(sd_bus_get_property(watcher.Bus(), item.c_str(), CStatusNotifierItem::kObjectPath,
                                  CStatusNotifierItem::kInterface, "IconPixmap", nullptr, &pixmap, "a(iiay)"),
              0);
    int width = 0;
    int height = 0;
    const void* bytes = nullptr;
    size_t size = 0;
    ASSERT_GE(sd_bus_message_enter_container(pixmap, 'a', "(iiay)"), 0);
    // ASSERT_GT, not GE, because entering the struct returns 0 when the array has no more
    // elements, so at least one pixmap is required.
    ASSERT_GT(sd_bus_message_enter_container(pixmap, 'r', "iiay"), 0);
    ASSERT_GE(sd_bus_message_read(pixmap, "ii", &width, &height), 0);
    ASSERT_GE(sd_bus_message_read_array(pixmap, 'y', &bytes, &size), 0);
    EXPECT_GT(width, 0);
    // Four bytes per pixel: a 16 x 16 icon must carry 1024 bytes.
    EXPECT_EQ(size, static_cast<size_t>(width) * height * 4);
    // ARGB: the middle of the icon is opaque.
    const auto* argb = static_cast<const uint8_t*>(bytes);
    // With ARGB the first byte of a pixel is alpha. For a 16 x 16 icon the centre pixel is (8 * 16
    // + 8) * 4 = byte 544.
    EXPECT_EQ(argb[(static_cast<size_t>(height / 2) * width + width / 2) * 4], 0xFF);
    sd_bus_message_unref(pixmap);

    // Activate must become a left click and ContextMenu a right click. The 10, 20 arguments are
    // the x and y position the method takes.
    for (const char* method : {"Activate", "ContextMenu"}) {
        sd_bus_error error = SD_BUS_ERROR_NULL;
        EXPECT_GE(sd_bus_call_method(watcher.Bus(), item.c_str(), CStatusNotifierItem::kObjectPath,
                                     CStatusNotifierItem::kInterface, method, &error, nullptr, "ii", 10, 20),
                  0)
            << method;
        sd_bus_error_free(&error);
    }
    // The calls are served on the item's own thread and reach the owner as messages, so the test
    // pumps until both have arrived.
    ASSERT_TRUE(test::RunUntil([&] { return owner.clicks.size() >= 2; }));
    EXPECT_EQ(owner.clicks[0].second, static_cast<LParam>(WM_LBUTTONUP));
    EXPECT_EQ(owner.clicks[1].second, static_cast<LParam>(WM_RBUTTONUP));
    tray.DeleteTrayIcon();
    DestroyWindowHandle(window);
}

// libsystemd's first set-up is not safe on two threads at once: the tray
// item's connection is set up on the same one-at-a-time path as the desktop
// bus's.
TEST(StatusNotifierItemTest, SetsUpItsConnectionOnTheProgramsOneBusPath) {
    test::PrivateBusDaemon daemon;
    ASSERT_TRUE(daemon.Running());
    // The item is built directly with its own event sink, without a CTrayIcon, because only its
    // connection set-up matters here.
    struct NoClicks : ITrayEvents {
        void OnTrayLeftClick() override {}
        void OnTrayRightClick() override {}
    } events;
    // This count is atomic because the hook runs on the item's thread as well as on this one.
    std::atomic<int> setUps{0};
    Event trayStarted(true);
    BusConnection::SetSetUpHookForTesting([&] {
        ++setUps;
        trayStarted.Set();
    });
    {
        // Waiting for the hook proves the item's set-up went through the shared set-up path. The
        // item is destroyed at the closing brace, before the desktop bus connects.
        CStatusNotifierItem item(events);  // sets up on its own thread
        EXPECT_TRUE(trayStarted.Wait(10000));
    }
    DesktopBus bus;
    EXPECT_TRUE(bus.Connect());
    // The hook is cleared before the count is read, so no later set-up can reach the captured
    // locals.
    BusConnection::SetSetUpHookForTesting(nullptr);
    // There must be two set-ups through the same hook: one for the tray item and one for the
    // desktop bus.
    EXPECT_EQ(setUps.load(), 2);
}

TEST(StatusNotifierItemTest, WithoutAWatcherTheProgramGoesOnAndSaysSoOnce) {
    test::PrivateBusDaemon daemon;
    ASSERT_TRUE(daemon.Running());
    // No FakeWatcher is started in this test, so each item's registration fails, and the capture
    // collects the debug lines that result.
    DebugOutput::Capture capture;
    Owner owner;
    WindowHandle window = CreateWindowHandle(&owner);
    {
        CTrayIcon first;
        first.CreateTrayIcon(window, 107, "P905-DAL");
        CTrayIcon second;
        // Both icons fail to register, yet only one message is allowed for the whole program.
        second.CreateTrayIcon(window, 107, "P905-DAL");
        // The answer of the missing watcher comes back on the items' own threads.
        EXPECT_TRUE(capture.WaitFor("tray icon unavailable", 10000));
    }
    int lines = 0;
    // Adding the bool counts each matching line as 1.
    for (const std::string& line : capture.Lines()) lines += line.find("tray icon unavailable") != std::string::npos;
    EXPECT_EQ(lines, 1);
    DestroyWindowHandle(window);
}

}  // namespace
}  // namespace p905
