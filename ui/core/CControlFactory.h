// The global table of creation functions for control classes that skins may
// name as element names (the program registers its own classes here before
// any window exists).
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace p905 {

class CControlUI;

class CControlFactory {
public:
    using CreateClass = std::function<CControlUI*()>;

    static CControlFactory& GetInstance();

    // A second registration of a name replaces the first.
    void RegistControl(std::string_view className, CreateClass creator);
    // A new control of the class, or null for a name nobody registered. Names match exactly.
    CControlUI* CreateControl(std::string_view className) const;
    bool IsRegistered(std::string_view className) const;
    std::vector<std::string> RegisteredNames() const;
    void Unregister(std::string_view className);

private:
    CControlFactory() = default;
    mutable std::mutex m_lock;
    std::map<std::string, CreateClass, std::less<>> m_creators;
};

}  // namespace p905
