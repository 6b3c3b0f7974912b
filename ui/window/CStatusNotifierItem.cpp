/*
 * Publishes the program's tray icon as a StatusNotifierItem object on the session bus and turns
 * the host's method calls into left and right clicks. The owner's thread only stores the wanted
 * TrayState under m_lock and posts Publish. Bus calls, signals and callbacks run on the
 * BusConnection's thread, which keeps m_published, the state the bus was last told. Publish
 * compares the two states, emits a New* signal for each changed field and, on the first show,
 * registers the bus name with the watcher. GetProperty answers from m_published, so a host that
 * reads properties after a signal sees what the signal announced.
 */
#include "ui/window/CStatusNotifierItem.h"

#include <systemd/sd-bus.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/BusConnection.h"
#include "platform/DebugOutput.h"

namespace p905 {

namespace {

// Numbers the items made in this process, so that each item gets a bus name of its own next to the
// pid.
std::atomic<int> g_itemCounter{0};
std::atomic<bool> g_reportedNoTray{false};

void ReportNoTrayOnce(const std::string& why) {
    // exchange returns the old value, so only the first report from any thread is written; later
    // reasons are dropped.
    if (!g_reportedNoTray.exchange(true)) DebugOutput::Write("tray icon unavailable: " + why);
}

// The program's mark, drawn here so that the tray shows it without an icon
// theme that knows our icon name: a ring on a rounded square in the skin's
// accent blue. ARGB32, bytes in network order, as the tray protocol wants.
constexpr int kPixmapSize = 32;

// Builds the 32×32 icon by sampling each pixel at 4×4 points. The share of points inside the
// rounded square gives alpha, and the share of those that are also in the ring blends the blue
// toward white. Example: with all 16 points in the square and 8 in the ring, alpha is 255, white
// is 127, and red is 0x3D + 194·127/255 = 157.
std::vector<uint8_t> ProgramIconPixmap() {
    constexpr int kSamples = 4;  // per axis, for smooth edges
    constexpr double kSize = kPixmapSize;
    constexpr double kCorner = kSize * 0.22;
    constexpr double kOuter = kSize * 0.30;
    constexpr double kInner = kSize * 0.17;
    // A point is in the rounded square when it lies within kCorner of the nearest point of the
    // inner rectangle [kCorner, kSize − kCorner]². Any point inside that rectangle is at distance
    // 0.
    auto inSquare = [&](double x, double y) {
        const double cx = std::clamp(x, kCorner, kSize - kCorner);
        const double cy = std::clamp(y, kCorner, kSize - kCorner);
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= kCorner * kCorner;
    };
    std::vector<uint8_t> pixels(static_cast<size_t>(kPixmapSize) * kPixmapSize * 4);
    for (int py = 0; py < kPixmapSize; ++py) {
        for (int px = 0; px < kPixmapSize; ++px) {
            int square = 0;
            int ring = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    // The sample points are the centres of a 4×4 grid inside the pixel, at offsets
                    // 0.125, 0.375, 0.625 and 0.875.
                    const double x = px + (sx + 0.5) / kSamples;
                    const double y = py + (sy + 0.5) / kSamples;
                    if (!inSquare(x, y)) continue;
                    ++square;
                    const double r2 = (x - kSize / 2) * (x - kSize / 2) + (y - kSize / 2) * (y - kSize / 2);
                    // The ring is the band between radius kInner (5.44) and kOuter (9.6) around
                    // the centre (16, 16).
                    if (r2 <= kOuter * kOuter && r2 >= kInner * kInner) ++ring;
                }
            }
            constexpr int kAll = kSamples * kSamples;
            // Blue (0x3D8BFF) under the white ring, by coverage.
            const int white = ring * 255 / std::max(1, square);
            uint8_t* out = &pixels[(static_cast<size_t>(py) * kPixmapSize + px) * 4];
            // The bytes are A, R, G, B. Alpha is the square's coverage; blue is 0xFF in both the
            // blue and the white, so it needs no blend.
            out[0] = static_cast<uint8_t>(square * 255 / kAll);
            out[1] = static_cast<uint8_t>(0x3D + (255 - 0x3D) * white / 255);
            out[2] = static_cast<uint8_t>(0x8B + (255 - 0x8B) * white / 255);
            out[3] = 0xFF;
        }
    }
    return pixels;
}

}  // namespace

// Static functions with the C signatures that sd-bus expects. As a friend of CStatusNotifierItem,
// each reaches the item's private state through the userdata pointer.
struct SniCallbacks {
    static int OnRegisterReply(sd_bus_message* reply, void* userdata, sd_bus_error* error);
    static int OnNameOwnerChanged(sd_bus_message* message, void* userdata, sd_bus_error* error);
    static int OnActivate(sd_bus_message* message, void* userdata, sd_bus_error* error);
    static int OnContextMenu(sd_bus_message* message, void* userdata, sd_bus_error* error);
    static int OnSecondaryActivate(sd_bus_message* message, void* userdata, sd_bus_error* error);
    static int OnScroll(sd_bus_message* message, void* userdata, sd_bus_error* error);
    static int GetProperty(sd_bus* bus, const char* path, const char* interface, const char* property,
                           sd_bus_message* reply, void* userdata, sd_bus_error* error);
};

namespace {

// The interface served at kObjectPath; every entry gets the item as userdata through SetUp. CONST
// properties never change for an item. The others follow Update and are announced by the New*
// signals that EmitChanges sends. The methods are marked unprivileged, so any peer on the session
// bus may call them.
const sd_bus_vtable kItemVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("Category", "s", &SniCallbacks::GetProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Id", "s", &SniCallbacks::GetProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Title", "s", &SniCallbacks::GetProperty, 0, SD_BUS_VTABLE_PROPERTY_EMITS_INVALIDATION),
    SD_BUS_PROPERTY("Status", "s", &SniCallbacks::GetProperty, 0, SD_BUS_VTABLE_PROPERTY_EMITS_INVALIDATION),
    SD_BUS_PROPERTY("WindowId", "i", &SniCallbacks::GetProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("IconName", "s", &SniCallbacks::GetProperty, 0, SD_BUS_VTABLE_PROPERTY_EMITS_INVALIDATION),
    SD_BUS_PROPERTY("IconPixmap", "a(iiay)", &SniCallbacks::GetProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("ToolTip", "(sa(iiay)ss)", &SniCallbacks::GetProperty, 0,
                    SD_BUS_VTABLE_PROPERTY_EMITS_INVALIDATION),
    SD_BUS_PROPERTY("ItemIsMenu", "b", &SniCallbacks::GetProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_METHOD("Activate", "ii", "", &SniCallbacks::OnActivate, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("SecondaryActivate", "ii", "", &SniCallbacks::OnSecondaryActivate, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("ContextMenu", "ii", "", &SniCallbacks::OnContextMenu, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Scroll", "is", "", &SniCallbacks::OnScroll, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_SIGNAL("NewTitle", "", 0),
    SD_BUS_SIGNAL("NewIcon", "", 0),
    SD_BUS_SIGNAL("NewToolTip", "", 0),
    SD_BUS_SIGNAL("NewStatus", "s", 0),
    SD_BUS_VTABLE_END};

}  // namespace

CStatusNotifierItem::CStatusNotifierItem(ITrayEvents& events) : m_events(events) {
    // The counter is incremented before use, so, for example, the first item of process 4242 is
    // org.kde.StatusNotifierItem-4242-1.
    m_busName = "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-" + std::to_string(++g_itemCounter);
    // Both states start hidden, so the first Update with visible set counts as a first show in
    // Publish and registers the item with the watcher.
    m_state.visible = false;
    m_published.visible = false;
    // The set-up lambda hands the bus to SetUp, and the failure lambda passes its reason to
    // ReportNoTrayOnce.
    m_connection.Start(
        std::string(), [this](sd_bus* bus) { return SetUp(bus); },
        [](const std::string& why) { ReportNoTrayOnce(why); });
}

CStatusNotifierItem::~CStatusNotifierItem() {
    // The bus name is released in the close callback, which skips the release when it is given a
    // null bus.
    m_connection.Close([this](sd_bus* bus) {
        if (bus != nullptr) sd_bus_release_name(bus, m_busName.c_str());
    });
}

void CStatusNotifierItem::Update(const TrayState& state) {
    {
        // Only the copy is made under the lock, and the bus work is posted, so Update never waits
        // on the bus. Each post publishes whatever m_state holds when it runs, so after quick
        // updates a later post may find nothing changed and emit nothing.
        std::lock_guard<std::mutex> guard(m_lock);
        m_state = state;
    }
    m_connection.Post([this](sd_bus* bus) { Publish(bus); });
}

bool CStatusNotifierItem::SetUp(sd_bus* bus) {
    // The three steps run in order and stop at the first failure: the object with its vtable, the
    // unique bus name, and a match on NameOwnerChanged so the item learns when a watcher appears
    // or leaves.
    return sd_bus_add_object_vtable(bus, nullptr, kObjectPath, kInterface, kItemVtable, this) >= 0 &&
           sd_bus_request_name(bus, m_busName.c_str(), 0) >= 0 &&
           sd_bus_match_signal(bus, nullptr, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                               "NameOwnerChanged", &SniCallbacks::OnNameOwnerChanged, this) >= 0;
}

void CStatusNotifierItem::Publish(sd_bus* bus) {
    if (bus == nullptr) return;
    TrayState wanted;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        wanted = m_state;
    }
    // The item registers only on a change from hidden to visible while not registered, so showing
    // it again after a hide does not register it again with a watcher that still knows it.
    const bool firstShow = !m_published.visible && wanted.visible && !m_registered;
    const TrayState before = m_published;
    // m_published is updated before the signals go out, so a host that reads the properties in
    // answer to them gets the new values.
    m_published = wanted;
    EmitChanges(bus, before, wanted);
    if (firstShow) RegisterWithWatcher(bus);
}

void CStatusNotifierItem::RegisterWithWatcher(sd_bus* bus) {
    // The call is asynchronous: the reply arrives at OnRegisterReply on the bus thread, and r < 0
    // means the call could not be queued at all.
    int r = sd_bus_call_method_async(bus, nullptr, kWatcherName, "/StatusNotifierWatcher", kWatcherName,
                                     "RegisterStatusNotifierItem", &SniCallbacks::OnRegisterReply, this, "s",
                                     m_busName.c_str());
    if (r < 0) ReportNoTrayOnce("cannot call the StatusNotifierWatcher");
}

void CStatusNotifierItem::EmitChanges(sd_bus* bus, const TrayState& before, const TrayState& after) {
    // The Title property also returns the tool tip, so a change to the tool tip announces both.
    if (before.toolTip != after.toolTip) {
        sd_bus_emit_signal(bus, kObjectPath, kInterface, "NewToolTip", "");
        sd_bus_emit_signal(bus, kObjectPath, kInterface, "NewTitle", "");
    }
    if (before.iconName != after.iconName) sd_bus_emit_signal(bus, kObjectPath, kInterface, "NewIcon", "");
    if (before.visible != after.visible) {
        // visible maps to the Status values Active and Passive, the same mapping that GetProperty
        // uses.
        sd_bus_emit_signal(bus, kObjectPath, kInterface, "NewStatus", "s", after.visible ? "Active" : "Passive");
    }
}

int SniCallbacks::OnRegisterReply(sd_bus_message* reply, void* userdata, sd_bus_error*) {
    auto* self = static_cast<CStatusNotifierItem*>(userdata);
    // Any error reply leaves the item unregistered; the debug line is written only once per
    // process.
    if (sd_bus_message_is_method_error(reply, nullptr)) {
        self->m_registered = false;
        ReportNoTrayOnce("no StatusNotifierWatcher on the session bus");
    } else {
        self->m_registered = true;
    }
    return 0;
}

int SniCallbacks::OnNameOwnerChanged(sd_bus_message* message, void* userdata, sd_bus_error*) {
    auto* self = static_cast<CStatusNotifierItem*>(userdata);
    const char* name = nullptr;
    const char* oldOwner = nullptr;
    const char* newOwner = nullptr;
    // NameOwnerChanged carries the name, the old owner and the new owner; a message that cannot be
    // read is ignored.
    if (sd_bus_message_read(message, "sss", &name, &oldOwner, &newOwner) < 0 || name == nullptr) return 0;
    if (std::string(name) != CStatusNotifierItem::kWatcherName) return 0;
    // A non-empty new owner means a watcher took the name. An empty one means the watcher left, so
    // the next first show registers the item again.
    if (newOwner != nullptr && *newOwner != '\0') {
        // A (new) watcher: tell it about the item if it is to show.
        if (self->m_published.visible) self->RegisterWithWatcher(sd_bus_message_get_bus(message));
    } else {
        self->m_registered = false;
    }
    return 0;
}

int SniCallbacks::OnActivate(sd_bus_message* message, void* userdata, sd_bus_error*) {
    // The x and y arguments are not read. The click goes to the events object on the bus thread,
    // and the reply is an empty return.
    static_cast<CStatusNotifierItem*>(userdata)->m_events.OnTrayLeftClick();
    return sd_bus_reply_method_return(message, "");
}

// SecondaryActivate, like Scroll, is accepted with an empty reply and has no effect.
int SniCallbacks::OnSecondaryActivate(sd_bus_message* message, void*, sd_bus_error*) {
    return sd_bus_reply_method_return(message, "");
}

int SniCallbacks::OnContextMenu(sd_bus_message* message, void* userdata, sd_bus_error*) {
    static_cast<CStatusNotifierItem*>(userdata)->m_events.OnTrayRightClick();
    return sd_bus_reply_method_return(message, "");
}

int SniCallbacks::OnScroll(sd_bus_message* message, void*, sd_bus_error*) {
    return sd_bus_reply_method_return(message, "");
}

int SniCallbacks::GetProperty(sd_bus*, const char*, const char*, const char* property, sd_bus_message* reply,
                                     void* userdata, sd_bus_error*) {
    auto* self = static_cast<CStatusNotifierItem*>(userdata);
    // No lock is taken, because m_published is written and read only on the bus thread.
    const TrayState& state = self->m_published;  // properties are read on the bus thread
    std::string name = property;
    // Each branch returns the append result, which is negative on failure; sd-bus turns a negative
    // result into an error reply.
    if (name == "Category") return sd_bus_message_append(reply, "s", "Hardware");
    if (name == "Id") return sd_bus_message_append(reply, "s", "P905-DAL");
    if (name == "Title") return sd_bus_message_append(reply, "s", state.toolTip.c_str());
    if (name == "Status") return sd_bus_message_append(reply, "s", state.visible ? "Active" : "Passive");
    if (name == "WindowId") return sd_bus_message_append(reply, "i", 0);
    if (name == "IconName") return sd_bus_message_append(reply, "s", state.iconName.c_str());
    if (name == "ItemIsMenu") return sd_bus_message_append(reply, "b", 0);
    if (name == "IconPixmap") {
        // Built once, on the first request; initialising a function-local static is thread-safe.
        static const std::vector<uint8_t> pixmap = ProgramIconPixmap();
        // One entry: an array holding a single (width, height, bytes) struct of 32, 32 and 32·32·4
        // = 4096 bytes. The two containers are closed in reverse order.
        int r = sd_bus_message_open_container(reply, 'a', "(iiay)");
        if (r >= 0) r = sd_bus_message_open_container(reply, 'r', "iiay");
        if (r >= 0) r = sd_bus_message_append(reply, "ii", kPixmapSize, kPixmapSize);
        if (r >= 0) r = sd_bus_message_append_array(reply, 'y', pixmap.data(), pixmap.size());
        if (r >= 0) r = sd_bus_message_close_container(reply);
        if (r >= 0) r = sd_bus_message_close_container(reply);
        return r;
    }
    if (name == "ToolTip") {
        // The tool tip struct is (icon name, pixmaps, title, text), filled here with the icon
        // name, an empty pixmap array, the tool tip as the title and an empty text.
        int r = sd_bus_message_open_container(reply, 'r', "sa(iiay)ss");
        if (r >= 0) r = sd_bus_message_append(reply, "s", state.iconName.c_str());
        if (r >= 0) r = sd_bus_message_open_container(reply, 'a', "(iiay)");
        if (r >= 0) r = sd_bus_message_close_container(reply);
        if (r >= 0) r = sd_bus_message_append(reply, "ss", state.toolTip.c_str(), "");
        if (r >= 0) r = sd_bus_message_close_container(reply);
        return r;
    }
    return -ENOENT;
}

}  // namespace p905
