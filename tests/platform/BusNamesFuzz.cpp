// Names and message texts come from other programs on the bus: parsing them
// must never fail badly, and a name that parses as a window must be exactly
// the name that window would have.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/BusNames.h"
#include "platform/WindowMessages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const uint32_t registered = p905::RegisterWindowMessage("{4695579F-999A-41d4-9FAF-EFFCE93EBF17}");
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    if (auto window = p905::BusNames::ParseWindowName(text)) {
        const std::string again = p905::BusNames::WindowName(window->className, window->title);
        if (!again.empty() && again != text)
            std::abort();
    }
    if (auto plain = p905::BusNames::Unescape(text)) {
        if (p905::BusNames::Escape(*plain) != text)
            std::abort();
    }
    const uint32_t msg = p905::BusNames::MessageFromText(text);
    if (msg != 0 && msg != registered && msg >= p905::kFirstRegisteredMessage)
        std::abort();  // only texts registered here map into the registered range
    return 0;
}
