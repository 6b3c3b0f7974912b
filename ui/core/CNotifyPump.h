// Routes notifications to handlers by type (and optionally by control
// name), and to named virtual windows: a notification whose sender sits
// under a control with "virtualwnd" goes to the pump registered under that
// name. Windows and device pages keep one and build their tables once.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "ui/core/UIDefines.h"

namespace p905 {

class CNotifyPump {
public:
    using Handler = std::function<void(TNotifyUI&)>;

    CNotifyPump() = default;
    virtual ~CNotifyPump() = default;
    CNotifyPump(const CNotifyPump&) = delete;
    CNotifyPump& operator=(const CNotifyPump&) = delete;

    bool AddVirtualWnd(std::string_view name, CNotifyPump* pump);
    bool RemoveVirtualWnd(std::string_view name);
    CNotifyPump* GetVirtualWnd(std::string_view name) const;

    // Handler for every notification of a type ("click").
    void MapNotify(std::string_view type, Handler handler);
    // Handler for a type from one control; names compare ignoring case.
    void MapNotify(std::string_view type, std::string_view controlName, Handler handler);

    // Sends the notification to its virtual window's pump, or through this
    // pump's own table. True when a handler took it.
    bool NotifyPump(TNotifyUI& msg);

protected:
    // The table lookup of this pump alone.
    bool LoopDispatch(TNotifyUI& msg);

private:
    struct Entry {
        std::string type;
        std::string controlName;  // empty: any control
        Handler handler;
    };
    std::vector<Entry> m_entries;
    std::map<std::string, CNotifyPump*, std::less<>> m_virtualWnds;
};

}  // namespace p905
