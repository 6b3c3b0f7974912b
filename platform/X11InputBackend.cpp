#include "platform/X11InputBackend.h"

#include <poll.h>

#include <mutex>
#include <set>
#include <vector>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include "platform/DebugOutput.h"
#include "platform/EvdevScanCodes.h"

namespace p905 {
namespace {

std::optional<InputButton> ButtonOf(int detail) {
    switch (detail) {
        case 1: return InputButton::Left;
        case 2: return InputButton::Middle;
        case 3: return InputButton::Right;
        case 8: return InputButton::Back;
        case 9: return InputButton::Forward;
        default: return std::nullopt;  // wheel steps and buttons without a message
    }
}

Display* OpenDisplay(const std::string& name) {
    return XOpenDisplay(name.empty() ? nullptr : name.c_str());
}

// Xlib ends the program when a connection breaks: its process-wide handler
// prints and exits, and so does the connection's exit handler. For the
// hook's connections both return instead (the connection is then marked
// broken and its calls do nothing) and the hook's thread ends; every other
// connection keeps the handler it had.
std::mutex g_hookDisplaysLock;
std::set<Display*> g_hookDisplays;
XIOErrorHandler g_previousIoHandler = nullptr;

int OnIoError(Display* display) {
    {
        std::lock_guard lock(g_hookDisplaysLock);
        if (g_hookDisplays.count(display) != 0) return 0;
    }
    return g_previousIoHandler != nullptr ? g_previousIoHandler(display) : 0;
}

void ConnectionLost(Display*, void* lost) { static_cast<std::atomic<bool>*>(lost)->store(true); }

void AdoptConnection(Display* display, std::atomic<bool>* lost) {
    static std::once_flag installed;
    std::call_once(installed, [] { g_previousIoHandler = XSetIOErrorHandler(&OnIoError); });
    {
        std::lock_guard lock(g_hookDisplaysLock);
        g_hookDisplays.insert(display);
    }
    XSetIOErrorExitHandler(display, &ConnectionLost, lost);
}

void ReleaseConnection(Display* display) {
    std::lock_guard lock(g_hookDisplaysLock);
    g_hookDisplays.erase(display);
}

// Closing a broken connection can wait for ever inside Xlib; it is kept
// instead (the server, and with it the grab, is gone anyway).
void KeepBrokenConnection(Display* display) {
    static std::mutex lock;
    static std::vector<Display*> broken;
    std::lock_guard guard(lock);
    broken.push_back(display);
}

}  // namespace

X11InputBackend::X11InputBackend(std::string displayName) : displayName_(std::move(displayName)) {}

X11InputBackend::~X11InputBackend() { Stop(); }

bool X11InputBackend::ServerAnswers(const std::string& displayName) {
    Display* display = OpenDisplay(displayName);
    if (display == nullptr) return false;
    XCloseDisplay(display);
    return true;
}

bool X11InputBackend::Start(IInputSink& sink, bool keyboard, bool mouse) {
    Stop();
    display_ = OpenDisplay(displayName_);
    if (display_ == nullptr) {
        DebugOutput::Write("input hook: no X server answers");
        return false;
    }
    lost_.store(false);
    AdoptConnection(display_, &lost_);
    sink_ = &sink;
    keyboard_ = keyboard;
    if (keyboard && !GrabKeyboard()) {
        Close();
        return false;
    }
    if (mouse && !WatchButtons()) DebugOutput::Write("input hook: the X server has no X Input 2; buttons are not seen");
    XSync(display_, False);
    if (!thread_.Start([this](short revents) { return Turn(revents); })) {
        Close();
        return false;
    }
    return true;
}

bool X11InputBackend::GrabKeyboard() {
    // A held key then repeats as presses alone, not as release-press pairs.
    XkbSetDetectableAutoRepeat(display_, True, nullptr);
    const int status = XGrabKeyboard(display_, DefaultRootWindow(display_), False, GrabModeAsync, GrabModeAsync,
                                     CurrentTime);
    if (status != GrabSuccess) {
        DebugOutput::Write("input hook: the keyboard is held by another program (" + std::to_string(status) + ")");
        return false;
    }
    return true;
}

bool X11InputBackend::WatchButtons() {
    int event = 0;
    int error = 0;
    if (!XQueryExtension(display_, "XInputExtension", &inputOpcode_, &event, &error)) return false;
    // Announced as 2.0, raw events go only to the grabbing client while a
    // grab is active: the release of every click on a window that takes
    // button presses (an implicit grab) would be lost. From 2.1 on they come
    // whatever grabs there are.
    int major = 2;
    int minor = 2;
    if (XIQueryVersion(display_, &major, &minor) != Success) return false;
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawButtonPress);
    XISetMask(bits, XI_RawButtonRelease);
    XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof(bits)), bits};
    XISelectEvents(display_, DefaultRootWindow(display_), &mask, 1);
    return true;
}

std::optional<PollThread::Wait> X11InputBackend::Turn(short revents) {
    if ((revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) lost_.store(true);
    while (!lost_.load() && XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        Dispatch(&event);
    }
    if (lost_.load()) {
        DebugOutput::Write("input hook: the X server closed the connection");
        return std::nullopt;
    }
    return PollThread::Wait{ConnectionNumber(display_), POLLIN, -1};
}

void X11InputBackend::Dispatch(void* xevent) {
    XEvent& event = *static_cast<XEvent*>(xevent);
    if (event.type == KeyPress || event.type == KeyRelease) {
        if (event.xkey.keycode < EvdevScanCodes::kX11KeycodeOffset) return;
        const auto scan = EvdevScanCodes::Of(event.xkey.keycode - EvdevScanCodes::kX11KeycodeOffset);
        if (!scan) return;  // a key without a scan code is not reported
        sink_->OnInput(InputEvent::Key(scan->code, scan->extended, event.type == KeyPress));
        return;
    }
    if (event.type != GenericEvent || event.xcookie.extension != inputOpcode_) return;
    if (!XGetEventData(display_, &event.xcookie)) return;
    const int type = event.xcookie.evtype;
    if (type == XI_RawButtonPress || type == XI_RawButtonRelease) {
        const auto* raw = static_cast<const XIRawEvent*>(event.xcookie.data);
        if (const auto button = ButtonOf(raw->detail)) {
            // Raw events carry no position: the pointer is where the click is.
            Window root = 0;
            Window child = 0;
            int x = 0;
            int y = 0;
            int winX = 0;
            int winY = 0;
            unsigned mask = 0;
            XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &x, &y, &winX, &winY, &mask);
            sink_->OnInput(InputEvent::Button(*button, type == XI_RawButtonPress, x, y));
        }
    }
    XFreeEventData(display_, &event.xcookie);
}

void X11InputBackend::Stop() {
    thread_.Stop();
    Close();
}

void X11InputBackend::Close() {
    if (display_ == nullptr) return;
    if (lost_.load()) {
        KeepBrokenConnection(display_);
    } else {
        if (keyboard_) XUngrabKeyboard(display_, CurrentTime);
        XCloseDisplay(display_);
        ReleaseConnection(display_);
    }
    display_ = nullptr;
    sink_ = nullptr;
    keyboard_ = false;
}

}  // namespace p905
