// Build step: draws the skin's images into <skin folder>/common.
#include <cstdio>

#include "ui/render/CSkinImages.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <skin folder>\n", argv[0]);
        return 2;
    }
    p905::Result drawn = p905::CSkinImages::DrawAll(argv[1]);
    if (!drawn) {
        std::fprintf(stderr, "%s\n", drawn.message.c_str());
        return 1;
    }
    return 0;
}
