// The program's control classes that any skin file may name, whichever
// window builds it: each name is registered with the global control factory
// before the first window exists and creates one new object of the class of
// the same name.
#pragma once

#include <span>
#include <string_view>

namespace p905 {

class CControlUI;

class GlobalControlRegistry {
public:
    using Creator = CControlUI* (*)();

    struct Entry {
        std::string_view className;
        // Null while the class is not part of the program yet: nothing is
        // registered under the name.
        Creator create;
    };

    // Every name, in registration order.
    static std::span<const Entry> Entries();
    // Registers every entry that has a class; returns how many were registered.
    static int RegisterAll();
};

}  // namespace p905
