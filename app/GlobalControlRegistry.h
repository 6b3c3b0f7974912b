// The program's control classes that any skin file may name, whichever
// window builds it: each class is registered with the global control factory
// under its class name before the first window exists and creates one new
// object of that class.
#pragma once

#include <span>

#include "ui/core/ControlClass.h"

namespace p905 {

class GlobalControlRegistry {
public:
    // Every class, in registration order.
    static std::span<const ControlClass* const> Classes();
    // Registers every class; returns how many were registered.
    static int RegisterAll();
};

}  // namespace p905
