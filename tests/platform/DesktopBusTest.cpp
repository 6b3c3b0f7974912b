#include "platform/DesktopBus.h"

#include <gtest/gtest.h>
#include <systemd/sd-bus.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/BusNames.h"
#include "platform/DebugOutput.h"
#include "platform/Event.h"
#include "platform/NamedMutex.h"
#include "platform/WindowMessages.h"
#include "support/ChildProcess.h"
#include "support/PrivateBusDaemon.h"
#include "support/TempFolder.h"

namespace p905 {
namespace {

constexpr int kWaitMs = 10000;  // generous bound for anything another process does
constexpr uintptr_t kGiveUpTimer = 9999;

const char* const kMainClass = "P905-DAL";
const char* const kMainTitle = "P905-DAL";

struct Received {
    uint32_t msg;
    WParam wParam;
    LParam lParam;
    uintptr_t copyKind = 0;
    std::vector<uint8_t> copyData;
};

// A window that records what reaches it; WM_COPYDATA blocks are copied out
// during the call, as their data is valid only then.
class BusTestWindow : public IMessageTarget {
public:
    BusTestWindow() : handle(CreateWindowHandle(this)) {}
    ~BusTestWindow() override { DestroyWindowHandle(handle); }

    LResult HandleMessage(uint32_t msg, WParam wParam, LParam lParam) override
    {
        if (msg == WM_TIMER && wParam == kGiveUpTimer) {
            gaveUp = true;
            return 0;
        }
        Received r{msg, wParam, lParam, 0, {}};
        if (msg == WM_COPYDATA) {
            const auto* block = reinterpret_cast<const CopyDataStruct*>(lParam);
            r.copyKind = block->dwData;
            const auto* bytes = static_cast<const uint8_t*>(block->lpData);
            r.copyData.assign(bytes, bytes + block->cbData);
        }
        {
            std::lock_guard lock(mutex);
            received.push_back(std::move(r));
        }
        return reply ? reply(msg, wParam, lParam) : 0;
    }

    std::vector<Received> Of(uint32_t msg)
    {
        std::lock_guard lock(mutex);
        std::vector<Received> out;
        for (const auto& r : received)
            if (r.msg == msg)
                out.push_back(r);
        return out;
    }

    // Runs this thread's queue until `msg` has arrived `count` times or the
    // generous bound passes; true when it arrived.
    bool WaitFor(uint32_t msg, size_t count = 1)
    {
        gaveUp = false;
        SetTimer(handle, kGiveUpTimer, kWaitMs);
        RunNestedLoop([&] { return gaveUp || Of(msg).size() >= count; });
        KillTimer(handle, kGiveUpTimer);
        return Of(msg).size() >= count;
    }

    std::function<LResult(uint32_t, WParam, LParam)> reply;
    std::mutex mutex;
    std::vector<Received> received;
    bool gaveUp = false;
    WindowHandle handle;
};

// A window living on its own thread with a running loop, published on its own
// connection: stands for another program when the test thread has to block.
class OtherProgram {
public:
    OtherProgram(const std::string& className, const std::string& title, std::vector<uint32_t> accepted = {})
    {
        Event ready(true);
        thread_ = std::thread([&, accepted] {
            BusTestWindow window;
            window.reply = [](uint32_t msg, WParam wParam, LParam) -> LResult {
                if (msg == WM_CLOSE)
                    PostQuitMessage(0);
                return static_cast<LResult>(wParam) + 100;
            };
            window_ = &window;
            published_ = bus_.Connect() && bus_.PublishWindow(window.handle, className, title, accepted);
            ready.Set();
            RunMessageLoop();
            bus_.Disconnect();
        });
        ready.Wait(kWaitMs);
    }
    ~OtherProgram()
    {
        PostMessage(window_->handle, WM_CLOSE, 0, 0);
        thread_.join();
    }

    bool Published() const { return published_; }
    BusTestWindow& Window() { return *window_; }
    DesktopBus& Bus() { return bus_; }

private:
    DesktopBus bus_;
    BusTestWindow* window_ = nullptr;
    bool published_ = false;
    std::thread thread_;
};

// A plain sd-bus connection, as a program written by anyone would use.
class RawConnection {
public:
    RawConnection() { sd_bus_open_user(&bus_); }
    ~RawConnection() { sd_bus_flush_close_unref(bus_); }

    // The int64 answer of a window method, or nullopt when the call failed.
    template <typename... Args>
    std::optional<int64_t> CallWindow(const std::string& className, const std::string& title, const char* member,
                                      const char* types, Args... args)
    {
        sd_bus_error error{};  // SD_BUS_ERROR_NULL
        sd_bus_message* reply = nullptr;
        std::optional<int64_t> result;
        if (sd_bus_call_method(bus_, BusNames::WindowName(className, title).c_str(),
                               BusNames::WindowPath(className, title).c_str(), BusNames::kWindowInterface, member,
                               &error, &reply, types, args...) >= 0) {
            int64_t value = 0;
            result = sd_bus_message_read(reply, "x", &value) > 0 ? value : -1;
        }
        sd_bus_message_unref(reply);
        sd_bus_error_free(&error);
        return result;
    }

    // Sends without waiting for an answer.
    bool SendWindow(const std::string& className, const std::string& title, const char* member,
                    const std::function<int(sd_bus_message*)>& append)
    {
        sd_bus_message* call = nullptr;
        int r = sd_bus_message_new_method_call(bus_, &call, BusNames::WindowName(className, title).c_str(),
                                               BusNames::WindowPath(className, title).c_str(),
                                               BusNames::kWindowInterface, member);
        if (r >= 0)
            r = append(call);
        if (r >= 0)
            r = sd_bus_message_set_expect_reply(call, 0);
        if (r >= 0)
            r = sd_bus_send(bus_, call, nullptr);
        sd_bus_message_unref(call);
        return r >= 0;
    }

    // Returns once `peer` has read everything sent to it before: messages
    // from one connection to another arrive in order.
    bool Ping(const std::string& peer)
    {
        sd_bus_error error{};  // SD_BUS_ERROR_NULL
        const int r = sd_bus_call_method(bus_, peer.c_str(), "/", "org.freedesktop.DBus.Peer", "Ping", &error,
                                         nullptr, "");
        sd_bus_error_free(&error);
        return r >= 0;
    }

    sd_bus* Bus() { return bus_; }

private:
    sd_bus* bus_ = nullptr;
};

class DesktopBusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(daemon_.Running()) << "dbus-daemon did not start";
        ASSERT_TRUE(bus_.Connect());
    }

    test::TempFolder runtime_;
    test::ScopedEnv runtimeEnv_{"XDG_RUNTIME_DIR", runtime_.Path()};
    test::PrivateBusDaemon daemon_;
    DesktopBus bus_;
};

TEST_F(DesktopBusTest, FoundWindowOfAnotherConnectionAnswersSendsAndReceivesPosts)
{
    const uint32_t msg = RegisterWindowMessage("{4695579F-999A-41d4-9FAF-EFFCE93EBF18}");
    DesktopBus other;
    ASSERT_TRUE(other.Connect());
    BusTestWindow target;  // owned by this thread: it answers while this thread waits for itself
    target.reply = [](uint32_t, WParam wParam, LParam lParam) -> LResult {
        return static_cast<LResult>(wParam) * 10 + lParam;
    };
    ASSERT_TRUE(other.PublishWindow(target.handle, "WorkToolClass", "WorkTool"));

    const WindowHandle found = bus_.FindWindow(std::nullopt, "WorkTool");  // title only, as for "WorkTool"
    ASSERT_NE(found, 0u);
    EXPECT_NE(found, target.handle);
    EXPECT_TRUE(IsRemoteWindowHandle(found));
    EXPECT_EQ(bus_.FindWindow("WorkToolClass", "WorkTool"), found);
    EXPECT_EQ(bus_.FindWindow("WorkToolClass", std::nullopt), found);
    EXPECT_EQ(bus_.FindWindow("OtherClass", "WorkTool"), 0u);
    // The publishing connection finds its own window directly.
    EXPECT_EQ(other.FindWindow("WorkToolClass", "WorkTool"), target.handle);

    EXPECT_EQ(SendMessage(found, msg, 4, -3), 37);
    ASSERT_EQ(target.Of(msg).size(), 1u);
    EXPECT_EQ(target.Of(msg)[0].lParam, -3);

    EXPECT_TRUE(PostMessage(found, msg, 7, 8));
    ASSERT_TRUE(target.WaitFor(msg, 2));
    EXPECT_EQ(target.Of(msg)[1].wParam, 7u);
    EXPECT_EQ(target.Of(msg)[1].lParam, 8);

    // A number in the registered range without a text here cannot travel.
    EXPECT_EQ(SendMessage(found, 0xFFFF, 1, 1), 0);
}

TEST_F(DesktopBusTest, CopyDataBlockArrivesWholeWithItsKind)
{
    OtherProgram tool("", "WorkTool");
    ASSERT_TRUE(tool.Published());
    const WindowHandle found = bus_.FindWindow(std::nullopt, "WorkTool");
    ASSERT_NE(found, 0u);

    std::vector<uint8_t> block(2000);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<uint8_t>(i * 13 + 1);
    CopyDataStruct data{1, static_cast<uint32_t>(block.size()), block.data()};
    EXPECT_EQ(SendMessage(found, WM_COPYDATA, 0x1234, reinterpret_cast<LParam>(&data)), 0x1234 + 100);

    CopyDataStruct empty{2, 0, nullptr};
    SendMessage(found, WM_COPYDATA, 0, reinterpret_cast<LParam>(&empty));

    auto got = tool.Window().Of(WM_COPYDATA);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].copyKind, 1u);
    EXPECT_EQ(got[0].copyData, block);
    EXPECT_EQ(got[1].copyKind, 2u);
    EXPECT_TRUE(got[1].copyData.empty());

    // Copy data cannot be posted: its block would be gone before it arrives.
    EXPECT_FALSE(PostMessage(found, WM_COPYDATA, 0, reinterpret_cast<LParam>(&data)));
}

TEST_F(DesktopBusTest, BadInputFromTheBusIsRefusedWithoutHarm)
{
    const uint32_t registered = RegisterWindowMessage("Game_Kill");
    OtherProgram program("Main", "Win", {0xC15});
    ASSERT_TRUE(program.Published());
    RawConnection raw;
    ASSERT_NE(raw.Bus(), nullptr);

    // Unknown text, a malformed number, and fixed numbers the window did not
    // accept (WM_COPYDATA by number would hand it a foreign pointer) answer 0.
    for (const char* text : {"never registered", "#", "#74", "#3072", "#0x10"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(raw.CallWindow("Main", "Win", "SendMessage", "stx", text, uint64_t{1}, int64_t{2}), 0);
    }
    // Wrong argument types are an error reply.
    EXPECT_FALSE(raw.CallWindow("Main", "Win", "SendMessage", "s", "Game_Kill").has_value());
    EXPECT_FALSE(raw.CallWindow("Main", "Win", "CopyData", "ts", uint64_t{1}, "data").has_value());
    // A copy-data block over the limit is not delivered.
    std::vector<uint8_t> huge(DesktopBus::kMaxCopyDataBytes + 1, 0xAB);
    {
        sd_bus_message* call = nullptr;
        sd_bus_message* reply = nullptr;
        sd_bus_error error{};  // SD_BUS_ERROR_NULL
        ASSERT_GE(sd_bus_message_new_method_call(raw.Bus(), &call, BusNames::WindowName("Main", "Win").c_str(),
                                                 BusNames::WindowPath("Main", "Win").c_str(),
                                                 BusNames::kWindowInterface, "CopyData"),
                  0);
        sd_bus_message_append(call, "tt", uint64_t{0}, uint64_t{1});
        sd_bus_message_append_array(call, 'y', huge.data(), huge.size());
        ASSERT_GE(sd_bus_call(raw.Bus(), call, 0, &error, &reply), 0);
        int64_t value = -1;
        sd_bus_message_read(reply, "x", &value);
        EXPECT_EQ(value, 0);
        sd_bus_message_unref(reply);
        sd_bus_message_unref(call);
        sd_bus_error_free(&error);
    }
    // A broadcast with the wrong types is dropped.
    sd_bus_emit_signal(raw.Bus(), BusNames::kBroadcastPath, BusNames::kBroadcastInterface, BusNames::kBroadcastMember,
                       "s", "Game_Kill");
    sd_bus_flush(raw.Bus());

    // Only what was fit reached the window; it still answers.
    EXPECT_EQ(raw.CallWindow("Main", "Win", "SendMessage", "stx", "#3093", uint64_t{1}, int64_t{0}), 101);
    EXPECT_EQ(raw.CallWindow("Main", "Win", "SendMessage", "stx", "game_kill", uint64_t{2}, int64_t{0}), 102);
    auto& window = program.Window();
    std::lock_guard lock(window.mutex);
    ASSERT_EQ(window.received.size(), 2u);
    EXPECT_EQ(window.received[0].msg, 0xC15u);
    EXPECT_EQ(window.received[1].msg, registered);
}

// A program that floods a window whose thread is busy: what waits for the
// window stays bounded, the rest is dropped with one debug line, and the
// window takes messages again once it has caught up.
TEST_F(DesktopBusTest, FloodFromTheBusIsBoundedPerWindow)
{
    const uint32_t game = RegisterWindowMessage("Game_Death");
    RawConnection raw;
    ASSERT_NE(raw.Bus(), nullptr);
    const std::vector<uint8_t> block(DesktopBus::kMaxCopyDataBytes, 0x5A);
    const size_t blocksThatFit = DesktopBus::kMaxQueuedCopyDataBytes / block.size();
    auto post = [](sd_bus_message* call) { return sd_bus_message_append(call, "stx", "Game_Death", uint64_t{1}, int64_t{2}); };
    auto copy = [&](sd_bus_message* call) {
        const int r = sd_bus_message_append(call, "tt", uint64_t{0}, uint64_t{1});
        return r < 0 ? r : sd_bus_message_append_array(call, 'y', block.data(), block.size());
    };
    struct Case {
        const char* title;
        uint32_t msg;
        std::function<int(sd_bus_message*)> append;
        const char* member;
        size_t sent;
        size_t kept;
        bool callsRefused;  // a call finds the backlog full as well
    };
    const Case cases[] = {
        {"Posts", game, post, "PostMessage", DesktopBus::kMaxQueuedFromBus + 40, DesktopBus::kMaxQueuedFromBus, true},
        {"Blocks", WM_COPYDATA, copy, "CopyData", blocksThatFit + 2, blocksThatFit, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        DebugOutput::Capture capture;
        BusTestWindow window;  // this thread's: nothing is handled until it pumps
        ASSERT_TRUE(bus_.PublishWindow(window.handle, "Flooded", c.title));
        for (size_t i = 0; i < c.sent; ++i)
            ASSERT_TRUE(raw.SendWindow("Flooded", c.title, c.member, c.append));
        ASSERT_TRUE(raw.Ping(bus_.UniqueName()));
        // A call past the bound is answered at once, without the window.
        if (c.callsRefused) {
            EXPECT_EQ(raw.CallWindow("Flooded", c.title, "SendMessage", "stx", "Game_Death", uint64_t{3}, int64_t{0}),
                      0);
        }
        PumpPendingMessages();
        EXPECT_EQ(window.Of(c.msg).size(), c.kept);
        size_t lines = 0;
        for (const auto& line : capture.Lines())
            lines += line.find("further ones are dropped") != std::string::npos;
        EXPECT_EQ(lines, 1u);

        // Caught up: the next one is taken.
        ASSERT_TRUE(raw.SendWindow("Flooded", c.title, c.member, c.append));
        ASSERT_TRUE(raw.Ping(bus_.UniqueName()));
        PumpPendingMessages();
        EXPECT_EQ(window.Of(c.msg).size(), c.kept + 1);
        bus_.WithdrawWindow(window.handle);
    }
}

TEST_F(DesktopBusTest, BroadcastReachesEveryPublishedWindowThatRegisteredTheText)
{
    const uint32_t notify = RegisterWindowMessage("{4695579F-999A-41d4-9FAF-EFFCE93EBF16}");
    const uint32_t unknownThere = RegisterWindowMessage("Only registered in this process");
    BusTestWindow own;
    ASSERT_TRUE(bus_.PublishWindow(own.handle, kMainClass, kMainTitle));
    test::ChildProcess capture({P905_BUS_PEER, "capture", kMainClass, kMainTitle});
    ASSERT_EQ(capture.ReadLine(kWaitMs), "ready");

    ASSERT_TRUE(bus_.BroadcastSystemMessage(unknownThere, 9, 9));
    ASSERT_TRUE(bus_.BroadcastSystemMessage(notify, 1, 0));
    EXPECT_EQ(capture.ReadLine(kWaitMs), "broadcast 1 0");  // the first one was dropped there
    // This program's own window gets both, as posted messages.
    ASSERT_TRUE(own.WaitFor(notify));
    EXPECT_EQ(own.Of(notify)[0].wParam, 1u);
    EXPECT_EQ(own.Of(notify)[0].lParam, 0);
    EXPECT_EQ(own.Of(unknownThere).size(), 1u);

    const WindowHandle peer = bus_.FindWindow("P905-DALAudioRecord", "P905-DALAUDIORECORD");
    EXPECT_EQ(SendMessage(peer, RegisterWindowMessage("{4695579F-999A-41d4-9FAF-EFFCE93EBE19}"), 5, 0), 5);
    EXPECT_EQ(capture.WaitExit(kWaitMs), 0);
}

TEST_F(DesktopBusTest, CaptureProgramSendsCopyDataBackWhileItsCommandIsBeingSent)
{
    const uint32_t recorder = RegisterWindowMessage("{4695579F-999A-41d4-9FAF-EFFCE93EBE19}");
    BusTestWindow main;
    main.reply = [](uint32_t msg, WParam, LParam) -> LResult { return msg == WM_COPYDATA ? 77 : 0; };
    ASSERT_TRUE(bus_.PublishWindow(main.handle, kMainClass, kMainTitle));
    EXPECT_FALSE(NamedMutex::Exists("P905-DALAudioRecord", &bus_));
    EXPECT_EQ(bus_.FindWindow("P905-DALAudioRecord", "P905-DALAUDIORECORD"), 0u);

    test::ChildProcess capture({P905_BUS_PEER, "capture", kMainClass, kMainTitle});
    ASSERT_EQ(capture.ReadLine(kWaitMs), "ready");
    EXPECT_TRUE(NamedMutex::Exists("P905-DALAudioRecord", &bus_));
    const WindowHandle link = bus_.FindWindow("P905-DALAudioRecord", "P905-DALAUDIORECORD");
    ASSERT_NE(link, 0u);

    // Command 0 with the main window's handle: the capture program answers
    // with a 2000-byte frame sent to the main window before it returns.
    EXPECT_EQ(SendMessage(link, recorder, 0, static_cast<LParam>(main.handle)), 1077);
    auto frames = main.Of(WM_COPYDATA);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].copyKind, 1u);
    ASSERT_EQ(frames[0].copyData.size(), 2000u);
    for (size_t i = 0; i < 2000; ++i)
        ASSERT_EQ(frames[0].copyData[i], static_cast<uint8_t>(i * 7 + 3)) << "byte " << i;

    EXPECT_EQ(SendMessage(link, recorder, 5, 0), 5);
    EXPECT_EQ(capture.WaitExit(kWaitMs), 0);
    // Its window is gone: sending to it answers 0.
    EXPECT_EQ(SendMessage(link, recorder, 1, 0), 0);
}

TEST_F(DesktopBusTest, SecondInstanceWakesTheFirstAndExitsWithZero)
{
    const uint32_t instance = RegisterWindowMessage("P905-DAL");
    NamedMutex mutex;
    ASSERT_EQ(mutex.Create("P905-DAL", &bus_), NamedMutex::CreateResult::Created);
    BusTestWindow main;
    ASSERT_TRUE(bus_.PublishWindow(main.handle, kMainClass, kMainTitle));

    test::ChildProcess second({P905_BUS_PEER, "single-instance"});
    EXPECT_EQ(second.ReadLine(kWaitMs), "second");
    EXPECT_EQ(second.WaitExit(kWaitMs), 0);
    ASSERT_TRUE(main.WaitFor(instance));
    EXPECT_EQ(main.Of(instance)[0].wParam, 0u);
    EXPECT_EQ(main.Of(instance)[0].lParam, 1);

    // Once the first lets go, the next start is a first instance again.
    mutex.Release();
    test::ChildProcess next({P905_BUS_PEER, "single-instance"});
    EXPECT_EQ(next.ReadLine(kWaitMs), "first");
    EXPECT_EQ(next.WaitExit(kWaitMs), 0);
}

TEST_F(DesktopBusTest, WindowsThatDoNotExistAnswerZeroAtOnce)
{
    EXPECT_EQ(bus_.FindWindow("NoSuchClass", "NoSuchTitle"), 0u);
    EXPECT_EQ(bus_.FindWindow(std::nullopt, "NoSuchTitle"), 0u);
    EXPECT_EQ(SendMessage(0, WM_USER, 0, 0), 0);

    // A found window whose program has gone.
    auto other = std::make_unique<DesktopBus>();
    ASSERT_TRUE(other->Connect());
    BusTestWindow target;
    ASSERT_TRUE(other->PublishWindow(target.handle, "Gone", "Soon"));
    const WindowHandle found = bus_.FindWindow("Gone", "Soon");
    ASSERT_NE(found, 0u);
    other.reset();
    LResult result = -1;
    EXPECT_FALSE(SendMessageTimeout(found, RegisterWindowMessage("Game_End"), 1, 1, kInfinite, &result));
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(target.received.empty());
}

TEST_F(DesktopBusTest, FoundHandleDiesWhenItsWindowIsWithdrawn)
{
    OtherProgram program("Leaving", "Soon");
    ASSERT_TRUE(program.Published());
    const WindowHandle found = bus_.FindWindow("Leaving", "Soon");
    ASSERT_NE(found, 0u);
    program.Bus().WithdrawWindow(program.Window().handle);
    // The bus tells every program; wait for the news to arrive here.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    while (IsWindowHandle(found) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(IsWindowHandle(found));
    EXPECT_EQ(SendMessage(found, RegisterWindowMessage("Game_End"), 1, 1), 0);
    EXPECT_EQ(bus_.FindWindow("Leaving", "Soon"), 0u);
}

TEST_F(DesktopBusTest, NothingHangsWhenTheBusGoesAway)
{
    const uint32_t msg = RegisterWindowMessage("Game_End");
    test::ChildProcess busy({P905_BUS_PEER, "busy", "Busy", "Busy"});
    ASSERT_EQ(busy.ReadLine(kWaitMs), "ready");
    const WindowHandle found = bus_.FindWindow("Busy", "Busy");
    ASSERT_NE(found, 0u);
    // A call the other side never answers is waiting when the bus dies.
    LResult result = -1;
    std::thread caller([&] { result = SendMessage(found, msg, 0, 0); });
    ASSERT_TRUE(daemon_.Stop());
    caller.join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(SendMessage(found, msg, 0, 0), 0);
    EXPECT_EQ(bus_.FindWindow("Busy", "Busy"), 0u);
    EXPECT_FALSE(bus_.BroadcastSystemMessage(msg, 0, 0));
}

TEST_F(DesktopBusTest, UnansweredCallEndsAtItsTimeOut)
{
    test::ChildProcess busy({P905_BUS_PEER, "busy", "Busy", "Busy"});
    ASSERT_EQ(busy.ReadLine(kWaitMs), "ready");
    const WindowHandle found = bus_.FindWindow("Busy", "Busy");
    ASSERT_NE(found, 0u);
    LResult result = -1;
    EXPECT_FALSE(SendMessageTimeout(found, RegisterWindowMessage("Game_End"), 0, 0, 100, &result));
    EXPECT_EQ(result, 0);
}

TEST_F(DesktopBusTest, SameClassAndTitleTwiceInOneProgramIsRefused)
{
    BusTestWindow first;
    BusTestWindow second;
    ASSERT_TRUE(bus_.PublishWindow(first.handle, "C", "T"));
    EXPECT_FALSE(bus_.PublishWindow(second.handle, "C", "T"));
    EXPECT_FALSE(bus_.PublishWindow(first.handle, "C", "Other"));
    bus_.WithdrawWindow(first.handle);
    EXPECT_TRUE(bus_.PublishWindow(second.handle, "C", "T"));
    EXPECT_EQ(bus_.FindWindow("C", "T"), second.handle);
}

TEST_F(DesktopBusTest, BusctlCanCallAPublishedWindow)
{
    RegisterWindowMessage("Game_Start");
    OtherProgram program("P905-DAL", "P905-DAL");
    ASSERT_TRUE(program.Published());
    test::ChildProcess busctl({"/usr/bin/busctl", "--user", "call", BusNames::WindowName("P905-DAL", "P905-DAL"),
                               BusNames::WindowPath("P905-DAL", "P905-DAL"), BusNames::kWindowInterface,
                               "SendMessage", "stx", "Game_Start", "2", "1"});
    EXPECT_EQ(busctl.ReadLine(kWaitMs), "x 102");
    EXPECT_EQ(busctl.WaitExit(kWaitMs), 0);
}

// Without a session bus: one line on the debug output, nothing else breaks,
// and the lock file still keeps a single instance.
TEST(DesktopBusWithoutBusTest, ProgramRunsAndLockFileKeepsOneInstance)
{
    test::TempFolder folder;
    test::ScopedEnv runtime("XDG_RUNTIME_DIR", folder.Path());
    test::ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + folder.File("no-bus-here"));
    DebugOutput::Capture capture;
    DesktopBus bus;
    EXPECT_FALSE(bus.Connect());
    BusTestWindow main;
    EXPECT_FALSE(bus.PublishWindow(main.handle, kMainClass, kMainTitle));
    EXPECT_EQ(bus.FindWindow("P905-DALAudioRecord", "P905-DALAUDIORECORD"), 0u);
    EXPECT_FALSE(bus.BroadcastSystemMessage(RegisterWindowMessage("P905-DAL"), 0, 1));
    size_t busLines = 0;
    for (const auto& line : capture.Lines())
        busLines += line.find("DesktopBus") != std::string::npos;
    EXPECT_EQ(busLines, 1u);

    NamedMutex mutex;
    ASSERT_EQ(mutex.Create("P905-DAL", &bus), NamedMutex::CreateResult::Created);
    EXPECT_TRUE(NamedMutex::Exists("P905-DAL", &bus));
    NamedMutex again;
    EXPECT_EQ(again.Create("P905-DAL", nullptr), NamedMutex::CreateResult::AlreadyExists);

    test::ChildProcess second({P905_BUS_PEER, "single-instance"});
    EXPECT_EQ(second.ReadLine(kWaitMs), "second");
    EXPECT_EQ(second.WaitExit(kWaitMs), 0);

    mutex.Release();
    EXPECT_FALSE(NamedMutex::Exists("P905-DAL", nullptr));
    test::ChildProcess next({P905_BUS_PEER, "single-instance"});
    EXPECT_EQ(next.ReadLine(kWaitMs), "first");
    EXPECT_EQ(next.WaitExit(kWaitMs), 0);
}

}  // namespace
}  // namespace p905
