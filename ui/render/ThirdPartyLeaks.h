// Sanitizer builds: tells the leak checker about memory that the system's
// font and desktop libraries never free (fontconfig 2.14 leaks while it
// parses its configuration; pango's per-thread font map, fontconfig's
// patterns and the session bus library live until the process ends).
// Code that starts those libraries calls Register(), which links the list in.
#pragma once

namespace p905 {

class ThirdPartyLeaks {
public:
    static void Register();
};

}  // namespace p905
