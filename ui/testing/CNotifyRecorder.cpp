/*
 * Registers itself as a notifier on the manager for its lifetime and adds one record for each
 * notification. Count scans every record.
 */
#include "ui/testing/CNotifyRecorder.h"

#include "ui/core/CControlUI.h"

namespace p905 {

CNotifyRecorder::CNotifyRecorder(CPaintManagerUI& manager) : m_manager(manager) {
    m_manager.AddNotifier(this);
}

CNotifyRecorder::~CNotifyRecorder() {
    m_manager.RemoveNotifier(this);
}

void CNotifyRecorder::Notify(TNotifyUI& msg) {
    // A notification without a sender is recorded with an empty sender name.
    m_records.push_back({msg.sType, msg.pSender != nullptr ? msg.pSender->GetName() : std::string(), msg.wParam,
                         msg.lParam});
}

int CNotifyRecorder::Count(std::string_view type, std::string_view sender) const {
    int count = 0;
    for (const RecordedNotify& record : m_records) {
        // An empty sender filter matches every record of the type, including records with no
        // sender.
        if (record.type == type && (sender.empty() || record.sender == sender)) ++count;
    }
    return count;
}

}  // namespace p905
