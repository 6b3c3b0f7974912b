// What the main window does with a notification of a lighting panel's
// controls: it reads the new value from the current page's panel, changes
// that field of the page's light info and has the page apply it (light info,
// profile file, device). A change of the lighting by hand takes the page out
// of the common lighting, except a preset colour, the keyboard's custom group
// and its alternative mode.
#pragma once

#include "ui/core/UIDefines.h"

namespace p905 {

class CTorvaneUSBDevice;

class LightRequests {
public:
    // True when the notification belongs to a lighting control (it was
    // handled, or there was nothing to do); false for any other. A page
    // without a lighting panel handles nothing.
    static bool Route(const TNotifyUI& msg, CTorvaneUSBDevice* page);
};

}  // namespace p905
