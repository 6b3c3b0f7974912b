#include "ui/render/ThirdPartyLeaks.h"

// Read by LeakSanitizer at start-up when the program is built with it;
// an unused symbol otherwise.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libpangoft2-1.0.so\n"
           "leak:libdbus-1.so\n";
}

namespace p905 {

void ThirdPartyLeaks::Register() {}

}  // namespace p905
