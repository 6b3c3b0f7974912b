// Records the notifications of a paint manager, for tests: type, sender name
// and parameters of each, in order of arrival.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ui/core/CPaintManagerUI.h"

namespace p905 {

struct RecordedNotify {
    std::string type;
    std::string sender;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
};

class CNotifyRecorder : public INotifyUI {
public:
    explicit CNotifyRecorder(CPaintManagerUI& manager);
    ~CNotifyRecorder() override;
    CNotifyRecorder(const CNotifyRecorder&) = delete;
    CNotifyRecorder& operator=(const CNotifyRecorder&) = delete;

    void Notify(TNotifyUI& msg) override;

    const std::vector<RecordedNotify>& All() const { return m_records; }
    // How many notifications of the type (from the sender, when named) arrived.
    int Count(std::string_view type, std::string_view sender = {}) const;
    void Clear() { m_records.clear(); }

private:
    CPaintManagerUI& m_manager;
    std::vector<RecordedNotify> m_records;
};

}  // namespace p905
