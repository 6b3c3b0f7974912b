// What shows a tray icon on the desktop. The tray icon tells it what to show;
// it reports the user's clicks back (from any thread).
#pragma once

#include <string>

namespace p905 {

struct TrayState {
    std::string iconName;  // an icon theme name
    std::string toolTip;
    bool visible = true;
};

class ITrayEvents {
public:
    virtual ~ITrayEvents() = default;
    virtual void OnTrayLeftClick() = 0;
    virtual void OnTrayRightClick() = 0;
};

class ITrayBackend {
public:
    virtual ~ITrayBackend() = default;
    // Shows the icon or changes what it shows.
    virtual void Update(const TrayState& state) = 0;
};

}  // namespace p905
