// Another program on the X server for the recording test: a window in the
// bottom right corner of a 1920 x 1080 screen that takes the keyboard focus
// and says on standard output which keys and buttons reach it ("key
// <keycode>", "button <number>" on each press), after "witness ready <window
// id>". Like most programs' windows it takes button presses, so a click on it
// holds the pointer (an implicit grab) until the release.
#include <X11/Xlib.h>

#include <cstdio>

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return 2;
    const Window window =
            XCreateSimpleWindow(display, DefaultRootWindow(display), 1740, 860, 160, 160, 0, 0, 0xFFFFFF);
    XStoreName(display, window, "key witness");
    XSelectInput(display, window, KeyPressMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask);
    XMapWindow(display, window);
    XEvent event;
    do XNextEvent(display, &event);
    while (event.type != MapNotify);
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
    std::printf("witness ready %lu\n", window);
    std::fflush(stdout);
    for (;;) {
        XNextEvent(display, &event);
        if (event.type == KeyPress) {
            std::printf("key %u\n", event.xkey.keycode);
        } else if (event.type == ButtonPress) {
            std::printf("button %u\n", event.xbutton.button);
        }
        std::fflush(stdout);
    }
}
