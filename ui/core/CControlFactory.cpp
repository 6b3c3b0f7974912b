/*
 * Holds the process-wide map from element names to creation functions, guarded by one mutex.
 * GetInstance returns the single static instance that registration, lookup and removal all share.
 */
#include "ui/core/CControlFactory.h"

namespace p905 {

CControlFactory& CControlFactory::GetInstance() {
    static CControlFactory instance;
    return instance;
}

void CControlFactory::RegistControl(std::string_view className, CreateClass creator) {
    // Empty names and empty functions are ignored.
    if (className.empty() || !creator) return;
    std::lock_guard<std::mutex> guard(m_lock);
    m_creators[std::string(className)] = std::move(creator);
}

CControlUI* CControlFactory::CreateControl(std::string_view className) const {
    CreateClass creator;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        auto it = m_creators.find(className);
        if (it == m_creators.end()) return nullptr;
        // The function is copied under the lock and called after the lock is released, so a
        // creator may itself use the factory without blocking.
        creator = it->second;
    }
    return creator();
}

bool CControlFactory::IsRegistered(std::string_view className) const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_creators.find(className) != m_creators.end();
}

std::vector<std::string> CControlFactory::RegisteredNames() const {
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<std::string> names;
    for (const auto& [name, creator] : m_creators) names.push_back(name);
    return names;
}

void CControlFactory::Unregister(std::string_view className) {
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_creators.find(className);
    if (it != m_creators.end()) m_creators.erase(it);
}

}  // namespace p905
