/*
 * Connects this program to a D-Bus session bus, so its windows can be reached by other programs
 * and theirs by it. Local windows are published as bus objects with well-known names; their method
 * handlers forward each call to the window and reply with its result. Windows found on the bus
 * become remote handles whose sends travel as method calls. All bus work goes to the BusConnection
 * as commands, which receive the sd_bus or null. tableMutex guards the published and proxy tables
 * shared with the handlers.
 */
#include "platform/DesktopBus.h"

#include <systemd/sd-bus.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>

#include "platform/BusConnection.h"
#include "platform/BusNames.h"
#include "platform/DebugOutput.h"
#include "platform/Event.h"
#include "platform/PendingReply.h"

namespace p905 {

namespace {

constexpr const char* kDaemonName = "org.freedesktop.DBus";
constexpr const char* kDaemonPath = "/org/freedesktop/DBus";
constexpr const char* kDaemonInterface = "org.freedesktop.DBus";

// Who owns a bus name right now; empty when nobody does.
std::string NameOwner(sd_bus* bus, const std::string& name)
{
    sd_bus_error error{};  // SD_BUS_ERROR_NULL
    sd_bus_message* reply = nullptr;
    std::string owner;
    // GetNameOwner fails for a name without an owner, which leaves the result empty. The reply and
    // the error are released on both paths.
    if (sd_bus_call_method(bus, kDaemonName, kDaemonPath, kDaemonInterface, "GetNameOwner", &error, &reply, "s",
                           name.c_str()) >= 0) {
        const char* unique = nullptr;
        if (sd_bus_message_read(reply, "s", &unique) >= 0 && unique)
            owner = unique;
    }
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    return owner;
}

std::vector<std::string> ListNames(sd_bus* bus)
{
    std::vector<std::string> names;
    char** acquired = nullptr;
    // Only names currently owned are listed, since the activatable list is not requested. Each
    // string and then the array are freed after copying, because sd_bus_list_names hands them to
    // the caller.
    if (sd_bus_list_names(bus, &acquired, nullptr) < 0 || !acquired)
        return names;
    for (char** name = acquired; *name; ++name) {
        names.emplace_back(*name);
        free(*name);
    }
    free(acquired);
    return names;
}

// The state of one call to another program's window, owned by its sd-bus slot.
struct CallState {
    std::shared_ptr<PendingReply> reply;
    // Set only when a real answer was read, so the sender can tell a result of 0 from an error or
    // a time-out.
    std::shared_ptr<std::atomic<bool>> answered;
};

int OnCallReply(sd_bus_message* message, void* userdata, sd_bus_error*)
{
    auto* state = static_cast<CallState*>(userdata);
    int64_t result = 0;
    // An error reply, or a reply without an int64, completes with 0 and leaves answered false.
    if (!sd_bus_message_is_method_error(message, nullptr) && sd_bus_message_read(message, "x", &result) >= 0) {
        state->answered->store(true);
        state->reply->Complete(static_cast<LResult>(result));
    } else {
        state->reply->Complete(0);
    }
    return 1;
}

void OnCallSlotDestroyed(void* userdata)
{
    auto* state = static_cast<CallState*>(userdata);
    state->reply->Complete(0);  // no effect when the answer came
    delete state;
}

}  // namespace

namespace {

// What other programs have queued for one published window and it has not
// handled yet.
class Backlog : public std::enable_shared_from_this<Backlog> {
public:
    explicit Backlog(std::string name) : name_(std::move(name)) {}

    // A place in the backlog, held until the message has been handled or
    // dropped; null (and one debug line per overflow) when it is full.
    std::shared_ptr<void> Admit(size_t bytes)
    {
        // A copy whose size alone exceeds kMaxQueuedCopyDataBytes is refused even when nothing
        // waits. The returned pointer aliases the backlog, but its deleter holds a shared
        // reference, so the backlog outlives every place it hands out. Releasing a place returns
        // its message and bytes. When the count reaches 0, dropping_ clears, so the next overflow
        // logs again.
        const uint32_t waiting = messages_.load();
        if (waiting >= DesktopBus::kMaxQueuedFromBus || bytes_.load() + bytes > DesktopBus::kMaxQueuedCopyDataBytes) {
            // The exchange lets only the first refusal of an overflow write a line.
            if (!dropping_.exchange(true))
                DebugOutput::Write("DesktopBus: " + std::to_string(waiting) + " messages from other programs wait for " +
                                   name_ + "; further ones are dropped until it has caught up");
            return nullptr;
        }
        ++messages_;
        bytes_ += bytes;
        return std::shared_ptr<void>(this, [self = shared_from_this(), bytes](void*) {
            self->bytes_ -= bytes;
            if (--self->messages_ == 0)
                self->dropping_ = false;
        });
    }

private:
    const std::string name_;
    std::atomic<uint32_t> messages_{0};
    std::atomic<size_t> bytes_{0};
    std::atomic<bool> dropping_{false};
};

}  // namespace

class DesktopBus::Impl : public std::enable_shared_from_this<DesktopBus::Impl> {
public:
    // The record's address is the userdata of its object's vtable, so records live behind
    // unique_ptr in the table and never move once registered.
    struct Published {
        WindowHandle window = 0;
        std::string className;
        std::string title;
        std::string busName;
        std::string path;
        std::vector<uint32_t> acceptedFixed;
        sd_bus_slot* slot = nullptr;
        // Weak, so a handler running after Disconnect finds no Impl instead of keeping it alive.
        std::weak_ptr<Impl> owner;
        std::shared_ptr<Backlog> backlog;
    };

    // There is one of these per remote handle made by ProxyFor. OnNameOwnerChanged removes it and
    // destroys the handle when the window's program or name goes away.
    struct Proxy {
        std::string unique;   // the connection of the window's program
        std::string busName;  // the window's name, owned by `unique` when found
        std::string path;
        WindowHandle handle = 0;
    };

    // Opens the connection (address empty: the user's session bus); false without one.
    bool Open(const std::string& address);
    // Withdraws everything from the bus and closes the connection.
    void Close();
    void Post(BusConnection::Command command) { connection_.Post(std::move(command)); }
    template <class R>
    R Call(const std::function<R(sd_bus*)>& function)
    {
        return connection_.Call<R>(function);
    }

    std::string uniqueName;
    std::mutex tableMutex;
    // Keyed by local window handle. PublishWindow lets no handle appear twice and no two records
    // share a class and title.
    std::map<WindowHandle, std::unique_ptr<Published>> published;
    std::vector<Proxy> proxies;

    sd_bus_slot* AddWindowObject(sd_bus* bus, Published* record);
    WindowHandle ProxyFor(const std::string& unique, const std::string& busName, const std::string& path);

private:
    // Takes the connection's signals; runs inside the bus set-up.
    bool SetUp(sd_bus* connection);
    void ReleaseSlots();
    static int OnBroadcast(sd_bus_message* message, void* userdata, sd_bus_error* error);
    static int OnNameOwnerChanged(sd_bus_message* message, void* userdata, sd_bus_error* error);

    BusConnection connection_;
    sd_bus_slot* broadcastSlot_ = nullptr;
    sd_bus_slot* ownerSlot_ = nullptr;
};

namespace {

// A window of another program reached through the bus.
class BusWindow : public IRemoteWindow {
public:
    BusWindow(std::weak_ptr<DesktopBus::Impl> impl, std::string unique, std::string path)
        : impl_(std::move(impl)), unique_(std::move(unique)), path_(std::move(path))
    {
    }

    bool Send(uint32_t msg, WParam wParam, LParam lParam, uint32_t timeoutMs, LResult* result) override;
    bool Post(uint32_t msg, WParam wParam, LParam lParam) override;

private:
    std::weak_ptr<DesktopBus::Impl> impl_;
    std::string unique_;
    std::string path_;
};

// block.lpData points into data, so the whole object must live until the window has answered.
// DeliverCall keeps it alive inside the answer callback.
struct IncomingCopyData {
    std::vector<uint8_t> data;
    CopyDataStruct block{};
};

DesktopBus::Impl::Published* RecordOf(void* userdata)
{
    return static_cast<DesktopBus::Impl::Published*>(userdata);
}

// Hands a call to the window's thread; its answer becomes the reply.
int DeliverCall(sd_bus_message* message, DesktopBus::Impl::Published* record, uint32_t msg, WParam wParam,
                LParam lParam, std::shared_ptr<IncomingCopyData> keep)
{
    auto impl = record->owner.lock();
    // The copy's bytes count against the backlog. A call refused here, or arriving after the Impl
    // is gone, is answered with 0 at once.
    auto place = record->backlog->Admit(keep ? keep->data.size() : 0);
    if (!impl || !place)
        return sd_bus_reply_method_return(message, "x", int64_t{0});
    // The message is referenced because the answer comes later. The posted command replies through
    // the connection and drops the reference even when the bus is gone and no reply can be sent.
    sd_bus_message_ref(message);
    const bool queued = SendMessageCallback(
        record->window, msg, wParam, lParam, [impl, message, keep, place](LResult result) {
            impl->Post([message, result](sd_bus* bus) {
                if (bus)
                    sd_bus_reply_method_return(message, "x", static_cast<int64_t>(result));
                sd_bus_message_unref(message);
            });
        });
    if (!queued) {
        sd_bus_reply_method_return(message, "x", int64_t{0});
        sd_bus_message_unref(message);
    }
    return 1;
}

void PostFromBus(const DesktopBus::Impl::Published& record, uint32_t msg, WParam wParam, LParam lParam)
{
    // A post carries no bytes, so only the message count limits it. A full backlog drops the post
    // without a trace.
    if (auto place = record.backlog->Admit(0))
        PostMessageHolding(record.window, msg, wParam, lParam, std::move(place));
}

// Every registered message is accepted, because MessageFromText returns numbers at or above
// kFirstRegisteredMessage only for registered text. A fixed number passes only if the publisher
// listed it. With acceptedFixed {74}, "#74" gives 74 and "#75" gives 0. A result of 0 always means
// refused, even if 0 is listed.
uint32_t AcceptedMessage(const DesktopBus::Impl::Published* record, const char* text)
{
    const uint32_t msg = BusNames::MessageFromText(text ? text : "");
    if (msg >= kFirstRegisteredMessage)
        return msg;
    const auto& accepted = record->acceptedFixed;
    return std::find(accepted.begin(), accepted.end(), msg) != accepted.end() ? msg : 0;
}

int OnSendMessage(sd_bus_message* message, void* userdata, sd_bus_error*)
{
    const char* text = nullptr;
    uint64_t wParam = 0;
    int64_t lParam = 0;
    if (sd_bus_message_read(message, "stx", &text, &wParam, &lParam) < 0)
        return sd_bus_reply_method_errorf(message, SD_BUS_ERROR_INVALID_ARGS, "expected (s message, t wParam, x lParam)");
    const uint32_t msg = AcceptedMessage(RecordOf(userdata), text);
    // A message the window does not accept is answered with 0 and never reaches the window.
    if (msg == 0)
        return sd_bus_reply_method_return(message, "x", int64_t{0});
    return DeliverCall(message, RecordOf(userdata), msg, static_cast<WParam>(wParam), static_cast<LParam>(lParam),
                       nullptr);
}

int OnPostMessage(sd_bus_message* message, void* userdata, sd_bus_error*)
{
    const char* text = nullptr;
    uint64_t wParam = 0;
    int64_t lParam = 0;
    if (sd_bus_message_read(message, "stx", &text, &wParam, &lParam) < 0)
        return sd_bus_reply_method_errorf(message, SD_BUS_ERROR_INVALID_ARGS, "expected (s message, t wParam, x lParam)");
    const uint32_t msg = AcceptedMessage(RecordOf(userdata), text);
    if (msg != 0)
        PostFromBus(*RecordOf(userdata), msg, static_cast<WParam>(wParam), static_cast<LParam>(lParam));
    // The empty reply is sent whether the post was accepted, refused or dropped, so the caller
    // cannot tell these cases apart.
    return sd_bus_reply_method_return(message, nullptr);
}

int OnCopyData(sd_bus_message* message, void* userdata, sd_bus_error*)
{
    uint64_t wParam = 0;
    uint64_t kind = 0;
    const void* bytes = nullptr;
    size_t size = 0;
    if (sd_bus_message_read(message, "tt", &wParam, &kind) < 0 ||
        sd_bus_message_read_array(message, 'y', &bytes, &size) < 0)
        return sd_bus_reply_method_errorf(message, SD_BUS_ERROR_INVALID_ARGS, "expected (t wParam, t dwData, ay data)");
    // Checked before copying, so an oversize array is answered with 0 and is never copied.
    if (size > DesktopBus::kMaxCopyDataBytes)
        return sd_bus_reply_method_return(message, "x", int64_t{0});
    auto incoming = std::make_shared<IncomingCopyData>();
    incoming->data.assign(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size);
    incoming->block.dwData = static_cast<uintptr_t>(kind);
    incoming->block.cbData = static_cast<uint32_t>(size);
    // An empty array gives a null lpData, which matches BusWindow::Send accepting cbData 0 with a
    // null pointer.
    incoming->block.lpData = size ? incoming->data.data() : nullptr;
    // lParam carries the block's address to the window, and that address stays valid while
    // incoming lives.
    const auto lParam = reinterpret_cast<LParam>(&incoming->block);
    return DeliverCall(message, RecordOf(userdata), WM_COPYDATA, static_cast<WParam>(wParam), lParam,
                       std::move(incoming));
}

// Defines three methods on kWindowInterface, each answered through the handlers above.
// SD_BUS_VTABLE_UNPRIVILEGED lets any caller on the bus invoke them.
const sd_bus_vtable kWindowVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD_WITH_NAMES("SendMessage", "stx", SD_BUS_PARAM(message) SD_BUS_PARAM(wParam) SD_BUS_PARAM(lParam),
                             "x", SD_BUS_PARAM(result), OnSendMessage, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD_WITH_NAMES("PostMessage", "stx", SD_BUS_PARAM(message) SD_BUS_PARAM(wParam) SD_BUS_PARAM(lParam),
                             "", "", OnPostMessage, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD_WITH_NAMES("CopyData", "ttay", SD_BUS_PARAM(wParam) SD_BUS_PARAM(dwData) SD_BUS_PARAM(data), "x",
                             SD_BUS_PARAM(result), OnCopyData, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END};

}  // namespace

bool DesktopBus::Impl::Open(const std::string& address)
{
    // SetUp runs as the connection's set-up step, and failures are written to debug output. The
    // result is whatever WaitUntilSetUp reports.
    connection_.Start(
        address, [this](sd_bus* connection) { return SetUp(connection); },
        [](const std::string& why) { DebugOutput::Write("DesktopBus: " + why); });
    return connection_.WaitUntilSetUp();
}

bool DesktopBus::Impl::SetUp(sd_bus* connection)
{
    const char* unique = nullptr;
    bool ok = sd_bus_get_unique_name(connection, &unique) >= 0;
    // Broadcasts are matched by path, interface and member from any sender. Owner changes come
    // from the bus daemon and let proxies go when their window vanishes.
    ok = ok && sd_bus_match_signal(connection, &broadcastSlot_, nullptr, BusNames::kBroadcastPath,
                                   BusNames::kBroadcastInterface, BusNames::kBroadcastMember, &Impl::OnBroadcast,
                                   this) >= 0;
    ok = ok && sd_bus_match_signal(connection, &ownerSlot_, kDaemonName, kDaemonPath, kDaemonInterface,
                                   "NameOwnerChanged", &Impl::OnNameOwnerChanged, this) >= 0;
    if (!ok) {
        // The slots hold the connection: it closes once they are gone.
        ReleaseSlots();
        return false;
    }
    // Set only after every match has succeeded, so a failed set-up leaves uniqueName empty.
    uniqueName = unique;
    return true;
}

void DesktopBus::Impl::Close()
{
    // In the close step, each published object's slot is dropped before the signal slots. The
    // records themselves stay in the table until Disconnect clears it.
    connection_.Close([this](sd_bus*) {
        {
            std::lock_guard lock(tableMutex);
            for (auto& [window, record] : published)
                record->slot = sd_bus_slot_unref(record->slot);
        }
        ReleaseSlots();
    });
}

void DesktopBus::Impl::ReleaseSlots()
{
    broadcastSlot_ = sd_bus_slot_unref(broadcastSlot_);
    ownerSlot_ = sd_bus_slot_unref(ownerSlot_);
}

sd_bus_slot* DesktopBus::Impl::AddWindowObject(sd_bus* bus, Published* record)
{
    sd_bus_slot* slot = nullptr;
    // record becomes the vtable's userdata, which every method handler reads back through
    // RecordOf.
    if (sd_bus_add_object_vtable(bus, &slot, record->path.c_str(), BusNames::kWindowInterface, kWindowVtable,
                                 record) < 0)
        return nullptr;
    // SD_BUS_NAME_QUEUE waits in line behind a current owner instead of failing, so publishing
    // succeeds even when another program holds the name. If the request itself fails, the object
    // is removed again.
    if (sd_bus_request_name(bus, record->busName.c_str(), SD_BUS_NAME_QUEUE) < 0) {
        sd_bus_slot_unref(slot);
        return nullptr;
    }
    return slot;
}

WindowHandle DesktopBus::Impl::ProxyFor(const std::string& unique, const std::string& busName,
                                        const std::string& path)
{
    std::lock_guard lock(tableMutex);
    // A proxy is reused only while its handle is still valid; otherwise a new remote handle is
    // made and appended.
    for (const auto& proxy : proxies)
        if (proxy.unique == unique && proxy.path == path && IsWindowHandle(proxy.handle))
            return proxy.handle;
    const WindowHandle handle = CreateRemoteWindowHandle(std::make_shared<BusWindow>(weak_from_this(), unique, path));
    proxies.push_back({unique, busName, path, handle});
    return handle;
}

int DesktopBus::Impl::OnBroadcast(sd_bus_message* message, void* userdata, sd_bus_error*)
{
    auto* impl = static_cast<Impl*>(userdata);
    const char* text = nullptr;
    uint64_t wParam = 0;
    int64_t lParam = 0;
    // Texts starting with '#' are ignored, so only registered messages arrive by broadcast. A text
    // not registered in this process is dropped.
    if (sd_bus_message_read(message, "stx", &text, &wParam, &lParam) < 0 || !text || text[0] == '#')
        return 0;
    const uint32_t msg = FindRegisteredWindowMessage(text);
    if (msg == 0)
        return 0;
    std::lock_guard lock(impl->tableMutex);
    // Each published window gets its own post, limited by its own backlog.
    for (const auto& [window, record] : impl->published)
        PostFromBus(*record, msg, static_cast<WParam>(wParam), static_cast<LParam>(lParam));
    return 0;
}

int DesktopBus::Impl::OnNameOwnerChanged(sd_bus_message* message, void* userdata, sd_bus_error*)
{
    auto* impl = static_cast<Impl*>(userdata);
    const char* name = nullptr;
    const char* oldOwner = nullptr;
    const char* newOwner = nullptr;
    if (sd_bus_message_read(message, "sss", &name, &oldOwner, &newOwner) < 0 || !name || !oldOwner || !newOwner)
        return 0;
    // A window is gone when its program left the bus or let go of its name.
    const bool programLeft = name[0] == ':' && newOwner[0] == '\0';
    std::vector<WindowHandle> gone;
    {
        std::lock_guard lock(impl->tableMutex);
        // For example, when the unique name ":1.42" loses its owner, every proxy into that program
        // goes. When ":1.42" releases a window name, only proxies for that name reached through
        // ":1.42" go, so a queued successor does not inherit them.
        std::erase_if(impl->proxies, [&](const Proxy& proxy) {
            const bool lost = programLeft ? proxy.unique == name
                                          : proxy.busName == name && proxy.unique == oldOwner;
            if (lost)
                gone.push_back(proxy.handle);
            return lost;
        });
    }
    // The handles are destroyed after tableMutex has been released.
    for (WindowHandle handle : gone)
        DestroyWindowHandle(handle);
    return 0;
}

namespace {

bool BusWindow::Send(uint32_t msg, WParam wParam, LParam lParam, uint32_t timeoutMs, LResult* result)
{
    *result = 0;
    auto impl = impl_.lock();
    if (!impl)
        return false;
    // Copy data needs a valid block. Other messages need a text form, which MessageToText leaves
    // empty for an unregistered number in the registered range.
    std::string text;
    std::vector<uint8_t> bytes;
    uint64_t kind = 0;
    if (msg == WM_COPYDATA) {
        const auto* block = reinterpret_cast<const CopyDataStruct*>(lParam);
        if (!block || (block->cbData && !block->lpData) || block->cbData > DesktopBus::kMaxCopyDataBytes)
            return false;
        const auto* data = static_cast<const uint8_t*>(block->lpData);
        bytes.assign(data, data + block->cbData);  // valid only during this call
        kind = block->dwData;
    } else {
        text = BusNames::MessageToText(msg);
        if (text.empty())
            return false;
    }
    auto reply = PendingReply::Create();
    auto answered = std::make_shared<std::atomic<bool>>(false);
    // 0 asks for sd-bus's default time-out: a call without an answer ends after 25 s.
    const uint64_t usec = timeoutMs == kInfinite ? 0 : std::max<uint64_t>(uint64_t{timeoutMs} * 1000, 1);
    // The call targets the program's unique connection name, not the window's name, so it reaches
    // the program FindWindow found. A time-out of 0 ms becomes 1 µs and 30 ms becomes 30000 µs,
    // because a value of 0 would select the default time-out.
    impl->Post([=, unique = unique_, path = path_, bytes = std::move(bytes)](sd_bus* bus) {
        if (!bus) {
            reply->Complete(0);
            return;
        }
        sd_bus_message* call = nullptr;
        int r = sd_bus_message_new_method_call(bus, &call, unique.c_str(), path.c_str(), BusNames::kWindowInterface,
                                               msg == WM_COPYDATA ? "CopyData" : "SendMessage");
        if (r >= 0) {
            if (msg == WM_COPYDATA) {
                r = sd_bus_message_append(call, "tt", static_cast<uint64_t>(wParam), kind);
                if (r >= 0)
                    r = sd_bus_message_append_array(call, 'y', bytes.data(), bytes.size());
            } else {
                r = sd_bus_message_append(call, "stx", text.c_str(), static_cast<uint64_t>(wParam),
                                          static_cast<int64_t>(lParam));
            }
        }
        sd_bus_slot* slot = nullptr;
        // From here on sd-bus owns state. Any failure before the async call starts completes the
        // reply with 0 through OnCallSlotDestroyed, which also frees the state.
        auto* state = new CallState{reply, answered};
        if (r >= 0)
            r = sd_bus_call_async(bus, &slot, call, OnCallReply, state, usec);
        sd_bus_message_unref(call);
        if (r < 0) {
            OnCallSlotDestroyed(state);
            return;
        }
        sd_bus_slot_set_destroy_callback(slot, OnCallSlotDestroyed);
        // A floating slot belongs to the bus, which destroys it after the reply, the time-out or
        // the close and then runs OnCallSlotDestroyed. Dropping this reference leaves the bus as
        // the only owner.
        sd_bus_slot_set_floating(slot, 1);
        sd_bus_slot_unref(slot);
    });
    LResult value = 0;
    reply->Wait(kInfinite, &value);  // bounded by the call's time-out: the bus answers, times out or closes
    *result = value;
    // True only for a real answer. A result of 0 with false means an error reply, a time-out or a
    // closed bus.
    return answered->load();
}

bool BusWindow::Post(uint32_t msg, WParam wParam, LParam lParam)
{
    auto impl = impl_.lock();
    // Copy data cannot be posted. True only means the command was queued: the call is sent without
    // expecting a reply, and any failure goes unreported.
    if (!impl || msg == WM_COPYDATA)
        return false;
    std::string text = BusNames::MessageToText(msg);
    if (text.empty())
        return false;
    impl->Post([=, unique = unique_, path = path_](sd_bus* bus) {
        if (!bus)
            return;
        sd_bus_message* call = nullptr;
        if (sd_bus_message_new_method_call(bus, &call, unique.c_str(), path.c_str(), BusNames::kWindowInterface,
                                           "PostMessage") >= 0 &&
            sd_bus_message_append(call, "stx", text.c_str(), static_cast<uint64_t>(wParam),
                                  static_cast<int64_t>(lParam)) >= 0 &&
            sd_bus_message_set_expect_reply(call, 0) >= 0)
            sd_bus_send(bus, call, nullptr);
        sd_bus_message_unref(call);
    });
    return true;
}

}  // namespace

DesktopBus::DesktopBus() = default;

DesktopBus::~DesktopBus()
{
    Disconnect();
}

bool DesktopBus::Connect()
{
    return Connect(std::string());
}

bool DesktopBus::Connect(const std::string& address)
{
    Disconnect();
    auto impl = std::make_shared<Impl>();
    // A failed open is still closed, so slots taken during a partial set-up are released.
    if (!impl->Open(address)) {
        impl->Close();
        // Marks the missing bus as already reported, so ReportNoBusOnce stays silent until a later
        // Connect succeeds.
        reportedNoBus_ = true;
        return false;
    }
    impl_ = std::move(impl);
    reportedNoBus_ = false;
    return true;
}

void DesktopBus::Disconnect()
{
    if (!impl_)
        return;
    // Close drops the published objects' slots and the signal slots before the tables are cleared.
    // Proxy handles are then destroyed outside the lock.
    impl_->Close();
    std::vector<WindowHandle> proxies;
    {
        std::lock_guard lock(impl_->tableMutex);
        for (const auto& proxy : impl_->proxies)
            proxies.push_back(proxy.handle);
        impl_->proxies.clear();
        impl_->published.clear();
    }
    for (WindowHandle handle : proxies)
        DestroyWindowHandle(handle);
    // Pending window answers hold their own shared_ptr to the Impl, so the Impl can outlive this
    // reset.
    impl_.reset();
}

bool DesktopBus::IsConnected() const
{
    return impl_ != nullptr;
}

std::string DesktopBus::UniqueName() const
{
    return impl_ ? impl_->uniqueName : std::string();
}

void DesktopBus::ReportNoBusOnce(const char* what)
{
    // The atomic exchange lets exactly one caller write the line until reportedNoBus_ is reset.
    if (reportedNoBus_.exchange(true))
        return;
    DebugOutput::Write(std::string("DesktopBus: not connected to a session bus; ") + what +
                       " and every later message to other programs go nowhere");
}

bool DesktopBus::PublishWindow(WindowHandle window, std::string_view className, std::string_view title,
                               std::vector<uint32_t> acceptedFixedMessages)
{
    if (!impl_) {
        ReportNoBusOnce("publishing a window");
        return false;
    }
    // Only local windows can be published; remote proxy handles are refused.
    if (!IsWindowHandle(window) || IsRemoteWindowHandle(window))
        return false;
    auto record = std::make_unique<Impl::Published>();
    record->window = window;
    record->className = className;
    record->title = title;
    record->busName = BusNames::WindowName(className, title);
    record->path = BusNames::WindowPath(className, title);
    record->acceptedFixed = std::move(acceptedFixedMessages);
    record->owner = impl_;
    record->backlog = std::make_shared<Backlog>(record->busName);
    // An empty name means the escaped class and title would exceed kMaxNameLength.
    if (record->busName.empty())
        return false;
    {
        std::lock_guard lock(impl_->tableMutex);
        // Refuses a window already published, and a second window with the same class and title,
        // since both would need the same bus name.
        for (const auto& [handle, other] : impl_->published)
            if (handle == window || (other->className == className && other->title == title))
                return false;
    }
    Impl::Published* raw = record.get();
    auto impl = impl_;
    // AddWindowObject runs on the bus with the raw record. The record keeps that address when its
    // unique_ptr later moves into the table.
    sd_bus_slot* slot =
        impl->Call<sd_bus_slot*>([&](sd_bus* bus) { return bus ? impl->AddWindowObject(bus, raw) : nullptr; });
    if (!slot)
        return false;
    record->slot = slot;
    std::lock_guard lock(impl->tableMutex);
    impl->published.emplace(window, std::move(record));
    return true;
}

void DesktopBus::WithdrawWindow(WindowHandle window)
{
    if (!impl_)
        return;
    auto impl = impl_;
    // Runs as a bus command. The record leaves the table under the lock, its slot is dropped and
    // its name released. The record is freed only when the lambda ends, after the slot that
    // carried it as userdata is gone.
    impl->Call<bool>([&](sd_bus* bus) {
        std::unique_ptr<Impl::Published> record;
        {
            std::lock_guard lock(impl->tableMutex);
            auto found = impl->published.find(window);
            if (found == impl->published.end())
                return false;
            record = std::move(found->second);
            impl->published.erase(found);
        }
        sd_bus_slot_unref(record->slot);
        if (bus)
            sd_bus_release_name(bus, record->busName.c_str());
        return true;
    });
}

WindowHandle DesktopBus::FindWindow(std::optional<std::string_view> className, std::optional<std::string_view> title)
{
    if (!impl_) {
        ReportNoBusOnce("looking for another program's window");
        return 0;
    }
    // A missing class or title matches anything.
    auto matches = [&](std::string_view c, std::string_view t) {
        return (!className || *className == c) && (!title || *title == t);
    };
    {
        // This program's own windows are found first and returned as their local handles.
        std::lock_guard lock(impl_->tableMutex);
        for (const auto& [window, record] : impl_->published)
            if (matches(record->className, record->title))
                return window;
    }
    auto impl = impl_;
    return impl->Call<WindowHandle>([&](sd_bus* bus) -> WindowHandle {
        if (!bus)
            return 0;
        std::vector<BusNames::WindowId> candidates;
        // When both parts are known, the one bus name is built directly. Otherwise every owned
        // name is listed and parsed; for example, class "Main" with no title keeps each window
        // name whose class is "Main".
        if (className && title) {
            candidates.push_back({std::string(*className), std::string(*title)});
        } else {
            for (const auto& name : ListNames(bus))
                if (auto id = BusNames::ParseWindowName(name); id && matches(id->className, id->title))
                    candidates.push_back(std::move(*id));
        }
        for (const auto& id : candidates) {
            const std::string busName = BusNames::WindowName(id.className, id.title);
            if (busName.empty())
                continue;
            const std::string owner = NameOwner(bus, busName);
            // Names without an owner, and names held by this connection, are skipped. The first
            // remaining candidate wins, in ListNames order.
            if (owner.empty() || owner == impl->uniqueName)
                continue;
            return impl->ProxyFor(owner, busName, BusNames::WindowPath(id.className, id.title));
        }
        return 0;
    });
}

bool DesktopBus::BroadcastSystemMessage(uint32_t msg, WParam wParam, LParam lParam)
{
    if (!impl_) {
        ReportNoBusOnce("a broadcast");
        return false;
    }
    // Only registered messages can be broadcast, because receivers look the text up in their own
    // registry and ignore '#' numbers.
    const std::string text = RegisteredWindowMessageText(msg);
    if (text.empty())
        return false;
    return impl_->Call<bool>([&](sd_bus* bus) {
        if (!bus)
            return false;
        if (sd_bus_emit_signal(bus, BusNames::kBroadcastPath, BusNames::kBroadcastInterface,
                               BusNames::kBroadcastMember, "stx", text.c_str(), static_cast<uint64_t>(wParam),
                               static_cast<int64_t>(lParam)) < 0)
            return false;
        // Flushed so the signal has left the connection before this returns true.
        return sd_bus_flush(bus) >= 0;
    });
}

DesktopBus::NameResult DesktopBus::AcquireName(const std::string& busName)
{
    if (!impl_)
        return NameResult::Failed;
    return impl_->Call<NameResult>([&](sd_bus* bus) {
        if (!bus)
            return NameResult::Failed;
        // Flag 0 neither queues nor replaces. A positive result means Acquired, while 0, -EEXIST
        // (another owner) and -EALREADY (this connection already owns the name) all count as
        // Taken.
        const int r = sd_bus_request_name(bus, busName.c_str(), 0);
        if (r > 0)
            return NameResult::Acquired;
        if (r == 0 || r == -EEXIST || r == -EALREADY)
            return NameResult::Taken;
        return NameResult::Failed;
    });
}

void DesktopBus::ReleaseName(const std::string& busName)
{
    if (!impl_)
        return;
    impl_->Call<bool>([&](sd_bus* bus) { return bus && sd_bus_release_name(bus, busName.c_str()) >= 0; });
}

bool DesktopBus::NameHasOwner(const std::string& busName)
{
    if (!impl_)
        return false;
    // Also true when this connection itself owns the name.
    return impl_->Call<bool>([&](sd_bus* bus) { return bus && !NameOwner(bus, busName).empty(); });
}

}  // namespace p905
