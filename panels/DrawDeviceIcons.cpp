// Build step: draws the device strip's pictures into <skin folder>.
#include <cstdio>

#include "panels/DeviceIcons.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <skin folder>\n", argv[0]);
        return 2;
    }
    const p905::Result drawn = p905::DeviceIcons::DrawAll(argv[1]);
    if (!drawn) {
        std::fprintf(stderr, "%s\n", drawn.message.c_str());
        return 1;
    }
    return 0;
}
