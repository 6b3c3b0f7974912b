// Another program on the X server for the recording test: a window that takes
// the keyboard focus and says on standard output which keys reach it
// ("key <keycode>"), after "witness ready <window id>".
#include <X11/Xlib.h>

#include <cstdio>

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return 2;
    const Window window =
            XCreateSimpleWindow(display, DefaultRootWindow(display), 1200, 600, 300, 200, 0, 0, 0xFFFFFF);
    XStoreName(display, window, "key witness");
    XSelectInput(display, window, KeyPressMask | StructureNotifyMask);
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
            std::fflush(stdout);
        }
    }
}
