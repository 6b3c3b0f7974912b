// The desktop portal's file dialog (org.freedesktop.portal.FileChooser on the
// session bus): OpenFile or SaveFile with the request's title, filters and
// name; the answer comes as the Response signal of the request object the
// call returns. A session bus without a portal, or a portal that cannot show
// the dialog, makes the answer Unavailable, so that another dialog is tried.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "platform/BusConnection.h"
#include "platform/IFileChooser.h"

typedef struct sd_bus_slot sd_bus_slot;
typedef struct sd_bus_message sd_bus_message;

namespace p905 {

class PortalFileChooser : public IFileChooser {
public:
    static constexpr const char* kService = "org.freedesktop.portal.Desktop";
    static constexpr const char* kObject = "/org/freedesktop/portal/desktop";
    static constexpr const char* kInterface = "org.freedesktop.portal.FileChooser";
    static constexpr const char* kRequestInterface = "org.freedesktop.portal.Request";
    // How long the portal may take to take the call (it may have to start first).
    static constexpr uint64_t kCallTimeoutUs = 20'000'000;

    // `address` empty: the user's session bus.
    explicit PortalFileChooser(std::string address = {});
    ~PortalFileChooser() override;  // cancels

    std::string Name() const override { return "portal"; }
    bool Start(const FileDialogRequest& request, Done done) override;
    void Cancel() override;

    // The request object the portal uses for a caller's unique name and token.
    static std::string RequestPath(std::string_view uniqueName, std::string_view token);
    // The local path of a file:// URI (percent-decoded), or empty for any other URI.
    static std::string PathOfUri(std::string_view uri);

private:
    bool SetUp(sd_bus* bus);
    // The sd-bus handlers (in the source file, where sd-bus's types are known).
    struct Handlers;
    friend struct Handlers;
    void OnCallReply(sd_bus_message* message);
    void OnResponse(sd_bus_message* message);
    void Finish(FileDialogAnswer answer);
    void ReleaseSlots();

    const std::string address_;
    FileDialogRequest request_;
    BusConnection connection_;
    bool started_ = false;
    // Connection thread only:
    sd_bus_slot* callSlot_ = nullptr;
    sd_bus_slot* responseSlot_ = nullptr;
    std::string requestPath_;
    bool answered_ = false;

    std::mutex mutex_;
    Done done_;
};

}  // namespace p905
