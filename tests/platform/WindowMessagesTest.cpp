#include "platform/WindowMessages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/Event.h"
#include "platform/MessageClock.h"

namespace p905 {
namespace {

constexpr uint32_t kWaitMs = 10000;  // generous bound for waits on other threads

struct Received {
    uint32_t msg;
    WParam wParam;
    LParam lParam;
    std::thread::id thread;
};

// A window that records what it handles and lets a test react to a message.
class RecordingWindow : public IMessageTarget {
public:
    RecordingWindow() : handle(CreateWindowHandle(this)) {}
    ~RecordingWindow() override { DestroyWindowHandle(handle); }

    LResult HandleMessage(uint32_t msg, WParam wParam, LParam lParam) override
    {
        {
            std::lock_guard lock(mutex);
            received.push_back({msg, wParam, lParam, std::this_thread::get_id()});
        }
        return onMessage ? onMessage(msg, wParam, lParam) : 0;
    }

    std::vector<Received> Messages()
    {
        std::lock_guard lock(mutex);
        return received;
    }
    std::vector<uint32_t> Ids()
    {
        std::vector<uint32_t> ids;
        for (const auto& r : Messages())
            ids.push_back(r.msg);
        return ids;
    }
    int Count(uint32_t msg)
    {
        int n = 0;
        for (const auto& r : Messages())
            n += r.msg == msg;
        return n;
    }

    std::function<LResult(uint32_t, WParam, LParam)> onMessage;
    std::mutex mutex;
    std::vector<Received> received;
    WindowHandle handle;
};

TEST(WindowMessagesTest, CrossThreadSendBlocksUntilTheOwnerHandledItAndReturnsItsResult)
{
    RecordingWindow window;
    std::atomic<bool> senderReturned{false};
    bool senderWasStillBlocked = false;
    window.onMessage = [&](uint32_t msg, WParam wParam, LParam) -> LResult {
        if (msg != WM_USER + 1)
            return 0;
        // Give the sender every chance to run ahead if it were not blocked.
        std::this_thread::yield();
        senderWasStillBlocked = !senderReturned.load();
        PostQuitMessage(7);
        return static_cast<LResult>(wParam * 2);
    };

    LResult result = 0;
    std::thread worker([&] {
        result = SendMessage(window.handle, WM_USER + 1, 21, 0);
        senderReturned = true;
    });
    EXPECT_EQ(RunMessageLoop(), 7);
    worker.join();

    EXPECT_EQ(result, 42);
    EXPECT_TRUE(senderWasStillBlocked);
    ASSERT_EQ(window.Messages().size(), 1u);
    EXPECT_EQ(window.Messages()[0].thread, std::this_thread::get_id());
}

TEST(WindowMessagesTest, SendOnTheOwningThreadCallsTheHandlerDirectly)
{
    RecordingWindow window;
    window.onMessage = [](uint32_t, WParam, LParam lParam) -> LResult { return lParam + 1; };
    EXPECT_EQ(SendMessage(window.handle, WM_USER, 0, 41), 42);
    EXPECT_EQ(window.Ids(), std::vector<uint32_t>{WM_USER});
}

TEST(WindowMessagesTest, PostedMessagesKeepTheirOrderAndSentOnesComeFirst)
{
    RecordingWindow window;
    for (uint32_t i = 0; i < 5; ++i)
        ASSERT_TRUE(PostMessage(window.handle, WM_USER + i, i, 0));
    // A message sent from another thread overtakes the posted ones.
    std::thread worker([&] { SendMessageCallback(window.handle, WM_USER + 100, 0, 0, [](LResult) {}); });
    worker.join();
    EXPECT_EQ(PumpPendingMessages(), 6);
    EXPECT_EQ(window.Ids(), (std::vector<uint32_t>{WM_USER + 100, WM_USER, WM_USER + 1, WM_USER + 2, WM_USER + 3,
                                                   WM_USER + 4}));
}

TEST(WindowMessagesTest, QuitComesAfterEveryPostedMessage)
{
    RecordingWindow window;
    PostMessage(window.handle, WM_USER, 0, 0);
    PostQuitMessage(3);
    PostMessage(window.handle, WM_USER + 1, 0, 0);
    EXPECT_EQ(RunMessageLoop(), 3);
    EXPECT_EQ(window.Ids(), (std::vector<uint32_t>{WM_USER, WM_USER + 1}));
    EXPECT_FALSE(IsQuitPending());
}

TEST(WindowMessagesTest, TimerFiresOncePerPeriodUntilKilledAndRestartMovesItsDeadline)
{
    MessageClock::ManualScope clock(1000);
    RecordingWindow window;
    ASSERT_TRUE(SetTimer(window.handle, 55, 100));

    MessageClock::Advance(99);
    EXPECT_EQ(PumpPendingMessages(), 0);
    MessageClock::Advance(1);  // t = 1100
    EXPECT_EQ(PumpPendingMessages(), 1);
    ASSERT_EQ(window.Count(WM_TIMER), 1);
    EXPECT_EQ(window.Messages()[0].wParam, 55u);

    MessageClock::Advance(100);  // t = 1200
    PumpPendingMessages();
    EXPECT_EQ(window.Count(WM_TIMER), 2);

    // Restart half way: the next tick is a whole period after the restart.
    MessageClock::Advance(50);  // t = 1250
    ASSERT_TRUE(SetTimer(window.handle, 55, 100));
    MessageClock::Advance(50);  // t = 1300: the old deadline
    PumpPendingMessages();
    EXPECT_EQ(window.Count(WM_TIMER), 2);
    MessageClock::Advance(50);  // t = 1350
    PumpPendingMessages();
    EXPECT_EQ(window.Count(WM_TIMER), 3);

    // A long stall gives one tick, not a burst.
    MessageClock::Advance(1000);
    PumpPendingMessages();
    EXPECT_EQ(window.Count(WM_TIMER), 4);

    EXPECT_TRUE(KillTimer(window.handle, 55));
    EXPECT_FALSE(KillTimer(window.handle, 55));
    MessageClock::Advance(500);
    EXPECT_EQ(PumpPendingMessages(), 0);
    EXPECT_EQ(window.Count(WM_TIMER), 4);
}

TEST(WindowMessagesTest, TimersOfOneWindowAreIndependentAndKillTakesEffectAtOnce)
{
    MessageClock::ManualScope clock;
    RecordingWindow window;
    SetTimer(window.handle, 1, 100);
    SetTimer(window.handle, 2, 300);
    // The handler of timer 1 kills timer 2 although it is due as well.
    window.onMessage = [&](uint32_t msg, WParam id, LParam) -> LResult {
        if (msg == WM_TIMER && id == 1)
            KillTimer(window.handle, 2);
        return 0;
    };
    MessageClock::Advance(300);
    PumpPendingMessages();
    ASSERT_EQ(window.Count(WM_TIMER), 1);
    EXPECT_EQ(window.Messages()[0].wParam, 1u);
}

TEST(WindowMessagesTest, RunningLoopWakesWhenTheClockReachesATimerDeadline)
{
    MessageClock::ManualScope clock;
    RecordingWindow window;
    window.onMessage = [&](uint32_t msg, WParam id, LParam) -> LResult {
        if (msg == WM_TIMER) {
            KillTimer(window.handle, id);
            PostQuitMessage(static_cast<int>(id));
        }
        return 0;
    };
    SetTimer(window.handle, 1011, 100);
    Event loopRunning(true);
    PostMessage(window.handle, WM_USER, 0, 0);
    auto previous = window.onMessage;
    window.onMessage = [&](uint32_t msg, WParam w, LParam l) -> LResult {
        if (msg == WM_USER)
            loopRunning.Set();
        return previous(msg, w, l);
    };
    std::thread ticker([&] {
        loopRunning.Wait(kWaitMs);
        MessageClock::Advance(100);
    });
    EXPECT_EQ(RunMessageLoop(), 1011);
    ticker.join();
    EXPECT_EQ(window.Count(WM_TIMER), 1);
}

// A modal window: WM_CLOSE carries its result, the nested loop ends when it closes.
TEST(WindowMessagesTest, NestedLoopReturnsWhenItsWindowClosesWithTheCloseValue)
{
    RecordingWindow modal;
    bool closed = false;
    int closeValue = -1;
    modal.onMessage = [&](uint32_t msg, WParam wParam, LParam) -> LResult {
        if (msg == WM_CLOSE) {
            closed = true;
            closeValue = static_cast<int>(wParam);
        }
        return 0;
    };
    PostMessage(modal.handle, WM_USER, 0, 0);
    PostMessage(modal.handle, WM_CLOSE, 1, 0);
    PostMessage(modal.handle, WM_USER + 1, 0, 0);

    EXPECT_TRUE(RunNestedLoop([&] { return closed; }));
    EXPECT_EQ(closeValue, 1);
    // The loop stopped right after the close; the rest stays queued.
    EXPECT_EQ(modal.Ids(), (std::vector<uint32_t>{WM_USER, WM_CLOSE}));
    EXPECT_EQ(PumpPendingMessages(), 1);
}

TEST(WindowMessagesTest, QuitEndsANestedLoopAndStaysPendingForTheOuterLoop)
{
    RecordingWindow main;
    RecordingWindow modal;
    bool nestedResult = true;
    bool afterNested = false;
    main.onMessage = [&](uint32_t msg, WParam, LParam) -> LResult {
        if (msg == WM_USER) {  // opens the modal window
            PostMessage(modal.handle, WM_USER + 1, 0, 0);
            nestedResult = RunNestedLoop([] { return false; });
            afterNested = true;
        }
        return 0;
    };
    modal.onMessage = [&](uint32_t msg, WParam, LParam) -> LResult {
        if (msg == WM_USER + 1)
            PostQuitMessage(5);
        return 0;
    };
    PostMessage(main.handle, WM_USER, 0, 0);
    EXPECT_EQ(RunMessageLoop(), 5);
    EXPECT_FALSE(nestedResult);
    EXPECT_TRUE(afterNested);
}

TEST(WindowMessagesTest, DestroyedWindowIsGoneForEveryOperationAndItsHandleIsNotReused)
{
    auto window = std::make_unique<RecordingWindow>();
    const WindowHandle handle = window->handle;
    PostMessage(handle, WM_USER, 0, 0);
    SetTimer(handle, 1, 10);
    DestroyWindowHandle(handle);

    EXPECT_FALSE(IsWindowHandle(handle));
    EXPECT_EQ(SendMessage(handle, WM_USER, 0, 0), 0);
    EXPECT_FALSE(PostMessage(handle, WM_USER, 0, 0));
    EXPECT_FALSE(SetTimer(handle, 2, 10));
    EXPECT_FALSE(KillTimer(handle, 1));
    EXPECT_EQ(PumpPendingMessages(), 0);  // the queued message went with it
    EXPECT_TRUE(window->Messages().empty());
    EXPECT_FALSE(IsWindowHandle(0));
    EXPECT_EQ(SendMessage(0, WM_USER, 0, 0), 0);

    RecordingWindow next;
    EXPECT_NE(next.handle, handle);
    EXPECT_NE(next.handle, 0u);
}

TEST(WindowMessagesTest, SenderGetsZeroWhenTheWindowGoesOrItsLoopHasEnded)
{
    // The window is destroyed while a worker waits on it (or just before it
    // sends: either way the answer is 0 and nobody hangs).
    {
        RecordingWindow window;
        window.onMessage = [](uint32_t, WParam, LParam) -> LResult { return 9; };
        Event sending(true);
        LResult result = -1;
        std::thread worker([&] {
            sending.Set();
            result = SendMessage(window.handle, WM_USER, 0, 0);
        });
        ASSERT_TRUE(sending.Wait(kWaitMs));
        DestroyWindowHandle(window.handle);
        worker.join();
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(window.Messages().empty());
    }
    // After the owner's loop ended, sends return 0 without waiting.
    RecordingWindow window;
    window.onMessage = [](uint32_t, WParam, LParam) -> LResult { return 9; };
    PostQuitMessage(0);
    RunMessageLoop();
    LResult result = -1;
    std::thread worker([&] { result = SendMessage(window.handle, WM_USER, 0, 0); });
    worker.join();
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(window.Messages().empty());
}

TEST(WindowMessagesTest, TwoThreadsSendingToEachOtherDoNotDeadlock)
{
    RecordingWindow mainWindow;
    Event otherReady(true);
    Event otherStop(true);
    WindowHandle otherHandle = 0;
    LResult otherGot = 0;
    std::thread other([&] {
        RecordingWindow window;
        // While handling the main thread's message, send one back to it.
        window.onMessage = [&](uint32_t msg, WParam, LParam) -> LResult {
            if (msg == WM_USER)
                return SendMessage(mainWindow.handle, WM_USER + 1, 0, 0) + 1;
            if (msg == WM_CLOSE)
                PostQuitMessage(0);
            return 0;
        };
        otherHandle = window.handle;
        otherReady.Set();
        RunMessageLoop();
    });
    ASSERT_TRUE(otherReady.Wait(kWaitMs));
    mainWindow.onMessage = [](uint32_t msg, WParam, LParam) -> LResult { return msg == WM_USER + 1 ? 10 : 0; };
    otherGot = SendMessage(otherHandle, WM_USER, 0, 0);
    PostMessage(otherHandle, WM_CLOSE, 0, 0);
    other.join();
    EXPECT_EQ(otherGot, 11);
}

TEST(WindowMessagesTest, WindowsOfAThreadThatEndedAreGone)
{
    RecordingWindow target;  // its handler object outlives the thread
    WindowHandle handle = 0;
    std::thread owner([&] { handle = CreateWindowHandle(&target); });
    owner.join();
    ASSERT_NE(handle, 0u);
    EXPECT_FALSE(IsWindowHandle(handle));
    EXPECT_EQ(SendMessage(handle, WM_USER, 0, 0), 0);
    EXPECT_TRUE(target.Messages().empty());
}

TEST(WindowMessagesTest, SendMessageCallbackRunsOnTheOwnerWithTheResult)
{
    RecordingWindow window;
    window.onMessage = [](uint32_t, WParam wParam, LParam) -> LResult { return static_cast<LResult>(wParam) + 1; };
    LResult got = 0;
    std::thread::id ranOn;
    std::thread worker([&] {
        EXPECT_TRUE(SendMessageCallback(window.handle, WM_USER, 4, 0, [&](LResult r) {
            got = r;
            ranOn = std::this_thread::get_id();
        }));
    });
    worker.join();
    EXPECT_EQ(PumpPendingMessages(), 1);
    EXPECT_EQ(got, 5);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

// A window system doing the waiting (as SDL does): the loop hands it the time
// to the next timer, and messages from other threads wake it.
class FakeEventSource {
public:
    FakeEventSource()
    {
        SetThreadEventSource([this](uint32_t timeoutMs) { Wait(timeoutMs); }, [this] { Wake(); });
    }
    ~FakeEventSource() { SetThreadEventSource(nullptr, nullptr); }

    void Wait(uint32_t timeoutMs)
    {
        std::unique_lock lock(mutex);
        timeouts.push_back(timeoutMs);
        if (onWait)
            onWait();
        woken.wait(lock, [&] { return wakeups > 0 || stopWaiting; });
        wakeups = 0;
    }
    void Wake()
    {
        std::lock_guard lock(mutex);
        ++wakeups;
        woken.notify_all();
    }

    std::mutex mutex;
    std::condition_variable woken;
    int wakeups = 0;
    bool stopWaiting = false;
    std::vector<uint32_t> timeouts;
    std::function<void()> onWait;
};

TEST(WindowMessagesTest, WindowSystemWaitsInsteadOfTheQueueAndIsWokenByOtherThreads)
{
    RecordingWindow window;
    window.onMessage = [](uint32_t msg, WParam wParam, LParam) -> LResult {
        if (msg == WM_USER)
            PostQuitMessage(static_cast<int>(wParam));
        return 0;
    };
    {
        MessageClock::ManualScope clock;
        FakeEventSource source;
        SetTimer(window.handle, 1, 100);
        std::thread worker;
        source.onWait = [&] {
            if (!worker.joinable())
                worker = std::thread([&] { PostMessage(window.handle, WM_USER, 4, 0); });
        };
        EXPECT_EQ(RunMessageLoop(), 4);
        worker.join();
        ASSERT_FALSE(source.timeouts.empty());
        EXPECT_EQ(source.timeouts[0], 0xFFFFFFFFu);  // manual time: only a wake ends the wait
        KillTimer(window.handle, 1);
    }
    // With the real clock the wait is bounded by the next timer.
    FakeEventSource source;
    source.stopWaiting = true;
    SetTimer(window.handle, 2, 100);
    source.onWait = [&] { PostMessage(window.handle, WM_USER, 5, 0); };
    EXPECT_EQ(RunMessageLoop(), 5);
    ASSERT_FALSE(source.timeouts.empty());
    EXPECT_LE(source.timeouts[0], 100u);
    KillTimer(window.handle, 2);
}

TEST(WindowMessagesTest, RegisteredMessagesShareNumbersByTextIgnoringCase)
{
    const uint32_t first = RegisterWindowMessage("{4695579F-999A-41d4-9FAF-EFFCE93EBF15}");
    EXPECT_GE(first, kFirstRegisteredMessage);
    EXPECT_LE(first, kLastRegisteredMessage);
    EXPECT_EQ(RegisterWindowMessage("{4695579F-999A-41d4-9FAF-EFFCE93EBF15}"), first);
    EXPECT_EQ(RegisterWindowMessage("{4695579f-999a-41D4-9faf-effce93ebf15}"), first);
    // One letter apart is another message.
    const uint32_t other = RegisterWindowMessage("{4695579F-999A-41d4-9FAF-EFFCE93EBE15}");
    EXPECT_NE(other, first);
    EXPECT_GE(other, kFirstRegisteredMessage);
    EXPECT_EQ(RegisterWindowMessage(""), 0u);

    EXPECT_EQ(FindRegisteredWindowMessage("{4695579F-999A-41D4-9FAF-EFFCE93EBF15}"), first);
    EXPECT_EQ(FindRegisteredWindowMessage("never registered here"), 0u);
    EXPECT_EQ(RegisteredWindowMessageText(first), "{4695579F-999A-41d4-9FAF-EFFCE93EBF15}");
    EXPECT_EQ(RegisteredWindowMessageText(WM_USER), "");

    // Registration from several threads at once agrees on one number.
    std::vector<uint32_t> numbers(4);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < numbers.size(); ++i)
        threads.emplace_back([&, i] { numbers[i] = RegisterWindowMessage("Game_Start"); });
    for (auto& t : threads)
        t.join();
    for (uint32_t n : numbers)
        EXPECT_EQ(n, numbers[0]);
}

}  // namespace
}  // namespace p905
