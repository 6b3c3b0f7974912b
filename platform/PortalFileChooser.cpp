/*
 * Asks the desktop portal, over a BusConnection, for an open or save dialog and turns its answer
 * into a FileDialogAnswer. Start hands SetUp to the connection. SetUp subscribes to the Response
 * signal at the request path predicted from the bus's unique name and a fresh token, then sends
 * OpenFile or SaveFile asynchronously. OnCallReply moves the subscription if the portal returns
 * another path, OnResponse maps the reply code, and Finish hands the answer to done_ once. Cancel
 * clears done_, closes the request if it is still unanswered, and drops both slots.
 */
#include "platform/PortalFileChooser.h"

#include <systemd/sd-bus.h>

#include <atomic>

#include "platform/DebugOutput.h"

namespace p905 {

namespace {

// Shared by every chooser in the process, so each SetUp gets a distinct token; the first is
// "p905_1".
std::atomic<unsigned> g_nextToken{1};

// -1 marks a character that is no hex digit, which makes PathOfUri copy the '%' as it stands.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// a{sv} entry "key" -> string.
int AppendStringOption(sd_bus_message* m, const char* key, const std::string& value) {
    // Each step runs only while the previous ones succeeded, so the first negative sd-bus error is
    // what comes back; the other builders chain the same way.
    int r = sd_bus_message_open_container(m, 'e', "sv");
    if (r >= 0) r = sd_bus_message_append(m, "s", key);
    if (r >= 0) r = sd_bus_message_append(m, "v", "s", value.c_str());
    if (r >= 0) r = sd_bus_message_close_container(m);
    return r;
}

int AppendBoolOption(sd_bus_message* m, const char* key, bool value) {
    int r = sd_bus_message_open_container(m, 'e', "sv");
    if (r >= 0) r = sd_bus_message_append(m, "s", key);
    if (r >= 0) r = sd_bus_message_append(m, "v", "b", static_cast<int>(value));
    if (r >= 0) r = sd_bus_message_close_container(m);
    return r;
}

// One filter: (name, [(0 = glob, pattern)...]).
int AppendFilter(sd_bus_message* m, const FileFilter& filter) {
    // For example {"Images", {"*.png", "*.jpg"}} becomes ("Images", [(0, "*.png"), (0, "*.jpg")]).
    int r = sd_bus_message_open_container(m, 'r', "sa(us)");
    if (r >= 0) r = sd_bus_message_append(m, "s", filter.name.c_str());
    if (r >= 0) r = sd_bus_message_open_container(m, 'a', "(us)");
    for (const std::string& pattern : filter.patterns) {
        if (r >= 0) r = sd_bus_message_append(m, "(us)", 0u, pattern.c_str());
    }
    if (r >= 0) r = sd_bus_message_close_container(m);
    if (r >= 0) r = sd_bus_message_close_container(m);
    return r;
}

int AppendFilters(sd_bus_message* m, const std::vector<FileFilter>& filters) {
    int r = sd_bus_message_open_container(m, 'e', "sv");
    if (r >= 0) r = sd_bus_message_append(m, "s", "filters");
    // The value is a variant holding an array of filter structs, so three containers are opened
    // here and closed in reverse order after the loop.
    if (r >= 0) r = sd_bus_message_open_container(m, 'v', "a(sa(us))");
    if (r >= 0) r = sd_bus_message_open_container(m, 'a', "(sa(us))");
    for (const FileFilter& filter : filters) {
        if (r >= 0) r = AppendFilter(m, filter);
    }
    if (r >= 0) r = sd_bus_message_close_container(m);
    if (r >= 0) r = sd_bus_message_close_container(m);
    if (r >= 0) r = sd_bus_message_close_container(m);
    return r;
}

// The first URI of the results' "uris", or empty.
std::string FirstUri(sd_bus_message* m) {
    std::string uri;
    // Reads on from where OnResponse stopped, after the response code; an entry other than "uris"
    // is skipped whole, and a missing "uris" leaves the result empty.
    if (sd_bus_message_enter_container(m, 'a', "{sv}") < 0) return uri;
    while (sd_bus_message_enter_container(m, 'e', "sv") > 0) {
        const char* key = nullptr;
        if (sd_bus_message_read(m, "s", &key) < 0) break;
        if (key != nullptr && std::string_view(key) == "uris" && sd_bus_message_enter_container(m, 'v', "as") > 0) {
            if (sd_bus_message_enter_container(m, 'a', "s") > 0) {
                const char* first = nullptr;
                if (sd_bus_message_read(m, "s", &first) > 0 && first != nullptr) uri = first;
                sd_bus_message_exit_container(m);  // leaves the rest of the array
            }
            sd_bus_message_exit_container(m);
        } else if (sd_bus_message_skip(m, "v") < 0) {
            break;
        }
        // Leaves the dict entry, so the loop's next enter starts at the following entry.
        sd_bus_message_exit_container(m);
    }
    return uri;
}

}  // namespace

struct PortalFileChooser::Handlers {
    static int CallReply(sd_bus_message* message, void* userdata, sd_bus_error*) {
        static_cast<PortalFileChooser*>(userdata)->OnCallReply(message);
        return 1;
    }
    static int Response(sd_bus_message* message, void* userdata, sd_bus_error*) {
        static_cast<PortalFileChooser*>(userdata)->OnResponse(message);
        return 1;
    }
};

PortalFileChooser::PortalFileChooser(std::string address) : address_(std::move(address)) {}

PortalFileChooser::~PortalFileChooser() { Cancel(); }

std::string PortalFileChooser::RequestPath(std::string_view uniqueName, std::string_view token) {
    std::string sender;
    // Drops a leading ':' and turns each '.' into '_': unique name ":1.42" with token "p905_3"
    // gives "/org/freedesktop/portal/desktop/request/1_42/p905_3".
    for (char c : uniqueName.substr(uniqueName.starts_with(':') ? 1 : 0)) sender += c == '.' ? '_' : c;
    return std::string(kObject) + "/request/" + sender + "/" + std::string(token);
}

std::string PortalFileChooser::PathOfUri(std::string_view uri) {
    constexpr std::string_view kScheme = "file://";
    if (!uri.starts_with(kScheme)) return {};
    uri.remove_prefix(kScheme.size());
    // Only local files: "file:///path" or "file://localhost/path".
    if (uri.starts_with("localhost/")) uri.remove_prefix(9);
    if (!uri.starts_with('/')) return {};
    std::string path;
    for (size_t i = 0; i < uri.size(); ++i) {
        if (uri[i] == '%' && i + 2 < uri.size() && HexValue(uri[i + 1]) >= 0 && HexValue(uri[i + 2]) >= 0) {
            path += static_cast<char>(HexValue(uri[i + 1]) * 16 + HexValue(uri[i + 2]));
            i += 2;
        } else {
            path += uri[i];
        }
    }
    // A name with a NUL byte in it is no path.
    if (path.find('\0') != std::string::npos) return {};
    return path;
}

bool PortalFileChooser::Start(const FileDialogRequest& request, Done done) {
    // A second Start before Cancel is refused; Cancel resets started_.
    if (started_) return false;
    started_ = true;
    request_ = request;
    {
        // done_ is set under the lock because Finish may take it from the connection's side as
        // soon as the connection is running.
        std::lock_guard<std::mutex> guard(mutex_);
        done_ = std::move(done);
    }
    connection_.Start(
        address_, [this](sd_bus* bus) { return SetUp(bus); },
        [this](const std::string& why) { Finish(FileDialogAnswer::Unavailable("session bus: " + why)); });
    return true;
}

bool PortalFileChooser::SetUp(sd_bus* bus) {
    const char* unique = nullptr;
    if (sd_bus_get_unique_name(bus, &unique) < 0 || unique == nullptr) return false;
    // The token is sent as handle_token, which is what lets requestPath_ be known before the call
    // returns.
    const std::string token = "p905_" + std::to_string(g_nextToken.fetch_add(1));
    requestPath_ = RequestPath(unique, token);
    // Listening before the call: the answer may come before the call's reply.
    if (sd_bus_match_signal(bus, &responseSlot_, nullptr, requestPath_.c_str(), kRequestInterface, "Response",
                            &Handlers::Response, this) < 0) {
        return false;
    }
    const bool save = request_.mode == FileDialogRequest::Mode::Save;
    sd_bus_message* call = nullptr;
    int r = sd_bus_message_new_method_call(bus, &call, kService, kObject, kInterface, save ? "SaveFile" : "OpenFile");
    // The empty first string names no parent window.
    if (r >= 0) r = sd_bus_message_append(call, "ss", "", request_.title.c_str());
    if (r >= 0) r = sd_bus_message_open_container(call, 'a', "{sv}");
    if (r >= 0) r = AppendStringOption(call, "handle_token", token);
    if (r >= 0) r = AppendBoolOption(call, "modal", true);
    if (r >= 0 && !request_.filters.empty()) r = AppendFilters(call, request_.filters);
    // A suggested name is sent only when saving.
    if (r >= 0 && save && !request_.InitialFileName().empty()) {
        r = AppendStringOption(call, "current_name", request_.InitialFileName());
    }
    if (r >= 0) r = sd_bus_message_close_container(call);
    // The time limit covers only the method's reply; the Response signal, which comes after the
    // user acts, has none here.
    if (r >= 0) r = sd_bus_call_async(bus, &callSlot_, call, &Handlers::CallReply, this, kCallTimeoutUs);
    sd_bus_message_unref(call);
    // A failure at any step drops the Response match already made, so no stray slot stays on the
    // bus.
    if (r < 0) {
        ReleaseSlots();
        return false;
    }
    return true;
}

void PortalFileChooser::OnCallReply(sd_bus_message* message) {
    if (const sd_bus_error* error = sd_bus_message_get_error(message); error != nullptr) {
        // No portal on this bus, or one without a file chooser.
        Finish(FileDialogAnswer::Unavailable(std::string("portal: ") + (error->name ? error->name : "error")));
        return;
    }
    const char* handle = nullptr;
    if (sd_bus_message_read(message, "o", &handle) < 0 || handle == nullptr) {
        Finish(FileDialogAnswer::Unavailable("portal: no request object"));
        return;
    }
    // Only the match is moved; a Response later sent to the predicted path is no longer seen.
    if (requestPath_ != handle) {
        // An older portal that chose its own request object: listen there too.
        DebugOutput::Write(std::string("portal request object ") + handle);
        sd_bus_slot_unref(responseSlot_);
        responseSlot_ = nullptr;
        requestPath_ = handle;
        sd_bus_match_signal(sd_bus_message_get_bus(message), &responseSlot_, nullptr, handle,
                            kRequestInterface, "Response", &Handlers::Response, this);
    }
}

void PortalFileChooser::OnResponse(sd_bus_message* message) {
    // Set first, even for an unreadable reply, so Cancel does not send Close for a request that
    // has already ended.
    answered_ = true;
    uint32_t response = 2;
    if (sd_bus_message_read(message, "u", &response) < 0) {
        Finish(FileDialogAnswer::Unavailable("portal: unreadable response"));
        return;
    }
    // 0 is success, 1 the user's cancel, and any other code a failure of the dialog.
    if (response == 1) {
        Finish(FileDialogAnswer::Cancelled());
    } else if (response != 0) {
        Finish(FileDialogAnswer::Unavailable("portal: the dialog failed"));
    } else {
        const std::string path = PathOfUri(FirstUri(message));
        // A chosen file that is not a local path cannot be opened here: cancelled.
        Finish(path.empty() ? FileDialogAnswer::Cancelled() : FileDialogAnswer::Chosen(request_.Complete(path)));
    }
}

void PortalFileChooser::Finish(FileDialogAnswer answer) {
    // Held while the answer is handed over, so that Cancel returns only
    // once no answer is on its way.
    std::lock_guard<std::mutex> guard(mutex_);
    // Moving done_ out and nulling it makes the first answer the only one delivered; later calls
    // find it empty.
    Done done = std::move(done_);
    done_ = nullptr;
    if (done) done(std::move(answer));
}

void PortalFileChooser::Cancel() {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        // Cleared before the connection closes, so an answer produced while closing is dropped,
        // not delivered.
        done_ = nullptr;
    }
    if (!started_) return;
    connection_.Close([this](sd_bus* bus) {
        // A dialog still showing goes away with its request.
        if (bus != nullptr && !requestPath_.empty() && !answered_) {
            sd_bus_message* close = nullptr;
            if (sd_bus_message_new_method_call(bus, &close, kService, requestPath_.c_str(), kRequestInterface,
                                               "Close") >= 0) {
                // No reply is awaited; the flush sends the Close before the connection goes away.
                sd_bus_message_set_expect_reply(close, 0);
                sd_bus_send(bus, close, nullptr);
                sd_bus_flush(bus);
            }
            sd_bus_message_unref(close);
        }
        ReleaseSlots();
    });
    started_ = false;
}

void PortalFileChooser::ReleaseSlots() {
    // sd_bus_slot_unref returns null, so each pointer is cleared along with its slot, and a null
    // slot is accepted.
    callSlot_ = sd_bus_slot_unref(callSlot_);
    responseSlot_ = sd_bus_slot_unref(responseSlot_);
}

}  // namespace p905
