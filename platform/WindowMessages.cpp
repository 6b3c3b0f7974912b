/*
 * Keeps a process-wide table from handles to entries: a local window carries its handler and the
 * queue of the thread that created it, and a remote window carries an IRemoteWindow. Sends, posts
 * and timers look the handle up under the table's lock and then act on a copy of the entry, so
 * handlers and remote calls run without that lock held. Loops take items from the current thread's
 * queue and route sent items through DeliverSentMessage, and posted and timer items through
 * Dispatch. A second table maps case-folded texts to registered message numbers.
 */
#include "platform/WindowMessages.h"

#include <atomic>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/Event.h"
#include "platform/MessageQueue.h"
#include "platform/PendingReply.h"
#include "platform/Text.h"

namespace p905 {

namespace {

// The creators below set either target plus queue, or remote alone. Lookups copy the entry, so the
// shared pointers keep the queue or remote object alive through a call even if the window is
// destroyed meanwhile.
struct WindowEntry {
    IMessageTarget* target = nullptr;
    std::shared_ptr<MessageQueue> queue;     // local windows
    std::shared_ptr<IRemoteWindow> remote;   // windows of other programs
};

struct WindowTable {
    std::mutex mutex;
    std::unordered_map<WindowHandle, WindowEntry> windows;
    // Handles are taken after adding 2, so the first is 0x10002, then 0x10004. They stay even and
    // are never 0.
    WindowHandle next = 0x10000;
};

WindowTable& Windows()
{
    static auto* table = new WindowTable;  // lives to the end of the process
    return *table;
}

// Handle 0 is rejected without locking; a found entry is copied out so that the caller works
// without the lock.
bool Lookup(WindowHandle window, WindowEntry* entry)
{
    if (window == 0)
        return false;
    auto& table = Windows();
    std::lock_guard lock(table.mutex);
    auto found = table.windows.find(window);
    if (found == table.windows.end())
        return false;
    *entry = found->second;
    return true;
}

IMessageTarget* LocalTarget(WindowHandle window)
{
    WindowEntry entry;
    return Lookup(window, &entry) ? entry.target : nullptr;
}

// The counter only grows, so the new handle never collides with a stored one.
WindowHandle AddWindow(WindowEntry entry)
{
    auto& table = Windows();
    std::lock_guard lock(table.mutex);
    table.next += 2;
    table.windows.emplace(table.next, std::move(entry));
    return table.next;
}

// A window destroyed after its message was queued has no target any more, so the message answers 0
// without calling anything.
LResult Dispatch(WindowHandle window, uint32_t msg, WParam wParam, LParam lParam)
{
    IMessageTarget* target = LocalTarget(window);
    return target ? target->HandleMessage(msg, wParam, lParam) : 0;
}

// Handles one item taken from the queue; false for a quit or nothing.
bool Handle(const QueueItem& item)
{
    switch (item.kind) {
    case QueueItem::Kind::Sent:
        DeliverSentMessage(item.sent);
        return true;
    case QueueItem::Kind::Posted:
    case QueueItem::Kind::Timer:
        Dispatch(item.window, item.msg, item.wParam, item.lParam);
        return true;
    case QueueItem::Kind::None:
    case QueueItem::Kind::Quit:
        break;
    }
    return false;
}

struct RegisteredMessages {
    std::mutex mutex;
    std::unordered_map<std::string, uint32_t> byFoldedText;
    std::vector<std::string> texts;  // index = number - 0xC000
};

RegisteredMessages& Registered()
{
    static auto* table = new RegisteredMessages;
    return *table;
}

}  // namespace

void DeliverSentMessage(const std::shared_ptr<SentMessage>& message)
{
    // The result is 0 when the window is already gone.
    message->Finish(Dispatch(message->window, message->msg, message->wParam, message->lParam));
}

void ForgetWindowsOf(const MessageQueue* queue)
{
    auto& table = Windows();
    std::lock_guard lock(table.mutex);
    // Removes every entry registered on this queue in one pass under the table lock, so no lookup
    // sees only part of them removed.
    std::erase_if(table.windows, [&](const auto& pair) { return pair.second.queue.get() == queue; });
}

WindowHandle CreateWindowHandle(IMessageTarget* target)
{
    if (!target)
        return 0;
    // The calling thread's queue becomes the owner and is opened before the handle exists.
    auto queue = MessageQueue::ForCurrentThread();
    queue->Open();
    const WindowHandle window = AddWindow({target, queue, nullptr});
    queue->AdoptWindow(window);
    return window;
}

WindowHandle CreateRemoteWindowHandle(std::shared_ptr<IRemoteWindow> remote)
{
    if (!remote)
        return 0;
    return AddWindow({nullptr, nullptr, std::move(remote)});
}

void DestroyWindowHandle(WindowHandle window)
{
    WindowEntry entry;
    {
        auto& table = Windows();
        std::lock_guard lock(table.mutex);
        auto found = table.windows.find(window);
        if (found == table.windows.end())
            return;
        // The entry is moved out so that the queue call below runs after the table lock is
        // released.
        entry = std::move(found->second);
        table.windows.erase(found);
    }
    // Only local windows have a queue; remote entries just leave the table.
    if (entry.queue)
        entry.queue->DropWindow(window);
}

bool IsWindowHandle(WindowHandle window)
{
    WindowEntry entry;
    return Lookup(window, &entry);
}

bool IsRemoteWindowHandle(WindowHandle window)
{
    WindowEntry entry;
    return Lookup(window, &entry) && entry.remote != nullptr;
}

bool SendMessageTimeout(WindowHandle window, uint32_t msg, WParam wParam, LParam lParam, uint32_t timeoutMs,
                        LResult* result)
{
    // A null result pointer writes to a local instead, and every failure leaves the result at 0.
    LResult ignored = 0;
    if (!result)
        result = &ignored;
    *result = 0;
    WindowEntry entry;
    if (!Lookup(window, &entry))
        return false;
    if (entry.remote)
        return entry.remote->Send(msg, wParam, lParam, timeoutMs, result);
    // On the owning thread the handler is called directly; queuing here would leave the thread
    // waiting for itself.
    if (entry.queue->IsOwnedByCurrentThread()) {
        *result = entry.target->HandleMessage(msg, wParam, lParam);
        return true;
    }
    auto message = std::make_shared<SentMessage>();
    message->window = window;
    message->msg = msg;
    message->wParam = wParam;
    message->lParam = lParam;
    message->reply = PendingReply::Create();
    // The reply is held here because the message is moved into the queue.
    auto reply = message->reply;
    if (!entry.queue->EnqueueSent(std::move(message)))
        return false;
    // Wait gives up after timeoutMs; kInfinite, as SendMessage passes it, waits until the message
    // is answered.
    return reply->Wait(timeoutMs, result);
}

LResult SendMessage(WindowHandle window, uint32_t msg, WParam wParam, LParam lParam)
{
    LResult result = 0;
    // The success flag is dropped; any failure leaves the result at 0.
    SendMessageTimeout(window, msg, wParam, lParam, kInfinite, &result);
    return result;
}

bool SendMessageCallback(WindowHandle window, uint32_t msg, WParam wParam, LParam lParam,
                         std::function<void(LResult)> onHandled)
{
    WindowEntry entry;
    // Remote windows are refused, so the callback only serves windows of this process.
    if (!Lookup(window, &entry) || entry.remote)
        return false;
    auto message = std::make_shared<SentMessage>();
    message->window = window;
    message->msg = msg;
    message->wParam = wParam;
    message->lParam = lParam;
    message->onHandled = std::move(onHandled);
    // Kept so that, when the queue refuses the message, the callback still runs here with 0 and
    // the call returns true.
    auto keep = message;
    if (!entry.queue->EnqueueSent(std::move(message)))
        keep->Finish(0);
    return true;
}

bool PostMessage(WindowHandle window, uint32_t msg, WParam wParam, LParam lParam)
{
    WindowEntry entry;
    if (!Lookup(window, &entry))
        return false;
    if (entry.remote)
        return entry.remote->Post(msg, wParam, lParam);
    return entry.queue->EnqueuePosted(window, msg, wParam, lParam);
}

bool PostMessageHolding(WindowHandle window, uint32_t msg, WParam wParam, LParam lParam, std::shared_ptr<void> hold)
{
    WindowEntry entry;
    if (!Lookup(window, &entry) || entry.remote)
        return false;
    return entry.queue->EnqueuePosted(window, msg, wParam, lParam, std::move(hold));
}

void PostQuitMessage(int exitCode)
{
    MessageQueue::ForCurrentThread()->PostQuit(exitCode);
}

int RunMessageLoop()
{
    auto queue = MessageQueue::ForCurrentThread();
    queue->Open();
    // Counts the loops running on this queue, so that only the outermost one closes it when it
    // quits.
    ++queue->loopDepth;
    for (;;) {
        const QueueItem item = queue->Next(true);
        if (item.kind == QueueItem::Kind::Quit) {
            // Only this loop consumes the quit; nested loops leave it pending. The exit code
            // travels in wParam.
            queue->ConsumeQuit();
            if (--queue->loopDepth == 0)
                queue->Close();
            return static_cast<int>(item.wParam);
        }
        Handle(item);
    }
}

bool RunNestedLoop(const std::function<bool()>& done)
{
    auto queue = MessageQueue::ForCurrentThread();
    queue->Open();
    // A condition that is already true returns at once, without touching loopDepth or handling
    // anything.
    if (done && done())
        return true;
    ++queue->loopDepth;
    for (;;) {
        const QueueItem item = queue->Next(true);
        if (item.kind == QueueItem::Kind::Quit) {
            // The quit is not consumed, so the enclosing loop sees it next.
            --queue->loopDepth;
            return false;
        }
        Handle(item);
        if (done && done()) {
            --queue->loopDepth;
            return true;
        }
    }
}

bool RunNestedLoopFor(const std::function<bool()>& done, uint32_t boundMs)
{
    // A local target that only notes the first WM_TIMER. Its handle is destroyed before the target
    // leaves scope, as CreateWindowHandle requires.
    struct Bound : IMessageTarget {
        bool expired = false;
        LResult HandleMessage(uint32_t msg, WParam, LParam) override
        {
            if (msg == WM_TIMER)
                expired = true;
            return 0;
        }
    } bound;
    const WindowHandle timer = CreateWindowHandle(&bound);
    SetTimer(timer, 1, boundMs);
    if (!done())
        RunNestedLoop([&] { return done() || bound.expired; });
    DestroyWindowHandle(timer);
    // done is asked again at the end, so a condition that turned true as the bound expired still
    // reports true.
    return done();
}

int PumpPendingMessages()
{
    auto queue = MessageQueue::ForCurrentThread();
    queue->Open();
    int handled = 0;
    // Handle returns false for a None or Quit item, so the pump stops when nothing is due or at a
    // quit.
    while (Handle(queue->Next(false)))
        ++handled;
    return handled;
}

void SetThreadEventSource(std::function<void(uint32_t timeoutMs)> wait, std::function<void()> wake)
{
    MessageQueue::ForCurrentThread()->SetEventSource(std::move(wait), std::move(wake));
}

bool IsQuitPending(int* exitCode)
{
    return MessageQueue::ForCurrentThread()->QuitPending(exitCode);
}

bool SetTimer(WindowHandle window, uintptr_t timerId, uint32_t periodMs)
{
    WindowEntry entry;
    if (!Lookup(window, &entry) || !entry.queue)
        return false;
    entry.queue->SetTimer(window, timerId, periodMs);
    return true;
}

bool KillTimer(WindowHandle window, uintptr_t timerId)
{
    WindowEntry entry;
    if (!Lookup(window, &entry) || !entry.queue)
        return false;
    return entry.queue->KillTimer(window, timerId);
}

uint32_t RegisterWindowMessage(std::string_view text)
{
    if (text.empty())
        return 0;
    auto& table = Registered();
    // The folded text is the key, so "Hello" and "HELLO" share one number.
    std::string key = Text::FoldCase(text);
    std::lock_guard lock(table.mutex);
    auto found = table.byFoldedText.find(key);
    if (found != table.byFoldedText.end())
        return found->second;
    // Numbers follow registration order: the nth new text gets 0xC000 + n - 1, so 0x4000 texts
    // fill the range and any further new text gets 0.
    const uint32_t number = kFirstRegisteredMessage + static_cast<uint32_t>(table.texts.size());
    if (number > kLastRegisteredMessage)
        return 0;
    // The original spelling is kept for RegisteredWindowMessageText, while the map uses the folded
    // key.
    table.texts.emplace_back(text);
    table.byFoldedText.emplace(std::move(key), number);
    return number;
}

uint32_t FindRegisteredWindowMessage(std::string_view text)
{
    if (text.empty())
        return 0;
    auto& table = Registered();
    const std::string key = Text::FoldCase(text);
    std::lock_guard lock(table.mutex);
    auto found = table.byFoldedText.find(key);
    return found == table.byFoldedText.end() ? 0 : found->second;
}

std::string RegisteredWindowMessageText(uint32_t msg)
{
    auto& table = Registered();
    std::lock_guard lock(table.mutex);
    // The lower bound is checked first, so the unsigned subtraction cannot wrap a number below
    // 0xC000 into range.
    if (msg < kFirstRegisteredMessage || msg - kFirstRegisteredMessage >= table.texts.size())
        return {};
    return table.texts[msg - kFirstRegisteredMessage];
}

}  // namespace p905
