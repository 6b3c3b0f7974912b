/*
 * Keeps a table of handlers, checked in the order they were registered, and a name-keyed map of
 * other pumps. NotifyPump picks a pump by the message's virtual-window name, and LoopDispatch then
 * runs at most one handler from that pump's table. The lookup goes only one level deep, because
 * the target pump's LoopDispatch never looks at its own virtual windows.
 */
#include "ui/core/CNotifyPump.h"

#include "platform/Text.h"
#include "ui/core/CControlUI.h"

namespace p905 {

bool CNotifyPump::AddVirtualWnd(std::string_view name, CNotifyPump* pump) {
    // Refuses to register the pump under its own name. A duplicate name keeps the first pump and
    // returns false.
    if (name.empty() || pump == nullptr || pump == this) return false;
    return m_virtualWnds.emplace(std::string(name), pump).second;
}

bool CNotifyPump::RemoveVirtualWnd(std::string_view name) {
    auto it = m_virtualWnds.find(name);
    if (it == m_virtualWnds.end()) return false;
    m_virtualWnds.erase(it);
    return true;
}

CNotifyPump* CNotifyPump::GetVirtualWnd(std::string_view name) const {
    auto it = m_virtualWnds.find(name);
    return it == m_virtualWnds.end() ? nullptr : it->second;
}

void CNotifyPump::MapNotify(std::string_view type, Handler handler) {
    m_entries.push_back({std::string(type), {}, std::move(handler)});
}

void CNotifyPump::MapNotify(std::string_view type, std::string_view controlName, Handler handler) {
    m_entries.push_back({std::string(type), std::string(controlName), std::move(handler)});
}

bool CNotifyPump::NotifyPump(TNotifyUI& msg) {
    if (!msg.sVirtualWnd.empty()) {
        // An unknown virtual-window name falls back to this pump's own table.
        if (CNotifyPump* pump = GetVirtualWnd(msg.sVirtualWnd); pump != nullptr) return pump->LoopDispatch(msg);
    }
    return LoopDispatch(msg);
}

bool CNotifyPump::LoopDispatch(TNotifyUI& msg) {
    std::string sender = msg.pSender != nullptr ? msg.pSender->GetName() : std::string();
    // Handlers for the control first, then those for the whole type.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < m_entries.size(); ++i) {
            const Entry& entry = m_entries[i];
            // Pass 0 accepts only named entries and pass 1 only unnamed ones, so a handler for one
            // control wins even when it was registered after the handler for its whole type.
            if (entry.controlName.empty() != (pass == 1)) continue;
            if (entry.type != msg.sType) continue;
            if (pass == 0 && !Text::EqualsIgnoreCase(entry.controlName, sender)) continue;
            Handler handler = entry.handler;  // the table may grow while it runs
            handler(msg);
            return true;
        }
    }
    return false;
}

}  // namespace p905
